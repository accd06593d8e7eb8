// Drops on a list window through its OLE drop target, with real data
// objects: where the mark goes, what lands in the menu files and the
// directory, what OLE is told, and the drag state's references.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "DragDropTestSupport.h"
#include "tests/support/TestDataObject.h"
#include "app/MouseHookManager.h"
#include "base/MsgBox.h"
#include "items/DragDrop.h"
#include "items/DragState.h"
#include "items/ItemExecution.h"
#include "items/INIItem.h"
#include "items/ItemDataObject.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "menuview/FileDrop.h"
#include "shell/DirItems.h"
#include "shell/ShellFolders.h"

using namespace ddtest;

namespace {

// Plays the part of OLE against a list's drop target: a test builds a list over small menu files,
// passes a data object through DragEnter, DragOver and Drop, then checks the effect handed back,
// the global DragState and the files on disk. SetUp writes the files, OpenList or the test itself
// builds the list, and CloseList takes it down and empties the drag state and the menu cache,
// which outlive a single test. The effect is an in-out value, what the source allows going in and
// the target's answer coming out, so it is set anew before each call. Item lifetimes are checked
// for every test by comparing live counts.
constexpr DWORD kAll = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// MAIN.MNU [Main]: E1 E2 Sub E4 E5 E6 E7, then a directory entry; OTHER.MNU
// [Other]: O1 O2 O3, the items dragged.
class ListDrop : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureEnvironment();
    FlushMenuFileCache();
    // Counted after the cache flush and before any item is made here. TearDown counts after a
    // flush too, so both numbers are taken with the cache in the same state.
    liveAtStart_ = GItem::LiveItems();
    main = c.File("MAIN.MNU");
    other = c.File("OTHER.MNU");
    sub = c.File("SUB.MNU");
    WriteMenus();
    // TARGET lies on C while the files to drop lie on Z, so a drop of them on the directory entry
    // crosses drives.
    CreateDirectoryA(c.File("TARGET").c_str(), nullptr);
    // Each file holds its own name as its text, which a later check of a copy relies on.
    for (const char* f : {"ONE.TXT", "TWO.TXT"}) WriteFileText(z.File(f), f);
  }
  // Rewrites all three files from scratch, so the loops call it to undo what the case before
  // stored or moved. In each record 0 stands before a program and 1 before the submenu, whose
  // command is the path of SUB.MNU.
  void WriteMenus() {
    WriteMenu(main, "Main",
              {{0, "E1", "p1.exe"}, {0, "E2", "p2.exe"}, {1, "Sub", sub}, {0, "E4", "p4.exe"}, {0, "E5", "p5.exe"},
               {0, "E6", "p6.exe"}, {0, "E7", "p7.exe"}});
    WriteMenu(other, "Other", {{0, "O1", "o1.exe"}, {0, "O2", "o2.exe"}, {0, "O3", "o3.exe"}});
    WriteMenu(sub, "Sub", {{0, "S1", "s1.exe"}});
  }
  // Closes the list and lets the changes settle.
  void CloseList() {
    // The list goes first, while the drag state and the cache it may still use exist. With no list
    // open the reset does nothing, so tests may call CloseList after each case and TearDown once
    // more at the end.
    list.reset();
    DragState::Current.Clear();
    HookManager.PropagateChangedItems();
    FlushMenuFileCache();
  }
  void TearDown() override {
    CloseList();
    // A count above the baseline means a reference was not given back, one below it that an item
    // was released once too often.
    EXPECT_EQ(GItem::LiveItems(), liveAtStart_) << "items leaked or freed twice";
  }

  // The list over MAIN's entries and the directory entry.
  void OpenList() {
    // The children come from the file when the root is expanded, so a test that wants other
    // records must write them before this call. The seven records get indexes 0 to 6, and the
    // directory entry appended after them is index 7, the number the tests use for it.
    GItem* root = new SubINIItem("Main", main.c_str());
    root->Expand();
    GItem* last = GItem::LastChild(root);
    AppendMenuItem(root, last, NewSubDirItem(c.File("TARGET").c_str()));
    list.reset(new TestList(root, 300, 100));
    // Gives up the creator's reference; from here on the root lives by the list's hold on it.
    root->Release();
  }
  // Needs an open list. The cast names CDropTarget first so that the step to its IDropTarget base
  // is one the compiler knows how to make.
  IDropTarget* Target() { return static_cast<IDropTarget*>(static_cast<CDropTarget*>(list->model->DropTarget)); }

  // An item object of OTHER's entries, as a list's drag makes one.
  IDataObject* OtherItems() {
    GItem* menu = new SubINIItem("Other", other.c_str());
    menu->Expand();
    // With 1 as second argument the object leaves the caller's chain to the caller, who still has
    // to release it. Where the tests pass 0, the object takes over the reference and nothing is
    // released afterwards.
    auto* object = new CItemObject(menu->FirstChild, 1);
    ReleaseItemChain(menu->FirstChild);
    // The chain was just released by hand, so the menu's link to it is cut before the menu goes;
    // otherwise the menu would still point at released items. The returned object belongs to the
    // caller, who must release it.
    menu->SetFirstChild(nullptr);
    menu->Release();
    return object;
  }

  // Drags the object to the point with the keys and drops it there; the
  // effect OLE is told.
  DWORD DropAt(IDataObject* object, POINT p, DWORD keys) {
    // The effect is filled with kAll three times because each call overwrites it. If DragEnter
    // answered DROPEFFECT_LINK and that value were passed on, DragOver would be told that the
    // source allows links only, and a Shift move could not be seen.
    DWORD effect = kAll;
    Target()->DragEnter(object, keys | MK_LBUTTON, POINTL{p.x, p.y}, &effect);
    effect = kAll;
    Target()->DragOver(keys | MK_LBUTTON, POINTL{p.x, p.y}, &effect);
    effect = kAll;
    // The keys go in without MK_LBUTTON here, since a drop happens when the button has come up.
    Target()->Drop(object, keys, POINTL{p.x, p.y}, &effect);
    return effect;
  }

  // Two different drive letters, because without a modifier key files from another drive are
  // expected to be copied.
  Dir c{'C'};
  Dir z{'Z'};
  std::string main, other, sub;
  std::unique_ptr<TestList> list;

