// The item context menu: the entries it is built with for each kind of
// target (compared as kinds and codes, in order), its shell entry over a
// real file with a recording stand-in for the shell's IContextMenu, and a
// right click on a real list window that deletes a menu-file record.
#include <gtest/gtest.h>
#include <ole2.h>
#include <shlobj.h>
#include <windows.h>
#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "CommandTestSupport.h"
#include "ContextTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "menuview/PopupMenu.h"
#include "app/window/Window.h"
#include "commands/CommandItems.h"
#include "commands/ContextCommands.h"
#include "commands/ItemContextMenu.h"
#include "commands/MirroredMenus.h"
#include "commands/TaskList.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemRecord.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"
#include "menuview/ContextMenuOpener.h"
#include "menuview/ItemListModel.h"
#include "menuview/ListWindows.h"
#include "winmgr/WindowCommands.h"
#include "draw/GdiHandles.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"

using namespace cmdtest;

namespace {

// One entry of a built context menu as a short text: the context command's
// name, "-" a divider, "empty" the placeholder, "sendto", "shell" the
// shell entry, "nested:<label>" a nested context menu, else the label.
std::string Kind(GItem* entry) {
  static const struct {
    int32_t code;
    const char* name;
  } names[] = {
      {CTX_PARTSMENU, "parts"},     {CTX_SORTMENU, "sort"},         {CTX_NEWMENU, "new"},
      {CTX_EDITITEM, "edit"},       {CTX_DELETEITEM, "delete"},     {CTX_EDITMENU, "editmenu"},
      {CTX_COPYFILES, "copyfiles"}, {CTX_MOVEFILES, "movefiles"},   {CTX_DELETEFILES, "deletefiles"},
      {CTX_RENAMEFILE, "rename"},   {CTX_OPEN, "open"},             {CTX_FILEPROPERTIES, "properties"},
      {CTX_SELECTFILES, "selectfiles"},
      {CTX_EXPLORE, "explore"},     {CTX_CLEARCLIPBOARD, "clearclipboard"}, {CTX_SUBITEMS, "subitems"},
  };
  if (CBItem* command = dynamic_cast<CBItem*>(entry)) {
    const int32_t code = command->CommandCode;
    for (const auto& n : names)
      if (n.code == code) return n.name;
    return "code" + std::to_string(code);
  }
  switch (entry->TypeCode) {
    case ItemTypeHDivItem: return "-";
    case ItemTypeEmptyItem: return "empty";
    case ItemTypeHMenuSubItem: return "shell";
    case ItemTypeItemContextSubMenu: return "nested:" + std::string(entry->Label.c_str());
    default: break;
  }
  if (entry->Cmd == "MNU_SENDTO_SUB") return "sendto";
  return entry->Label.c_str();
}

std::string Kinds(GItem* menu) {
  std::string out;
  for (GItem* c = menu->FirstChild; c; c = c->Next) out += (out.empty() ? "" : " ") + Kind(c);
  return out;
}

// The window commands a task's context menu takes over, and the command
// text the menu was asked with.
std::string g_taskMenuCmd;
HWND g_taskMenuWindow = nullptr;
GItem* TwoWindowCommands(HWND window) {
  g_taskMenuWindow = window;
  struct Menu : public GItem, public SubItem {
    Menu() {
      HasSubmenu = 1;
      SubItemFlags = new ::SubItemFlags;
    }
    void Expand() override {
      g_taskMenuCmd = Cmd.c_str();
      GItem* last = this;
      for (const char* label : {"Restore", "Close"}) {
        GItem* entry = new InternalMNUExecItem("MNU_TASKS");
        entry->Label = label;
        last = AppendMenuItem(this, last, entry);
      }
    }
  };
  return new Menu;
}

void SetKey(const std::string& file, const char* section, const std::string& key, const char* value) {
  WritePrivateProfileStringA(section, key.c_str(), value, file.c_str());
}

// Adds a section of records to a menu file, keeping the sections it has.
void AddSection(const std::string& file, const char* section, const std::vector<Record>& records) {
  int n = 0;
  for (const Record& r : records) {
    const std::string k = std::to_string(++n);
    SetKey(file, section, k + "Type", r.type.c_str());
    SetKey(file, section, k + "Label", r.label.c_str());
    SetKey(file, section, k + "Cmd", r.cmd.c_str());
  }
}

class ItemContextMenuTest : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    OleInitialize(nullptr);
    App.DetectOS();
  }
  void TearDown() override {
    SetTaskMenuMaker(nullptr);
    SetShellContextMenuFilter(nullptr);
    App.DetectOS();
    HookManager.PropagateChangedItems();
    CommandFixture::TearDown();
  }
  // The entries of the context menu of the list's entry at index (selected
  // first, as the list window does), over a model of the kind.
  std::string MenuOf(GItem* root, int index, int32_t kind = ModelKindHierList) {
    TestListModel* model = new TestListModel(root);
    model->Kind = kind;
    model->SetSelection(index);
    GItem* menu = NewItemContextSubMenu(model, model->ItemAt(index));
    menu->Expand();
    const std::string kinds = Kinds(menu);
    DropMenu(menu);
    model->Release();
    return kinds;
  }
};

}  // namespace

