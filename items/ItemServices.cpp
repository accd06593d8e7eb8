#include "items/ItemServices.h"
int WaitingForWindows = 0;
HWND* WaitingWindowSlots = nullptr;
void ClearItemClipboardAtExit() {}

DragState DragState::Current;
void DragState::Reset() {
  SourceTag = 0;
  Items = nullptr;
}
void DragState::SetItems(GItem* items, intptr_t tag) {
  Items = items;
  SourceTag = tag;
}