private:
  long liveAtStart_ = 0;
};

// The labels of a section's records, "|" between them.
std::string MenuLabels(const std::string& file, const char* section) {
  // Reads 1Type and 1Label, then 2Type and 2Label, and so on, straight from the file. The first
  // number without a Type ends the list, so a gap in the numbering would hide the records behind
  // it. A section with no records gives an empty string, which is what the Shift case expects of
  // OTHER.
  std::string s;
  for (int n = 1;; ++n) {
    char type[16], label[256];
    const std::string k = std::to_string(n);
    GetPrivateProfileStringA(section, (k + "Type").c_str(), "", type, sizeof type, file.c_str());
    if (!type[0]) break;
    GetPrivateProfileStringA(section, (k + "Label").c_str(), "", label, sizeof label, file.c_str());
    if (!s.empty()) s += "|";
    s += label;
  }
  return s;
}

}  // namespace

TEST_F(ListDrop, TheMarkShowsWhereItemsWouldLand) {
  OpenList();
  IDataObject* items = OtherItems();
  // The table is filled after OpenList because its points come from the open list. EntryPoint
  // takes an entry's index and a distance in pixels: positive counts down from the entry's top,
  // negative up from its bottom, so (2, 1) is just inside the top of Sub and (2, -2) just inside
  // its bottom.
  struct Case {
    const char* what;
    POINT point;
    DWORD keys;
    // An index of -1 together with DropInto stands for the list's own menu, not for an entry.
    int index, mode;
    DWORD effect;
  } cases[] = {
      {"the empty part: into the list's menu, nothing marked", list->EmptyPoint(), 0, -1, DropInto, DROPEFFECT_LINK},
      {"the middle of a submenu entry: the entry is boxed", list->EntryPoint(2, 12), 0, 2, DropInto, DROPEFFECT_LINK},
      {"within 2 pixels of a submenu's top: a line above", list->EntryPoint(2, 1), 0, 2, DropAbove, DROPEFFECT_LINK},
      {"within 2 pixels of a submenu's bottom: a line below", list->EntryPoint(2, -2), 0, 2, DropBelow,
       DROPEFFECT_LINK},
      {"the upper half of a program entry: a line above", list->EntryPoint(4, 6), 0, 4, DropAbove, DROPEFFECT_LINK},
      {"the lower half of a program entry: a line below", list->EntryPoint(4, -6), 0, 4, DropBelow, DROPEFFECT_LINK},
      {"a directory refuses menu items: next to it", list->EntryPoint(7, 6), 0, 7, DropAbove, DROPEFFECT_LINK},
      {"with Shift the items would move", list->EntryPoint(4, -6), MK_SHIFT, 4, DropBelow, DROPEFFECT_MOVE},
  };
  DWORD effect = kAll;
  POINT first = cases[0].point;
  // Entered once for all cases. Each later DragOver therefore starts with the mark of the case
  // before, so moving from one mark to the next is tested as well.
  ASSERT_EQ(Target()->DragEnter(items, MK_LBUTTON, POINTL{first.x, first.y}, &effect), S_OK);
  for (const Case& c : cases) {
    effect = kAll;
    ASSERT_EQ(Target()->DragOver(c.keys | MK_LBUTTON, POINTL{c.point.x, c.point.y}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect) << c.what;
    EXPECT_EQ(DragState::Current.Target, list->model) << c.what;
    EXPECT_EQ(DragState::Current.Index, c.index) << c.what;
    EXPECT_EQ(DragState::Current.Mode, c.mode) << c.what;
  }
  Target()->DragLeave();
  // Leaving must both remove the mark and let go of the items; a later drag reads them afresh.
  EXPECT_EQ(DragState::Current.Mode, DropNoMark);
  EXPECT_EQ(DragState::Current.Items, nullptr);
  // Every mark drawn was drawn once more to remove it (the marks are XOR).
  std::map<std::pair<int, int>, int> draws;
  for (const auto& m : list->marks) ++draws[m];
  for (const auto& d : draws) EXPECT_EQ(d.second % 2, 0) << "mark " << d.first.first << "/" << d.first.second;
  EXPECT_FALSE(draws.count({-1, DropInto})) << "the whole list is never boxed";
  items->Release();
}

TEST_F(ListDrop, DroppedMenuItemsBecomeRecordsWhereTheMarkWas) {
  struct Case {
    const char* what;
    // The entry's index and the pixel distance given to EntryPoint.
    int entry, dy;  // -1: the empty part
    DWORD keys;
    // The effect OLE is told matters to the drag's source: a link leaves OTHER's records alone,
    // while a move goes with their removal from OTHER.
    DWORD told;
    const char* main;
    const char* other;
    const char* sub;
  } cases[] = {
      {"three items below record 5 become records 6, 7 and 8", 4, -2, 0, DROPEFFECT_LINK,
       "E1|E2|Sub|E4|E5|O1|O2|O3|E6|E7", "O1|O2|O3", "S1"},
      {"above an entry from the top band", 1, 1, 0, DROPEFFECT_LINK, "E1|O1|O2|O3|E2|Sub|E4|E5|E6|E7", "O1|O2|O3",
       "S1"},
      {"the empty part: at the end of the list's menu", -1, 0, 0, DROPEFFECT_LINK, "E1|E2|Sub|E4|E5|E6|E7|O1|O2|O3",
       "O1|O2|O3", "S1"},
      {"a boxed submenu: at the end of its own menu", 2, 12, 0, DROPEFFECT_LINK, "E1|E2|Sub|E4|E5|E6|E7", "O1|O2|O3",
       "S1|O1|O2|O3"},
      {"with Shift they move out of their file", 4, -2, MK_SHIFT, DROPEFFECT_MOVE, "E1|E2|Sub|E4|E5|O1|O2|O3|E6|E7",
       "", "S1"},
  };
  // Menus, list and data object are made anew per case, as a drop changes the files that the next
  // case expects in their first state.
  for (const Case& k : cases) {
    WriteMenus();
    OpenList();
    IDataObject* items = OtherItems();
    const POINT p = k.entry < 0 ? list->EmptyPoint() : list->EntryPoint(k.entry, k.dy);
    EXPECT_EQ(DropAt(items, p, k.keys), k.told) << k.what;
    items->Release();
    // The files are read before CloseList, so the records must be on disk by the time Drop returns
    // and not just when the list closes.
    EXPECT_EQ(MenuLabels(main, "Main"), k.main) << k.what;
    EXPECT_EQ(MenuLabels(other, "Other"), k.other) << k.what;
    EXPECT_EQ(MenuLabels(sub, "Sub"), k.sub) << k.what;
    EXPECT_EQ(DragState::Current.Items, nullptr) << k.what << ": the drop ends the drag";
    CloseList();
  }
}

// Source and destination are the same section here, so taking records out shifts the place they go
// to. In the third case E1 and E7 are dropped on the upper half of E4, record 4. Without E1 that
// place is record 3, and the result must be E2, Sub, E1, E7, E4, E5, E6. An insertion that kept
// the old number would land one entry too low.
TEST_F(ListDrop, AMoveWithinItsOwnMenuKeepsEveryOtherEntry) {
  struct Case {
    const char* what;
    std::vector<int> dragged;  // indexes of MAIN's entries
    int entry, dy;             // where they are dropped
    const char* main;
  } cases[] = {
      {"two entries moved down below E5", {1, 2}, 4, -2, "E1|E4|E5|E2|Sub|E6|E7"},
      {"two entries moved up above E2", {5, 6}, 1, 1, "E1|E6|E7|E2|Sub|E4|E5"},
      {"entries from both sides of the place", {0, 6}, 3, 6, "E2|Sub|E1|E7|E4|E5|E6"},
      {"an entry dropped on its own place stays", {3}, 3, 1, "E1|E2|Sub|E4|E5|E6|E7"},
  };
  for (const Case& k : cases) {
    WriteMenus();
    OpenList();
    // The list's own entries, dragged as the list does: copies that know
    // their menu.
    GItem* chain = nullptr;
    GItem* last = nullptr;
    // The order in dragged is the order of the chain, and with it the order expected at the new
    // place.
    for (int i : k.dragged) {
      GItem* copy = CloneItemDetached(list->model->ItemAt(i));
      if (last) {
        // SetNext takes a reference of its own, so the one from cloning is given back at once. The
        // copy stays alive through its predecessor, and just the head is still held by this test.
        last->SetNext(copy);
        copy->Release();
      } else {
        chain = copy;
      }
      last = copy;
    }
    // The 0 hands the chain's reference to the object, so the chain is not released here.
    auto* object = new CItemObject(chain, 0);
    EXPECT_EQ(DropAt(object, list->EntryPoint(k.entry, k.dy), MK_SHIFT), static_cast<DWORD>(DROPEFFECT_MOVE))
        << k.what;
    object->Release();
    EXPECT_EQ(MenuLabels(main, "Main"), k.main) << k.what;
    const std::string records = ReadMenu(main, "Main");
    // Labels alone would not show a lost command, so the submenu's path is looked for as well.
    EXPECT_NE(records.find("Sub=" + sub), std::string::npos) << k.what << ": every record moves whole";
    CloseList();
  }
}

TEST_F(ListDrop, FilesDroppedOnADirectoryEntryAreCopiedOrMoved) {
  OpenList();
  const std::string one = z.File("ONE.TXT"), two = z.File("TWO.TXT");
  const std::string target = c.File("TARGET");
  struct Case {
    const char* what;
    DWORD keys;
    // What the source permits, passed in with every call. In the third case Shift asks for a move
    // but only a copy is allowed, so a copy is made and told, and the sources must stay.
    DWORD allowed;
    DWORD told;
    bool sourcesStay;
  } cases[] = {
      {"from another drive: copied", 0, kAll, DROPEFFECT_COPY, true},
      {"with Shift: moved", MK_SHIFT, kAll, DROPEFFECT_MOVE, false},
      {"with Shift, the source allowing only copies: copied", MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_COPY, true},
  };
  for (const Case& k : cases) {
    // The Shift case moves the sources away, so they are written again for the case after it.
    WriteFileText(one, "one");
    WriteFileText(two, "two");
    // Copies left by the case before hold the same text as the new ones. If they stayed, the
    // content checks below would pass even when the drop did nothing.
    DeleteFileA((target + "\\ONE.TXT").c_str());
    DeleteFileA((target + "\\TWO.TXT").c_str());
    // A new object per case, so its count of reads starts at zero.
    TestDataObject files;
    files.Offer(CF_HDROP, TestDataObject::DropList({one, two}));
    const POINT p = list->EntryPoint(7, 12);
    DWORD effect = k.allowed;
    Target()->DragEnter(&files, k.keys | MK_LBUTTON, POINTL{p.x, p.y}, &effect);
    EXPECT_EQ(DragState::Current.Index, 7) << k.what << ": the directory entry is boxed";
    EXPECT_EQ(DragState::Current.Mode, DropInto) << k.what;
    // Three moves over neighbouring points, none of which may fetch the file list from the source
    // again.
    for (int i = 0; i < 3; ++i) {
      effect = k.allowed;
      Target()->DragOver(k.keys | MK_LBUTTON, POINTL{p.x, p.y + i}, &effect);
    }
    EXPECT_EQ(files.Gets(CF_HDROP), 1) << k.what << ": the files are read once, on entry";
    effect = k.allowed;
    EXPECT_EQ(Target()->Drop(&files, k.keys, POINTL{p.x, p.y}, &effect), S_OK) << k.what;
    EXPECT_EQ(effect, k.told) << k.what;
    EXPECT_EQ(ReadFileText(target + "\\ONE.TXT"), "one") << k.what;
    EXPECT_EQ(ReadFileText(target + "\\TWO.TXT"), "two") << k.what;
    EXPECT_EQ(Exists(one) && Exists(two), k.sourcesStay) << k.what;
  }
}

// Follows the counts step by step: the chain goes from 1 to 2 when set and back to 1 when
// replaced, while the other item goes to 2, to 1 on Reset, to 2 when set again and to 1 on Clear.
// The test's own reference is never used up, so it still has to be released at the end.
TEST_F(ListDrop, TheDragStateHoldsItsOwnReferenceOnEachChain) {
  GItem* chain = Chain({new INIItem, new INIItem});
  EXPECT_EQ(chain->RefCount, 1);
  TestDataObject object;
  DragState& drag = DragState::Current;
  drag.SetObjectItems(&object, chain);
  EXPECT_EQ(chain->RefCount, 2) << "the drag state takes a reference";
  EXPECT_EQ(drag.SourceObject, &object);
  GItem* other = new INIItem;
  // The tag is not zero, so the checks below can tell Reset, which keeps it, from Clear, which
  // sets it to 0.
  drag.SetItems(other, 0xFFF8);
  EXPECT_EQ(chain->RefCount, 1) << "a new chain releases the one before";
  EXPECT_EQ(other->RefCount, 2);
  drag.Reset();
  EXPECT_EQ(other->RefCount, 1) << "a reset releases the items";
  EXPECT_EQ(drag.SourceTag, 0xFFF8) << "and keeps the tag";
  drag.SetObjectItems(&object, other);
  // The data object lives on this test's stack, so the drag state must have forgotten it before
  // the test ends.
  drag.Clear();
  EXPECT_EQ(other->RefCount, 1) << "a clear releases them too";
  EXPECT_EQ(drag.SourceObject, nullptr);
  EXPECT_EQ(drag.SourceTag, 0);
  other->Release();
  DropChain(chain);
}

TEST_F(ListDrop, ADragThatLeavesAndComesBackTouchesNoFreedItem) {
  OpenList();
  // A drag started in a list: the list's copies are held by the drag state
  // and by the drop source, the data object carries copies of its own.
  GItem* menu = new SubINIItem("Other", other.c_str());
  menu->Expand();
  GItem* dragged = CloneItemChainDetached(menu->FirstChild);
  ReleaseItemChain(menu->FirstChild);
  menu->SetFirstChild(nullptr);
  menu->Release();
  // Three parties now depend on the chain: the drag state by its reference, the drop source by its
  // own, and the data object through copies. That is why the starter can let go below.
  DragState::Current.SetItems(dragged, 0);
  auto* object = new CItemObject(dragged, 1);
  auto* source = new CDropSource(object, dragged, list->model);
  DropChain(dragged);  // the starter's own reference

  const POINT p = list->EntryPoint(4, -2);
  // Two rounds are needed. The first leave makes the drag state release its items; if it released
  // one reference too many, the source's items would be gone and the second round would run on
  // freed memory.
  for (int round = 0; round < 2; ++round) {
    DWORD effect = kAll;
    Target()->DragEnter(object, MK_LBUTTON, POINTL{p.x, p.y}, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK)) << "round " << round;
    Target()->DragLeave();
    // Reading the labels walks the whole chain, so damage to any of the three items would show,
    // not just to the first.
    EXPECT_EQ(Labels(source->DraggedItems), "O1|O2|O3") << "the source's items are whole after a leave";
  }
  // After two leaves the same object must still be good for a real drop, with all three items
  // stored below E5.
  EXPECT_EQ(DropAt(object, p, 0), static_cast<DWORD>(DROPEFFECT_LINK));
  EXPECT_EQ(MenuLabels(main, "Main"), "E1|E2|Sub|E4|E5|O1|O2|O3|E6|E7");
  source->Release();
  object->Release();
}

