// The column browser: a window that shows a submenu's entries in columns.
#pragma once

class GItem;

// Opens the column browser on a clone of the item; the window object or null.
void* OpenBrowser(GItem* item);
// Brings the item into view in the Browser window whose window object is
// given (opening the column of its directory when needed).
void ShowItemInBrowser(void* browserWindow, GItem* item);

class ItemListModel;
// 1 when the model is the system shelf of a column browser, whose context
// menu offers only its own entries.
int IsSystemShelf(ItemListModel* model);
