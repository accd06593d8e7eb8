// Global hotkeys on real HOTKEYS.INI files: storing, replacing, removing
// and finding them, the entries of the hotkey list, and the names of
// hotkey codes from the language library.
#include "ItemTestSupport.h"
#include <functional>
#include <string>
#include "app/Application.h"
#include "commands/CommandItems.h"
#include "items/CommandLineItem.h"
#include "items/GlobalHotkeys.h"
#include "items/HotkeyEdit.h"
#include "items/INIItem.h"
#include "items/SimpleItems.h"
#include "base/MsgBox.h"
#include "app/window/PropertyPage.h"
#include "menuview/ItemListModel.h"
#include "resources/LanguageStrings.h"

using namespace itemtest;

namespace {

// A hotkey code holds the modifiers in the upper 16 bits and the virtual key in the lower: 6 *
// 65536 + 69 = 393285. In the modifiers 1 is Shift, 2 is Ctrl and 4 is Alt, so 6 is Alt with Ctrl.
const int32_t kAltCtrlE = (6 << 16) | 69;   // 393285
// 65536 + 116 = 65652, the decimal form in which this code appears as a key in the test files.
const int32_t kShiftF5 = (1 << 16) | VK_F5;

std::string LanguageText(UINT id) {
  char text[260];
  LoadStringA(App.hResourceLibrary, id, text, sizeof text);
  return text;
}

// The caller holds the reference to the new item and has to release it, unless it goes into a
// menu, where DropMenu takes care of it.
GItem* Program(const char* label, const std::string& cmd, const char* params = "") {
  INIItem* item = new INIItem;
  item->Label = label;
  item->Cmd = cmd.c_str();
  item->Params = params;
  return item;
}

class Hotkeys : public ItemFixture {
protected:
  std::string file = cfg.File("HOTKEYS.INI");