TEST_F(ListDrop, TheDropSourceEndsTheDragAndShowsItsCursors) {
  OpenList();
  struct Continue {
    const char* what;
    // The first row still has the left button down, so the cancel can come from Escape alone. The
    // last row has modifier keys but no button, which shows that they do not keep a drag going.
    BOOL escape;
    DWORD keys;
    HRESULT expected;
  } continues[] = {
      {"Escape cancels", TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
      {"the left button held goes on", FALSE, MK_LBUTTON, S_OK},
      {"the right button held goes on", FALSE, MK_RBUTTON | MK_SHIFT, S_OK},
      {"both buttons up drop", FALSE, MK_SHIFT | MK_CONTROL, DRAGDROP_S_DROP},
  };
  // One item with an icon of its own (this program's file), several items,
  // and one without any icon (OLE's own cursors then).
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  GItem* withIcon = new INIItem;
  // Pointing the command at the running program gives a file that surely exists for its icon to be
  // taken from.
  withIcon->Cmd = self;
  GItem* several = Chain({new INIItem, new INIItem});
  GItem* without = new RuleItem(ItemTypeInternalMNUExecItem, "MNU_CONFIG");
  struct Feedback {
    const char* what;
    GItem* items;
    DWORD effect;
    HRESULT expected;
  } feedbacks[] = {
      {"an item's icon with the copy overlay", withIcon, DROPEFFECT_COPY, S_OK},
      {"an item's icon with the none overlay", withIcon, DROPEFFECT_NONE, S_OK},
      {"the picture of several items with the link overlay", several, DROPEFFECT_LINK, S_OK},
      {"an effect with the scroll bit has no cursor", withIcon, DROPEFFECT_MOVE | DROPEFFECT_SCROLL,
       DRAGDROP_S_USEDEFAULTCURSORS},
      {"no icon: the system's cursors, which Wine's OLE lacks", without, DROPEFFECT_COPY,
       DRAGDROP_S_USEDEFAULTCURSORS},
  };
  // Each row gets a new source, so its cursors are made for that row's items. The object is given
  // 1, so the items stay the test's own and are released after the loop.
  for (const Feedback& f : feedbacks) {
    auto* object = new CItemObject(f.items, 1);
    auto* source = new CDropSource(object, f.items, list->model);
    for (const Continue& c : continues)
      EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.expected) << c.what;
    // Clears the cursor left by the row before; otherwise the later GetCursor check could match
    // without GiveFeedback having set anything.
    SetCursor(nullptr);
    EXPECT_EQ(source->GiveFeedback(f.effect), f.expected) << f.what;
    // The rows that expect S_OK use just copy, link and none, so these three cursors cover them.
    // The other rows expect the system's cursors and have no handle to compare.
    if (f.expected == S_OK) {
      // The cursor made for that effect, and a different one per effect.
      const DragCursor& made = f.effect == DROPEFFECT_COPY   ? source->CopyCursor
                               : f.effect == DROPEFFECT_LINK ? source->LinkCursor
                                                             : source->NoneCursor;
      ASSERT_NE(made.Handle, nullptr) << f.what;
      EXPECT_EQ(GetCursor(), made.Handle) << f.what;
      EXPECT_NE(source->CopyCursor.Handle, source->NoneCursor.Handle) << f.what;
      EXPECT_NE(source->CopyCursor.Handle, source->LinkCursor.Handle) << f.what;
    }
    source->Release();
    object->Release();
  }
  DropChain(withIcon);
  DropChain(several);
  DropChain(without);
}

