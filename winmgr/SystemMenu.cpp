/*
 * Builds the extended system menu of a window at the moment the menu is expanded. One class serves
 * the full menu and its nested submenus: Expand compares Cmd with the variant names and either
 * fills a short submenu and returns, or goes on to the full menu. A builder appends the entries in
 * call order, bound to the window handle given at construction. The window's own system menu is
 * mirrored into a temporary submenu whose entries are then moved over, with a default set made
 * from style and state when another program's menu yields nothing.
 */
#include "winmgr/SystemMenu.h"
#include <cstdio>
#include <new>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Texts.h"
#include "app/window/Window.h"
#include "base/ModuleText.h"
#include "commands/CommandItems.h"
#include "commands/MirroredMenus.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"
#include "items/TriggerMenus.h"
#include "menuview/MenuWindows.h"
#include "menuview/PopupMenu.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "winmgr/Pager.h"

namespace {

// What the builder knows of the window.
struct WindowKind {
  ZWindow* object = nullptr;  // the program's own window object, or null
  bool pinned = false, hierList = false;
  bool dirRoot = false;       // a menu window that shows a directory or the drives
  // For a window that is not one of the program's own objects this returns early with the flags
  // still false, which sends Expand to the mirrored system menu.
  explicit WindowKind(HWND window) {
    object = WindowObjectOf(window);
    if (!object) return;
    pinned = (object->windowKindFlags & ZWindow::KindPinnedMenu) != 0;
    hierList = (object->windowKindFlags & ZWindow::KindHierList) != 0;
    if (object->windowKindFlags & MenuWindow::KindMenuWindow) {
      if (auto* menu = dynamic_cast<MenuWindow*>(object)) {
        // Index -1 without clone asks for the root itself; it is only looked at here and not
        // released.
        GItem* root = menu->GetItemAt(-1, 0);
        dirRoot = root && (root->TypeCode == ItemTypeSubDirItem || root->TypeCode == ItemTypeDrivesItem);
      }
    }
  }
};

// Creates the flags block when the menu has none. If that allocation fails the menu simply stays
// without flags, so code that sets further fields afterwards has to test the pointer again.
void SetMenuFlags(GItem* menu, int icons, int text) {
  if (!menu->SubItemFlags) menu->SubItemFlags = new (std::nothrow)::SubItemFlags;
  if (!menu->SubItemFlags) return;
  menu->SubItemFlags->bNoPin = 1;
  menu->SubItemFlags->bWithoutHead = 1;
  menu->SubItemFlags->bLocked = 1;
  menu->SubItemFlags->bShowWithIcons = icons;
  menu->SubItemFlags->bShowWithText = text;
}

bool IsVariant(const GItem* menu, UINT id) {
  char buf[64];
  return menu->Cmd == LoadProgramText(id, buf, sizeof buf);
}

// Appends entries to one menu. last_ starts as the menu itself, which tells AppendMenuItem that
// there is no entry before the first, and then follows the newest entry. When an allocation fails
// the entry is left out and last_ stays put, so the next one still links to the end of the chain.
class Builder {
public:
  Builder(StandardSystemMenu* menu) : menu_(menu), window_(menu->window), last_(menu) {}

