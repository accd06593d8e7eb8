/*
 * Turns the entries of a trigger menu into notification-area icons and routes the shell's mouse
 * messages back to those entries. Install clones and expands the menu, then gives each entry other
 * than an inline head an id, which OnNotify later uses to find the entry again. The single Tray
 * object holds the expanded copy, so Remove must run before another Install. Ticks and desktop
 * changes redraw single icons, while polls and window-list changes rebuild the whole set.
 */
#include "commands/TrayIcons.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "base/Debug.h"
#include "commands/DeskbarMenus.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "draw/DrawRoutines.h"
#include "draw/GdiHandles.h"
#include "shell/FileIcons.h"
#include "shell/TrayNotify.h"

TrayIcons Tray;

namespace {

bool IsDividerItem(GItem* item) { return item->TypeCode == ItemTypeHDivItem; }

HWND TaskbarWindow() { return Tray.taskbarFinder ? Tray.taskbarFinder() : FindWindowA("Shell_TrayWnd", nullptr); }

// A shell with a notification area runs: the desktop's list view was
// found, or the taskbar's window exists.
bool ShellHasNotificationArea() { return App.hDesktopListView || TaskbarWindow(); }

const char* TipOf(GItem* item, char* buffer) {
  if (IsDividerItem(item)) return "|";
  return item->GetLabel(buffer);
}

}  // namespace

TrayIcons::~TrayIcons() {
  // The program's static data go: a menu still held is released.
  if (menu) {
    if (menu->FirstChild) ReleaseItemChain(menu->FirstChild);
    menu->ReleaseTree();
    menu = nullptr;
  }
}

HICON RenderTrayIcon(GItem* item) {
  if (!item) return nullptr;
  if (item->OwnImage) {
    HBITMAP painted = nullptr;
    const int ok = item->PaintImage(&painted, 32, 32, 0);
    // The wrapper takes the bitmap before the result is tested, so it is freed on the failure path
    // too.
    GdiObject<HBITMAP> bitmap(painted);
    if (!ok || !bitmap) return nullptr;
    return CreateIconFromBitmap(bitmap.get());
  }
  char file[MAX_PATH] = "";
  int index = 0;
  if (IsDividerItem(item)) {
    // The divider's label is set to "|" just for the icon lookup and then put back, so the menu
    // entry itself stays unchanged.
    Char label = item->Label;
    item->Label = "|";
    item->GetIconLocation(file, &index, 0);
    item->Label = label;
  } else {
    item->GetIconLocation(file, &index, 0);
  }
  return LoadFileIcon(file, index);
}

void UpdateTrayIcon(GItem* item) {
  if (!item || Tray.busy) return;
  char tip[MAX_PATH];
  const char* text = item->GetLabel(tip);
  ModifyTrayIcon(App.hMessageWindow, static_cast<UINT>(item->CommandId), RenderTrayIcon(item), text);
}

UINT TrayPopupPlacement(const RECT& bar, POINT cursor, int screenWidth, int screenHeight, POINT* at) {
  // The order of the tests matters. On a 1024 by 768 screen a bar with top 740 passes here (740 >=
  // 384) and the popup's bottom edge sits at 740. A bar on the left spans 0 to 768, fails both
  // this test and the next, and is caught by right 60 <= 512.
  if (bar.top >= screenHeight / 2) {  // at the bottom
    *at = POINT{cursor.x, bar.top};
    return TPM_RIGHTALIGN | TPM_BOTTOMALIGN;
  }
  if (bar.bottom <= screenHeight / 2) {  // at the top
    *at = POINT{cursor.x, bar.bottom};
    return TPM_RIGHTALIGN;
  }
  if (bar.right <= screenWidth / 2) {  // at the left
    *at = POINT{bar.right, cursor.y};
    return 0;
  }
  *at = POINT{bar.left, cursor.y};  // at the right
  return TPM_RIGHTALIGN;
}