namespace {
// Kept outside the tests because the observer is a plain function and cannot carry state. Tests
// empty it before they use it.
std::vector<std::string> g_started;
// Writes one line per start, the entry's label, a colon and the dropped labels, such as
// "Tool:ONE.TXT|TWO.TXT". Two starts with one file each would give two lines, which is how a test
// tells them apart.
void RecordStart(GItem* item, GItem* dropped) {
  g_started.push_back(std::string(item->Label.c_str()) + ":" + Labels(dropped));
}
}  // namespace

TEST_F(ListDrop, FilesDroppedOnAProgramStartItOnceWithThem) {
  // A program entry whose command is a program on disk (the helper, which
  // ends at once on arguments it does not know).
  const std::string tool = testsupport::BinDir() + "\\dragdrop_helper.exe";
  // Written before OpenList, which reads the records from the file; afterwards Tool is entry 0.
  WriteMenu(main, "Main", {{0, "Tool", tool}, {0, "E2", "p2.exe"}});
  OpenList();
  WriteFileText(z.File("ONE.TXT"), "one");
  WriteFileText(z.File("TWO.TXT"), "two");
  TestDataObject files;
  files.Offer(CF_HDROP, TestDataObject::DropList({z.File("ONE.TXT"), z.File("TWO.TXT")}));
  g_started.clear();
  // While an observer is set, a start is reported to it and no program runs, so the drop must
  // answer DROPEFFECT_NONE. With the observer gone, the same drop starts the helper and answers
  // DROPEFFECT_COPY.
  SetItemExecutionObserver(RecordStart);
  EXPECT_EQ(DropAt(&files, list->EntryPoint(0, 12), 0), static_cast<DWORD>(DROPEFFECT_NONE))
      << "a start that started nothing is not reported as done";
  SetItemExecutionObserver(nullptr);
  EXPECT_EQ(g_started, std::vector<std::string>{"Tool:ONE.TXT|TWO.TXT"}) << "one start with both files";
  EXPECT_EQ(DropAt(&files, list->EntryPoint(0, 12), 0), static_cast<DWORD>(DROPEFFECT_COPY))
      << "a real start: the program's own acceptance is told as a copy";
  EXPECT_EQ(ReadMenu(main, "Main"), "Tool=" + tool + "|E2=p2.exe") << "nothing is stored";
  EXPECT_TRUE(Exists(z.File("ONE.TXT")) && Exists(z.File("TWO.TXT")));
}

