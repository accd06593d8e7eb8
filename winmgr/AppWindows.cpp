// The program's own top-level windows as the window manager sees them:
// listed by kind on one desktop of the pager, pinned menus lined up, and
// hierarchical lists tiled over the work area. Also the window manager's
// handler slots of the window library.
#include <vector>
#include "app/Application.h"
#include "winmgr/AppWindows.h"
#include "app/HandlerSlots.h"
#include "app/MouseHookManager.h"
#include "app/window/Window.h"
#include "app/window/WindowFrame.h"
#include "base/ListNode.h"
#include "winmgr/Pager.h"
#include "winmgr/SystemMenu.h"
#include "winmgr/WindowList.h"
#include "winmgr/WindowListNode.h"

void TileGrid(int n, int* columns, int* rows) {
  if (n < 4) {
    *columns = n;
    *rows = n > 0 ? 1 : 0;
    return;
  }
  // These constants, multiplied in extended precision, make a multiple of 3
  // come out one below the exact third (in plain double precision the
  // product rounds up to the whole number); the layout relies on that grid.
  const long double twoThirds = 0.6666666666666666, oneThird = 0.3333333333333333;
  int c = static_cast<int>(n * twoThirds);
  int r = static_cast<int>(n * oneThird);
  if (c * r < n) ++r;
  *columns = c;
  *rows = r;
}

ListNode* MouseHookManager::ListAppWindows(HWND window, uint32_t mask) {
  POINT desktop = {0, 0};
  if (Pager && window) desktop = Pager->DesktopOfWindow(window);
  const bool onDesktop = desktop.x >= 1 && desktop.x <= 8 && desktop.y >= 1 && desktop.y <= 8;
  HWND reference = window ? window : App.hMessageWindow;
  const DWORD thread = reference ? GetWindowThreadProcessId(reference, nullptr) : GetCurrentThreadId();
  ListNode* chain = WindowList::BuildReversed();
  for (ListNode* n = chain; n; n = n->next) {
    auto* node = static_cast<WindowListNode*>(n);
    HWND w = node->window;
    bool keep = w && IsWindow(w) && GetWindowThreadProcessId(w, nullptr) == thread;
    if (keep) {
      ZWindow* object = WindowObjectOf(w);
      keep = object && (object->windowKindFlags & mask);
    }
    if (keep && onDesktop) {
      POINT cell = Pager->DesktopOfWindow(w);
      keep = cell.x == desktop.x && cell.y == desktop.y;
    }
    if (!keep) node->window = nullptr;
  }
  return chain;
}

void MouseHookManager::LineUpPinnedMenus(HWND window) {
  ListNode* chain = ListAppWindows(window, ZWindow::KindPinnedMenu);
  const int rolledHeight = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER);
  int x = 0;
  for (ListNode* n = chain; n; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    if (!w || !IsWindow(w)) continue;
    RECT r;
    GetWindowRect(w, &r);
    if (r.bottom - r.top > rolledHeight) {
      ZWindow* object = WindowObjectOf(w);
      if (object && object->frame) object->frame->RunElementAction(31);
      GetWindowRect(w, &r);
    }
    SetWindowPos(w, nullptr, x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    x += r.right - r.left;
  }
  ListNode::FreeChain(chain);
}

void MouseHookManager::TileHierLists(HWND window) {
  ListNode* chain = ListAppWindows(window, ZWindow::KindHierList);
  std::vector<HWND> shown;
  for (ListNode* n = chain; n; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    if (w && IsWindowVisible(w) && !IsIconic(w)) shown.push_back(w);
  }
  ListNode::FreeChain(chain);
  const int n = static_cast<int>(shown.size());
  if (n == 0) return;
  if (n == 1) {
    ShowWindow(shown[0], SW_MAXIMIZE);
    return;
  }
  int columns = 0, rows = 0;
  TileGrid(n, &columns, &rows);
  RECT area;
  GetWorkArea(&area);
  const int cellWidth = (area.right - area.left) / columns;
  const int cellHeight = (area.bottom - area.top) / rows;
  int column = 0, row = 0;
  for (HWND w : shown) {
    MoveWindow(w, column * cellWidth, row * cellHeight, cellWidth, cellHeight, TRUE);
    if (++column >= columns) {
      column = 0;
      ++row;
    }
  }
}

namespace {
void ArrangeAppWindows(HWND window, DWORD kindFlags) {
  if (kindFlags & ZWindow::KindPinnedMenu) HookManager.LineUpPinnedMenus(window);
  else if (kindFlags & ZWindow::KindHierList) HookManager.TileHierLists(window);
}
}  // namespace

void FillWindowManagerSlots(HandlerSlots& slots) {
  slots.systemMenuOf = NewStandardSystemMenu;
  slots.workArea = GetWorkArea;
  slots.arrangeWindows = ArrangeAppWindows;
}