TEST_F(ItemContextMenuTest, EntriesFollowTheTargetAndItsMenu) {
  const std::string file = dir.File("LIST.MNU");
  AddSection(file, "List", {{"0", "One", dir.File("one.exe")}, {"1", "Sub", file}});
  AddSection(file, "Sub", {{"0", "Inner", dir.File("inner.exe")}});
  AddSection(file, "Empty", {});
  AddSection(file, "Locked", {{"0", "Fixed", dir.File("fixed.exe")}, {"1", "Sub", file}});
  SetKey(file, "Locked", ItemKeyName(KeyLocked), "1");
  // An inline submenu: its head and its entries stand in the list.
  AddSection(file, "Outer", {{"0", "First", dir.File("first.exe")}, {"1", "Tools", file}});
  SetKey(file, "Outer", "2" + std::string(ItemKeyName(KeySubItemFlags)), "bExpInline=1;");
  AddSection(file, "Tools", {{"0", "Hammer", dir.File("hammer.exe")}});

  const std::string menuFile = "sendto parts sort new edit delete - editmenu";
  struct Case {
    const char* what;
    const char* section;
    int index;
    int32_t kind;
    std::string expected;
  } cases[] = {
      {"item of an unlocked menu file", "List", 0, ModelKindHierList, menuFile},
      {"submenu of an unlocked menu file: it may open as a window", "List", 1, ModelKindHierList,
       "explore " + menuFile},
      {"in a pinned menu: no parts", "List", 0, ModelKindPinned, "sendto sort new edit delete - editmenu"},
      {"in a popup's list: no parts", "List", 0, ModelKindList, "sendto sort new edit delete - editmenu"},
      {"item of a locked menu file", "Locked", 0, ModelKindHierList, "sendto parts sort"},
      {"submenu of a locked menu file", "Locked", 1, ModelKindHierList, "explore sendto parts sort"},
      {"placeholder of an empty menu", "Empty", 0, ModelKindHierList, "parts sort new - editmenu"},
      {"head of an inline submenu", "Outer", 2, ModelKindHierList, "sendto parts sort edit delete"},
      {"member of an inline submenu", "Outer", 3, ModelKindHierList,
       "nested:" + Language(IDL_CTX_NESTED_MENU) + "Tools\" " + menuFile},
  };
  for (const Case& c : cases) {
    GItem* root = new SubINIItem(c.section, file.c_str());
    EXPECT_EQ(MenuOf(root, c.index, c.kind), c.expected) << c.what;
    DropMenu(root);
  }
}