TEST_F(ListDrop, ANameMapStandsAsOneEmptyFileEntry) {
  OpenList();
  TestDataObject map;
  // The length is given because the text holds zero bytes: 7 characters and two zeros make 9.
  // Without it the string would end at the first zero and lose the terminators.
  map.Offer(ItemFormats().FileNameMap, std::string("ONE.TXT\0\0", 9));
  const POINT p = list->EntryPoint(0, 12);
  DWORD effect = kAll;
  Target()->DragEnter(&map, MK_LBUTTON, POINTL{p.x, p.y}, &effect);
  // Stops the test here on null, since the next lines read through the pointer.
  ASSERT_NE(DragState::Current.Items, nullptr);
  // The map yields one item with an empty command, so there is something to drag over the list but
  // no path that could be stored or started.
  EXPECT_EQ(DragState::Current.Items->TypeCode, ItemTypeDirItem);
  EXPECT_EQ(DragState::Current.Items->Next, nullptr);
  EXPECT_STREQ(DragState::Current.Items->Cmd.c_str(), "");
  effect = kAll;
  Target()->DragOver(MK_LBUTTON, POINTL{p.x, p.y + 1}, &effect);
  EXPECT_EQ(map.Gets(ItemFormats().FileNameMap), 1) << "read once, on entry";
  Target()->DragLeave();
}

