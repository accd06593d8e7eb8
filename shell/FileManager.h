// The dialogs of the file manager on a list's selected files, and the
// dialogs of the shell part that make new directory menus and shortcuts.
#pragma once
#include <windows.h>

class GItem;
class ItemListModel;

// The copy, move, delete and rename dialogs for the selected files of the
// model; the new-directory dialog for its current directory entry; the
// properties sheet of its selected file entries.
void CopySelectedFiles(ItemListModel* model);
void MoveSelectedFiles(ItemListModel* model);
void DeleteSelectedFiles(ItemListModel* model);
void RenameSelectedFile(ItemListModel* model);
void NewDirectoryHere(ItemListModel* model);
void ShowFileProperties(ItemListModel* model);
// The select files dialog on the model's list: selects the entries that
// match a pattern, or opens a new window of the matches.
void SelectFilesInList(ItemListModel* model);

// A new directory submenu filled in its property sheet over the window,
// holding one reference for the caller; null when cancelled.
GItem* NewSubDirItemByDialog(HWND parent);
// A new shortcut item in the directory that the last new-item submenu
// offered it for (taking that offer), filled in its property sheet; null
// when none was offered or the sheet was cancelled.