  void Command(UINT code, UINT caption) {
    if (auto* entry = new (std::nothrow) ContextWindowMenu(window_, code)) {
      entry->Label = LoadLanguageText(caption);
      last_ = AppendMenuItem(menu_, last_, entry);
    }
  }
  // The params text tells apart entries that share one command code, such as the three explorer
  // entries of the convert submenu.
  void Command(UINT code, UINT caption, UINT params) {
    if (auto* entry = new (std::nothrow) ContextWindowMenu(window_, code)) {
      entry->Label = LoadLanguageText(caption);
      entry->Params = LoadLanguageText(params);
      last_ = AppendMenuItem(menu_, last_, entry);
    }
  }
  void Divider() {
    if (auto* divider = new (std::nothrow) HDivItem) {
      divider->Label = "-";
      divider->Cmd = LoadProgramText(IDS_MNU_HDIVIDER);
      last_ = AppendMenuItem(menu_, last_, divider);
    }
  }
  // The nested menu gets command 0 and is told apart by Cmd alone. Its entries are not built here
  // but when it is expanded itself, and without Cmd it would then build the full menu again.
  void Nested(UINT caption, UINT variant) {
    if (auto* nested = new (std::nothrow) StandardSystemMenu(window_, 0)) {
      nested->Label = LoadLanguageText(caption);
      nested->Cmd = LoadProgramText(variant);
      last_ = AppendMenuItem(menu_, last_, nested);
    }
  }
  void DesktopList(UINT caption) {
    if (GItem* list = CreateDesktopListSubmenu(window_, LoadLanguageText(caption)))
      last_ = AppendMenuItem(menu_, last_, list);
  }
  // Moves the entries of a temporary submenu here, each linked as a new
  // entry; the temporary menu lets go of them first.
  void TakeEntries(GItem* source) {
    GItem* entry = source->FirstChild;
    if (!entry) return;
    // Held before the source lets go, since the source's link may be the last reference to the
    // entry.
    entry->AddRef();
    source->SetFirstChild(nullptr);
    while (entry) {
      GItem* next = entry->Next;
      // The same care for the rest of the chain: with entries A and B, B is held first, then A's
      // link to it is cut, A is appended, and the loop goes on with B.
      if (next) next->AddRef();
      entry->SetNext(nullptr);
      last_ = AppendMenuItem(menu_, last_, entry);
      entry = next;
    }
  }
  // Null is accepted, so the result of a failed Clone can be passed straight in.
  void Append(GItem* entry) {
    if (entry) last_ = AppendMenuItem(menu_, last_, entry);
  }
  void WindowSystemMenu();
  GItem* Last() const { return last_; }

private:
  StandardSystemMenu* menu_;
  HWND window_;
  GItem* last_;
};

// The entries a window's system menu has for its style and state, with the
// texts of this program's own default system menu: what another program's
// window offers when its menu cannot be read from here.
void AppendDefaultSystemEntries(HMenuSubItem* target, HWND window) {
  // Created without WS_VISIBLE, so it does not show. Its style includes the system menu, the
  // sizing frame and both boxes, and it has to live until the texts below have been read.
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, App.hInstance,
                               nullptr);
  HMENU own = probe ? GetSystemMenu(probe, FALSE) : nullptr;
  const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  const bool max = IsZoomed(window) != FALSE, min = IsIconic(window) != FALSE;
  // Id 0 stands for the divider. For a maximized window with a sizing frame and both boxes,
  // Restore, Minimize and Close are enabled while Move, Size and Maximize are grayed.
  struct Entry {
    UINT id;
    bool enabled;
  } const entries[] = {
      {SC_RESTORE, max || min},
      {SC_MOVE, !max},
      {SC_SIZE, !max && !min && (style & WS_THICKFRAME)},
      {SC_MINIMIZE, !min && (style & WS_MINIMIZEBOX)},
      {SC_MAXIMIZE, !max && (style & WS_MAXIMIZEBOX)},
      {0, true},
      {SC_CLOSE, true},
  };
  GItem* last = target;
  for (const Entry& e : entries) {
    if (!e.id) {
      if (auto* divider = new (std::nothrow) HDivItem) last = AppendMenuItem(target, last, divider);
      continue;
    }
    char text[128] = "";
    if (own) GetMenuStringA(own, e.id, text, sizeof text, MF_BYCOMMAND);
    CutAtTab(text);
    // The text stays empty when there is no probe menu or it lacks the id; an entry without a
    // caption is left out.
    if (!text[0]) continue;
    auto* entry = new (std::nothrow) HMenuItem(target);
    if (!entry) continue;
    entry->Mode = MirrorSystemMenu;
    entry->Window = window;
    entry->MirroredId = e.id;
    entry->ApplyMenuState(e.enabled ? 0 : MF_GRAYED);
    entry->Label = text;
    last = AppendMenuItem(target, last, entry);
  }
  if (probe) DestroyWindow(probe);
}

