// The program's debug-message test window ("DBWin"), which shows the
// diagnostics that DebugWindowPrintf writes.
#pragma once

// Opens the window, or brings it to the front when it is open.
void OpenDebugHostWindow();
