// The items that the cut command recorded, waiting to be pasted.
#pragma once

// Releases the list of items that the cut command recorded.
void ItemClipboardClear();
