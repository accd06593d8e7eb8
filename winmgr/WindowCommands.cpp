/*
 * Acts on single top-level windows: an entry holds a window handle and a command code, and Execute
 * turns the pair into a placement or Z order change, a pager call, a change to one of the
 * program's menu windows, or a system command sent on to the window. Commands about a menu
 * window's contents first find the object behind the handle and take its root item with
 * GetItemAt(-1, 0). They work on new items or clones of that root, since the window may close or
 * change its list before they end.
 */
#include "winmgr/WindowCommands.h"
#include <cstring>
#include <new>
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/window/Window.h"
#include "base/ModuleText.h"
#include "hooklib/qlhc32.h"
#include "items/INIItem.h"
#include "menuview/ItemListWindow.h"
#include "menuview/MenuWindows.h"
#include "resources/ProgramStrings.h"
#include "shell/Browser.h"
#include "shell/DirItems.h"
#include "winmgr/Pager.h"

ContextWindowMenu::ContextWindowMenu(HWND w, UINT c) : window(w), command(c) {
  TypeCode = ItemTypeContextWindowMenu;
}

ContextWindowMenu::~ContextWindowMenu() = default;

// The window and command go in through the constructor, the inherited item fields through Assign.
// Null when allocation fails.
GItem* ContextWindowMenu::Clone() {
  auto* copy = new (std::nothrow) ContextWindowMenu(window, command);
  if (!copy) return nullptr;
  return Assign(this, copy);
}

char* ContextWindowMenu::GetFilePath(char*) { return nullptr; }

int ContextWindowMenu::Write(int, const char*, GItem*) { return 0; }

std::string ExplorerParameters(const char* option, const char* directory) {
  char drives[64];
  if (!directory || !*directory || std::strcmp(directory, LoadProgramText(IDS_MNU_DRIVES, drives, sizeof drives)) == 0)
    return "";
  std::string dir = directory;
  if (dir.back() != '\\') dir += '\\';
  if (dir.find_first_of(", ") != std::string::npos) dir = "\"" + dir + "\"";
  return std::string(option ? option : "") + dir;
}

namespace {

// Null for a window without an object here or whose object is of another kind, so callers can use
// it as the test for a menu window.
MenuWindow* MenuWindowOf(HWND window) {
  ZWindow* object = WindowObjectOf(window);
  if (!object || !(object->windowKindFlags & MenuWindow::KindMenuWindow)) return nullptr;
  return dynamic_cast<MenuWindow*>(object);
}

// Expects wp as GetWindowPlacement filled it, so only the show state changes and the restored
// rectangle goes back as it was read.
void SetShowCommand(HWND window, WINDOWPLACEMENT& wp, UINT show) {
  wp.showCmd = show;
  SetWindowPlacement(window, &wp);
  HookManager.NotifyWindowListChanged();
}

void SetZOrder(HWND window, HWND after) {
  SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  HookManager.NotifyWindowListChanged();
}

// 0 means the window is no menu window; a menu window without a root gives 1, with nothing started
// and the window left open.
int OpenInExplorer(HWND window, const char* option) {
  MenuWindow* menu = MenuWindowOf(window);
  if (!menu) return 0;
  GItem* root = menu->GetItemAt(-1, 0);
  if (!root) return 1;
  if (auto* explorer = new (std::nothrow) INIItem) {
    char exe[64];
    explorer->Cmd = LoadProgramText(IDS_EXPLORER_EXE, exe, sizeof exe);
    explorer->Params = ExplorerParameters(option, root->Cmd.c_str()).c_str();
    // Lent by root for the launch only, and cleared before Release so that the temporary item does
    // not go away holding root's pointer.
    explorer->WindowPosition = root->WindowPosition;
    explorer->Execute(nullptr);
    explorer->WindowPosition = nullptr;
    explorer->Release();
  }
  // Posted, not sent, so the window is still there when this function returns to its caller.
  PostMessageA(window, WM_CLOSE, 0, 0);
  CurrentWindowObject = nullptr;
  HookManager.NotifyWindowListChanged();
  return 1;
}

}  // namespace

