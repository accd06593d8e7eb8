// The mouse and hook manager's services above the window library: starting
// and stopping the hook services, the live views and their notices, the
// queue of changed items, the program's own windows and the clipboard menu.
#include "app/MouseHookManager.h"
#include <new>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Texts.h"
#include "app/WinUtil.h"
#include "base/ListNode.h"
#include "program/HookServices.h"
#include "app/window/Window.h"
#include "app/window/WindowFrame.h"
#include "commands/CommandItems.h"
#include "commands/MonitorItem.h"
#include "commands/TrayIcons.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "items/TriggerMenus.h"
#include "menuview/ItemListModel.h"
#include "menuview/ListWindows.h"
#include "menuview/PopupMenu.h"
#include "resources/LanguageStrings.h"
#include "winmgr/Pager.h"
#include "winmgr/TitleBarButtons.h"
#include "winmgr/WindowList.h"
#include "winmgr/WindowListNode.h"

// ---------------------------------------------------------------- start, stop

void MouseHookManager::Start() {
  StartHookServices(*this);
  started = true;
}

void MouseHookManager::Stop() {
  StopHookServices(*this);
  ReleaseChangedItems();
  ReleaseMonitorFont();
  started = false;
}

void MouseHookManager::ApplySettings() { ApplyHookSettings(*this); }

// ---------------------------------------------------------------- views

void MouseHookManager::AddView(ItemListModel* model) {
  if (!model) return;
  auto* e = new (std::nothrow) ViewEntry{views, model};
  if (e) views = e;
}

void MouseHookManager::RemoveView(ItemListModel* model) {
  for (ViewEntry** p = &views; *p; p = &(*p)->next) {
    if ((*p)->model == model) {
      ViewEntry* gone = *p;
      *p = gone->next;
      delete gone;
      return;
    }
  }
}

bool MouseHookManager::IsViewRegistered(ItemListModel* model) const {
  for (ViewEntry* e = views; e; e = e->next)
    if (e->model == model) return true;
  return false;
}

namespace {
// The views of the list at this moment: a notice may add or remove views
// while it runs, so each is checked again before it is used.
std::vector<ItemListModel*> SnapshotViews(MouseHookManager::ViewEntry* head) {
  std::vector<ItemListModel*> models;
  for (auto* e = head; e; e = e->next) models.push_back(e->model);
  return models;
}
bool IsBusy(ItemListModel* m) { return (m->ViewUpdateFlags & ItemListModel::Busy) != 0; }
bool CommandActive(ItemListModel* m) { return (m->ModelOptions & ItemListModel::CommandActive) != 0; }
}  // namespace

void MouseHookManager::TickViews() {
  for (ItemListModel* m : SnapshotViews(views)) {
    if (!IsViewRegistered(m)) continue;
    if (!CommandActive(m) && (m->ViewUpdateFlags & ItemListModel::TicksEverySecond)) m->TickItems(nullptr);
  }
  if (TitleButtons.installed && (TitleButtons.updateFlags & 2)) TitleButtons.OnTick();
  if (Tray.installed && (Tray.updateFlags & 2)) Tray.OnTick();
}

void MouseHookManager::PollViews() {
  for (ItemListModel* m : SnapshotViews(views)) {
    if (!IsViewRegistered(m)) continue;
    if (!IsBusy(m) && (m->ViewUpdateFlags & ItemListModel::PollsEverySecond)) m->RefreshInPlace();
  }
  if (TitleButtons.installed && (TitleButtons.updateFlags & 4)) TitleButtons.OnPoll();
  if (Tray.installed && (Tray.updateFlags & 4)) Tray.OnPoll();
}

void MouseHookManager::NotifyDesktopChanged() {
  for (ItemListModel* m : SnapshotViews(views)) {
    if (!IsViewRegistered(m)) continue;
    if (!CommandActive(m) && (m->ViewUpdateFlags & ItemListModel::DependsOnDesktop)) m->RepaintFlagged(nullptr);
  }
  if (TitleButtons.installed && (TitleButtons.updateFlags & 1)) TitleButtons.OnDesktopChanged();
  if (Tray.installed && (Tray.updateFlags & 1)) Tray.OnDesktopChanged();
}

void MouseHookManager::WaitWhileBusy(ItemListModel* model) {
  for (int i = 0; i < 10 && IsViewRegistered(model) && IsBusy(model); ++i) PumpMessages(&App, 100);
}