void Builder::WindowSystemMenu() {
  auto* mirror = new (std::nothrow) HMenuSubItem;
  if (!mirror) return;
  mirror->Window = window_;
  if (mirror->SubItemFlags) {
    mirror->SubItemFlags->bShowWithIcons = 0;
    mirror->SubItemFlags->bShowWithText = 1;
  }
  mirror->BuildFromSystemMenu();
  DWORD pid = 0;
  GetWindowThreadProcessId(window_, &pid);
  // The default entries are for other processes' windows that have a system menu by style but gave
  // no entries. An own window, or one without WS_SYSMENU, adds nothing here.
  if (!mirror->FirstChild && pid != GetCurrentProcessId() && (GetWindowLongPtrA(window_, GWL_STYLE) & WS_SYSMENU))
    AppendDefaultSystemEntries(mirror, window_);
  TakeEntries(mirror);
  mirror->Release();
}

}  // namespace

StandardSystemMenu::StandardSystemMenu(HWND w, UINT c) : ContextWindowMenu(w, c) {
  // Marks the item as a submenu although it has no entries yet; they come with Expand.
  HasSubmenu = 1;
  SetMenuFlags(this, 0, 1);
}

StandardSystemMenu::~StandardSystemMenu() = default;

// The copy keeps the Label and the Cmd that selects its variant, so that a
// nested submenu's clone builds what the original would.
GItem* StandardSystemMenu::Clone() {
  auto* copy = new (std::nothrow) StandardSystemMenu(window, command);
  if (!copy) return nullptr;
  copy->Label = Label;
  copy->Cmd = Cmd;
  return copy;
}

