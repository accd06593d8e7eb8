// The extended system menu that the window manager offers for the windows of
// other programs.
#pragma once
#include <windows.h>

class GItem;

// The extended system menu item of another program's window, holding one
// reference for the caller, or null.
GItem* StandardSystemMenu(HWND window);
// The window commands a task entry's context menu shows for its window: a
// submenu to expand, holding one reference for the caller, or null.
GItem* TaskWindowCommands(HWND window);
