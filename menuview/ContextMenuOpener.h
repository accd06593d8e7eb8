// The steps every view takes to show the item context menu of an entry, or
// of its column header, as the one popup menu at the cursor.
#pragma once
#include <windows.h>

class GItem;
class ItemListModel;
class ZWindow;

// Shows the context menu over the view's window at the cursor and returns
// when it closed. Takes over the caller's reference to menu; 1 when it was
// shown, 0 when no popup could be made for it (the menu is gone then).
int ShowItemContextMenu(ZWindow* view, GItem* menu);
// The context menu of an entry's item in the model's list.
int OpenItemContextMenu(ZWindow* view, ItemListModel* model, GItem* item);
// The context menu of the column header of the model's list (its parts and
// its sort order), which the header opens on a right button press or
// double click.
int OpenHeaderContextMenu(ZWindow* view, ItemListModel* model);