// The window handle travels as decimal text in the parameters: handle 0x1A2B becomes "6699". The
// 32 bytes have room for the 20 digits of the largest 64-bit value.
GItem* CreateDesktopListSubmenu(HWND window, const char* label) {
  char cmd[64], params[32];
  std::snprintf(params, sizeof params, "%llu", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
  auto* list = new (std::nothrow) InternalMNUSubItem(label, LoadProgramText(IDS_MNU_VDS, cmd, sizeof cmd), params, 0);
  if (!list) return nullptr;
  SetMenuFlags(list, 1, 0);
  if (list->SubItemFlags) list->SubItemFlags->iIconSize = 32;
  return list;
}

// Window state, pager and window kind are read now, so a menu keeps the entries it was built with
// for as long as it has them, even if the window changes meanwhile.
void StandardSystemMenu::Expand() {
  if (FirstChild) return;
  Builder b(this);
  const WindowKind kind(window);
  if (IsVariant(this, IDS_MNU_VD_SWITCHTOSUB)) {
    b.DesktopList(IDL_SYSMENU_DESKTOPS_OF_SWITCH);
    b.Command(WindowCommandFreeDesktop, IDL_SYSMENU_FREE_DESKTOP);
    return;
  }
  if (IsVariant(this, IDS_MNU_SUBPROCESSCONTROL)) {
    b.Command(WindowCommandRaisePriority, IDL_SYSMENU_RAISE_PRIORITY);
    b.Command(WindowCommandLowerPriority, IDL_SYSMENU_LOWER_PRIORITY);
    b.Divider();
    b.Command(WindowCommandEndProcess, IDL_SYSMENU_END_PROCESS);
    return;
  }
  if (IsVariant(this, IDS_MNU_SUBCONVERTTO)) {
    // Offers the form the window does not have now: a hierarchical list can become a pinned menu,
    // and otherwise the list is offered.
    if (kind.hierList) b.Command(WindowCommandToPinnedMenu, IDL_CTX_AS_PINNED_MENU);
    else b.Command(WindowCommandToHierList, IDL_CTX_AS_HIER_LIST);
    b.Command(WindowCommandBrowser, IDL_SYSMENU_BROWSER);
    if ((App.osKind == 1 || App.isWindows4) && kind.dirRoot) {
      b.Divider();
      b.Command(WindowCommandExplorer, IDL_CTX_EXPLORER_TREE, IDL_CTX_EXPLORER_TREE_OPTIONS);
      b.Command(WindowCommandExplorer, IDL_CTX_EXPLORER_FOLDER, IDL_CTX_EXPLORER_FOLDER_OPTIONS);
      b.Command(WindowCommandExplorer, IDL_CTX_EXPLORER_ROOT, IDL_CTX_EXPLORER_ROOT_OPTIONS);
    }
    return;
  }
  DesktopPager* pager = Pager;
  const bool isPager = pager && window == pager->hwnd;
  bool desktopsShown = false;
  // With no pager, or for the pager's own window, this variant falls through to the ordinary
  // choice below.
  if (IsVariant(this, IDS_MNU_VDCONTSYSMENU) && pager && !isPager) {
    b.Command(WindowCommandShowOnDesktop, IDL_SYSMENU_SHOW_ON_DESKTOP);
    b.Nested(IDL_SYSMENU_DESKTOPS, IDS_MNU_VD_SWITCHTOSUB);
    desktopsShown = true;
    b.Divider();
    b.WindowSystemMenu();
  } else if (kind.object) {
    // The program's own windows get their commands built here instead of mirrored. A minimized one
    // that is not a pinned menu gets Restore and Maximize; a pinned menu gets neither Minimize nor
    // Maximize.
    const bool max = IsZoomed(window) != FALSE, min = IsIconic(window) != FALSE;
    if (max || min) b.Command(SC_RESTORE, IDL_SYSMENU_RESTORE);
    if (!min && !kind.pinned) b.Command(SC_MINIMIZE, IDL_SYSMENU_MINIMIZE);
    if (!max && !kind.pinned) b.Command(SC_MAXIMIZE, IDL_SYSMENU_MAXIMIZE);
  } else {
    b.WindowSystemMenu();
  }
  if (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) b.Command(WindowCommandNotOnTop, IDL_SYSMENU_NOT_ON_TOP);
  else b.Command(WindowCommandOnTop, IDL_SYSMENU_ON_TOP);
  if (pager && !isPager) {
    b.Divider();
    const bool sticky = pager->IsSticky(window) != 0;
    if (sticky) b.Command(WindowCommandUnstick, IDL_SYSMENU_UNSTICK);
    else b.Command(WindowCommandStick, IDL_SYSMENU_STICK);
    // Left out when the desktops already stand in front as a nested submenu, and for a sticky
    // window.
    if (!desktopsShown && !sticky) b.DesktopList(IDL_SYSMENU_DESKTOPS);
    b.Divider();
  }
  b.Command(WindowCommandToBottom, IDL_SYSMENU_TO_BOTTOM);
  b.Divider();
  // Other programs' windows take their Close, where they have one, from the mirrored system menu.
  if (kind.object) b.Command(SC_CLOSE, isPager ? IDL_SYSMENU_CLOSE_PAGER : IDL_SYSMENU_CLOSE);
  if (kind.pinned || kind.hierList) {
    b.Divider();
    b.Nested(IDL_SYSMENU_CONVERT_TO, IDS_MNU_SUBCONVERTTO);
    b.Divider();
    if (kind.hierList && kind.dirRoot) b.Command(WindowCommandDirProperties, IDL_SYSMENU_DIR_PROPERTIES);
    b.Command(WindowCommandLineUp, IDL_SYSMENU_LINE_UP);
  } else if (App.osKind != 0 && !IsOwnProcessWindow(window)) {
    // Process control for other programs' windows only: ending this one
    // would leave its windows on other desktops.
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != GetCurrentProcessId()) {
      b.Divider();
      b.Nested(IDL_SYSMENU_PROCESS_CONTROL, IDS_MNU_SUBPROCESSCONTROL);
    }
  }
  // The user's appendix.
  char name[128];
  GItem* appendix = GetNamedMenu(Config, LoadProgramText(IDS_NAMED_MENU_SYSMENU_APPENDIX, name, sizeof name));
  if (appendix) {
    // Copies of its entries: the menu file's submenu may stay cached with
    // its own. An empty section expands to its "(empty)" placeholder,
    // which adds nothing.
    if (appendix->HasSubmenu) {
      appendix->Expand();
      for (GItem* entry = appendix->FirstChild; entry; entry = entry->Next)
        if (!IsEmptyPlaceholder(entry)) b.Append(entry->Clone());
    }
    appendix->Release();
  }
}

GItem* NewStandardSystemMenu(HWND window) {
  // A handle that no longer names a window gives null, so callers must be ready for no menu at
  // all.
  if (!IsWindow(window)) return nullptr;
  return new (std::nothrow) StandardSystemMenu(window, 0);
}

GItem* TaskWindowCommands(HWND window) { return NewStandardSystemMenu(window); }
