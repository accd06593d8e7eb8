// The context commands of list entries: what each code does to its target
// and owner, the explore command (window forms and Explorer's command
// line), and the entries the context submenus are built with, on real
// lists, real menu files and the system clipboard.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>
#include "CommandTestSupport.h"
#include "ContextTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "commands/CommandItems.h"
#include "commands/ContextCommands.h"
#include "commands/ItemClipboard.h"
#include "items/ClipboardItems.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemClipboardExit.h"
#include "items/ItemExecution.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "items/SimpleItems.h"
#include "menuview/ItemColumns.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"
#include "shell/Shortcuts.h"

using namespace cmdtest;

namespace {

// A submenu whose children can show four columns and two sort options:
// Name (in both default sets), Size (in set 1), Date, and the options
// "Folders first" and "Descending". A column is shown when the menu's
// parts hold its bit.
class ColumnMenu : public GItem, public SubItem {
public:
  // Sets up a submenu without a backing file or folder. The leading :: names the global type,
  // since the member of the same name hides it here, and each menu owns a presentation record of
  // its own that tests write to directly.
  explicit ColumnMenu(const char* label) {
    Label = label;
    HasSubmenu = 1;
    SubItemFlags = new (std::nothrow)::SubItemFlags;
  }
  // Fills the list from the table and returns the number of entries, 6 here. The shown style is
  // worked out at each call from the current parts, so a change to iShowItemParts appears the next
  // time a submenu asks.
  int GetColumns(ColumnList* list) override {
    struct Column {
      const char* caption;
      uint32_t bit, style;
    } columns[] = {
        {"Name", ColumnLabel, ColumnStylePart | ColumnStyleSortKey | ColumnStyleDefault0 | ColumnStyleDefault1},
        {"Size", ColumnSize, ColumnStylePart | ColumnStyleSortKey | ColumnStyleDefault1},
        {"Date", ColumnDate, ColumnStylePart | ColumnStyleSortKey},
        {"Kind", ColumnType, ColumnStylePart},
        {"Folders first", SortSubmenusFirst, ColumnStyleSortKey | ColumnStyleOption},
        {"Descending", SortDescending, ColumnStyleSortKey | ColumnStyleOption},
    };
    int n = 0;
    for (const Column& c : columns) {
      ColumnRecord& r = list->records[n++];
      r.caption = c.caption;
      r.bit = c.bit;
      // With parts of ColumnLabel and ColumnDate, Name and Date get the shown style and Size and
      // Kind do not.
      r.style = c.style | ((SubItemFlags->iShowItemParts & c.bit) ? uint32_t{ColumnStyleShown} : 0u);
    }
    // The end mark goes behind the last entry and is not counted in the result, so the list needs
    // room for one record more than is returned.
    list->records[n].bit = ColumnEnd;
    return n;
  }
};

// A submenu whose children show no columns at all.
class BareMenu : public ColumnMenu {
public:
  using ColumnMenu::ColumnMenu;
  // The list is left unwritten, without even an end mark, so a caller has to go by the 0 and not
  // read the records.
  int GetColumns(ColumnList*) override { return 0; }
};

// A directory menu (type code 14) whose command is its folder.
class DirMenu : public GItem, public SubItem {
public:
  // Type code, IsDirMenu and Cmd together are what the commands under test recognise a directory
  // by. The folder is not listed here; tests add the entries themselves.
  DirMenu(const char* label, const std::string& folder) {
    Label = label;
    Cmd = folder.c_str();
    TypeCode = ItemTypeSubDirItem;
    HasSubmenu = IsDirMenu = 1;
    SubItemFlags = new (std::nothrow)::SubItemFlags;
  }
};

// Appends a child to a fixture menu (the menu takes the reference).
GItem* Add(GItem* menu, GItem* child) {
  // An empty menu has no last child, and then the menu itself is passed as the place to append
  // after.
  AppendMenuItem(menu, GItem::LastChild(menu) ? GItem::LastChild(menu) : menu, child);
  return child;
}

// The labels of a submenu's entries after it was opened, "|" between.
std::string Opened(GItem* submenu) {
  // The entries of a context submenu do not exist before Expand, so the labels can be read only
  // afterwards.
  submenu->Expand();
  return Labels(submenu->FirstChild);
}

// State bits 4 and 8 of the entry with the label.
uint32_t Marks(GItem* submenu, const char* label) {
  for (GItem* it = submenu->FirstChild; it; it = it->Next)
    if (it->Label == label) return it->State & (ItemStateChecked | ItemStateChecked2);
  ADD_FAILURE() << "no entry " << label;
  // 0xFF has bits outside the mask of 4 and 8, so a missing entry cannot equal any mark a test
  // expects.
  return 0xFF;
}

// The program items the execution seam saw: command, parameters and the
// window position record.
struct Started {
  // Command and parameters are copied because the item may be gone when the test looks. The
  // position stays a bare pointer on purpose: tests compare its identity and do not follow it.
  std::string cmd, params;
  ::WindowPosition* position;
};
// The observers are plain functions without context, so what they see goes into globals; SetUp
// empties this one and g_forms before every test.
std::vector<Started> g_started;
void RecordStart(GItem* item, GItem*) {
  g_started.push_back({item->Cmd.c_str(), item->Params.c_str(), item->WindowPosition});
}
std::vector<int> g_forms;
std::vector<int> g_formsSeenWhileOpening;
void RecordForm(GItem*, int form) { g_forms.push_back(form); }

// Fixture with a three-entry menu file shown in a real list model. The commands work on global
// state as well, namely the system clipboard, the record of cut items, the observers and the queue
// of changed menus, so SetUp and TearDown both reset it.
class ContextCommandsTest : public CommandFixture {
public:
  void SetUp() override {
    CommandFixture::SetUp();
    // The OLE clipboard functions require OLE to be initialised on the calling thread.
    OleInitialize(nullptr);
    // The system clipboard outlives a test and even the process, so leftovers would otherwise
    // decide whether a paste entry is offered. The cut record is separate and has to be cleared on
    // its own.
    PutItemOnClipboard(nullptr, 0);
    ItemClipboardClear();
    file = dir.File("LIST.MNU");
    WriteRecords(file, "List", {{"0", "One", dir.File("one.exe")},
                                {"0", "Two", dir.File("two.exe")},
                                {"0", "Three", dir.File("three.exe")}});
    GItem* root = new SubINIItem("List", file.c_str());
    model = new TestListModel(root);
    // The model holds its own reference to the root, so the one from new is given back at once.
    root->Release();
    g_started.clear();
    g_forms.clear();
  }
  void TearDown() override {
    // Observers and the pending shortcut directory are process-wide; left set, they would act in
    // the next test.
    SetItemExecutionObserver(nullptr);
    SetSubmenuOpenObserver(nullptr);
    SetPendingShortcutDirectory(nullptr);
    // Sets the system fields again after the tests that write osKind and isWindows4 by hand.
    App.DetectOS();
    model->Release();
    HookManager.PropagateChangedItems();
    PutItemOnClipboard(nullptr, 0);
    ClearItemClipboardAtExit();
    ItemClipboardClear();
    CommandFixture::TearDown();
  }
  // Runs an entry made by code (or given) and releases it.
  void Run(CBItem* entry) {
    // Takes over the caller's reference. The result must be 1 even where the command finds nothing
    // to do, so tests have to check effects and not this value.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Execute(nullptr), 1);
    entry->Release();
  }
  std::string file;
  TestListModel* model = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- codes

TEST_F(ContextCommandsTest, TheDefaultPartsEntryStartsWithItsMarkAndSetsTheDefaultSet) {
  // Numbers 0 and 1 give no mark, 2 and above do. Choosing an unmarked entry sets Name and Size,
  // choosing a marked one goes back to Name alone, so the entry works as a switch between the two
  // default sets.
  struct Case {
    uint32_t number;
    uint32_t mark;   // state bit 8 or nothing
    uint32_t parts;  // what choosing it sets
  } cases[] = {
      {0, 0, ColumnLabel | ColumnSize},  // no mark: the fuller set 1
      {1, 0, ColumnLabel | ColumnSize},
      {2, ItemStateChecked2, ColumnLabel},  // the mark: back to set 0
      {0x80000000u, ItemStateChecked2, ColumnLabel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ColumnMenu* menu = new ColumnMenu("Columns");
    auto* entry = new CBItem("Details", CTX_DEFAULTPARTS, c.number, model, menu);
    EXPECT_EQ(entry->State & ItemStateChecked2, c.mark);
    // The number travels as unsigned decimal text in Params: 0x80000000 must become "2147483648"
    // and not a negative value.
    EXPECT_EQ(entry->Params, std::to_string(c.number).c_str());
    EXPECT_EQ(entry->Label, "Details");
    Run(entry);
    EXPECT_EQ(menu->SubItemFlags->iShowItemParts, c.parts);
    menu->Release();
  }
  // Another code takes the number as its argument only.
  auto* sort = new CBItem("", CTX_SORTBY, 5, model, nullptr);
  EXPECT_EQ(sort->State, 0u);
  EXPECT_EQ(sort->Params, "5");
  EXPECT_EQ(sort->Label, "");
  sort->Release();
}

TEST_F(ContextCommandsTest, TogglingAPartSetsItWithoutAMarkAndClearsItWithEither) {
  // The entry's mark decides the direction, not the menu's current bit. In the last case the mark
  // is set while Date is already off, and clearing leaves it off where a plain flip would have
  // turned it on.
  struct Case {
    uint32_t state, before, after;
  } cases[] = {
      {0, ColumnLabel, ColumnLabel | ColumnDate},
      {ItemStateChecked, ColumnLabel | ColumnDate, ColumnLabel},
      {ItemStateChecked2, ColumnLabel | ColumnDate, ColumnLabel},
      {ItemStateChecked, ColumnLabel, ColumnLabel},  // already off stays off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ColumnMenu* menu = new ColumnMenu("Columns");
    menu->SubItemFlags->iShowItemParts = c.before;
    auto* entry = new CBItem("Date", CTX_TOGGLEPART, ColumnDate, model, menu);
    entry->State |= c.state;
    Run(entry);
    EXPECT_EQ(menu->SubItemFlags->iShowItemParts, c.after);
    menu->Release();
  }
  // A target without presentation record is left alone.
  GItem* plain = new GItem;
  Run(new CBItem("Date", CTX_TOGGLEPART, ColumnDate, model, plain));
  EXPECT_EQ(plain->SubItemFlags, nullptr);
  plain->Release();
}

TEST_F(ContextCommandsTest, ASortEntrySetsTheKeyAndKeepsTheOptions) {
  ColumnMenu* menu = new ColumnMenu("Columns");
  // iSortItems holds one key and any options in the same word. Sorting by Size replaces
  // ColumnLabel and keeps SortDescending; choosing Descending then removes that bit and keeps the
  // key, although the entry carries no mark.
  menu->SubItemFlags->iSortItems = ColumnLabel | SortDescending;
  Run(new CBItem("Size", CTX_SORTBY, ColumnSize, model, menu));
  EXPECT_EQ(menu->SubItemFlags->iSortItems, ColumnSize | SortDescending);
  Run(new CBItem("Descending", CTX_SORTBY, SortDescending, model, menu));
  EXPECT_EQ(menu->SubItemFlags->iSortItems, ColumnSize);
  menu->Release();
}

TEST_F(ContextCommandsTest, CopyWithoutSelectionPutsOneStandAloneCloneOfTheTarget) {
  // The target is an opened submenu in a menu: its clone goes alone.
  GItem* parent = new ColumnMenu("Parent");
  GItem* target = Add(parent, new ColumnMenu("Target"));
  Add(target, new INIItem);
  Add(parent, new INIItem);
  // With nothing selected the command falls back to its target; a selection would be copied
  // instead.
  model->Select({});
  Run(new CBItem(model, target, CTX_COPY));
  // Starts as 1 so that the 0 expected below shows the call wrote it. The 0 means the caller gets
  // no reference, which is why the items are let go by emptying the clipboard and not by Release.
  int owned = 1;
  GItem* items = GetItemFromClipboard(&owned);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(owned, 0);
  EXPECT_EQ(Labels(items), "Target");
  EXPECT_NE(items, target);
  // The target has a child, a following sibling and a container, and the clone must carry none of
  // these links; otherwise pasting it would drag along parts of the old menu.
  EXPECT_EQ(items->FirstChild, nullptr);
  EXPECT_EQ(items->Next, nullptr);
  EXPECT_EQ(items->Container, nullptr);
  EXPECT_EQ(items->Origin, nullptr);
  EXPECT_EQ(ItemClipboardCount(), 0) << "a copy records no cut";
  PutItemOnClipboard(nullptr, 0);
  DropMenu(parent);
}

TEST_F(ContextCommandsTest, ClearingTheClipboardEmptiesTheSystemClipboardOnly) {
  model->Select({0});
  // A cut fills both places: the system clipboard gets the items and the cut record gets one
  // entry. The records stay in the menu file, as the last check shows.
  Run(new CBItem(model, model->ItemAt(0), CTX_CUT));
  ASSERT_EQ(ItemClipboardCount(), 1);
  // While the clipboard is open no other program can change it, so the count belongs to what the
  // command left there.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_GT(CountClipboardFormats(), 0);
  CloseClipboard();
  Run(new CBItem(model, model->ItemAt(0), CTX_CLEARCLIPBOARD));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(CountClipboardFormats(), 0);
  CloseClipboard();
  EXPECT_EQ(ItemClipboardCount(), 1);
  EXPECT_EQ(RecordLabels(file, "List"), "One|Two|Three");
}

TEST_F(ContextCommandsTest, AnUnknownCodeOrAFileCommandWithoutOwnerDoesNothing) {
  // Compared at the end, so a rewrite that kept the same labels but changed other bytes would show
  // too.
  const std::string before = ReadBytes(file);
  model->Select({1});
  const int32_t unknown[] = {0, 0x44E, 0x581, 0x588, 0x5A1, -1};
  for (int32_t code : unknown) Run(new CBItem(model, model->ItemAt(1), code));
  const int32_t fileCommands[] = {CTX_FILEPROPERTIES, CTX_COPYFILES,    CTX_MOVEFILES, CTX_DELETEFILES,
                                  CTX_RENAMEFILE,     CTX_NEWDIRECTORY, CTX_OPEN,      CTX_SELECTFILES};
  for (int32_t code : fileCommands) Run(new CBItem(nullptr, model->ItemAt(1), code));
  // Nor does anything that needs an owner or a submenu without one.
  for (int32_t code : {CTX_EDITITEM, CTX_DELETEITEM, CTX_PASTE, CTX_COPYAPPEND, CTX_REMOVEENTRY,
                       CTX_SHOWINBROWSER, CTX_EXPLORE, CTX_SORTBY})
    Run(new CBItem(nullptr, model->ItemAt(1), code));
  // googletest evaluates the streamed text only when the check fails, so Boxes[0] is not touched
  // while the list is empty.
  EXPECT_TRUE(Boxes.empty()) << Boxes[0].text;
  EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(ContextCommandsTest, EditOrDeleteOfAnInlineHeadTargetsItForTheCallOnly) {
  // The menu is locked: both commands are refused, and still the target
  // was set for the call and is gone after it.
  model->Root->SubItemFlags->bLocked = 1;
  GItem* head = model->ItemAt(2);
  head->IsHeadEntry = 1;
  // The selection starts on another entry than the head, so finding index 2 afterwards proves that
  // the command moved it.
  model->Select({0});
  for (int32_t code : {CTX_EDITITEM, CTX_DELETEITEM}) {
    SCOPED_TRACE(code);
    model->commandTargets.clear();
    Boxes.clear();
    Run(new CBItem(model, head, code));
    ASSERT_EQ(model->commandTargets.size(), 1u);
    // The model notes the global target seen during each command. The head must be there while the
    // command runs and null again once it returns, or a later command from the keyboard would act
    // on a stale entry.
    EXPECT_EQ(model->commandTargets[0], head);
    EXPECT_EQ(ContextCommandTarget, nullptr);
    EXPECT_EQ(model->SelectedIndex(), 2) << "the head is selected for the command";
    EXPECT_EQ(Boxes.size(), 1u) << "the locked menu refuses";
  }
  // An ordinary entry is no command target: the selection is.
  model->commandTargets.clear();
  Boxes.clear();
  head->IsHeadEntry = 0;
  // The menu is still locked, so the file keeps its three records; a noted null means that the
  // list acted on its selection.
  Run(new CBItem(model, model->ItemAt(1), CTX_DELETEITEM));
  ASSERT_EQ(model->commandTargets.size(), 1u);
  EXPECT_EQ(model->commandTargets[0], nullptr);
  EXPECT_EQ(RecordLabels(file, "List"), "One|Two|Three");
}

TEST_F(ContextCommandsTest, DeletingAnEntryOfAMenuFileLeavesTheFileItNames) {
  const std::string program = dir.File("two.exe");
  // The program file really exists, so its removal by mistake would be noticed.
  WriteBytes(program, "MZ");
  model->Select({1});
  // The confirmation is asked and answered Yes.
  static int asked;
  asked = 0;
  SetItemDeleteConfirmer([](HWND, GItem*, int) {
    ++asked;
    return IDYES;
  });
  // Bit 1 makes deletion ask first. The count of one question below depends on it, and the test
  // after this one clears the bit to delete without a question.
  Config.Confirm |= 1;
  Run(new CBItem(model, model->ItemAt(1), CTX_DELETEITEM));
  SetItemDeleteConfirmer(nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(RecordLabels(file, "List"), "One|Three");
  EXPECT_EQ(ReadBytes(program), "MZ") << "the program file stays";
  for (const Box& b : Boxes) EXPECT_EQ(b.text.find("not available in this version yet"), std::string::npos) << b.text;
}

TEST_F(ContextCommandsTest, SeveralEntriesOfASortedMenuLeaveWithTheirOwnRecords) {
  // The list shows the records sorted by label, so the three entries
  // selected are records 2, 4 and 3: each deletion moves the records above
  // it, and still exactly those three go.
  struct Case {
    const char* what;
    std::function<void(TestListModel*)> remove;
  } cases[] = {
      {"dropped on the dustbin",
       [](TestListModel* m) {
         // The drag works on a copied chain, not on the list's own entries, so the bin has to
         // trace each copy back to its record. The test releases the chain after the drop.
         GItem* dragged = m->CopySelectedItems();
         auto* bin = new InternalMNUExecItem("MNU_DUSTBIN");
         EXPECT_EQ(bin->Execute(dragged), 1);
         bin->Release();
         ReleaseChainReference(dragged);
       }},
      {"Delete entry",
       [](TestListModel* m) {
         const int32_t confirm = Config.Confirm;
         Config.Confirm &= ~1;
         auto* entry = new CBItem(m, m->ItemAt(0), CTX_DELETEITEM);
         EXPECT_EQ(entry->Execute(nullptr), 1);
         entry->Release();
         Config.Confirm = confirm;
       }},
  };
  const std::string expected = dir.File("EXPECTED.MNU");
  // Made by the same writer as the input, with Delta and Echo as records 1 and 2. The byte
  // comparison thus also checks that the survivors are renumbered without gaps.
  WriteRecords(expected, "List", {{"0", "Delta", "d.exe"}, {"0", "Echo", "e.exe"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRecords(file, "List", {{"0", "Delta", "d.exe"},
                                {"0", "Alpha", "a.exe"},
                                {"0", "Charlie", "c.exe"},
                                {"0", "Bravo", "b.exe"},
                                {"0", "Echo", "e.exe"}});
    // The file was just rewritten behind the cache, and a parsed copy from the previous case could
    // otherwise be served.
    FlushMenuFileCache();
    GItem* root = new SubINIItem("List", file.c_str());
    // The entries and the presentation record must be there before the sort key is set and
    // SortSubmenu has something to order. Only the loaded chain is sorted; the file keeps its
    // order.
    root->Expand();
    ASSERT_NE(root->SubItemFlags, nullptr);
    root->SubItemFlags->iSortItems = ColumnLabel;
    SortSubmenu(root);
    auto* sorted = new TestListModel(root);
    root->Release();
    ASSERT_EQ(sorted->Entries(), "Alpha|Bravo|Charlie|Delta|Echo");
    sorted->Select({0, 1, 2});
    Boxes.clear();
    c.remove(sorted);
    EXPECT_TRUE(Boxes.empty()) << Boxes[0].text;
    EXPECT_EQ(ReadBytes(file), ReadBytes(expected)) << "byte for byte";
    sorted->Release();
    // Works off the menus queued as changed before the next case writes the same file again.
    HookManager.PropagateChangedItems();
  }
}

TEST_F(ContextCommandsTest, DeletingAnEntryOfADirectoryMenuGoesOnToItsFile) {
  const std::string path = dir.File("file.txt");
  HANDLE made = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  GItem* root = new DirMenu("Dir", dir.path);
  GItem* entry = Add(root, NewDirItem(path.c_str()));
  // The origin ties the entry to the directory menu it came from, beside the container link made
  // by Add.
  entry->SetOrigin(root);
  auto* list = new TestListModel(root);
  list->Select({0});
  Boxes.clear();
  // The dialog library by the name the program finds at start.
  const Char extension = Config.DLLExtension;
  Config.DLLExtension = "E";
  // The file manager's delete dialog opens on the file; Cancel keeps it.
  const std::string caption = Language(IDL_CTX_DELETE_FILES);
  std::string shown;
  // The dialog is modal, so the command does not return until someone closes it. This thread looks
  // for it by caption every 10 ms, gives up after 1000 tries, about ten seconds, and leaves shown
  // empty in that case.
  std::thread closer([&] {
    for (int i = 0; i < 1000; ++i) {
      HWND d = FindWindowA(nullptr, caption.c_str());
      if (d && IsWindowVisible(d)) {
        char files[MAX_PATH] = "";
        GetDlgItemTextA(d, 104, files, sizeof files);
        shown = files;
        // Posted and not sent, so this thread need not wait for the dialog to finish closing.
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      Sleep(10);
    }
  });
  Run(new CBItem(list, list->ItemAt(0), CTX_DELETEITEM));
  // The thread writes shown, so it must have ended before the value is read.
  closer.join();
  Config.DLLExtension = extension;
  EXPECT_EQ(shown, "file.txt");
  EXPECT_TRUE(Boxes.empty()) << Boxes[0].text;
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << "the file stays";
  list->Release();
  DropMenu(root);
}

namespace {
// A creator has no argument to report through, hence the global. It is a bare pointer without a
// reference and is merely compared with null.
GItem* g_created = nullptr;
GItem* CreateFixtureItem(HWND view) {
  EXPECT_NE(view, nullptr);
  auto* item = new INIItem;
  item->Label = "Created";
  item->Cmd = "created.exe";
  g_created = item;
  return item;
}
// Null stands for a dialog the user cancelled.
GItem* CancelCreation(HWND) { return nullptr; }
}  // namespace

TEST_F(ContextCommandsTest, ANewItemEntryInsertsWhatItsCreatorMadeAtTheSelection) {
  model->Select({1});
  auto* entry = new HLCInsertNewTpyItem("Program...", CreateFixtureItem, model, model->ItemAt(1));
  // Code 0 matches no context command; this entry does its work through the creator function
  // instead.
  EXPECT_EQ(entry->CommandCode, 0);
  GItem* clone = entry->Clone();
  // The clone must be of the derived class: a copy made as a plain CBItem would lose the creator
  // and do nothing when chosen.
  auto* copy = dynamic_cast<HLCInsertNewTpyItem*>(clone);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Label, "Program...");
  EXPECT_EQ(copy->Creator(), CreateFixtureItem);
  EXPECT_EQ(copy->Owner(), model);
  EXPECT_EQ(copy->Target(), model->ItemAt(1));
  clone->Release();
  EXPECT_EQ(entry->Execute(nullptr), 1);
  entry->Release();
  EXPECT_NE(g_created, nullptr);
  // Two was selected at index 1, so the new record takes its place and Two and Three move down by
  // one.
  EXPECT_EQ(RecordLabels(file, "List"), "One|Created|Two|Three");
  // A cancelled creator changes nothing.
  model->RefreshAll();
  model->Select({0});
  const std::string before = ReadBytes(file);
  Run(new HLCInsertNewTpyItem("Program...", CancelCreation, model, model->ItemAt(0)));
  EXPECT_EQ(ReadBytes(file), before);
}

// ---------------------------------------------------------------- explore

namespace {
// The menu windows and Browsers an explore opened go, and with them their
// items.
void CloseMenuWindows() {
  // Looks at the windows of this thread alone, because DestroyWindow works only for windows of the
  // calling thread. The callback returns TRUE for every window so that the search goes on past the
  // first match.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM) -> BOOL {
        char name[32] = "";
        GetClassNameA(w, name, sizeof name);
        if (lstrcmpA(name, "PWZPopClass") == 0 || lstrcmpA(name, "PWZPopClass_T") == 0) DestroyWindow(w);
        return TRUE;
      },
      0);
}
}  // namespace

TEST_F(ContextCommandsTest, ExploreOpensTheSubmenuInTheFormAskedAndPutsTheSettingBack) {
  SetSubmenuOpenObserver(RecordForm);
  GItem* folder = new DirMenu("Folder", dir.path);
  // The value that must survive. The command asks for forms 1, 2 and 3 in turn, so "M" and "B"
  // show that the menu's own setting neither decides the form nor is overwritten.
  folder->SubItemFlags->iDefaultPinForm = 2;
  struct Case {
    const char* params;
    int form;
  } cases[] = {{"M", 1}, {"H", 2}, {"B", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    g_forms.clear();
    Boxes.clear();
    // No owner list is given, so the command has no selection to prefer and uses the target.
    auto* entry = new CBItem(nullptr, folder, CTX_EXPLORE);
    entry->Params = c.params;
    Run(entry);
    ASSERT_EQ(g_forms.size(), 1u);
    EXPECT_EQ(g_forms[0], c.form);
    EXPECT_EQ(folder->SubItemFlags->iDefaultPinForm, 2);
    CloseMenuWindows();
  }
  // A submenu without settings of its own opens too, and is left without.
  delete folder->SubItemFlags;
  folder->SubItemFlags = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("no record: ") + c.params);
    g_forms.clear();
    Boxes.clear();
    auto* entry = new CBItem(nullptr, folder, CTX_EXPLORE);
    entry->Params = c.params;
    Run(entry);
    ASSERT_EQ(g_forms.size(), 1u);
    EXPECT_EQ(g_forms[0], c.form);
    EXPECT_EQ(folder->SubItemFlags, nullptr);
    CloseMenuWindows();
  }
  // A target that is no submenu opens nothing.
  g_forms.clear();
  GItem* program = new INIItem;
  auto* entry = new CBItem(nullptr, program, CTX_EXPLORE);
  entry->Params = "M";
  Run(entry);
  EXPECT_TRUE(g_forms.empty());
  program->Release();
  folder->Release();
}

TEST_F(ContextCommandsTest, ExplorerGetsItsOptionsAndTheFolderQuoted) {
  SetItemExecutionObserver(RecordStart);
  // Options are put before the folder, which gets one closing backslash and quotes: "/e," and
  // C:\Work\Src give /e,"C:\Work\Src\". A drives menu has no path, so its options stand alone.
  // Lower-case "m" is not a window form and is passed on as an option.
  struct Case {
    const char* options;
    const char* folder;
    const char* params;
  } cases[] = {
      {"/e,", "C:\\Work\\Src", "/e,\"C:\\Work\\Src\\\""},
      {"/e,", "C:\\Work\\Src\\", "/e,\"C:\\Work\\Src\\\""},  // a backslash only when missing
      {"", "D:\\", "\"D:\\\""},
      {"/root,", "MNU_DRIVES", "/root,"},
      {"", "MNU_DRIVES", ""},
      {"m", "C:\\Work", "m\"C:\\Work\\\""},
      {"/e,/root,", "C:\\a b,c", "/e,/root,\"C:\\a b,c\\\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    g_started.clear();
    GItem* folder = new DirMenu("Folder", c.folder);
    auto* entry = new CBItem(nullptr, folder, CTX_EXPLORE);
    entry->Params = c.options;
    Run(entry);
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0].cmd, Program(IDS_EXPLORER_EXE));
    EXPECT_EQ(g_started[0].params, c.params);
    // The folder has no window position, so there is nothing to lend; the next test covers a
    // folder that has one.
    EXPECT_EQ(g_started[0].position, nullptr);
    folder->Release();
  }
}

TEST_F(ContextCommandsTest, ExploreTakesTheSelectedSubmenuAndLendsItsWindowPosition) {
  SetItemExecutionObserver(RecordStart);
  GItem* root = new ColumnMenu("Root");
  Add(root, new INIItem)->Label = "Program";
  GItem* folder = Add(root, new DirMenu("Folder", "C:\\Selected"));
  folder->WindowPosition = new ::WindowPosition;
  ::WindowPosition* position = folder->WindowPosition;
  auto* list = new TestListModel(root);
  GItem* other = new DirMenu("Other", "C:\\Other");
  // The selected entry is a submenu: it is chosen over the target.
  list->Select({1});
  Run(new CBItem(list, other, CTX_EXPLORE));
  ASSERT_EQ(g_started.size(), 1u);
  EXPECT_EQ(g_started[0].params, "\"C:\\Selected\\\"");
  // The program item borrows the folder's own record for the start. It must give the pointer up
  // before it is released, or the folder would be left with a deleted record, which the next check
  // guards against.
  EXPECT_EQ(g_started[0].position, position) << "lent, not copied";
  EXPECT_EQ(folder->WindowPosition, position) << "and still the entry's";
  // The selected entry is no submenu: the target is chosen.
  g_started.clear();
  list->Select({0});
  Run(new CBItem(list, other, CTX_EXPLORE));
  ASSERT_EQ(g_started.size(), 1u);
  EXPECT_EQ(g_started[0].params, "\"C:\\Other\\\"");
  other->Release();
  list->Release();
  DropMenu(root);
}

// ---------------------------------------------------------------- submenus

TEST_F(ContextCommandsTest, TheEditSubmenuOffersWhatTheEntryAndTheClipboardAllow) {
  const std::string copy = Language(IDL_CTX_COPY), cut = Language(IDL_CTX_CUT), paste = Language(IDL_CTX_PASTE),
                    append = Language(IDL_CTX_COPY_APPEND), show = Language(IDL_CTX_CLIPBOARD_MENU);
  const std::string empty = dir.File("EMPTY.MNU");
  // A section without records, so the list shows its placeholder entry.
  WriteBytes(empty, "[Empty]\r\n");
  GItem* emptyRoot = new SubINIItem("Empty", empty.c_str());
  auto* emptyList = new TestListModel(emptyRoot);
  emptyRoot->Release();
  GItem* placeholder = emptyList->ItemAt(0);
  ASSERT_TRUE(IsEmptyPlaceholder(placeholder));
  // A menu that takes no items, with an entry and a placeholder.
  GItem* refusing = new ColumnMenu("Refusing");
  GItem* refusingEntry = Add(refusing, new INIItem);
  GItem* refusingPlaceholder = Add(refusing, new EmptyItem);
  // What the submenu lists for a target with an empty or filled clipboard. Copy, cut and append
  // need a real entry, paste needs items and a menu that accepts them, and the clipboard entry is
  // offered in all six cases.
  struct Case {
    const char* what;
    GItem* target;
    bool clipboard;
    std::string entries;
  } cases[] = {
      {"entry, empty clipboard", model->ItemAt(1), false, copy + "|" + cut + "|" + append + "|-|" + show},
      {"entry, items", model->ItemAt(1), true, copy + "|" + cut + "|" + paste + "|" + append + "|-|" + show},
      {"entry of a menu that refuses them", refusingEntry, true, copy + "|" + cut + "|" + append + "|-|" + show},
      {"placeholder, empty clipboard", placeholder, false, show},
      {"placeholder, items", placeholder, true, paste + "|" + show},
      {"placeholder of a menu that refuses them", refusingPlaceholder, true, show},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one system clipboard, so each starts by emptying it; otherwise the items of
    // the case before would still offer a paste.
    PutItemOnClipboard(nullptr, 0);
    if (c.clipboard) {
      model->Select({0});
      ASSERT_EQ(CutOrCopyItems(model, nullptr, 0, ClipboardFromListKeys), 1);
    }
    auto* submenu = new CBSubItem(model, c.target, CTX_EDITMENU);
    EXPECT_EQ(std::string(submenu->Label.c_str()), Language(IDL_CLIPBOARD));
    EXPECT_EQ(Opened(submenu), c.entries);
    DropMenu(submenu);
  }
  DropMenu(refusing);
  emptyList->Release();
}

TEST_F(ContextCommandsTest, TheNewItemSubmenuFollowsTheKindOfTheMenu) {
  const std::string folder = Language(IDL_CTX_NEW_DIRECTORY), shortcut = Language(IDL_CTX_NEW_SHORTCUT);
  // A menu file's entry: the four kinds of new item.
  auto* submenu = new CBSubItem(model, model->ItemAt(0), CTX_NEWMENU);
  EXPECT_EQ(Opened(submenu), Language(IDL_CTX_NEW_PROGRAM) + "|" + Language(IDL_CTX_NEW_SUBMENU) + "|" +
                                 Language(IDL_CTX_NEW_DIRECTORY_MENU) + "|" + Language(IDL_CTX_NEW_COMMAND));
  DropMenu(submenu);
  // A directory menu's entry: a new folder, and on 4.x a new shortcut that
  // remembers the directory.
  GItem* directory = new DirMenu("Dir", dir.path);
  GItem* entry = Add(directory, new INIItem);
  // Opening the submenu on 4.x has a side effect: the global PendingShortcutDirectory then names
  // the directory for the shortcut to come. With windows4 at 0 no shortcut is offered and the
  // global stays null.
  struct Case {
    int windows4;
    std::string entries;
    GItem* pending;
  } cases[] = {{1, folder + "|" + shortcut, directory}, {0, folder, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows4);
    SetPendingShortcutDirectory(nullptr);
    App.isWindows4 = c.windows4;
    submenu = new CBSubItem(model, entry, CTX_NEWMENU);
    EXPECT_EQ(Opened(submenu), c.entries);
    EXPECT_EQ(PendingShortcutDirectory, c.pending);
    DropMenu(submenu);
  }
  // The last reset, so that the global does not name the directory menu dropped at the end of the
  // test.
  SetPendingShortcutDirectory(nullptr);
  // Anything else: the empty entry.
  GItem* other = new ColumnMenu("Other");
  GItem* otherEntry = Add(other, new INIItem);
  submenu = new CBSubItem(model, otherEntry, CTX_NEWMENU);
  EXPECT_EQ(Opened(submenu), Language(IDL_EMPTY_MENU));
  DropMenu(submenu);
  DropMenu(other);
  DropMenu(directory);
}

TEST_F(ContextCommandsTest, SortAndPartsSubmenusMarkWhatIsSet) {
  ColumnMenu* menu = new ColumnMenu("Columns");
  menu->SubItemFlags->iSortItems = ColumnSize | SortDescending;
  menu->SubItemFlags->iShowItemParts = ColumnLabel | ColumnDate;
  // Reached through an entry of the menu as well as the menu itself.
  GItem* child = Add(menu, new INIItem);
  // The cast gives both list elements the type GItem*, which the braced list needs.
  for (GItem* target : {static_cast<GItem*>(menu), child}) {
    auto* sort = new CBSubItem(model, target, CTX_SORTMENU);
    // Kind is missing since it is no sort key, while the parts submenu below lists Kind and leaves
    // out the two options.
    EXPECT_EQ(Opened(sort), "Name|Size|Date|Folders first|Descending");
    EXPECT_EQ(Marks(sort, "Name"), 0u);
    EXPECT_EQ(Marks(sort, "Size"), ItemStateChecked2) << "the sort key: the option mark";
    EXPECT_EQ(Marks(sort, "Folders first"), 0u);
    EXPECT_EQ(Marks(sort, "Descending"), ItemStateChecked) << "an option: the check mark";
    DropMenu(sort);
    auto* parts = new CBSubItem(model, target, CTX_PARTSMENU);
    EXPECT_EQ(Opened(parts), Language(IDL_CTX_DEFAULT_PARTS) + "|Name|Size|Date|Kind");
    // More than the label is shown, so the default entry is marked and choosing it would go back
    // to the label alone.
    EXPECT_EQ(Marks(parts, Language(IDL_CTX_DEFAULT_PARTS).c_str()), ItemStateChecked2);
    EXPECT_EQ(Marks(parts, "Name"), ItemStateChecked);
    EXPECT_EQ(Marks(parts, "Size"), 0u);
    EXPECT_EQ(Marks(parts, "Date"), ItemStateChecked);
    // Choosing a part entry toggles it on the menu.
    GItem* size = parts->FirstChild->Next->Next;
    EXPECT_EQ(size->Execute(nullptr), 1);
    EXPECT_EQ(menu->SubItemFlags->iShowItemParts, ColumnLabel | ColumnDate | ColumnSize);
    // Put back by hand, because the second target runs the same checks on the same menu.
    menu->SubItemFlags->iShowItemParts = ColumnLabel | ColumnDate;
    DropMenu(parts);
  }
  // Labels alone: the default entry alone, without its mark.
  menu->SubItemFlags->iShowItemParts = 1;
  auto* parts = new CBSubItem(model, menu, CTX_PARTSMENU);
  EXPECT_EQ(Opened(parts), Language(IDL_CTX_DEFAULT_PARTS));
  EXPECT_EQ(parts->FirstChild->State & ItemStateChecked2, 0u);
  DropMenu(parts);
  // A menu without columns: the empty entry.
  GItem* bare = new BareMenu("Bare");
  auto* none = new CBSubItem(model, bare, CTX_SORTMENU);
  EXPECT_EQ(Opened(none), Language(IDL_EMPTY_MENU));
  DropMenu(none);
  DropMenu(bare);
  DropMenu(menu);
}

TEST_F(ContextCommandsTest, TheExploreSubmenuOffersExplorerAndThePromptForDirectories) {
  const std::string forms = Language(IDL_CTX_AS_HIER_LIST) + "|" + Language(IDL_CTX_AS_PINNED_MENU) + "|" +
                            Language(IDL_CTX_AS_BROWSER);
  const std::string explorer = "|-|" + Language(IDL_CTX_EXPLORER_TREE) + "|" + Language(IDL_CTX_EXPLORER_FOLDER) +
                               "|" + Language(IDL_CTX_EXPLORER_ROOT);
  const std::string prompt = "|" + Language(IDL_CTX_COMMAND_PROMPT);
  GItem* parent = new DirMenu("Parent", dir.path);
  const std::string sub = dir.File("Src");
  CreateDirectoryA(sub.c_str(), nullptr);
  GItem* directory = Add(parent, new DirMenu("Src", sub));
  // osKind and windows4 are separate inputs: Explorer entries appear with osKind 1 even though
  // windows4 is 0, and vanish when both are 0. The prompt needs just a directory. The last target
  // stands in no menu and gets the placeholder.
  struct Case {
    const char* what;
    int osKind, windows4;
    GItem* target;
    std::string entries;
  } cases[] = {
      {"entry of a menu file", 2, 1, model->ItemAt(0), forms},
      {"directory on 4.x", 2, 1, directory, forms + explorer + prompt},
      {"directory on Windows 95", 1, 0, directory, forms + explorer + prompt},
      {"directory on an older system", 0, 0, directory, forms + prompt},
      {"no menu", 2, 1, parent, Language(IDL_EMPTY_MENU)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the submenu opens, since its entries are built from these fields during Expand.
    App.osKind = c.osKind;
    App.isWindows4 = c.windows4;
    auto* submenu = new CBSubItem(model, c.target, CTX_EXPLORE);
    EXPECT_EQ(std::string(submenu->Label.c_str()), Language(IDL_CTX_EXPLORE));
    EXPECT_EQ(Opened(submenu), c.entries);
    // Each Explorer entry carries its options.
    for (GItem* it = submenu->FirstChild; it; it = it->Next) {
      // Found by label because its position varies; in the cases without Explorer entries the loop
      // matches nothing and checks nothing.
      if (it->Label == Language(IDL_CTX_EXPLORER_FOLDER).c_str()) {
        EXPECT_EQ(it->Params, Language(IDL_CTX_EXPLORER_FOLDER_OPTIONS).c_str());
      }
    }
    DropMenu(submenu);
  }
  DropMenu(parent);
}

TEST_F(ContextCommandsTest, ACloneOfAnOpenedSubmenuSharesItsEntries) {
  auto* opened = new CBSubItem(model, model->ItemAt(0), CTX_EDITMENU);
  opened->Expand();
  ASSERT_NE(opened->FirstChild, nullptr);
  // Cloning after opening copies the link to the entries, so both submenus show one chain. The
  // clone made before opening, further down, has no entries yet and builds its own.
  GItem* shared = opened->Clone();
  EXPECT_EQ(shared->FirstChild, opened->FirstChild);
  GItem* first = opened->FirstChild;
  shared->Expand();
  EXPECT_EQ(shared->FirstChild, first) << "opening it again adds nothing";
  auto* fresh = new CBSubItem(model, model->ItemAt(0), CTX_EDITMENU);
  GItem* early = fresh->Clone();
  EXPECT_EQ(early->FirstChild, nullptr);
  early->Expand();
  fresh->Expand();
  ASSERT_NE(early->FirstChild, nullptr);
  EXPECT_NE(early->FirstChild, fresh->FirstChild) << "each builds its own";
  EXPECT_EQ(Labels(early->FirstChild), Labels(fresh->FirstChild));
  // The clones keep owner and target.
  auto* clone = dynamic_cast<CBSubItem*>(early);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Owner(), model);
  EXPECT_EQ(clone->Target(), model->ItemAt(0));
  // The shared entries go with the last submenu that holds them.
  shared->SetFirstChild(nullptr);
  shared->Release();
  DropMenu(opened);
  DropMenu(fresh);
  DropMenu(early);
}

TEST_F(ContextCommandsTest, TheEntriesSubmenuAdoptsItsChain) {
  GItem* chain = new INIItem;
  chain->Label = "A";
  GItem* second = new INIItem;
  second->Label = "B";
  // The link holds a reference of its own, so the test gives up its one right after; the same
  // happens with the chain once the submenu has adopted it.
  chain->SetNext(second);
  second->Release();
  auto* submenu = new CBSubItem(model, chain, CTX_SUBITEMS);
  chain->Release();
  EXPECT_EQ(std::string(submenu->Label.c_str()), Language(IDL_CTX_SUBITEMS));
  EXPECT_EQ(Opened(submenu), "A|B");
  EXPECT_EQ(submenu->Target(), nullptr) << "the chain is the submenu's alone";
  // Checked on the second entry, because adopting has to set the container along the whole chain
  // and not just on its head.
  EXPECT_EQ(submenu->FirstChild->Next->Container, submenu);
  DropMenu(submenu);
  auto* none = new CBSubItem(model, nullptr, CTX_SUBITEMS);
  EXPECT_EQ(Opened(none), Language(IDL_EMPTY_MENU));
  DropMenu(none);
}

TEST_F(ContextCommandsTest, EditingAnEntryOfADirectoryMenuShowsItsFileProperties) {
  const std::string path = dir.File("file.txt");
  HANDLE made = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  GItem* root = new DirMenu("Dir", dir.path);
  GItem* entry = Add(root, NewDirItem(path.c_str()));
  entry->SetOrigin(root);
  auto* list = new TestListModel(root);
  list->Select({0});
  list->SelectionIndex = 0;
  Boxes.clear();
  const Char extension = Config.DLLExtension;
  Config.DLLExtension = "E";
  // The "File Properties" sheet opens on the file while the list is busy.
  std::string name;
  bool busy = false;
  // Closes the modal sheet from outside while EditSelectedItem waits in it, and takes its readings
  // in between.
  std::thread closer([&] {
    for (int i = 0; i < 1000; ++i) {
      HWND d = FindWindowA(nullptr, "File Properties");
      if (d && IsWindowVisible(d)) {
        // The window can be visible before its name field is filled, so the text is polled up to
        // 200 times, about two seconds, before the sheet is cancelled anyway.
        for (int j = 0; j < 200 && name.empty(); ++j) {
          char text[MAX_PATH] = "";
          GetDlgItemTextA(d, 126, text, sizeof text);
          name = text;
          if (name.empty()) Sleep(10);
        }
        // Read before the cancel is posted: once the sheet closes, the list clears the flag again.
        busy = (list->ViewUpdateFlags & ItemListModel::Busy) != 0;
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      Sleep(10);
    }
  });
  list->EditSelectedItem();
  closer.join();
  Config.DLLExtension = extension;
  EXPECT_EQ(name, "file.txt");
  EXPECT_TRUE(busy) << "the list is busy while the sheet is open";
  EXPECT_TRUE(Boxes.empty()) << Boxes[0].text;
  EXPECT_EQ(list->ViewUpdateFlags & ItemListModel::Busy, 0) << "no longer busy afterwards";
  list->Release();
  DropMenu(root);
}

namespace {
// A directory menu the queue of changed menus can keep a copy of.
class QueueableDirMenu : public DirMenu {
public:
  using DirMenu::DirMenu;
  // Copies label and folder but no entries, so a queued copy lists the directory afresh. Null is
  // returned when memory runs out.
  GItem* Clone() override { return new (std::nothrow) QueueableDirMenu(Label.c_str(), Cmd.c_str()); }
};
}  // namespace

TEST_F(ContextCommandsTest, EditingAShortcutOfADirectoryMenuOpensItsLinkSheetAndOkListsTheMenuAnew) {
  // A second initialisation on this thread, paired with the OleUninitialize at the end of the
  // test; OLE counts the calls.
  OleInitialize(nullptr);
  const std::string target = dir.File("tool.txt"), link = dir.File("Editor.lnk");
  HANDLE made = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  ASSERT_TRUE(SUCCEEDED(CreateShortcutFile(target.c_str(), link.c_str(), "")));
  // Both runs build their own menu, entry and list on the same link file, and differ in the button
  // pressed at the end.
  for (int ok : {0, 1}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    GItem* root = new QueueableDirMenu("Dir", dir.path);
    ShortcutInfo shortcut = {};
    // Fills the structure from the link on disk, from which the entry is then built as a directory
    // listing would hold it.
    ASSERT_EQ(ReadDirectoryShortcut(&shortcut, root, "Editor.lnk", dir.path.c_str()), 1);
    GItem* entry = Add(root, new DirItem(shortcut));
    entry->SetOrigin(root);
    auto* list = new TestListModel(root);
    list->Select({0});
    list->SelectionIndex = 0;
    Boxes.clear();
    std::string name;
    std::thread closer([&] {
      for (int i = 0; i < 1000; ++i) {
        HWND d = FindWindowA(nullptr, "Configuration Item");
        if (d && IsWindowVisible(d)) {
          for (int j = 0; j < 200 && name.empty(); ++j) {
            char text[MAX_PATH] = "";
            GetDlgItemTextA(d, 3102, text, sizeof text);
            name = text;
            if (name.empty()) Sleep(10);
          }
          // The thread captures ok by reference, which holds because it is joined before the loop
          // variable changes.
          PostMessageA(d, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
          return;
        }
        Sleep(10);
      }
    });
    list->EditSelectedItem();
    closer.join();
    EXPECT_EQ(name, "Editor");
    EXPECT_TRUE(Boxes.empty()) << Boxes[0].text;
    // Asked while root is still alive, since the queue is searched by this very menu. Cancel must
    // leave the queue without it.
    EXPECT_EQ(HookManager.IsItemQueued(root) != 0, ok == 1) << "the menu is listed anew after OK only";
    EXPECT_EQ(std::string(entry->Label.c_str()), "Editor") << "the listed entry is untouched";
    list->Release();
    DropMenu(root);
    // Empties the queue so that the menu queued by one run cannot be found in the next.
    HookManager.FlushChangedItems();
  }
  OleUninitialize();
}
