// The base of the menu windows: the list that fills the window, fitting the
// window to it, placing and titling it after its item, stepping to the next
// window of the kind; and the entry points that open the two kinds.
#include "menuview/MenuWindows.h"
#include <new>
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/Texts.h"
#include "app/WinUtil.h"
#include "app/window/FrameElements.h"
#include "app/window/WindowFrame.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemRecord.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindowStrip.h"
#include "resources/LanguageStrings.h"
#include "shell/cmdline/CmdLine.h"
#include "winmgr/Pager.h"

MenuWindow::MenuWindow(HINSTANCE instance, const char* className, HWND parent, int id, WNDPROC classProc,
                       UINT classStyle)
    : ZWindow(instance, className, parent, id, classProc, classStyle) {
  List = nullptr;
  Strip = nullptr;
  CommandLine = nullptr;
  flags |= FlagAppWindow;
  windowKindFlags |= KindMenuWindow;
}

MenuWindow::~MenuWindow() { CloseList(); }

void MenuWindow::CloseList() {
  // The list window object is ours; its list box goes with the window.
  ItemListWindow* list = List;
  List = nullptr;
  if (!list) return;
  HWND box = list->hwnd;
  delete list;
  if (box && IsWindow(box)) DestroyWindow(box);
}

int MenuWindow::Create() {
  if (!ZWindow::Create()) return 0;
  HookManager.MarkAppWindow(this);
  // The pager draws the new window at its next tick.
  SetPagerRepaintPending();
  return 1;
}

LRESULT MenuWindow::OnDestroy(HWND h) {
  CloseList();
  return ZWindow::OnDestroy(h);
}

ItemListModel* MenuWindow::GetIconSource() { return GetModel(); }

LRESULT MenuWindow::DefCommand(HWND h, int id, HWND control, int code) {
  const LRESULT r = ZWindow::DefCommand(h, id, control, code);
  if (code == LBN_SELCHANGE && GetModel()) {
    if (Strip) Strip->UpdateStatus(GetModel());
    if (CommandLine) CommandLine->SetCurrentItem(GetModel());
  }
  return r;
}

void MenuWindow::RefreshList() {
  if (List) List->RefreshAll();
}

ItemListModel* MenuWindow::GetModel() { return List ? List->Model : nullptr; }

GItem* MenuWindow::GetItemAt(int index, int clone) {
  ItemListModel* model = GetModel();
  if (!model) return nullptr;
  GItem* item = index == -1 ? model->Root : model->ItemAt(index);
  if (!item) return nullptr;
  return clone ? item->Clone() : item;
}

int MenuWindow::ApplyItemPlacement(GItem* item) {
  if (item && item->WindowPosition) {
    WindowPosition copy = *item->WindowPosition;
    ApplyWindowPosition(&copy, hwnd);
  }
  return 0;
}

