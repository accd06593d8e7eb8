// Stand-ins of the item model, each kept until the capability named above
// it replaces it.
#include "items/DragState.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemClipboardExit.h"
#include "items/MoreItem.h"
#include "resources/ProgramStrings.h"

// Replaced by the item clipboard: nothing is put on the clipboard yet, so
// there is nothing to clear at exit.
void ClearItemClipboardAtExit() {}

// Replaced by the drag state of drag and drop. Meanwhile the record only
// keeps the items and the tag of the window library's drop messages. It
// holds its own reference on the items, so that a caller may release its
// reference right after handing them over.
DragState DragState::Current;
void DragState::Reset() {
  GItem* items = Items;
  SourceTag = 0;
  Items = nullptr;
  if (items) items->Release();
}
void DragState::SetItems(GItem* items, intptr_t tag) {
  if (items) items->AddRef();
  Reset();
  Items = items;
  SourceTag = tag;
}

// Replaced by the drop rules of drag and drop: meanwhile nothing may be
// dropped on an item, and a menu-file submenu takes no items from outside.
DWORD GItem::QueryDropEffect(GItem*, DWORD, DWORD) { return 0; }
int SubINIItem::DropItems(GItem*, GItem*, int, DWORD* effect) {
  if (effect) *effect = 0;
  return 0;
}

// Replaced by the overflow entry's own return of its items,
// ReturnMoreItems(more, item) of the long menus, when the tear-off of a
// split submenu takes it up. Meanwhile a fold-back leaves the items held by
// an overflow entry where they are.
void ReturnMoreItems(GItem*) {}
