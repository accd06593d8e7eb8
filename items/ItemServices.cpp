#include "items/ItemServices.h"
#include "items/GItem.h"
int WaitingForWindows = 0;
HWND* WaitingWindowSlots = nullptr;
void ClearItemClipboardAtExit() {}

DragState DragState::Current;
// The record holds its own reference on the items, so that a caller may
// release its reference right after handing them over.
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