void MenuWindow::FitToList() {
  if (!hwnd || !List) return;
  RefreshWindowFrame(hwnd);
  const int h = List->ContentBottom() + 2;
  int w = List->WidestEntry();
  int buttons = 2;
  if (frame) {
    RECT r;
    if (FrameButton* b = frame->FindButton(kSysMenuButtonId)) {
      b->GetRect(&r);
      buttons += r.right - r.left;
    }
    if (FrameButton* b = frame->FindButton(kRollUpButtonId)) {
      b->GetRect(&r);
      buttons += r.right - r.left;
    }
  }
  if (w < buttons) w = buttons;
  // Border and caption: what the frame leaves of the window for the list.
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  const int b = ((window.right - window.left) - (client.right - client.left)) / 2;
  int c = (window.bottom - window.top) - (client.bottom - client.top);
  const bool rolledUp = frame && (frame->frameFlags & WindowFrame::FlagRolledUp);
  if (rolledUp) {
    c = window.bottom - window.top;
    frame->keptHeight = c + h;
    MoveWindow(List->hwnd, 0, 0, w, h - 1, TRUE);
    SetWindowPos(hwnd, nullptr, 0, 0, w + 2 * b, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  MoveWindow(List->hwnd, 0, 0, w, h - 1, TRUE);
  SetWindowPos(hwnd, nullptr, 0, 0, w + 2 * b, h + c, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int MenuWindow::ShowWithItemPlacement(GItem* item) {
  FitToList();
  if (item->WindowPosition) {
    RECT r;
    GetWindowRect(hwnd, &r);
    item->WindowPosition->iNormDX = r.right - r.left;
    item->WindowPosition->iNormDY = r.bottom - r.top;
  }
  ApplyItemPlacement(item);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (item->WindowPosition && item->WindowPosition->iShowCmd == 0) return 1;
  ShowWindow(hwnd, item->WindowPosition ? item->WindowPosition->iShowCmd : SW_SHOW);
  if (IsWindowVisible(hwnd) || !IsIconic(hwnd)) {
    PumpMessages(&App, 200);
    BringWindowToFront(hwnd);
  }
  return 1;
}

namespace {
bool SameKind(HWND window, uint32_t kind) {
  ZWindow* object = WindowObjectOf(window);
  return object && object->windowKindFlags == kind;
}
}  // namespace

void MenuWindow::ActivateSibling(int anywhere) {
  HWND target = nullptr;
  if (!anywhere) {
    // Bottom-most first: bringing it up each time cycles through them all.
    for (HWND w = GetWindow(hwnd, GW_HWNDLAST); w; w = GetWindow(w, GW_HWNDPREV)) {
      if (w == hwnd || !IsWindowVisible(w) || !SameKind(w, windowKindFlags)) continue;
      target = w;
      break;
    }
    if (target) BringWindowToFront(target);
    return;
  }
  for (HWND w = GetWindow(hwnd, GW_HWNDNEXT); w && w != hwnd; w = GetWindow(w, GW_HWNDNEXT))
    if (SameKind(w, windowKindFlags)) target = w;
  if (!target) return;
  if (Pager) ShowWindowOnItsDesktop(target);
  else BringWindowToFront(target);
}

void MenuWindow::SetTitleFromItem(HWND window, GItem* item) {
  if (!item) return;
  char buffer[MAX_PATH];
  const char* title = "";
  if (item->IsDirMenu) {
    const char* cmd = item->Cmd.c_str();
    if (item->TypeCode == ItemTypeGShellFolder) {
      title = item->GetLabel(buffer);
    } else if (!cmd[0] || !lstrcmpA(cmd, "MNU_DRIVES")) {
      title = LoadLanguageText(IDL_DRIVES_TITLE, buffer, sizeof buffer);
    } else if (strstr(cmd, "MNU_SHELLDIR ")) {
      title = strchr(cmd, ' ') + 1;
    } else {
      title = cmd;
    }
  } else {
    title = item->GetLabel(buffer);
  }
  SetWindowTextA(window, title ? title : "");
}

// ---------------------------------------------------------------- opening

namespace {

// A menu window that got no window, or no list in it, is gone again: a
// window that could never show its menu would stay hidden for good, and the
// caller must know that nothing holds the item's entries.
bool KeepIfComplete(MenuWindow* window) {
  if (!window->hwnd) {
    delete window;
    return false;
  }
  if (!window->List) {
    // The window object deletes itself with its window.
    DestroyWindow(window->hwnd);
    return false;
  }
  return true;
}

}  // namespace

int OpenHierListWindow(GItem* item) {
  if (!item) return 0;
  HierListWindow* window = new HierListWindow(item);
  if (!window) return 0;
  return KeepIfComplete(window) ? 1 : 0;
}

int OpenPinnedMenuWindow(GItem* item, POINT point, int rolledUp) {
  if (!item) return 0;
  PinnedMenuWindow* window = new PinnedMenuWindow(item, point);
  if (!window) return 0;
  if (!KeepIfComplete(window)) return 0;
  if (rolledUp && window->frame) window->frame->RunElementAction(kRollUpButtonId);
  return 1;
}

void FitPinnedMenuWindow(HWND listBox) {
  MenuWindow* window = dynamic_cast<MenuWindow*>(WindowObjectOf(GetParent(listBox)));
  if (window && (window->windowKindFlags & ZWindow::KindPinnedMenu)) window->FitToList();
}
