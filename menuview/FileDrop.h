// Files dropped on the program's windows from other programs become items:
// one directory menu for each folder, one file entry for each other path,
// chained in drop order.
#pragma once
#include <windows.h>

class GItem;

// The items of a WM_DROPFILES drop handle, or null; the drop point (in the
// coordinates the handle holds) when point is given. The handle is finished
// (DragFinish) in any case.
GItem* ItemsFromDrop(HDROP drop, POINT* point = nullptr);
// The items of a dropped-files list that an OLE data object handed over;
// the list stays as it is, for its medium to be released by the caller.
GItem* ItemsFromDropList(HDROP drop);