  void SetUp() override {
    // The base comes first here and last in TearDown, so what this class saves and replaces lies
    // inside the environment the base has set up.
    ItemFixture::SetUp();
    savedLibrary_ = App.hResourceLibrary;
    App.hResourceLibrary = LoadLibraryA("QLRC32E.DLL");
    ASSERT_NE(App.hResourceLibrary, nullptr);
    savedEnable_ = Config.EnableHotkeys;
    // The keyboard hook is not set here: the table only reads the file.
    Config.EnableHotkeys = 0;
  }
  void TearDown() override {
    // The global table goes while the test's settings are still in force, and after that the saved
    // values come back.
    DestroyGlobalHotkeyTable();
    Config.EnableHotkeys = savedEnable_;
    FreeLibrary(App.hResourceLibrary);
    App.hResourceLibrary = savedLibrary_;
    ItemFixture::TearDown();
  }
  std::string Value(int32_t code) { return ReadKey(file, "GlobalHotKeys", std::to_string(code)); }

private:
  HMODULE savedLibrary_ = nullptr;
  int savedEnable_ = 0;
};

TEST_F(Hotkeys, AddAndRemoveKeepTheFileAndTheTableAlike) {
  // 3 + 960 + 4 = 967 characters. With the 22 characters "Type=0^Label=Long^Cmd=" in front, the
  // stored definition has 989.
  const std::string longCmd = "C:\\" + std::string(960, 'x') + ".exe";
  struct Case {
    const char* what;
    std::vector<Line> before;           // HOTKEYS.INI before
    // A function rather than an item, because a successful case needs the item twice: once to
    // store and once to compare. An empty function means Remove, while a function that returns
    // null tests Add without an item.
    std::function<GItem*()> item;       // null: Remove instead of Add
    int32_t code;
    int result;
    std::string value;                  // the code's value afterwards, "<none>" when missing
    std::vector<int32_t> codes;         // the table afterwards
  } cases[] = {
      {"a new hotkey", {}, [] { return Program("Editor", "notepad.exe"); }, kAltCtrlE, 1,
       "Type=0^Label=Editor^Cmd=notepad.exe", {kAltCtrlE}},
      {"a code already there is replaced",
       {{"GlobalHotKeys", "393285", "Type=0^Label=Old^Cmd=old.exe"}, {"GlobalHotKeys", "65652", "Type=0^Label=F^Cmd=f.exe"}},
       [] { return Program("New", "new.exe", "-x"); }, kAltCtrlE, 1, "Type=0^Label=New^Cmd=new.exe^Params=-x",
       {kAltCtrlE, kShiftF5}},
      {"a 1,000-character definition stays whole", {}, [&] { return Program("Long", longCmd); }, kShiftF5, 1,
       "Type=0^Label=Long^Cmd=" + longCmd, {kShiftF5}},
      {"no item", {{"GlobalHotKeys", "393285", "Type=0^Label=Old^Cmd=old.exe"}}, [] { return nullptr; }, kAltCtrlE,
       0, "Type=0^Label=Old^Cmd=old.exe", {kAltCtrlE}},
      {"an empty definition", {}, [] { return new EmptyItem; }, kAltCtrlE, 0, "<none>", {}},
      {"a value holding ^", {}, [] { return Program("a^b", "x.exe"); }, kAltCtrlE, 0, "<none>", {}},
      {"a definition beyond 1,300 characters", {}, [] { return Program("Huge", std::string(1400, 'y')); }, kAltCtrlE, 0,
       "<none>", {}},
      {"Remove deletes the key",
       {{"GlobalHotKeys", "393285", "Type=0^Label=Old^Cmd=old.exe"}, {"GlobalHotKeys", "65652", "Type=0^Label=F^Cmd=f.exe"}},
       nullptr, kAltCtrlE, 1, "<none>", {kShiftF5}},
  };
  for (const Case& c : cases) {
    // Each case starts from its own lines alone, and the new table below holds nothing from the
    // case before.
    DeleteFileA(file.c_str());
    WriteLines(file, c.before);
    GlobalHotkeyTable table;
    table.Load();
    int result;
    if (c.item) {
      GItem* item = c.item();
      // Add refuses what could not be read back whole: a "^" inside a label would be taken as the
      // separator of two fields. A refusal answers 0 and leaves both file and table as they were.
      result = table.Add(c.code, item);
      // Add does not take over the caller's reference, so it is released here whether the call
      // succeeded or not.
      if (item) item->Release();
    } else {
      result = table.Remove(c.code);
    }
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(Value(c.code), c.value) << c.what;
    // A replaced code keeps its place: with Alt+Ctrl+E first and Shift+F5 second before, the order
    // afterwards is the same.
    EXPECT_EQ(table.codes, c.codes) << c.what;
    if (c.result && c.item) {
      char text[1300];
      // Only successful additions go the whole way round: the definition is read from the table,
      // made into an item again and compared with a second, fresh original.
      ASSERT_EQ(table.GetDefinition(c.code, text, sizeof text), 1) << c.what;
      GItem* back = CreateCommandLineItem(text);
      ASSERT_NE(back, nullptr) << c.what;
      GItem* original = c.item();
      EXPECT_TRUE(back->IsEqual(original, 1)) << c.what << ": the item read back is the one stored";
      original->Release();
      back->Release();
    }
  }
}

TEST_F(Hotkeys, AFileThatCannotBeWrittenAnswersZeroAndTheTableStaysAsTheFile) {
  WriteLines(file, {{"GlobalHotKeys", "393285", "Type=0^Label=Old^Cmd=old.exe"}});
  GlobalHotkeyTable table;
  table.Load();
  // The configuration directory is gone: no file can be written there.
  Config.ConfigDir = cfg.File("missing\\deeper").c_str();
  // The table still holds what it read from the real file. Unloading and loading makes it look in
  // the new directory, where there is nothing to read.
  table.Unload();
  table.Load();
  GItem* item = Program("New", "new.exe");
  EXPECT_EQ(table.Add(kShiftF5, item), 0);
  item->Release();
  EXPECT_EQ(table.Remove(kAltCtrlE), 0);
  EXPECT_TRUE(table.codes.empty()) << "the table mirrors the (missing) file";
  // Put back so that what runs after this test uses the real directory again.
  Config.ConfigDir = cfg.path.c_str();
}

// A read-only HOTKEYS.INI is a file not to be changed: adding, replacing
// and removing answer 0 and leave it byte for byte, with no copy beside it.
TEST_F(Hotkeys, AReadOnlyFileIsLeftByteForByte) {
  WriteLines(file, {{"GlobalHotKeys", "393285", "Type=0^Label=Old^Cmd=old.exe"}});
  // A call with nothing but null names makes Windows write out its cached copy of the file, so the
  // bytes read below are the final ones.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  auto bytes = [&] {
    // The buffer is far larger than the one line in the file, and the text is cut to what was
    // read. "<missing>" tells a vanished file from an empty one.
    std::string text(4096, '\0');
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD n = 0;
    if (h == INVALID_HANDLE_VALUE) return std::string("<missing>");
    ReadFile(h, &text[0], static_cast<DWORD>(text.size()), &n, nullptr);
    CloseHandle(h);
    return text.substr(0, n);
  };
  const std::string before = bytes();
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
  GlobalHotkeyTable table;
  table.Load();
  const struct {
    const char* what;
    int32_t code;
    bool add;
  } cases[] = {{"a new code", kShiftF5, true}, {"a code already there", kAltCtrlE, true}, {"a removal", kAltCtrlE, false}};
  for (const auto& c : cases) {
    // Made for the removal too, which does not use it, so that the release below fits all three
    // cases.
    GItem* item = Program("New", "new.exe");
    EXPECT_EQ(c.add ? table.Add(c.code, item) : table.Remove(c.code), 0) << c.what;
    item->Release();
    EXPECT_EQ(bytes(), before) << c.what;
    // The refused change must not show in memory either, or the table would name hotkeys that the
    // file does not have.
    EXPECT_EQ(table.codes, std::vector<int32_t>{kAltCtrlE}) << c.what;
    WIN32_FIND_DATAA fd;
    // A file that is replaced through a temporary copy could leave that copy behind when the last
    // step is refused. An invalid handle means that there is none.
    HANDLE find = FindFirstFileA(cfg.File("*.tmp").c_str(), &fd);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << c.what << ": a copy is left: " << fd.cFileName;
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
  }
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Hotkeys, LookupNeedsTheWholeCodeAndADefinition) {
  WriteLines(file, {{"GlobalHotKeys", "393285", "Type=0^Label=Editor^Cmd=notepad.exe"},
                    {"GlobalHotKeys", "69", "Type=0^Label=Plain^Cmd=plain.exe"},
                    {"GlobalHotKeys", "65652", ""},
                    {"GlobalHotKeys", "not a number", "Type=0^Label=N^Cmd=n.exe"}});
  GlobalHotkeyTable table;
  table.Load();
  // The table lists each key of the file, whatever its value: Shift+F5 is here with an empty
  // definition, and the key that is not a number comes out as code 0.
  EXPECT_EQ(table.codes, (std::vector<int32_t>{kAltCtrlE, 69, kShiftF5, 0})) << "in the order of the file";
  // Modifiers and key have to match together. Alt+Ctrl+E is found with 6, but not with 2 or 4,
  // which are parts of it, nor with 7, which adds Shift; 0 finds the separate entry 69.
  struct Case {
    int32_t modifiers, key;
    int found;
  } cases[] = {{6, 69, 1}, {2, 69, 0}, {4, 69, 0}, {7, 69, 0}, {0, 69, 1}, {1, VK_F5, 0}, {6, 70, 0}};
  for (const Case& c : cases) {
    char text[1300] = "x";
    EXPECT_EQ(table.Lookup(c.modifiers, c.key, text, sizeof text), c.found) << c.modifiers << "+" << c.key;
    if (!c.found) {
      // The two failures leave different traces: an unknown code does not touch the buffer, which
      // keeps its "x", while the known code with an empty definition sets it to an empty text.
      EXPECT_STREQ(text, c.modifiers == 1 ? "" : "x") << c.modifiers << "+" << c.key;
    }
  }
}