namespace {

// Reads the raw file, so that changes in spacing or line ends count as well, not just changes in
// records. It shares reading and writing, so a handle still open elsewhere does not get in the
// way, and a file that cannot be opened gives a text of its own instead of looking empty.
std::string FileBytes(const std::string& file) {
  std::string bytes;
  HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
  CloseHandle(h);
  return bytes;
}

std::vector<std::string> g_boxTexts;
// Takes the place of the message box, so the test does not wait for a click. It keeps the text for
// the checks and answers as if OK was pressed.
int SeeBox(HWND, const char* text, const char*, UINT) {
  g_boxTexts.push_back(text ? text : "");
  return IDOK;
}

}  // namespace

TEST_F(ListDrop, AMenuFileThatCannotTakeOrGiveRecordsStaysAsItWas) {
  // A move out of a file that cannot be written stores the items and is
  // told as the copy it was; a drop into such a file stores nothing and
  // says which file refused; a name map names nothing to store.
  struct Case {
    const char* what;
    bool mainReadOnly, otherReadOnly, nameMap;
    DWORD told;
    const char* main;  // the labels MAIN ends with; null: MAIN byte for byte as it was
    const char* box;   // a part of the one box shown; null: none
  } cases[] = {
      {"a move out of a read-only file is a copy", false, true, false, DROPEFFECT_COPY,
       "E1|E2|Sub|E4|E5|O1|O2|O3|E6|E7", nullptr},
      {"a drop into a read-only file", true, false, false, DROPEFFECT_NONE, nullptr, "MAIN.MNU"},
      {"a name map", false, false, true, DROPEFFECT_NONE, nullptr, nullptr},
  };
  SetMessageBoxAnswerer(SeeBox);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    WriteMenus();
    OpenList();
    // Taken after WriteMenus and before the drop, as the state that a refused drop must leave
    // behind.
    const std::string mainBefore = FileBytes(main), otherBefore = FileBytes(other);
    // Set after the list has been opened, so the refusal comes when the drop tries to write.
    if (k.mainReadOnly) SetFileAttributesA(main.c_str(), FILE_ATTRIBUTE_READONLY);
    if (k.otherReadOnly) SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_READONLY);
    g_boxTexts.clear();
    if (k.nameMap) {
      TestDataObject map;
      map.Offer(ItemFormats().FileNameMap, std::string("ONE.TXT\0\0", 9));
      // Tried between two entries and on the empty part, because these are two different places to
      // store into and both must refuse.
      EXPECT_EQ(DropAt(&map, list->EntryPoint(4, -2), 0), k.told);
      EXPECT_EQ(DropAt(&map, list->EmptyPoint(), 0), k.told) << "nor into the list's own menu";
    } else {
      IDataObject* items = OtherItems();
      // Shift asks for a move in both rows. With OTHER read-only the records are stored in MAIN
      // but cannot leave OTHER, so a copy is told. With MAIN read-only nothing is stored, and
      // OTHER must not lose its records either.
      EXPECT_EQ(DropAt(items, list->EntryPoint(4, -2), MK_SHIFT), k.told);
      items->Release();
    }
    // Made writable again before the next case, whose WriteMenus could not replace a read-only
    // file.
    SetFileAttributesA(main.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (k.main) EXPECT_EQ(MenuLabels(main, "Main"), k.main);
    else EXPECT_EQ(FileBytes(main), mainBefore) << "byte for byte";
    EXPECT_EQ(FileBytes(other), otherBefore) << "the dragged records stay, byte for byte";
    if (k.box) {
      EXPECT_EQ(g_boxTexts.size(), 1u);
      if (!g_boxTexts.empty()) {
        EXPECT_NE(g_boxTexts[0].find(k.box), std::string::npos) << g_boxTexts[0];
      }
    } else {
      // The text after the check is evaluated only when the check fails, so the first element is
      // not read from an empty vector.
      EXPECT_TRUE(g_boxTexts.empty()) << g_boxTexts[0];
    }
    CloseList();
  }
  SetMessageBoxAnswerer(nullptr);
}

TEST_F(ListDrop, FilesDroppedOnTheRecycleBinEntryLeaveTheirFolder) {
  // Built by hand instead of through OpenList, to put the Recycle Bin at index 7 where the
  // directory entry would be.
  GItem* root = new SubINIItem("Main", main.c_str());
  root->Expand();
  AppendMenuItem(root, GItem::LastChild(root), CreateShellFolderItem("Bin", CSIDL_BITBUCKET));
  list.reset(new TestList(root, 300, 100));
  root->Release();
  const std::string doomed = c.File("BIN.TXT");
  WriteFileText(doomed, "gone");
  TestDataObject files;
  files.Offer(CF_HDROP, TestDataObject::DropList({doomed}));
  const POINT p = list->EntryPoint(7, 12);
  DWORD effect = kAll;
  Target()->DragEnter(&files, MK_LBUTTON, POINTL{p.x, p.y}, &effect);
  EXPECT_EQ(DragState::Current.Index, 7) << "the Recycle Bin entry is boxed";
  // No key is held and a move is still announced: the bin takes files away instead of copying
  // them.
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
  effect = kAll;
  EXPECT_EQ(Target()->Drop(&files, 0, POINTL{p.x, p.y}, &effect), S_OK);
  EXPECT_FALSE(Exists(doomed)) << "the file left its folder";
}