int ContextWindowMenu::Execute(GItem*) {
  WINDOWPLACEMENT wp = {};
  // GetWindowPlacement needs the length set beforehand. Only the restore, minimize and maximize
  // cases use the result.
  wp.length = sizeof wp;
  GetWindowPlacement(window, &wp);
  DesktopPager* pager = Pager;
  switch (command) {
    case SC_RESTORE: SetShowCommand(window, wp, SW_RESTORE); return 1;
    case SC_MINIMIZE: SetShowCommand(window, wp, SW_SHOWMINIMIZED); return 1;
    case SC_MAXIMIZE: SetShowCommand(window, wp, SW_SHOWMAXIMIZED); return 1;
    case SC_CLOSE:
      // The menu that offered the entry goes before the window does.
      PumpMessages(&App, 200);
      PostMessageA(window, WM_CLOSE, 0, 0);
      CurrentWindowObject = nullptr;
      HookManager.NotifyWindowListChanged();
      return 1;
    case WindowCommandToBottom: SetZOrder(window, HWND_BOTTOM); return 1;
    case WindowCommandOnTop: SetZOrder(window, HWND_TOPMOST); return 1;
    case WindowCommandNotOnTop: SetZOrder(window, HWND_NOTOPMOST); return 1;
    // The pager commands do nothing while Pager is null, yet still return 1.
    case WindowCommandStick:
      if (pager) pager->StickWindow(window);
      return 1;
    case WindowCommandUnstick:
      if (pager) pager->UnstickWindow(window);
      return 1;
    case WindowCommandToPinnedMenu: ConvertToPinnedMenu(window); return 1;
    case WindowCommandToHierList: ConvertToHierList(window); return 1;
    case WindowCommandToPanel: return OpenWindowAsPanel(window);
    case WindowCommandExplorer: return OpenInExplorer(window, Params.c_str());
    case WindowCommandHide: ShowWindow(window, SW_HIDE); return 1;
    case WindowCommandDirProperties: {
      MenuWindow* menu = MenuWindowOf(window);
      // GetItemAt is reached only with a list present; a root that is neither a directory nor the
      // drives is ignored.
      GItem* root = menu && menu->List ? menu->GetItemAt(-1, 0) : nullptr;
      if (root && (root->TypeCode == ItemTypeSubDirItem || root->TypeCode == ItemTypeDrivesItem))
        EditListDirectory(window, root);
      return 1;
    }
    case WindowCommandShowOnDesktop:
      // Restored first, so the pager is handed a window that is no longer an icon.
      if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
      if (pager) pager->ShowWindowDesktop(window);
      return 1;
    case WindowCommandDesktopLeft:
    case WindowCommandDesktopRight:
    case WindowCommandDesktopUp:
    case WindowCommandDesktopDown:
    case WindowCommandFreeDesktop:
      if (pager) pager->MoveWindowCommand(window, command);
      return 1;
    case WindowCommandNone: return 1;
    case WindowCommandBrowser:
      if (!MenuWindowOf(window)) return 0;
      return OpenWindowInBrowser(window);
    case WindowCommandRaisePriority: _SethWndProcessPriority(window, 1); return 1;
    case WindowCommandLowerPriority: _SethWndProcessPriority(window, 0); return 1;
    case WindowCommandEndProcess: _KillhWndProcess(window); return 1;
    default: {
      // Handed on as the window's own system menu would send it; a hung
      // window does not stop this program.
      POINT cursor = {};
      GetCursorPos(&cursor);
      DWORD_PTR result = 0;
      // The cursor goes along in screen coordinates, x in the low word: (300, 200) becomes
      // 0x00C8012C. The wait ends after 2000 ms at the latest, and neither outcome changes the
      // return value.
      SendMessageTimeoutA(window, WM_SYSCOMMAND, command, MAKELPARAM(cursor.x, cursor.y), SMTO_ABORTIFHUNG, 2000,
                          &result);
      return 1;
    }
  }
}

int OpenWindowInBrowser(HWND window) {
  ZWindow* object = WindowObjectOf(window);
  // The kind flags are what makes the static_cast below valid. Each return of 0 comes before
  // anything has changed, so the window stays open.
  if (!object || !(object->windowKindFlags & (ZWindow::KindPinnedMenu | ZWindow::KindHierList))) return 0;
  GItem* root = static_cast<MenuWindow*>(object)->GetItemAt(-1, 0);
  GItem* clone = root ? root->Clone() : nullptr;
  if (!clone) return 0;
  // The clone keeps its links while the Browser takes the settings they
  // lend it, then lets them go.
  OpenBrowser(clone);
  clone->DropLinks();
  clone->Release();
  // Sent, so the window has handled the close before this returns; root must not be used after it.
  SendMessageA(window, WM_CLOSE, 0, 0);
  return 1;
}

// The directory or drives list of a list window edited in its sheet, on a
// working copy; unless cancelled, the window shows the edited directory in
// place of the old one.
void EditListDirectory(HWND window, GItem* root) {
  MenuWindow* menu = MenuWindowOf(window);
  if (!root || !menu || !menu->List) return;
  GItem* copy = nullptr;
  // A drives root is copied onto a directory item rather than cloned, so the sheet edits it as a
  // directory; the change back to drives is made below if the command still calls for it.
  if (root->TypeCode == ItemTypeDrivesItem) {
    auto* dir = new (std::nothrow) SubDirItem;
    if (dir) {
      dir->Filter.Pattern = "*.*";
      copy = GItem::Assign(root, dir);
    }
  } else {
    copy = root->Clone();
  }
  if (!copy) return;
  int cancelled = 0;
  GItem* edited = copy->EditProperties(window, &cancelled);
  // The sheet may hand back another item, or null. The working copy is then given up here, so from
  // now on edited is the one item left to release.
  if (edited != copy) {
    copy->DropLinks();
    copy->Release();
  }
  if (cancelled || !edited) {
    if (edited) {
      edited->DropLinks();
      edited->Release();
    }
    return;
  }
  // The edited command text decides the type, so a directory changed to the drives becomes a
  // DrivesItem. If that cannot be allocated, the edited item is shown as it is.
  if (IsDrivesCommand(edited->Cmd)) {
    if (auto* drives = new (std::nothrow) DrivesItem) {
      GItem::Assign(edited, drives);
      edited->DropLinks();
      edited->Release();
      edited = drives;
    }
  }
  menu->List->BrowseInto(edited);
  // Only this function's own reference goes. DropLinks is left out here, unlike on the paths that
  // discard the item, because the list now shows it.
  edited->Release();
}