TEST_F(Hotkeys, FindItemFindsAnItemThatDiffersOnlyInPlacement) {
  GlobalHotkeyTable table;
  table.Load();
  GItem* viewer = Program("Viewer", "viewer.exe");
  GItem* editor = Program("Editor", "notepad.exe", "/a");
  ASSERT_EQ(table.Add(kShiftF5, viewer), 1);
  ASSERT_EQ(table.Add(kAltCtrlE, editor), 1);
  // The same entry as it sits in a menu: another level, record and place.
  GItem* menu = new SubINIItem("Menu", "menu.mnu");
  GItem* placed = Program("Editor", "notepad.exe", "/a");
  placed->Level = 3;
  placed->RecordIndex = 7;
  // The item passes to the menu here, so it has no release of its own and goes with DropMenu.
  AppendMenuItem(menu, menu, placed);
  EXPECT_EQ(table.FindItem(menu->FirstChild), kAltCtrlE);
  EXPECT_EQ(table.FindItem(viewer), kShiftF5);
  GItem* other = Program("Editor", "notepad.exe", "/b");
  // 0 means that no stored hotkey has this item.
  EXPECT_EQ(table.FindItem(other), 0) << "another parameter is another item";
  other->Release();
  DropMenu(menu);
  viewer->Release();
  editor->Release();
}

