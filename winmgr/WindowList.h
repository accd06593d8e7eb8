// The top-level windows of the desktop and the work area they share.
#pragma once
#include <windows.h>

struct ListNode;

// The desktop work area.
void GetWorkArea(RECT* rect);

// The top-level windows, bottom-most first: a ListNode chain of
// WindowListNode, freed with ListNode::FreeChain.
struct WindowList {
  static ListNode* BuildReversed();
};
