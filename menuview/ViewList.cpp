// The mouse and hook manager's list of live menu views and the notices that
// keep them current: the second timer's poll and tick, desktop, window-list
// and clipboard changes, and the refresh of every view of a changed item.
// The title-bar buttons and the tray icons take the same notices.
#include <new>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "commands/TrayIcons.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "items/TriggerMenus.h"
#include "menuview/ItemListModel.h"
#include "menuview/PopupMenu.h"
#include "winmgr/TitleBarButtons.h"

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

bool MenuHoldsSubmenuLike(GItem* menu, GItem* item) {
  if (!menu) return false;
  GItem* match = FindEquivalentItem(menu, item, nullptr);
  return match && match->FirstChild;
}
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

void MouseHookManager::RefreshViewsOfItem(GItem* item) {
  ReloadTriggerMenu(Config, item);
  for (ItemListModel* m : SnapshotViews(views)) {
    if (!IsViewRegistered(m)) continue;
    if (!IsBusy(m)) m->RefreshMatching(item);
  }
  if (TitleButtons.installed && MenuHoldsSubmenuLike(TitleButtons.menu, item)) TitleButtons.Reload();
  if (Tray.installed && MenuHoldsSubmenuLike(Tray.menu, item)) Tray.Reload();
}

void CALLBACK SecondTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  HookManager.PollViews();
  HookManager.TickViews();
}

void NotifyClipboardChanged() { HookManager.NotifyClipboardChanged(); }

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