TEST_F(Hotkeys, TheHotkeyListNamesEachHotkeyAndDeletingAnEntryDeletesItsKey) {
  WriteLines(file, {{"GlobalHotKeys", "393285", "Type=0^Label=Editor^Cmd=notepad.exe"},
                    {"GlobalHotKeys", "65652", "Type=0^Label=Viewer^Cmd=viewer.exe"},
                    {"GlobalHotKeys", "131141", ""},
                    {"GlobalHotKeys", "262214", "Label=No type^Cmd=x.exe"},
                    {"GlobalHotKeys", "69", "Type=0^Label=Plain^Cmd=plain.exe"}});
  GItem* list = CreateInternalSubItem("MNU_LISTHOTKEYS", "", "Hotkeys");
  // The entries are made when the list is expanded, so the table has to exist before this call for
  // any hotkey to appear.
  list->Expand();
  EXPECT_EQ(Labels(list->FirstChild), "(empty)") << "no table, no entries";
  DropMenu(list);

  CreateGlobalHotkeyTable();
  ASSERT_TRUE(GlobalHotkeyTableExists());
  list = CreateInternalSubItem("MNU_LISTHOTKEYS", "", "Hotkeys");
  list->Expand();
  // Two of the five keys give no entry: 131141, which is Ctrl+E, has an empty value, and 262214,
  // which is Alt+F, has no Type field.
  EXPECT_EQ(Labels(list->FirstChild), "Alt+Ctrl+E: Editor|Shift+F5: Viewer|+E: Plain")
      << "an empty definition and one that makes no item are left out";
  const int32_t expected[] = {kAltCtrlE, kShiftF5, 69};
  int i = 0;
  for (GItem* entry = list->FirstChild; entry; entry = entry->Next, ++i) {
    InternalMNUExecItem* command = AsCommandItem(entry);
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->Cmd.c_str(), "MNU_HOTKEYITEM");
    EXPECT_EQ(std::string(command->Params.c_str()), std::to_string(expected[i]));
    // An entry carries its hotkey twice, as the decimal code in Params and as the item made from
    // the definition in Param.
    auto* ref = dynamic_cast<ItemRefParam*>(command->Param);
    ASSERT_TRUE(ref && ref->Item());
    EXPECT_EQ(ref->Item()->ExtraValue2, expected[i]) << "the made item keeps its code";
  }
  ASSERT_NE(list->FirstChild, nullptr);
  EXPECT_EQ(list->RemoveChild(list->FirstChild), 1);
  EXPECT_EQ(Value(kAltCtrlE), "<none>");
  EXPECT_EQ(Value(kShiftF5), "Type=0^Label=Viewer^Cmd=viewer.exe") << "only its own key goes";
  // The two keys that the list left out are still in the table, so deleting an entry does not tidy
  // away what could not be shown.
  EXPECT_EQ(GlobalHotkeys->codes, (std::vector<int32_t>{kShiftF5, 131141, 262214, 69}));
  // A file that refuses the change: the entry answers that it stays.
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(list->RemoveChild(list->FirstChild->Next), 0) << "a failed write is no removal";
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Value(kShiftF5), "Type=0^Label=Viewer^Cmd=viewer.exe");
  DropMenu(list);
}