TEST_F(ItemContextMenuTest, NestedMenuOfAnInlineMemberIsTheMenuOfItsSubmenu) {
  const std::string file = dir.File("LIST.MNU");
  AddSection(file, "Outer", {{"1", "Tools", file}});
  SetKey(file, "Outer", "1" + std::string(ItemKeyName(KeySubItemFlags)), "bExpInline=1;");
  AddSection(file, "Tools", {{"0", "Hammer", dir.File("hammer.exe")}});
  GItem* root = new SubINIItem("Outer", file.c_str());
  TestListModel* model = new TestListModel(root);
  model->SetSelection(2);
  GItem* hammer = model->ItemAt(2);
  ASSERT_EQ(std::string(hammer->Label.c_str()), "Hammer");
  GItem* menu = NewItemContextSubMenu(model, hammer);
  menu->Expand();
  ItemContextSubMenu* nested = dynamic_cast<ItemContextSubMenu*>(menu->FirstChild);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->Target(), hammer->Origin) << "the inline submenu's head";
  EXPECT_EQ(nested->Owner(), model);
  EXPECT_EQ(nested->FirstChild, nullptr) << "built when it opens";
  nested->Expand();
  EXPECT_EQ(Kinds(nested), "sendto parts sort edit delete");
  DropMenu(menu);
  model->Release();
  DropMenu(root);
}

TEST_F(ItemContextMenuTest, CommandMenusTasksAndTheHeader) {
  SetTaskMenuMaker(TwoWindowCommands);
  HWND window = CreateWindowExA(0, "STATIC", "A task", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  struct Case {
    const char* what;
    const char* command;  // the list's internal command submenu
    std::function<GItem*()> entry;
    std::string expected;
  } cases[] = {
      {"entry of the hotkey list", "MNU_LISTHOTKEYS",
       [] {
         GItem* item = new INIItem;
         item->Label = "Notepad";
         return item;
       },
       "sendto parts sort edit delete new"},
      {"entry of the clipboard menu: clearing it alone", "MNU_CLIPBOARD",
       [] {
         GItem* item = new INIItem;
         item->Label = "Clipped";
         return item;
       },
       "clearclipboard"},
      {"task: exactly its window's commands", "MNU_TASKS", [window] { return new TaskItem(window); },
       "Restore Close"},
  };
  for (const Case& c : cases) {
    GItem* root = CreateInternalSubItem(c.command, nullptr, "Commands");
    AppendMenuItem(root, root, c.entry());
    EXPECT_EQ(MenuOf(root, 0), c.expected) << c.what;
    DropMenu(root);
  }
  EXPECT_EQ(g_taskMenuWindow, window);
  EXPECT_EQ(g_taskMenuCmd, "MNU_VDCONTSYSMENU");
  // A window whose commands cannot be had: the placeholder, not an empty menu.
  SetTaskMenuMaker([](HWND) -> GItem* { return nullptr; });
  GItem* tasks = CreateInternalSubItem("MNU_TASKS", nullptr, "Commands");
  AppendMenuItem(tasks, tasks, new TaskItem(window));
  EXPECT_EQ(MenuOf(tasks, 0), "empty");
  // The window manager's commands of the window: for a window of this
  // program without a system menu or window object, on top and to the
  // bottom, each bound to the task's window.
  SetTaskMenuMaker(nullptr);
  {
    GItem* own = CreateInternalSubItem("MNU_TASKS", nullptr, "Commands");
    AppendMenuItem(own, own, new TaskItem(window));
    TestListModel* model = new TestListModel(own);
    model->Kind = ModelKindHierList;
    model->SetSelection(0);
    GItem* menu = NewItemContextSubMenu(model, model->ItemAt(0));
    menu->Expand();
    std::vector<UINT> codes;
    for (GItem* e = menu->FirstChild; e; e = e->Next) {
      auto* command = dynamic_cast<ContextWindowMenu*>(e);
      if (!command) continue;
      EXPECT_EQ(command->window, window);
      EXPECT_EQ(e->State & ItemStateDisabled, 0u);
      codes.push_back(command->command);
    }
    EXPECT_EQ(codes, (std::vector<UINT>{0xFF01, 0xFF00}));
    DropMenu(menu);
    model->Release();
    DropMenu(own);
  }
  DropMenu(tasks);
  DestroyWindow(window);

  // The header: its two entries whatever the list shows.
  const std::string file = dir.File("LIST.MNU");
  AddSection(file, "List", {{"0", "One", dir.File("one.exe")}});
  GItem* root = new SubINIItem("List", file.c_str());
  for (int32_t kind : {ModelKindHierList, ModelKindPinned}) {
    TestListModel* model = new TestListModel(root);
    model->Kind = kind;
    model->SetSelection(0);
    ItemContextSubMenu* header = dynamic_cast<ItemContextSubMenu*>(NewHeaderContextSubMenu(model));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Target(), root);
    header->Expand();
    EXPECT_EQ(Kinds(header), "parts sort") << kind;
    header->Expand();
    EXPECT_EQ(Kinds(header), "parts sort") << "a second opening adds nothing";
    DropMenu(header);
    model->Release();
  }
  DropMenu(root);
}