TEST_F(ListDrop, ADragLetGoOverItselfChangesNothing) {
  // MAIN: a program on disk, an entry, the submenu Sub, then the directory
  // TARGET, which holds A.TXT, and its subdirectory INNER.
  const std::string tool = testsupport::BinDir() + "\\dragdrop_helper.exe";
  // With the two directories appended below, the indexes are Tool 0, E2 1, Sub 2, TARGET 3 and
  // INNER 4, which the table uses for entry and onto.
  WriteMenu(main, "Main", {{0, "Tool", tool}, {0, "E2", "p2.exe"}, {1, "Sub", sub}});
  const std::string target = c.File("TARGET"), inner = c.File("TARGET\\INNER"), a = c.File("TARGET\\A.TXT");
  CreateDirectoryA(inner.c_str(), nullptr);
  WriteFileText(a, "a");
  GItem* root = new SubINIItem("Main", main.c_str());
  root->Expand();
  AppendMenuItem(root, GItem::LastChild(root), NewSubDirItem(target.c_str()));
  AppendMenuItem(root, GItem::LastChild(root), NewSubDirItem(inner.c_str()));
  list.reset(new TestList(root, 300, 100));
  root->Release();
  // Taken once and compared after every case. The files are not rewritten in between, since no
  // case may change them.
  const std::string mainBytes = ReadFileText(main), subBytes = ReadFileText(sub);

  enum class Dragged { Entry, Files, ListMenu };
  struct Case {
    const char* what;
    // Selects which of the next two members counts: entry for Entry, files for Files, and neither
    // for ListMenu, which drags a new item for MAIN itself.
    Dragged dragged;
    int entry;                       // Entry: the list's entry dragged
    std::vector<std::string> files;  // Files: the paths dragged
    int onto;                        // the entry let go over (its middle); -1 the empty part
    DWORD keys;
  } cases[] = {
      {"the program entry onto itself: not started with itself", Dragged::Entry, 0, {}, 0, 0},
      {"the program's file onto its entry", Dragged::Files, 0, {tool}, 0, 0},
      {"the submenu onto itself: no record of itself", Dragged::Entry, 2, {}, 2, 0},
      {"the submenu onto itself with Shift: kept in its menu", Dragged::Entry, 2, {}, 2, MK_SHIFT},
      {"the list's menu into its own submenu", Dragged::ListMenu, 0, {}, 2, 0},
      {"the list's menu onto its own empty part", Dragged::ListMenu, 0, {}, -1, MK_SHIFT},
      {"the directory onto its own entry", Dragged::Files, 0, {target}, 3, 0},
      {"the directory onto its own entry with Ctrl", Dragged::Files, 0, {target}, 3, MK_CONTROL},
      {"the directory into its own subdirectory", Dragged::Files, 0, {target}, 4, MK_SHIFT},
      {"a file back into its directory with Ctrl", Dragged::Files, 0, {a}, 3, MK_CONTROL},
      {"a file back into its directory", Dragged::Files, 0, {a}, 3, 0},
  };
  for (const Case& k : cases) {
    IDataObject* object = nullptr;
    TestDataObject files;
    if (k.dragged == Dragged::Files) {
      files.Offer(CF_HDROP, TestDataObject::DropList(k.files));
      object = &files;
    } else {
      // Either a detached copy of the list's entry or a new item naming the same menu file.
      // Neither is the object the list holds, so the target cannot recognise it by its pointer.
      GItem* copy = k.dragged == Dragged::Entry ? CloneItemDetached(list->model->ItemAt(k.entry))
                                                : new SubINIItem("Main", main.c_str());
      object = new CItemObject(copy, 0);
    }
    const POINT p = k.onto < 0 ? list->EmptyPoint() : list->EntryPoint(k.onto, 12);
    g_started.clear();
    // Catches a start of Tool, which the first two cases would cause if an entry accepted its own
    // file.
    SetItemExecutionObserver(RecordStart);
    EXPECT_EQ(DropAt(object, p, k.keys), static_cast<DWORD>(DROPEFFECT_NONE)) << k.what;
    SetItemExecutionObserver(nullptr);
    // The file object lives on the stack and is not released; the item object was made with new
    // and is.
    if (object != &files) object->Release();
    EXPECT_TRUE(g_started.empty()) << k.what << ": nothing started";
    EXPECT_EQ(ReadFileText(main), mainBytes) << k.what << ": the menu file is as it was";
    EXPECT_EQ(ReadFileText(sub), subBytes) << k.what;
    EXPECT_EQ(ReadFileText(a), "a") << k.what << ": the file is where it was";
    EXPECT_TRUE(Exists(inner)) << k.what;
    // These two paths would appear if TARGET were copied or moved into INNER or into itself.
    EXPECT_FALSE(Exists(c.File("TARGET\\INNER\\TARGET")) || Exists(c.File("TARGET\\TARGET"))) << k.what;
  }
  // A list of Sub alone does not know that Main holds it: Main dropped
  // there would still be stored inside itself.
  CloseList();
  GItem* subRoot = new SubINIItem("Sub", sub.c_str());
  subRoot->Expand();
  list.reset(new TestList(subRoot, 300, 100));
  subRoot->Release();
  // What the list shows is Sub, and Sub's file says nothing of Main. That the two would form a
  // circle can be learned only from the record in MAIN.MNU that leads to Sub.
  IDataObject* menu = new CItemObject(new SubINIItem("Main", main.c_str()), 0);
  EXPECT_EQ(DropAt(menu, list->EmptyPoint(), 0), static_cast<DWORD>(DROPEFFECT_NONE)) << "a menu into its own submenu";
  menu->Release();
  EXPECT_EQ(ReadFileText(sub), subBytes) << "Sub holds no record of Main";
  EXPECT_EQ(ReadFileText(main), mainBytes);
}

