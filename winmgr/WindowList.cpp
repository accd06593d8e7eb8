#include "winmgr/WindowList.h"
#include <new>
#include <vector>
#include "base/ListNode.h"
#include "winmgr/WindowListNode.h"

void GetWorkArea(RECT* rect) {
  if (rect && !SystemParametersInfoA(SPI_GETWORKAREA, 0, rect, 0))
    SetRect(rect, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

static BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

ListNode* WindowList::BuildReversed() {
  std::vector<HWND> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  ListNode* head = nullptr;
  ListNode* tail = nullptr;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    auto* node = new (std::nothrow) WindowListNode;
    if (!node) break;
    node->window = *it;
    node->previous = tail;
    if (tail) tail->next = node; else head = node;
    tail = node;
  }
  return head;
}