TEST_F(ItemContextMenuTest, WithoutATargetTheSelectionIsTakenOrThePlaceholderShown) {
  const std::string file = dir.File("LIST.MNU");
  AddSection(file, "List", {{"0", "One", dir.File("one.exe")}});
  GItem* root = new SubINIItem("List", file.c_str());
  TestListModel* model = new TestListModel(root);
  for (int selected : {-1, 0}) {
    model->SetSelection(selected);
    ItemContextSubMenu* menu = new ItemContextSubMenu(model, nullptr);
    menu->Expand();
    EXPECT_EQ(Kinds(menu), selected == -1 ? "empty" : "sendto parts sort new edit delete - editmenu") << selected;
    EXPECT_EQ(menu->Target(), selected == -1 ? nullptr : root->FirstChild);
    DropMenu(menu);
  }
  model->Release();
  DropMenu(root);
}

// ---------------------------------------------------------------- the shell

namespace {

// Stands between the program and the shell's IContextMenu of a file: the
// shell fills the menu, then the stand-in adds the entries the program
// must leave out (ids 25 and 26, the shell's own "Se&nd To" popup) and a
// popup that only resembles it. Invocations are recorded, never run.
struct Invocation {
  DWORD cbSize, fMask;
  UINT_PTR verb;
  HWND hwnd;
};
struct ShellRecord {
  std::vector<HMENU> menus;
  std::vector<Invocation> invoked;
  LONG live = 0;
} g_shell;

class RecordingContextMenu : public IContextMenu {
public:
  explicit RecordingContextMenu(IContextMenu* real) : real_(real) { ++g_shell.live; }
  virtual ~RecordingContextMenu() {
    real_->Release();
    --g_shell.live;
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IContextMenu) {
      *out = static_cast<IContextMenu*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE QueryContextMenu(HMENU menu, UINT index, UINT first, UINT last, UINT flags) override {
    g_shell.menus.push_back(menu);
    const HRESULT hr = real_->QueryContextMenu(menu, index, first, last, flags);
    AppendMenuA(menu, MF_STRING, 25, "Twenty-five");
    AppendMenuA(menu, MF_STRING, 26, "Twenty-six");
    for (const char* label : {"Se&nd To", "Send To"}) {
      HMENU popup = CreatePopupMenu();
      AppendMenuA(popup, MF_STRING, 300, "Inside");
      AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), label);
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE InvokeCommand(CMINVOKECOMMANDINFO* info) override {
    g_shell.invoked.push_back({info->cbSize, info->fMask, reinterpret_cast<UINT_PTR>(info->lpVerb), info->hwnd});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCommandString(UINT_PTR id, UINT type, UINT* reserved, LPSTR name,
                                             UINT size) override {
    return real_->GetCommandString(id, type, reserved, name, size);
  }

private:
  IContextMenu* real_;
  ULONG refs_ = 1;
};

IContextMenu* Recording(IContextMenu* shell) { return new RecordingContextMenu(shell); }

LRESULT CALLBACK ProgmanProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// A window of the shell's desktop class, which Wine does not have.
HWND MakeProgman() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ProgmanProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "Progman";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "Progman", "Program Manager", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                         nullptr);
}

GItem* ChildLabelled(GItem* menu, const char* label) {
  for (GItem* c = menu->FirstChild; c; c = c->Next)
    if (c->Label == label) return c;
  return nullptr;
}

class ShellEntryTest : public ItemContextMenuTest {
protected:
  void SetUp() override {
    ItemContextMenuTest::SetUp();
    g_shell = ShellRecord();
    std::ofstream(dir.File("note.txt")) << "a note";
    CreateDirectoryA(dir.File("sub").c_str(), nullptr);
    std::ofstream(dir.File("sub\\inner.txt")) << "inner";
    root = new SubDirItem(dir.path.c_str());
    model = new TestListModel(root);
  }
  void TearDown() override {
    model->Release();
    DropMenu(root);
    if (progman) DestroyWindow(progman);
    ItemContextMenuTest::TearDown();
  }
  int IndexOf(const char* label) {
    for (int i = 0; model->ItemAt(i); ++i)
      if (model->ItemAt(i)->Label == label) return i;
    ADD_FAILURE() << "no entry " << label;
    return 0;
  }
  // The context menu of the entry, expanded.
  GItem* Open(const char* label) {
    const int index = IndexOf(label);
    model->SetSelection(index);
    GItem* menu = NewItemContextSubMenu(model, model->ItemAt(index));
    menu->Expand();
    return menu;
  }
  GItem* root = nullptr;
  TestListModel* model = nullptr;
  HWND progman = nullptr;
};

}  // namespace

