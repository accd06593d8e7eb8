// Files dropped on the program's windows from other programs.
#pragma once
#include <windows.h>

class GItem;

// The items of a dropped file list, chained in drop order: a folder becomes
// a directory submenu, anything else a file entry; null when it names
// nothing. The drop point is stored when asked. Only the handle of a
// WM_DROPFILES message is finished (finish 1): the handles of an OLE drop
// or of the clipboard belong to their medium.
GItem* ItemsFromDrop(HDROP drop, POINT* point, int finish);
