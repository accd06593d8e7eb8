// Services of the item model that the framework calls.
#pragma once
#include <windows.h>
#include <cstdint>

// Item execution waits for the windows of a program it started: while set,
// the message window stores each created window in the slots (19 used, the
// 20th always 0).
extern int WaitingForWindows;
extern HWND* WaitingWindowSlots;

void FlushMenuFileCache();
void ClearItemClipboardAtExit();

class GItem;

// The one record of the drag in progress, as the window library's drop
// messages use it. Placeholder of the drag state.
struct DragState {
  static DragState Current;
  intptr_t SourceTag = 0;     // 0xFFF8 after a drop query of a list window
  GItem* Items = nullptr;     // the dragged items
  void Reset();
  // Holds the items under the tag, with a reference of its own (released
  // by Reset or the next SetItems).
  void SetItems(GItem* items, intptr_t tag);
};
