// The one record of the drag in progress: which list and entry the pointer
// is over, whether a drop would go into the entry or above or below it,
// and the items being dragged. The OLE drop target and the window
// library's drop messages share it, on the user-interface thread.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <cstdint>

class GItem;
class ItemListModel;

// Where a drop would land relative to the marked entry.
enum : int32_t {
  DropInto = 0,   // into the entry (a box)
  DropAbove = 1,  // an insertion line above it
  DropBelow = 2,  // an insertion line below it
  DropNoMark = 3, // nothing marked
};

struct DragState {
  static DragState Current;

  ItemListModel* Target = nullptr;     // the list whose entry is marked (not counted)
  int32_t Index = -1;                  // the marked entry; -1 none (also: the whole list)
  int32_t Mode = DropNoMark;
  GItem* Items = nullptr;              // the dragged chain; the record holds a reference
  IDataObject* SourceObject = nullptr; // the data object the items were read from (compared only)
  intptr_t SourceTag = 0;              // the window library's drop messages: 0xFFF8 or the drop handle
  static constexpr DWORD kAllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  // The effects the source of the OLE drag in progress allows (a drop
  // restricts itself to them). All of them outside an OLE drag: a drag that
  // ends (Reset) and a drop of the window library (SetItems) set them back.
  DWORD AllowedEffects = kAllEffects;

  // Holds the chain read from the data object (a reference of its own);
  // the chain held before is released.
  void SetObjectItems(IDataObject* object, GItem* items);
  // The same for the window library's drop messages, under a tag.
  void SetItems(GItem* items, intptr_t tag);
  // Moves the drop mark: the old one is removed and the new one drawn.
  void SetTarget(ItemListModel* model, int index, int mode);
  // After a drag left a window or dropped: the mark is removed and the
  // items released; the source object and tag stay.
  void Reset();
  // Everything back to the start, the items released; no mark is removed.
  void Clear();

private:
  void ReleaseItems();
  void RemoveMark();
};

// The effect a drop may carry out when the source allows only some: the
// program's internal effect counts as copy, a move the source refuses
// becomes a copy when that is allowed, anything else refused is none.
DWORD RestrictDropEffect(DWORD effect, DWORD allowed);
class ItemListModel;
// Runs the OLE drag of the items (a chain of copies) from the model's list
// with the program's data object and drop source; returns when it ended.
void DragItemsWithOle(GItem* items, ItemListModel* model);
