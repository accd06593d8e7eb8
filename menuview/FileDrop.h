// Files dropped on the program's windows from other programs.
#pragma once
#include <windows.h>

class GItem;

// The items of a WM_DROPFILES drop handle, or null.
GItem* ItemsFromDrop(HDROP drop);
