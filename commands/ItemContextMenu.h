// The item context menu of the list windows: the commands that act on an
// entry of a list (or on the list's selection).
#pragma once

class GItem;
class ItemListModel;

// The context menu item for the model and the entry's item, holding one
// reference for the caller, or null when none can be built.
GItem* NewItemContextSubMenu(ItemListModel* model, GItem* item);
