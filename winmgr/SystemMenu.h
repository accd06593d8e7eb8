// The extended system menu that the window manager offers for the windows of
// other programs.
#pragma once
#include <windows.h>

class GItem;

// The extended system menu item of another program's window, holding one
// reference for the caller, or null.
GItem* StandardSystemMenu(HWND window);