TEST_F(Hotkeys, KeyNamesComeFromTheLanguageLibrary) {
  // The modifiers are named in the order Alt, Ctrl, Shift, which are the bits 4, 2 and 1. The plus
  // sign belongs to the key: a key alone gives "+E", modifiers alone end without a plus, and code
  // 0 gives an empty name.
  struct Case {
    const char* what;
    int32_t code;
    std::string name;
  } cases[] = {
      {"Alt and Ctrl with E", kAltCtrlE, "Alt+Ctrl+E"},
      {"Shift with F5", kShiftF5, "Shift+F5"},
      {"all three, named Alt, Ctrl, Shift", (7 << 16) | '7', "Alt+Ctrl+Shift+7"},
      {"Ctrl with the Windows key", (2 << 16) | 91, "Ctrl+Unknown"},
      {"a key without modifiers", 69, "+E"},
      {"modifiers without a key", 5 << 16, "Alt+Shift"},
      {"nothing", 0, ""},
      {"code 3", (2 << 16) | 3, "Ctrl+" + LanguageText(11004)},
      {"code 4", (2 << 16) | 4, "Ctrl+" + LanguageText(11003)},
      {"a keypad digit", (4 << 16) | VK_NUMPAD7, "Alt+Num 7"},
      {"F16, the last function key", (2 << 16) | VK_F16, "Ctrl+F16"},
      {"num lock", (2 << 16) | VK_NUMLOCK, "Ctrl+Num Lock"},
      {"a punctuation key", (2 << 16) | VK_OEM_PLUS, "Ctrl+Unknown"},
  };
  // Two expected names above are built from these texts. Pinning them here keeps those cases from
  // passing with a library that answers both sides with the wrong text.
  EXPECT_EQ(LanguageText(11004), "Cancel");
  EXPECT_EQ(LanguageText(11003), "Middle Button");
  for (const Case& c : cases) {
    Char name;
    EXPECT_EQ(HotkeyName(c.code, name), 1) << c.what;
    EXPECT_EQ(std::string(name.c_str()), c.name) << c.what;
  }
  // Each named key has its own text.
  std::vector<std::string> seen;
  for (int id = IDL_KEY_NAME_FIRST; id <= IDL_KEY_NAME_LAST; ++id) {
    const std::string text = LanguageText(static_cast<UINT>(id));
    EXPECT_FALSE(text.empty()) << id;
    // Two keys with the same text could not be told apart in the hotkey list.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << id << " " << text;
    seen.push_back(text);
  }
}

// The buttons of the hotkey list on a list that counts its refreshes: each
// change refreshes the whole list, a cancelled edit or nothing done does not.
class CountingList : public ItemListModel {
public:
  int SelectedIndex() override { return selected; }
  // Walks the chain from the first child. A negative index, one past the end and a list without a
  // root all give null.
  GItem* ItemAt(int index) override {
    GItem* e = Root ? Root->FirstChild : nullptr;
    for (int i = 0; e && i < index; ++i) e = e->Next;
    return index >= 0 ? e : nullptr;
  }
  // Index -1 stands for the whole list and counts 1, while the refresh of a single row counts 100.
  // A refresh of the wrong kind therefore cannot pass for the 0 or 1 the tests expect.
  void Refresh(int index, int) override { refreshes += index == -1 ? 1 : 100; }
  int selected = -1;
  int refreshes = 0;
};

class EditedEntry : public INIItem {
public:
  explicit EditedEntry(int cancel) : cancel_(cancel) { Label = "Edited"; }
  // Answers at once without opening a window and returns itself as the edited item. The caller may
  // pass null when it does not ask about a cancel.
  GItem* EditProperties(HWND, int* cancelled) override {
    ++edits;
    if (cancelled) *cancelled = cancel_;
    return this;
  }
  int edits = 0;

private:
  int cancel_;
};

int g_listBoxes = 0;
int CountBox(HWND, const char*, const char*, UINT) {
  ++g_listBoxes;
  return IDOK;
}