void TrayIcons::Install() {
  if (!ShellHasNotificationArea()) {
    DebugPrint("qlmx32: no notification area: the taskbar menu shows no icons\n");
    return;
  }
  const TriggerMenu& trigger = Config.TaskbarTrigger;
  if (!trigger.Item || trigger.Deaktivated) return;
  menu = trigger.Item->Clone();
  if (!menu) return;
  // While this is set UpdateTrayIcon returns at once, so no icon is modified before it has been
  // added. Each way out below must clear it.
  busy = 1;
  BuildingBarMenus = 1;
  if (!menu->SubItemFlags) {
    // No submenu: nothing to show; the copy stays until Remove.
    busy = 0;
    BuildingBarMenus = 0;
    return;
  }
  // Both flags are set before Expand builds the entries, so the entries are made for an icon-only
  // menu.
  menu->SubItemFlags->bShowWithText = 0;
  menu->SubItemFlags->bShowWithIcons = 1;
  menu->Expand();
  BuildingBarMenus = 0;
  if (!menu->FirstChild) {
    menu->Release();
    menu = nullptr;
    busy = 0;
    return;
  }
  installed = 1;
  if (TreeHasMarkedSubmenu(menu)) updateFlags |= 4;
  if (TreeHasInlineTaskList(menu->FirstChild)) updateFlags |= 8;
  int id = 0;
  for (GItem* c = menu->FirstChild; c; c = c->Next) {
    // A head is skipped without using up a number, so ids run without gaps: entry, head, entry
    // gives 0 and 1.
    if (c->IsHeadEntry) continue;
    if (c->DesktopDependent) updateFlags |= 1;
    if (c->Ticking) updateFlags |= 2;
    c->CommandId = id;
    char tip[MAX_PATH];
    const char* text = TipOf(c, tip);
    AddTrayIcon(App.hMessageWindow, static_cast<UINT>(id), RenderTrayIcon(c), text);
    ++id;
  }
  busy = 0;
}

void TrayIcons::Remove() {
  if (!menu) return;
  // A copy without entries never had icons added, so releasing it is enough.
  if (!menu->FirstChild) {
    menu->Release();
    menu = nullptr;
    return;
  }
  const int n = CountChainItems(menu->FirstChild);
  for (int id = 0; id < n; ++id) DeleteTrayIcon(App.hMessageWindow, static_cast<UINT>(id));
  ReleaseItemChain(menu->FirstChild);
  menu->ReleaseTree();
  menu = nullptr;
  installed = 0;
  updateFlags = 0;
}

void TrayIcons::Reload() {
  // Install overwrites the menu pointer, so the old copy and its icons must go first.
  Remove();
  Install();
}

void TrayIcons::OnNotify(UINT mouseMessage, UINT iconId) {
  if (!menu || Config.TaskbarTrigger.Deaktivated) return;
  const int id = static_cast<int>(iconId);
  if (mouseMessage == WM_LBUTTONDOWN) {
    GItem* item = FindItemById(menu->FirstChild, id);
    if (!item) return;
    // Forgets an earlier press. A submenu opens on the press itself, so only a plain entry is
    // remembered for the release.
    pressedId = -1;
    if (!item->HasSubmenu) {
      pressedId = id;
      return;
    }
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    HWND bar = TaskbarWindow();
    if (!bar) return;
    RECT r = {};
    GetWindowRect(bar, &r);
    POINT at = {0, 0};
    const UINT alignment =
        TrayPopupPlacement(r, cursor, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), &at);
    if (popupOpener) popupOpener(item, at, alignment);
    return;
  }
  if (mouseMessage == WM_LBUTTONUP) {
    // The entry runs only when the button comes up on the icon where it went down.
    if (pressedId == -1 || pressedId != id) return;
    GItem* item = FindItemById(menu->FirstChild, pressedId);
    pressedId = -1;
    if (!item || item->HasSubmenu) return;
    // A detached copy runs, because executing the entry may lead to a Reload that frees the menu
    // and the item in it.
    GItem* copy = item->Clone();
    if (!copy) return;
    copy->DropLinks();
    copy->Execute(nullptr);
    copy->Release();
  }
}

void TrayIcons::OnTick() {
  if (!menu) return;
  // OnTimer is called only for ticking entries, and an icon is redrawn only when it reports a
  // change.
  for (GItem* c = menu->FirstChild; c; c = c->Next)
    if (!c->IsHeadEntry && c->Ticking && c->OnTimer()) UpdateTrayIcon(c);
}

void TrayIcons::OnDesktopChanged() {
  if (!menu) return;
  for (GItem* c = menu->FirstChild; c; c = c->Next)
    if (!c->IsHeadEntry && c->DesktopDependent) UpdateTrayIcon(c);
}

void TrayIcons::OnPoll() { Reload(); }
void TrayIcons::OnWindowListChanged() { Reload(); }