TEST_F(ShellEntryTest, FilesAndDirectoriesGetTheShellEntryAndTheFileCommands) {
  const std::string files = "sendto parts sort editmenu - copyfiles movefiles deletefiles rename - new - open properties selectfiles";
  struct Case {
    const char* what;
    const char* label;
    std::string expected;
  } cases[] = {
      {"file", "note.txt", "shell " + files},
      {"sub-directory: it may open as a window", "sub", "shell explore " + files},
  };
  for (const Case& c : cases) {
    GItem* menu = Open(c.label);
    EXPECT_EQ(Kinds(menu), c.expected) << c.what;
    GItem* shell = menu->FirstChild;
    EXPECT_EQ(std::string(shell->Label.c_str()), Language(IDL_CTX_SHELL_ENTRY)) << c.what;
    // Wine has no "Progman" window: the shell entry holds the placeholder.
    shell->Expand();
    EXPECT_EQ(Kinds(shell), "empty") << c.what;
    DropMenu(menu);
  }
  // Before Windows 4.x there is no shell entry.
  App.isWindows4 = 0;
  GItem* menu = Open("note.txt");
  EXPECT_EQ(Kinds(menu), files);
  DropMenu(menu);
}

TEST_F(ShellEntryTest, DrivesGetOnlyOpenAndPropertiesOfTheFileCommands) {
  DrivesItem* drives = new DrivesItem;
  TestListModel* list = new TestListModel(drives);
  ASSERT_NE(list->ItemAt(0), nullptr);
  list->SetSelection(0);
  GItem* menu = NewItemContextSubMenu(list, list->ItemAt(0));
  menu->Expand();
  EXPECT_EQ(Kinds(menu), "shell explore sendto parts sort - open properties") << list->ItemAt(0)->Label.c_str();
  DropMenu(menu);
  list->Release();
  DropMenu(drives);
}