// Runs from a timer, because the dialog holds the test in its own message loop. It may fire before
// the dialog is there, so a missing window is passed over and the next tick tries again.
void CALLBACK CancelEditItemDialog(HWND, UINT, UINT_PTR, DWORD) {
  HWND chooser = FindWindowA("#32770", "Edit Item");
  DWORD process = 0;
  // The title could belong to a dialog of another program, so the window is cancelled only when
  // this very thread made it.
  if (chooser && GetWindowThreadProcessId(chooser, &process) == GetCurrentThreadId())
    PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(Hotkeys, TheListButtonsRefreshTheListAfterEachChange) {
  SetMessageBoxAnswerer(CountBox);
  struct Case {
    const char* what;
    HotkeyListCommand::Mode mode;
    int selected;
    bool table;
    int cancel;         // the edit's answer
    int refreshes;
    int edits;
    const char* editorValue;  // the Alt+Ctrl+E key afterwards
    bool readOnly = false;    // the hotkey file refuses changes
  } cases[] = {
      {"an edit that was saved", HotkeyListCommand::kEdit, 0, true, 0, 1, 1, "Type=0^Label=Editor^Cmd=notepad.exe"},
      {"an edit that was cancelled", HotkeyListCommand::kEdit, 0, true, 1, 0, 1,
       "Type=0^Label=Editor^Cmd=notepad.exe"},
      {"an edit without a selection", HotkeyListCommand::kEdit, -1, true, 0, 0, 0,
       "Type=0^Label=Editor^Cmd=notepad.exe"},
      {"a deletion", HotkeyListCommand::kDelete, 0, true, 0, 1, 0, "<none>"},
      {"a deletion without the table", HotkeyListCommand::kDelete, 0, false, 0, 0, 0,
       "Type=0^Label=Editor^Cmd=notepad.exe"},
      {"a deletion the file refuses", HotkeyListCommand::kDelete, 0, true, 0, 1, 0,
       "Type=0^Label=Editor^Cmd=notepad.exe", true},
      {"a new entry, the Edit Item dialog cancelled", HotkeyListCommand::kNew, -1, true, 0, 0, 0,
       "Type=0^Label=Editor^Cmd=notepad.exe"},
  };
  for (const Case& c : cases) {
    // Written before each case, because the deletion before may have taken the key out.
    WriteLines(file, {{"GlobalHotKeys", "393285", "Type=0^Label=Editor^Cmd=notepad.exe"}});
    if (c.table) CreateGlobalHotkeyTable();
    else DestroyGlobalHotkeyTable();
    // The hotkey list with an entry that records its edits in front.
    GItem* root = CreateInternalSubItem("MNU_LISTHOTKEYS", "", "Hotkeys");
    root->Expand();
    auto* edited = new EditedEntry(c.cancel);
    // The edited entry names its hotkey by the decimal code in Params, as the real entries of the
    // list do.
    edited->Params = "393285";
    if (c.mode == HotkeyListCommand::kEdit) {
      // The entry goes behind the last child, or directly under the root when there is none.
      AppendMenuItem(root, root->FirstChild ? root->FirstChild->GetChainEnd() : root, edited);
    } else {
      // The other modes work on the real entries. The null pointer makes the later checks of the
      // edit pass over these cases.
      edited->Release();
      edited = nullptr;
    }
    ASSERT_NE(root->FirstChild, nullptr) << c.what;
    CountingList list;
    list.Root = root;
    list.selected = c.selected;
    if (edited && c.selected >= 0) {
      // The place of the added entry depends on how many hotkeys the list has, so it is searched
      // for. The 0 in the case says only that something is selected.
      list.selected = 0;
      while (list.ItemAt(list.selected) && list.ItemAt(list.selected) != edited) ++list.selected;
      ASSERT_EQ(list.ItemAt(list.selected), edited) << c.what << ": " << Labels(root->FirstChild);
    }
    g_listBoxes = 0;
    // Set after the list has been built and just before the click, so the deletion is the step
    // that meets the refusal.
    if (c.readOnly) SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
    {
      ZPropertyPage page;
      auto* command = new HotkeyListCommand(nullptr, 1001, &page, &list, c.mode);
      // New opens the Edit Item dialog, which the timer cancels.
      const UINT_PTR timer = SetTimer(nullptr, 0, 20, CancelEditItemDialog);
      command->OnClick();
      // Killed right after the click, so that the timer does not reach into the next case. The
      // modes that open no dialog let it go unused.
      KillTimer(nullptr, timer);
    }
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A refused deletion refreshes the list as well, once and as a whole, so what is shown agrees
    // with the file again.
    EXPECT_EQ(list.refreshes, c.refreshes) << c.what;
    if (edited) {
      EXPECT_EQ(edited->edits, c.edits) << c.what;
    }
    EXPECT_EQ(Value(kAltCtrlE), c.editorValue) << c.what;
    EXPECT_EQ(g_listBoxes, c.readOnly ? 1 : 0) << c.what << ": a refused deletion says why";
    // Cleared before the menu is dropped, so that the model is not left with a pointer to items
    // that are gone.
    list.Root = nullptr;
    DropMenu(root);
  }
  SetMessageBoxAnswerer(nullptr);

  // The radio group refreshes the whole list; its value stays its button's.
  CountingList list;
  {
    ZPropertyPage page;
    auto* group = new HotkeyListRadioGroup(&page, &list);
    group->SetValue(2);
  }
  // A count of 1 also tells that the whole list was refreshed, since a single row would have given
  // 100.
  EXPECT_EQ(list.refreshes, 1);
}

}  // namespace