TEST_F(ListDrop, FilesDroppedThroughTheWindowAfterALinkOnlyDragAreCopied) {
  OpenList();
  const std::string one = z.File("ONE.TXT"), target = c.File("TARGET");
  const POINT p = list->EntryPoint(7, 12);
  // An OLE drag whose source allows links only passes over the list and
  // leaves it.
  TestDataObject linkOnly;
  linkOnly.Offer(CF_HDROP, TestDataObject::DropList({z.File("TWO.TXT")}));
  // The source allows a link and nothing else, while a directory entry takes files as a copy, so
  // no effect is left. The later drop must not inherit this limit.
  DWORD effect = DROPEFFECT_LINK;
  Target()->DragEnter(&linkOnly, MK_LBUTTON, POINTL{p.x, p.y}, &effect);
  effect = DROPEFFECT_LINK;
  Target()->DragOver(MK_LBUTTON, POINTL{p.x, p.y + 1}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE)) << "a copy is not what that source allows";
  Target()->DragLeave();
  // Then files arrive as the window library gets them: the drop query
  // holds the dropped files, and the drop carries them out.
  const std::string list1 = TestDataObject::DropList({one});
  // A movable block has to be locked to get at its bytes and is unlocked again before it is read
  // as a drop handle.
  HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE, list1.size());
  std::memcpy(GlobalLock(drop), list1.data(), list1.size());
  GlobalUnlock(drop);
  GItem* items = ItemsFromDrop(static_cast<HDROP>(drop), nullptr, 1);
  ASSERT_NE(items, nullptr);
  DragState& drag = DragState::Current;
  drag.SetItems(items, 0x1234);
  // The drag state took a reference of its own, so this one can go at once.
  items->Release();
  GItem* at = nullptr;
  // This has to come before DropOnTarget, which is given no point: where the drop goes is taken
  // from what the hit test left in the drag state.
  EXPECT_EQ(list->model->DragOverHitTest(drag.Items, 0, p, &at), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(list->model->DropOnTarget(&drag, 0, DROPEFFECT_COPY), static_cast<DWORD>(DROPEFFECT_COPY));
  drag.Reset();
  // The text is the one SetUp wrote, the file's own name.
  EXPECT_EQ(ReadFileText(target + "\\ONE.TXT"), "ONE.TXT") << "the file was copied";
  EXPECT_TRUE(Exists(one));
}

namespace {
// The count is kept beside the text because the test must see no box during the drag and exactly
// one at the drop.
int g_boxes = 0;
std::string g_boxText;
int CountBox(HWND, const char* text, const char*, UINT) {
  ++g_boxes;
  g_boxText = text ? text : "";
  return IDOK;
}
}  // namespace

TEST_F(ListDrop, APathTooLongForTheProgramIsToldWhenLetGo) {
  OpenList();
  // Its first 259 characters name a file that exists.
  std::string fits = z.path + "\\";
  // Fills the name up with L until the whole path has 259 characters, the most that fit in
  // MAX_PATH with the ending zero. If the folder and its backslash take 20 characters, 239 are
  // added.
  fits += std::string(259 - fits.size(), 'L');
  WriteFileText(fits, "fits");
  // One character more. A path cut off at 259 would name the file written above, so cutting it
  // short would not fail but quietly take the wrong file.
  const std::string tooLong = fits + "X";
  TestDataObject files;
  // A good file comes first, to show that one path too long refuses the whole drop and not just
  // itself.
  files.Offer(CF_HDROP, TestDataObject::DropList({z.File("ONE.TXT"), tooLong}));
  const POINT p = list->EntryPoint(7, 12);
  g_boxes = 0;
  SetMessageBoxAnswerer(CountBox);
  DWORD effect = kAll;
  Target()->DragEnter(&files, MK_LBUTTON, POINTL{p.x, p.y}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE)) << "nothing can be dropped";
  effect = kAll;
  Target()->DragOver(MK_LBUTTON, POINTL{p.x, p.y + 1}, &effect);
  EXPECT_EQ(g_boxes, 0) << "the drag says nothing while it moves";
  effect = kAll;
  // Drop itself must fail, not merely answer with no effect, and it is the call that shows the
  // box.
  EXPECT_EQ(Target()->Drop(&files, 0, POINTL{p.x, p.y}, &effect), E_FAIL);
  SetMessageBoxAnswerer(nullptr);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(g_boxes, 1) << "the drop tells why";
  EXPECT_NE(g_boxText.find(tooLong), std::string::npos) << "naming the whole path";
  EXPECT_FALSE(Exists(c.File("TARGET\\ONE.TXT")));
  // The part from the last backslash on is the long name, so this looks for the shortened path's
  // file in TARGET.
  EXPECT_FALSE(Exists(c.File("TARGET") + fits.substr(fits.rfind('\\'))));
  EXPECT_EQ(ReadFileText(fits), "fits");
}
