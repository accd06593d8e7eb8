// The item clipboard and the cut, copy and paste protocol, run through the
// context commands and the list keys' function on a real list of a real
// menu file and the system clipboard: which paste is a move, what reaches
// the list's drop and the file, and what is left at the end.
#include <gtest/gtest.h>
#include <ole2.h>
#include <shlobj.h>
#include <windows.h>
#include <functional>
#include <string>
#include "CommandTestSupport.h"
#include "ContextTestSupport.h"
#include "app/AppConfig.h"
#include "app/MouseHookManager.h"
#include "commands/CommandItems.h"
#include "commands/ContextCommands.h"
#include "commands/ItemClipboard.h"
#include "items/ClipboardItems.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemClipboardExit.h"
#include "items/ItemTree.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"
#include "shell/ShellFolders.h"
#include "tests/support/TestSupport.h"

using namespace cmdtest;

namespace {

// Fixture with a list of four entries from a real menu file. Two states have to agree for a paste
// to move: the system clipboard, and the program's record of the last cut. The members are public
// because the step functions in the tests' tables reach them through a reference to this class.
class ItemClipboardTest : public CommandFixture {
public:
  void SetUp() override {
    CommandFixture::SetUp();
    OleInitialize(nullptr);
    // The system clipboard outlives a test, so it and the record are both emptied before anything
    // is checked.
    PutItemOnClipboard(nullptr, 0);
    ItemClipboardClear();
    file = dir.File("LIST.MNU");
    WriteRecords(file, "List", {{"0", "One", dir.File("one.exe")},
                                {"0", "Two", dir.File("two.exe")},
                                {"0", "Three", dir.File("three.exe")},
                                {"0", "Four", dir.File("four.exe")}});
    // The new item starts with one reference, held here. The model keeps the root for itself, so
    // this one is given back at once.
    GItem* root = new SubINIItem("List", file.c_str());
    model = new TestListModel(root);
    root->Release();
  }
  void TearDown() override {
    model->Release();
    // The changed menus that a paste queued are let go.
    HookManager.PropagateChangedItems();
    // What shutdown does: the program's clipboard object and the record go.
    ClearItemClipboardAtExit();
    ItemClipboardClear();
    EXPECT_EQ(ItemClipboardCount(), 0);
    CommandFixture::TearDown();
  }
  // Runs a context command for the entry at index (-1: no entry) of the list.
  void Run(int32_t code, int index = -1) {
    // Execute is expected to return 1 for each command run here, even for a paste that is refused
    // or finds nothing. Tests therefore read the outcome from the drops, the boxes and the file.
    auto* entry = new CBItem(model, index >= 0 ? model->ItemAt(index) : nullptr, code);
    EXPECT_EQ(entry->Execute(nullptr), 1);
    entry->Release();
  }
  std::string File(const char* name) { return dir.File(name); }
  // Path of the menu file behind the list; tests rewrite it and then call RefreshAll so that the
  // list shows the new records.
  std::string file;
  // Its drops member collects the effect of each drop on the list, which shows whether a paste
  // came as a move or as a copy.
  TestListModel* model = nullptr;
};

// Creates the two files and lets a helper program put them on the clipboard. The record of this
// process's last cut is not touched by that, so only a comparison of the items can show that the
// clipboard has changed. A failed ASSERT leaves this function only, not the test that called it.
void PutFilesFromAnotherProcess(const std::string& a, const std::string& b) {
  WriteBytes(a, "a");
  WriteBytes(b, "b");
  PROCESS_INFORMATION pi;
  // The quotes keep a path with blanks together as one argument.
  ASSERT_TRUE(testsupport::StartBinProgram("qlclipfiles.exe", "\"" + a + "\" \"" + b + "\"", &pi));
  EXPECT_EQ(testsupport::WaitExitPumping(pi.hProcess, 20000), 0);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

}  // namespace

TEST_F(ItemClipboardTest, APasteIsAMoveOnlyForTheItemsOfTheLastCut) {
  struct Case {
    const char* what;
    std::function<void(ItemClipboardTest&)> steps;
    DWORD move;  // the effect handed to the list's drop: a move, or 0 for a copy
  } cases[] = {
      {"cut two, paste",
       [](ItemClipboardTest& t) {
         t.model->Select({0, 1});
         t.Run(CTX_CUT, 0);
       },
       DROPEFFECT_MOVE},
      {"cut, copy others, paste",
       [](ItemClipboardTest& t) {
         t.model->Select({0});
         t.Run(CTX_CUT, 0);
         // The copy replaces the cut entry on the clipboard, so the paste must not remove anything
         // from the list.
         t.model->Select({1, 2});
         t.Run(CTX_COPY, 1);
       },
       0},
      {"cut two, copy-append a third, paste",
       [](ItemClipboardTest& t) {
         t.model->Select({0, 1});
         t.Run(CTX_CUT, 0);
         // The appended entry was never cut. The clipboard no longer holds just the items of the
         // cut, and the whole paste becomes a copy.
         t.model->Select({2});
         t.Run(CTX_COPYAPPEND, 2);
       },
       0},
      {"copy, paste: nothing was cut",
       [](ItemClipboardTest& t) {
         t.model->Select({0});
         t.Run(CTX_COPY, 0);
       },
       0},
      {"cut, relabel the cut entry, paste",
       [](ItemClipboardTest& t) {
         t.model->Select({1});
         t.Run(CTX_CUT, 1);
         // Keys count from 1, so 2Label belongs to the entry at index 1, the one that was cut. Its
         // label changes in the file after the cut, and the paste is still a move.
         WritePrivateProfileStringA("List", "2Label", "Renamed", t.file.c_str());
         t.model->RefreshAll();
       },
       DROPEFFECT_MOVE},
      {"cut, files that another process put there, paste",
       [](ItemClipboardTest& t) {
         t.model->Select({0});
         t.Run(CTX_CUT, 0);
         // The files replace the cut entry on the clipboard while the record still describes it.
         PutFilesFromAnotherProcess(t.File("alpha.txt"), t.File("beta with blank.txt"));
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case may have moved or added entries, so each case starts from the same four
    // records.
    WriteRecords(file, "List", {{"0", "One", "one.exe"},
                                {"0", "Two", "two.exe"},
                                {"0", "Three", "three.exe"},
                                {"0", "Four", "four.exe"}});
    model->RefreshAll();
    // Only the drop of this case's paste may be counted below.
    model->drops.clear();
    c.steps(*this);
    model->Select({3});
    Run(CTX_PASTE, 3);
    ASSERT_EQ(model->drops.size(), 1u);
    EXPECT_EQ(model->drops[0], c.move);
    // Clipboard, record and queued menu changes are all cleared, so that a cut of this case cannot
    // turn the next paste into a move.
    PutItemOnClipboard(nullptr, 0);
    ItemClipboardClear();
    HookManager.PropagateChangedItems();
  }
}

TEST_F(ItemClipboardTest, AnEmptyClipboardOrRecordNeverMatches) {
  model->Select({0});
  // The copies come as a chain with one reference for the caller, which ReleaseChainReference
  // gives back below.
  GItem* items = model->CopySelectedItems();
  EXPECT_EQ(ItemClipboardMatches(items), 0) << "nothing recorded";
  // Storing fills the record alone; nothing is put on the clipboard here.
  ItemClipboardStore(items);
  EXPECT_EQ(ItemClipboardCount(), 1);
  EXPECT_EQ(ItemClipboardMatches(items), 1);
  EXPECT_EQ(ItemClipboardMatches(nullptr), 0) << "no items";
  ItemClipboardStore(nullptr);
  EXPECT_EQ(ItemClipboardMatches(items), 0) << "a store without items empties the record";
  ReleaseChainReference(items);

  // A cut whose clipboard was emptied afterwards: the paste finds nothing.
  Run(CTX_CUT, 0);
  Run(CTX_CLEARCLIPBOARD, 0);
  EXPECT_EQ(ItemClipboardCount(), 1) << "clearing the clipboard leaves the record";
  model->drops.clear();
  // The record still holds the cut, but it is only compared with what the clipboard gives. With an
  // empty clipboard there is nothing to drop.
  Run(CTX_PASTE, 2);
  EXPECT_TRUE(model->drops.empty()) << "nothing was dropped";
  // PasteItems answers -1 for nothing to paste, 0 for a copy and 1 for the items of the cut.
  EXPECT_EQ(PasteItems(model, ClipboardFromListKeys), -1);
}

TEST_F(ItemClipboardTest, ACutMovesOnceThroughTheContextMenuAndTheKeysAlike) {
  struct Case {
    const char* what;
    // Each case does the cut and the paste in its own way, and paste answers as PasteItems does: 1
    // for a move, 0 for a copy.
    std::function<void(TestListModel*)> cut;
    std::function<int(TestListModel*)> paste;
  } cases[] = {
      {"context commands",
       [](TestListModel* m) {
         auto* cut = new CBItem(m, m->ItemAt(1), CTX_CUT);
         cut->Execute(nullptr);
         cut->Release();
       },
       [](TestListModel* m) {
         auto* paste = new CBItem(m, m->ItemAt(0), CTX_PASTE);
         paste->Execute(nullptr);
         paste->Release();
         // The return value of the command does not tell a move from a copy, so the answer is
         // taken from the effect of the last drop.
         return m->drops.back() == DROPEFFECT_MOVE ? 1 : static_cast<int>(m->drops.back());
       }},
      {"list keys", [](TestListModel* m) { EXPECT_EQ(CutOrCopyItems(m, nullptr, 1, ClipboardFromListKeys), 1); },
       [](TestListModel* m) { return PasteItems(m, ClipboardFromListKeys); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRecords(file, "List", {{"0", "One", "one.exe"}, {"0", "Two", "two.exe"}, {"0", "Three", "three.exe"}});
    model->RefreshAll();
    model->Select({1});
    c.cut(model);
    // Pasted entries go in before the selected one: Two lands before One.
    model->Select({0});
    EXPECT_EQ(c.paste(model), 1) << "the first paste moves";
    EXPECT_EQ(RecordLabels(file, "List"), "Two|One|Three") << "moved, not copied";
    model->RefreshAll();
    // The clipboard still holds Two, but the first paste has used up the cut. The second adds
    // another Two before Three, the entry at index 2, and removes nothing.
    model->Select({2});
    EXPECT_EQ(c.paste(model), 0) << "the second is a copy";
    EXPECT_EQ(RecordLabels(file, "List"), "Two|One|Two|Three");
    PutItemOnClipboard(nullptr, 0);
  }
}

TEST_F(ItemClipboardTest, MovingSeveralEntriesKeepsEveryOneOfThem) {
  struct Case {
    const char* what;
    std::initializer_list<int> cut;
    // The index counts in the list as it was before the move, and the entries go in before the one
    // that stood there. Cutting 0 and 3 with at = 2 puts One and Four before Three.
    int at;
    const char* after;
  } cases[] = {
      {"two forward", {0, 1}, 3, "Three|One|Two|Four"},
      {"two backward", {2, 3}, 0, "Three|Four|One|Two"},
      {"apart, into the middle", {0, 3}, 2, "Two|One|Four|Three"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRecords(file, "List", {{"0", "One", "one.exe"},
                                {"0", "Two", "two.exe"},
                                {"0", "Three", "three.exe"},
                                {"0", "Four", "four.exe"}});
    model->RefreshAll();
    // The three cases cover sources before the target, behind it and on both sides. Entries put in
    // before a source, or sources taken out before the target, shift the positions behind them,
    // and a wrong order of steps would lose or double an entry.
    model->Select(c.cut);
    EXPECT_EQ(CutOrCopyItems(model, nullptr, 1, ClipboardFromListKeys), 1);
    model->Select({c.at});
    EXPECT_EQ(PasteItems(model, ClipboardFromListKeys), 1);
    EXPECT_EQ(RecordLabels(file, "List"), c.after);
  }
}

TEST_F(ItemClipboardTest, PastingIntoALockedMenuIsRefusedAndChangesNothing) {
  // The lock is set on the list's root after the list is built. It does not stop the cut, only the
  // paste.
  model->Root->SubItemFlags->bLocked = 1;
  // Read before the cut, so the comparison at the end also shows that the cut itself writes
  // nothing.
  const std::string before = ReadBytes(file);
  model->Select({0, 1});
  Run(CTX_CUT, 0);
  model->Select({3});
  // The one box counted below must come from the paste.
  Boxes.clear();
  Run(CTX_PASTE, 3);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].text, Language(IDL_LOCKED_DROP));
  EXPECT_EQ(ReadBytes(file), before) << "byte for byte";
}

TEST_F(ItemClipboardTest, AMovePasteThatFailsLeavesTheSourcesInPlace) {
  // The file that would take the entries cannot be written: the paste
  // stores nothing, and the cut entries stay where they were.
  const std::string other = dir.File("OTHER.MNU");
  struct Case {
    const char* what;
    bool intoOther;
  } cases[] = {{"within its own menu", false}, {"into another menu", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRecords(file, "List", {{"0", "One", "one.exe"}, {"0", "Two", "two.exe"}, {"0", "Three", "three.exe"}});
    WriteRecords(other, "Other", {{"0", "Else", "else.exe"}});
    model->RefreshAll();
    model->Select({0, 1});
    Run(CTX_CUT, 0);
    // The attribute is set after the cut and on the file that would take the entries. In the
    // second case the source file stays writable, so only the failed store can keep the cut
    // entries from being removed.
    SetFileAttributesA((c.intoOther ? other : file).c_str(), FILE_ATTRIBUTE_READONLY);
    const std::string before = ReadBytes(file), otherBefore = ReadBytes(other);
    GItem* otherRoot = new SubINIItem("Other", other.c_str());
    // A second list is made only for the other menu; otherwise target is the fixture's model,
    // which TearDown releases.
    TestListModel* target = c.intoOther ? new TestListModel(otherRoot) : model;
    otherRoot->Release();
    if (c.intoOther) target->Select({0});
    else target->Select({2});
    // The answer 1 says that the clipboard held the items of the cut, not that they were stored.
    // The files show what happened.
    EXPECT_EQ(PasteItems(target, ClipboardFromContextMenu), 1);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(ReadBytes(other), otherBefore);
    if (c.intoOther) target->Release();
    // Both files must be writable again for the records of the next case.
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_NORMAL);
    PutItemOnClipboard(nullptr, 0);
  }
}

TEST_F(ItemClipboardTest, ARefusedPasteLeavesTheCutEntriesInTheirMenuFile) {
  // After a cut, a paste that the target refuses or cannot take moves
  // nothing: the cut entries' menu file stays byte for byte, and so does the
  // target's. Only the refusals that have a reason to give show one box.
  const std::string other = dir.File("OTHER.MNU");
  struct Case {
    const char* what;
    std::function<GItem*()> target;  // the root of the list pasted into, one reference
    std::function<void(TestListModel*)> prepare;
    std::function<std::string()> box;  // the box's text, or a part of it; empty: no box
  } cases[] = {
      {"a locked menu", [&] { return static_cast<GItem*>(new SubINIItem("Other", other.c_str())); },
       [](TestListModel* m) { m->Root->SubItemFlags->bLocked = 1; }, [] { return Language(IDL_LOCKED_DROP); }},
      {"a task list", [] { return CreateInternalSubItem("MNU_TASKS", "", "Windows"); }, nullptr,
       [] { return std::string(); }},
      {"a menu file that cannot be written",
       [&] { return static_cast<GItem*>(new SubINIItem("Other", other.c_str())); },
       [&](TestListModel*) { SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_READONLY); }, [&] { return other; }},
      {"a shell folder without files", [] { return CreateShellFolderItem("Computer", CSIDL_DRIVES); }, nullptr,
       [] { return Language(IDL_FOLDER_WITHOUT_FILES); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRecords(file, "List", {{"0", "One", "one.exe"},
                                {"0", "Two", "two.exe"},
                                {"0", "Three", "three.exe"},
                                {"0", "Four", "four.exe"}});
    // Both files are written anew, so the snapshots below are of known contents in each case.
    WriteRecords(other, "Other", {{"0", "Else", "else.exe"}});
    model->RefreshAll();
    model->Select({0, 1});
    Run(CTX_CUT, 0);
    GItem* root = c.target();
    ASSERT_NE(root, nullptr);
    TestListModel* target = new TestListModel(root);
    root->Release();
    // Nothing is selected, so the paste goes to the list as a whole and not before an entry.
    target->Select({});
    // Runs when the list already exists, because the lock is set on the root of that list.
    if (c.prepare) c.prepare(target);
    // Taken after the cut and the preparation, so a difference can only come from the paste.
    const std::string before = ReadBytes(file), otherBefore = ReadBytes(other);
    // A box from an earlier step would spoil the count of one, or of none for the task list.
    Boxes.clear();
    EXPECT_EQ(PasteItems(target, ClipboardFromContextMenu), 1) << "the items of the cut";
    EXPECT_EQ(ReadBytes(file), before) << "the cut entries stay, byte for byte";
    EXPECT_EQ(ReadBytes(other), otherBefore);
    const std::string box = c.box();
    if (box.empty()) {
      EXPECT_TRUE(Boxes.empty());
    } else {
      ASSERT_EQ(Boxes.size(), 1u);
      // Only a part has to match, since the box for the unwritable file is expected just to
      // contain its path.
      EXPECT_NE(Boxes[0].text.find(box), std::string::npos) << Boxes[0].text;
    }
    target->Release();
    // Lifted in every case, so that the next one can write its records to the file.
    SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_NORMAL);
    HookManager.PropagateChangedItems();
    PutItemOnClipboard(nullptr, 0);
    ItemClipboardClear();
  }
}

TEST_F(ItemClipboardTest, ACutAndPasteBetweenDirectoryListsMovesTheFiles) {
  // Into a directory menu, and into a shell folder over a directory: the
  // files leave their old directory.
  auto directoryMenu = [](const std::string& path) {
    SubDirItem* menu = new SubDirItem;
    menu->InitItemPart();
    menu->Label = "Directory";
    menu->Cmd = path.c_str();
    SubDirFilterInfo& f = menu->Filter;
    // All the filter flags are set to 0 by hand; the list check further down then expects exactly
    // the two files of the directory.
    f.bDeapSearch = f.bOnlyDocs = f.bOnlyExes = f.bWithoutDirs = f.bWithUpperDirs = f.bDirsByPattern = 0;
    return menu;
  };
  struct Case {
    const char* what;
    std::function<GItem*(const std::string&)> target;  // over the directory, one reference
  } cases[] = {
      {"a directory menu", [&](const std::string& path) { return static_cast<GItem*>(directoryMenu(path)); }},
      {"a shell folder", [](const std::string& path) { return NewShellFolderItem(path.c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string from = dir.File("FROM"), to = dir.File("TO");
    // Both cases use the same two paths. Files left in TO by the first would make the checks of
    // the second pass without a move.
    testsupport::RemoveTree(from);
    testsupport::RemoveTree(to);
    CreateDirectoryA(from.c_str(), nullptr);
    CreateDirectoryA(to.c_str(), nullptr);
    WriteBytes(from + "\\A.TXT", "a");
    WriteBytes(from + "\\B.TXT", "b");
    SubDirItem* source = directoryMenu(from);
    TestListModel* fromList = new TestListModel(source);
    source->Release();
    // Makes sure that the indexes 0 and 1 selected next really are the two files.
    ASSERT_EQ(fromList->Entries(), "A.TXT|B.TXT");
    fromList->Select({0, 1});
    EXPECT_EQ(CutOrCopyItems(fromList, nullptr, 1, ClipboardFromContextMenu), 1);
    GItem* root = c.target(to);
    ASSERT_NE(root, nullptr);
    TestListModel* toList = new TestListModel(root);
    root->Release();
    toList->Select({});
    Boxes.clear();
    EXPECT_EQ(PasteItems(toList, ClipboardFromContextMenu), 1);
    ASSERT_EQ(toList->drops.size(), 1u);
    // The effect alone would not prove a move, so the files are also looked for in both
    // directories.
    EXPECT_EQ(toList->drops[0], static_cast<DWORD>(DROPEFFECT_MOVE));
    EXPECT_EQ(ReadBytes(to + "\\A.TXT"), "a");
    EXPECT_EQ(ReadBytes(to + "\\B.TXT"), "b");
    EXPECT_EQ(GetFileAttributesA((from + "\\A.TXT").c_str()), INVALID_FILE_ATTRIBUTES) << "moved, not copied";
    EXPECT_EQ(GetFileAttributesA((from + "\\B.TXT").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(Boxes.empty()) << (Boxes.empty() ? "" : Boxes[0].text);
    toList->Release();
    // The source list stays alive until after the paste, as it would when a user pastes from one
    // open list into another.
    fromList->Release();
    HookManager.PropagateChangedItems();
    PutItemOnClipboard(nullptr, 0);
    ItemClipboardClear();
  }
}

TEST_F(ItemClipboardTest, ACutWithoutSelectionTakesTheEntryAloneAndShutdownLeavesNoItem) {
  // The model and its entries already exist and are part of this number, so the last check
  // measures only what the cut has added.
  const long before = GItem::LiveItems();
  model->Select({});
  // With no selection the context command falls back to the entry it was opened on, index 2, which
  // is Three.
  Run(CTX_CUT, 2);
  // Starts at 1 so that the 0 expected below must have been written by the call. It tells that the
  // caller gets no reference of its own, and so items is not released here.
  int owned = 1;
  GItem* items = GetItemFromClipboard(&owned);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(owned, 0);
  EXPECT_EQ(Labels(items), "Three");
  EXPECT_EQ(ItemClipboardMatches(items), 1);
  EXPECT_EQ(ItemClipboardCount(), 1);
  // The keys take the selection only: without one nothing happens.
  EXPECT_EQ(CutOrCopyItems(model, model->ItemAt(1), 1, ClipboardFromListKeys), 0);
  EXPECT_EQ(ItemClipboardCount(), 1);
  // From here on items must not be used: the clipboard's items go with this call, and the live
  // count falls back to where it began.
  ClearItemClipboardAtExit();
  ItemClipboardClear();
  EXPECT_EQ(GItem::LiveItems(), before);
}
