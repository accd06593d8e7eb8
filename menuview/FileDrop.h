// Files dropped on the program's windows from other programs become items:
// one directory menu for each folder, one file entry for each other path,
// chained in drop order.
#pragma once
#include <windows.h>

class GItem;

// The items of a dropped-files list, chained in drop order: a folder becomes
// a directory submenu, anything else a file entry; null when it names
// nothing. The drop point (in the coordinates the handle holds) is stored
// when asked. Only the handle of a WM_DROPFILES message is finished (finish
// 1): the handles of an OLE drop or of the clipboard belong to their medium.
GItem* ItemsFromDrop(HDROP drop, POINT* point = nullptr, int finish = 1);
// The items of a dropped-files list that an OLE data object handed over;
// the list stays as it is, for its medium to be released by the caller.
GItem* ItemsFromDropList(HDROP drop);
