// Files dropped on the program's windows from other programs become items:
// one directory menu for each folder, one file entry for each other path,
// chained in drop order.
#pragma once
#include <windows.h>
#include <string>

class GItem;

// The items of a dropped-files list, chained in drop order: a folder becomes
// a directory submenu, anything else a file entry; null when it names
// nothing, or when one of its paths is longer than the program's paths
// (MAX_PATH with its end), which is then told in a message box. The drop
// point (in the coordinates the handle holds) is stored when asked. Only
// the handle of a WM_DROPFILES message is finished (finish 1): the handles
// of an OLE drop or of the clipboard belong to their medium.
GItem* ItemsFromDrop(HDROP drop, POINT* point = nullptr, int finish = 1);
// The items of a dropped-files list that an OLE data object handed over;
// the list stays as it is, for its medium to be released by the caller.
// Null, without a word, for a list with a path that does not fit: the drag
// shows that nothing can be dropped, and the drop tells why
// (ReportUnfitDroppedPath).
GItem* ItemsFromDropList(HDROP drop);
// 1 when a path of the list does not fit the program's paths; the first
// such path, whole, into *path when asked.
int FindUnfitDroppedPath(HDROP drop, std::string* path);
// Tells the user in a message box that the path was refused as too long.
void ReportUnfitDroppedPath(const char* path);
