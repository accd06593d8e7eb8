// The drag of items in progress, as the window library's drop messages use
// it.
#pragma once
#include <cstdint>

class GItem;

// The one record of the drag in progress.
struct DragState {
  static DragState Current;
  intptr_t SourceTag = 0;     // 0xFFF8 after a drop query of a list window
  GItem* Items = nullptr;     // the dragged items
  void Reset();
  // Holds the items under the tag, with a reference of its own (released
  // by Reset or the next SetItems).
  void SetItems(GItem* items, intptr_t tag);
};

class ItemListModel;
// Runs the OLE drag of the items (a chain of copies) from the model's list
// with the program's data object and drop source; returns when it ended.
void DragItemsWithOle(GItem* items, ItemListModel* model);
