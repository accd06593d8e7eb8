// The item clipboard at the program's end.
#pragma once

// Clears the items the program left on the clipboard, at exit.
void ClearItemClipboardAtExit();