void MouseHookManager::NotifyWindowListChanged(int settle) {
  if (settle) PumpMessages(&App, 300);
  for (ItemListModel* m : SnapshotViews(views)) {
    if (!IsViewRegistered(m) || !(m->ViewUpdateFlags & ItemListModel::DependsOnWindowList)) continue;
    WaitWhileBusy(m);
    if (IsViewRegistered(m) && !IsBusy(m)) m->OnWindowListChanged();
  }
  // The open popup is no registered view; a task list it shows follows the
  // windows all the same.
  if (CurrentPopup && PopupTrackingActive && !IsBusy(CurrentPopup) &&
      (CurrentPopup->ViewUpdateFlags & ItemListModel::DependsOnWindowList))
    CurrentPopup->OnWindowListChanged();
  if (TitleButtons.installed && (TitleButtons.updateFlags & 8)) TitleButtons.OnWindowListChanged();
  if (Tray.installed && (Tray.updateFlags & 8)) Tray.OnWindowListChanged();
}

void MouseHookManager::NotifyClipboardChanged() {
  for (ItemListModel* m : SnapshotViews(views)) {
    if (!IsViewRegistered(m) || !(m->ViewUpdateFlags & ItemListModel::ShowsClipboard)) continue;
    WaitWhileBusy(m);
    if (IsViewRegistered(m) && !IsBusy(m)) m->RefreshClipboardMenus();
  }
}

void CALLBACK SecondTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  HookManager.PollViews();
  HookManager.TickViews();
}

void NotifyClipboardChanged() { HookManager.NotifyClipboardChanged(); }

void ScheduleChangePropagation() {
  if (App.hMessageWindow) SetTimer(App.hMessageWindow, 5, 1000, nullptr);
}

// ---------------------------------------------------------------- changed items

int MouseHookManager::IsItemQueued(GItem* item) {
  return (item && changedItems && FindEquivalentItem(changedItems, item, nullptr)) ? 1 : 0;
}

void MouseHookManager::QueueChangedItem(GItem* item) {
  if (!item || IsItemQueued(item)) return;
  GItem* clone = item->Clone();
  if (!clone) return;
  clone->DropLinks();
  // The queue's reference to the old head moves into the clone's Next link.
  clone->Next = changedItems;
  changedItems = clone;
}

void MouseHookManager::QueueMenuFileSubmenus(const char* fileName) {
  GItem* list = CreateInternalSubItem("MNU_LISTSUBMENUS", fileName, nullptr);
  if (!list) return;
  list->Expand();
  for (GItem* child = list->FirstChild; child; child = child->Next) QueueChangedItem(child);
  if (list->FirstChild) {
    ReleaseItemChain(list->FirstChild);
    list->SetFirstChild(nullptr);
  }
  list->Release();
}

void MouseHookManager::FlushChangedItems() {
  PumpMessages(&App, 500);
  PropagateChangedItems();
}

void MouseHookManager::PropagateChangedItems() {
  // Taken off first: a view's refresh may queue new changes, which then
  // wait for the next propagation.
  GItem* queue = changedItems;
  changedItems = nullptr;
  for (GItem* item = queue; item; item = item->Next) {
    if (item->IsMenuFileSubmenu) DropCachedMenu(item);
    RefreshViewsOfItem(item);
  }
  if (queue) {
    ReleaseItemChain(queue);
    queue->Release();
  }
}

void MouseHookManager::ReleaseChangedItems() {
  GItem* queue = changedItems;
  changedItems = nullptr;
  if (queue) {
    ReleaseItemChain(queue);
    queue->Release();
  }
}

namespace {
bool MenuHoldsSubmenuLike(GItem* menu, GItem* item) {
  if (!menu) return false;
  GItem* match = FindEquivalentItem(menu, item, nullptr);
  return match && match->FirstChild;
}
}  // namespace

void MouseHookManager::RefreshViewsOfItem(GItem* item) {
  ReloadTriggerMenu(Config, item);
  for (ItemListModel* m : SnapshotViews(views)) {
    if (!IsViewRegistered(m)) continue;
    if (!IsBusy(m)) m->RefreshMatching(item);
  }
  if (TitleButtons.installed && MenuHoldsSubmenuLike(TitleButtons.menu, item)) TitleButtons.Reload();
  if (Tray.installed && MenuHoldsSubmenuLike(Tray.menu, item)) Tray.Reload();
}

// ---------------------------------------------------------------- own windows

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

// ---------------------------------------------------------------- clipboard menu

HWND FindClipboardMenuWindow() {
  for (auto* e = HookManager.views; e; e = e->next) {
    if (!(e->model->ViewUpdateFlags & ItemListModel::ShowsClipboard)) continue;
    HWND view = e->model->ViewHwnd();
    if (!view) continue;
    HWND parent = GetParent(view);
    return parent ? parent : view;
  }
  return nullptr;
}

void OpenClipboardMenu() {
  if (HWND open = FindClipboardMenuWindow()) {
    BringWindowToFront(open);
    return;
  }
  char label[260];
  LoadLanguageText(IDL_CLIPBOARD, label, sizeof label);
  GItem* item = CreateInternalSubItem("MNU_CLIPBOARD", nullptr, label);
  if (!item) return;
  POINT at;
  GetCursorPos(&at);
  OpenPinnedMenuWindow(item, at, 0);
  item->Release();
}