TEST_F(ShellEntryTest, TheShellsVerbsRunThroughItsContextMenu) {
  SetShellContextMenuFilter(Recording);
  progman = MakeProgman();
  ASSERT_NE(progman, nullptr);
  GItem* menu = Open("note.txt");
  HMenuSubItem* shell = dynamic_cast<HMenuSubItem*>(menu->FirstChild);
  ASSERT_NE(shell, nullptr);
  ASSERT_EQ(g_shell.menus.size(), 1u);
  EXPECT_EQ(shell->MirroredMenu, g_shell.menus[0]);
  EXPECT_EQ(shell->Window, progman);
  shell->Expand();
  EXPECT_EQ(ChildLabelled(shell, "Twenty-five"), nullptr) << "id 25 is left out";
  EXPECT_EQ(ChildLabelled(shell, "Twenty-six"), nullptr) << "id 26 is left out";
  EXPECT_EQ(ChildLabelled(shell, "Se&nd To"), nullptr) << "the shell's Send To is left out";
  GItem* lookalike = ChildLabelled(shell, "Send To");
  ASSERT_NE(lookalike, nullptr) << "a popup that only resembles it stays";
  EXPECT_EQ(lookalike->TypeCode, ItemTypeHMenuSubItem);
  // The first of the shell's own verbs.
  HMenuItem* verb = nullptr;
  for (GItem* c = shell->FirstChild; c && !verb; c = c->Next)
    if (c->TypeCode == ItemTypeHMenuItem) verb = dynamic_cast<HMenuItem*>(c);
  ASSERT_NE(verb, nullptr) << Kinds(shell);
  EXPECT_EQ(verb->Mode, static_cast<uint32_t>(MirrorShell));
  EXPECT_EQ(verb->Execute(nullptr), 1);
  ASSERT_EQ(g_shell.invoked.size(), 1u);
  EXPECT_EQ(g_shell.invoked[0].cbSize, sizeof(CMINVOKECOMMANDINFO));
  EXPECT_EQ(g_shell.invoked[0].fMask, static_cast<DWORD>(CMIC_MASK_FLAG_NO_UI));
  EXPECT_EQ(g_shell.invoked[0].verb, static_cast<UINT_PTR>(verb->MirroredId - 1)) << "the shell's ids start at 1";
  EXPECT_EQ(g_shell.invoked[0].hwnd, progman);
  // A second opening of the same menu asks the shell no more.
  menu->Expand();
  EXPECT_EQ(g_shell.menus.size(), 1u);
  EXPECT_TRUE(IsMenu(g_shell.menus[0]));
  DropMenu(menu);
  EXPECT_FALSE(IsMenu(g_shell.menus[0])) << "the shell's popup goes with the context menu";
  EXPECT_EQ(g_shell.live, 0) << "the shell's context menu is released";
}

TEST_F(ShellEntryTest, OpeningTheMenuAgainAndAgainLeavesNothingBehind) {
  SetShellContextMenuFilter(Recording);
  progman = MakeProgman();
  HWND host = CreateWindowExA(0, "STATIC", "Host", WS_POPUP | WS_VISIBLE, 40, 40, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
  ZWindow* view = new ZWindow(host, nullptr);
  view->Attach(host);
  // Each opening is closed by a timer that ends the menu once it is up.
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
    if (testsupport::VisibleMenu()) EndMenu();
  });
  ShowItemContextMenu(view, NewItemContextSubMenu(model, model->ItemAt(IndexOf("note.txt"))));
  ClosePopupMenuModel(HookManager, 1);
  const long gdi = GdiLiveObjects();
  const long items = GItem::LiveItems();
  for (int i = 0; i < 100; ++i)
    ShowItemContextMenu(view, NewItemContextSubMenu(model, model->ItemAt(IndexOf("note.txt"))));
  ClosePopupMenuModel(HookManager, 1);
  EXPECT_EQ(GdiLiveObjects(), gdi);
  EXPECT_EQ(GItem::LiveItems(), items);
  EXPECT_EQ(g_shell.menus.size(), 101u);
  for (HMENU m : g_shell.menus) EXPECT_FALSE(IsMenu(m));
  EXPECT_EQ(g_shell.live, 0);
  KillTimer(nullptr, timer);
  DestroyWindow(host);
}

// ---------------------------------------------------------------- real clicks

namespace {

// The position of the entry of the open popup menu whose item is a context
// command of the code, counted without dividers from 1; 0 when the menu or
// the entry is not there.
int EntryOfVisibleMenu(int32_t code) {
  HWND window = testsupport::VisibleMenu();
  HMENU menu = window ? reinterpret_cast<HMENU>(SendMessageA(window, MN_GETHMENU, 0, 0)) : nullptr;
  int position = 0;
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    GetMenuItemInfoA(menu, i, TRUE, &info);
    if (info.fType & MFT_SEPARATOR) continue;
    ++position;
    CBItem* entry = dynamic_cast<CBItem*>(reinterpret_cast<GItem*>(info.dwItemData));
    if (entry && entry->CommandCode == code) return position;
  }
  return 0;
}

// The position (counted as above) of the highlighted entry of the open popup
// menu; 0 when none is highlighted or no menu is open.
int HighlightedEntryOfVisibleMenu() {
  HWND window = testsupport::VisibleMenu();
  HMENU menu = window ? reinterpret_cast<HMENU>(SendMessageA(window, MN_GETHMENU, 0, 0)) : nullptr;
  int position = 0;
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) continue;
    ++position;
    if (state & MF_HILITE) return position;
  }
  return 0;
}

