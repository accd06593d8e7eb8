// The nodes of the window lists: one window handle; the sticky list's nodes
// add the window's thread and a flags byte.
#pragma once
#include <windows.h>
#include <cstdint>
#include "base/ListNode.h"

struct WindowListNode : ListNode {
  HWND window = nullptr;  // null: skipped by a selection pass
};

struct StickyWindowNode : WindowListNode {
  DWORD threadId = 0;     // the thread that owned the window when it was stuck
  uint8_t flags = 0;      // bit 0: sticky
};
