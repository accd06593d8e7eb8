// A node of the window lists: one window handle.
#pragma once
#include <windows.h>
#include "base/ListNode.h"

struct WindowListNode : ListNode {
  HWND window = nullptr;
};