// Moves the open menu's highlight down to the entry at position with real
// keys, one key at a time: each Down is typed again only when the highlight
// did not move within a second (the key was lost before the menu had the
// keyboard), so a slow key is never doubled. Whether the highlight got there.
bool HighlightWithDownKeys(int position) {
  for (int tries = 0; tries < 3 * position + 3; ++tries) {
    const int now = HighlightedEntryOfVisibleMenu();
    if (now == position) return true;
    if (now > position || !testsupport::VisibleMenu()) return false;
    testsupport::Xdotool("key Down");
    const DWORD sent = GetTickCount();
    while (HighlightedEntryOfVisibleMenu() == now && GetTickCount() - sent < 1000) Sleep(20);
  }
  return HighlightedEntryOfVisibleMenu() == position;
}

}  // namespace

TEST_F(ItemContextMenuTest, DeleteEntryChosenAfterARealRightClickRemovesTheRecord) {
  const std::string file = dir.File("TOOLS.MNU");
  AddSection(file, "Tools", {{"0", "Alpha", dir.File("alpha.exe")},
                             {"0", "Beta", dir.File("beta.exe")},
                             {"0", "Gamma", dir.File("gamma.exe")}});
  GItem* root = new SubINIItem("Tools", file.c_str());
  ASSERT_NE(OpenPinnedMenuWindow(root, POINT{80, 80}, 0), 0);
  root->Release();
  HWND frame = FindWindowA("PWZPopClass", "Tools");
  ASSERT_NE(frame, nullptr);
  HWND list = FindWindowExA(frame, nullptr, "LISTBOX", nullptr);
  ASSERT_NE(list, nullptr);
  RECT entry = {};
  SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&entry));
  POINT at = {(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2};
  ClientToScreen(list, &at);
  static int asked;
  asked = 0;
  SetItemDeleteConfirmer([](HWND, GItem* target, int) {
    ++asked;
    return target && target->Label == "Beta" ? IDYES : IDNO;
  });
  const int confirm = Config.Confirm;
  Config.Confirm |= 1;
  testsupport::ActivateAndWait(frame);
  // The menu runs inside the right click; a second thread chooses its
  // entry with real keys, once the pointer has left the menu.
  std::string problem;
  std::atomic<bool> finished{false};
  std::thread chooser([&problem, &finished] {
    int position = 0;
    const DWORD start = GetTickCount();
    while (!(position = EntryOfVisibleMenu(CTX_DELETEITEM)) && GetTickCount() - start < 10000) Sleep(50);
    testsupport::Xdotool("mousemove 900 700 sleep 0.3");
    if (!position) {
      problem = "no delete entry in a visible menu";
      testsupport::Xdotool("key Escape Escape");
    } else if (!HighlightWithDownKeys(position)) {
      problem = "the Down keys did not reach the delete entry";
      testsupport::Xdotool("key Escape Escape");
    } else {
      testsupport::Xdotool("key Return");
    }
    // A menu the keys did not reach, or one that came late, would hold the
    // test in its loop: its own window is told Escape until it goes.
    const DWORD sent = GetTickCount();
    while (!finished && GetTickCount() - sent < 60000) {
      Sleep(100);
      HWND open = testsupport::VisibleMenu();
      if (!open || GetTickCount() - sent < 3000) continue;
      if (problem.empty()) problem = "a menu stayed open after the keys";
      PostMessageA(open, WM_KEYDOWN, VK_ESCAPE, 0);
    }
  });
  testsupport::Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " sleep 0.3 click 3");
  testsupport::PumpUntil([&] { return RecordLabels(file, "Tools") == "Alpha|Gamma"; }, 8000);
  SetItemDeleteConfirmer(nullptr);
  Config.Confirm = confirm;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(RecordLabels(file, "Tools"), "Alpha|Gamma");
  ClosePopupMenuModel(HookManager, 1);
  DestroyWindow(frame);
  HookManager.PropagateChangedItems();
  testsupport::PumpFor(300);
  // The chooser watches for a stray menu until the end.
  finished = true;
  chooser.join();
  EXPECT_EQ(problem, "");
}
