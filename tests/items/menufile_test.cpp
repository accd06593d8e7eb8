// Menu-file submenus: building a menu from its section, inline expansion,
// Shift, the section lock, and editing records (delete, insert, replace,
// move) so that every key of the later records shifts with them.
#include "ItemTestSupport.h"
#include <functional>
#include <new>
#include "base/MsgBox.h"
#include "items/INIItem.h"
#include "items/ProfileStore.h"
#include "items/ItemRecord.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"

using namespace itemtest;

namespace {

// Fixture for tests that work on one menu file in the fixture's configuration directory. Its
// helpers write numbered records and read them back as plain strings, so a test can compare a
// whole record before and after it has moved.
class MenuFile : public ItemFixture {
protected:
  // The full path of the file. Tests also name it as plain "MAIN.MNU" and still read the results
  // through this path, so both spellings must lead to the same file.
  std::string file = cfg.File("MAIN.MNU");

  // Five records of section Main, each with every key that moves.
  void WriteFiveRecords() {
    // Each value carries the number of its own record: record 3 gets Cmd r3.exe, WorkDir C:\r3 and
    // WinPos iNormX=3;. A value later found under another number therefore shows which record it
    // came from.
    for (int i = 1; i <= 5; ++i) {
      std::string n = std::to_string(i);
      std::string s = "r" + n;
      // The c_str() pointers belong to temporaries that live until this whole statement ends.
      // Moving the list into a variable of its own would leave them dangling before WriteLines
      // reads them.
      WriteLines(file, {{"Main", (n + "Type").c_str(), "0"},
                        {"Main", (n + "Label").c_str(), s.c_str()},
                        {"Main", (n + "Cmd").c_str(), (s + ".exe").c_str()},
                        {"Main", (n + "Params").c_str(), ("-" + s).c_str()},
                        {"Main", (n + "WorkDir").c_str(), ("C:\\" + s).c_str()},
                        {"Main", (n + "WinPos").c_str(), ("iNormX=" + n + ";").c_str()},
                        {"Main", (n + "IconUp").c_str(), (s + ".ico," + n).c_str()}});
    }
  }
  // "label:cmd:params:workdir" of record N, or "-" when it has no Type.
  std::string Record(int N) {
    std::string n = std::to_string(N);
    std::string type = ReadKey(file, "Main", n + "Type");
    // Only Type decides whether the record exists. Other keys left behind under this number are
    // not noticed here and need a ReadKey of their own.
    if (type == "<none>") return "-";
    return ReadKey(file, "Main", n + "Label") + ":" + ReadKey(file, "Main", n + "Cmd") + ":" +
           ReadKey(file, "Main", n + "Params") + ":" + ReadKey(file, "Main", n + "WorkDir") + ":" +
           ReadKey(file, "Main", n + "WinPos") + ":" + ReadKey(file, "Main", n + "IconUp");
  }
  std::string RecordLabels(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += ReadKey(file, "Main", std::to_string(i) + "Label") + " ";
    return s;
  }
};

TEST_F(MenuFile, ASectionBecomesEntriesUpToTheFirstGap) {
  // Number 3 is left out on purpose: record 4 is complete enough to be shown, so only the rule of
  // stopping at the gap keeps "Four" out of the menu.
  WriteLines(file, {{"Main", "1Type", "0"}, {"Main", "1Label", "One"}, {"Main", "1Cmd", "one.exe"},
                    {"Main", "2Type", "9"}, {"Main", "2Label", "Two"}, {"Main", "2Cmd", "two.mnu"},
                    {"Main", "4Type", "0"}, {"Main", "4Label", "Four"}});
  SubINIItem* menu = new SubINIItem("Main", "MAIN.MNU");
  menu->Expand();
  EXPECT_EQ(Labels(menu->FirstChild), "One|Two");
  // This has to be an ASSERT, because the lines below follow FirstChild and Next without checking
  // for null.
  ASSERT_EQ(CountChainItems(menu->FirstChild), 2);
  GItem* one = menu->FirstChild;
  GItem* two = one->Next;
  EXPECT_EQ(one->TypeCode, ItemTypeINIItem);
  EXPECT_EQ(two->TypeCode, ItemTypeSubINIItem);
  EXPECT_EQ(one->RecordIndex, 1);
  EXPECT_EQ(two->RecordIndex, 2);
  EXPECT_TRUE(one->FromMenuFile);
  EXPECT_EQ(one->Container, menu);
  EXPECT_EQ(one->Level, 1);
  ASSERT_NE(two->SubItemFlags, nullptr);
  // Were the section read again, the two records would be appended a second time and the count
  // would be 4.
  menu->Expand();
  EXPECT_EQ(CountChainItems(menu->FirstChild), 2) << "a built menu is not built twice";
  menu->ReleaseTree();
}

TEST_F(MenuFile, AMissingOrEmptySectionGivesOnePlaceholder) {
  WriteLines(file, {{"Empty", "bLocked", "0"}});
  // "Empty" is in the file but has only a section key and no record, while "Missing" is not there
  // at all. Both must end with the same single placeholder.
  for (const char* section : {"Empty", "Missing"}) {
    SubINIItem* menu = new SubINIItem(section, file.c_str());
    menu->Expand();
    ASSERT_EQ(CountChainItems(menu->FirstChild), 1) << section;
    EXPECT_EQ(menu->FirstChild->TypeCode, ItemTypeEmptyItem);
    EXPECT_EQ(IsEmptyPlaceholder(menu->FirstChild), 1);
    menu->ReleaseTree();
  }
}

TEST_F(MenuFile, ShiftKeepsOnlyTheSubmenus) {
  WriteLines(file, {{"Main", "1Type", "0"}, {"Main", "1Label", "Prog"},
                    {"Main", "2Type", "1"}, {"Main", "2Label", "Sub"}, {"Main", "2Cmd", "x.mnu"},
                    {"Main", "3Type", "0"}, {"Main", "3Label", "Prog2"},
                    {"Main", "4Type", "1"}, {"Main", "4Label", "Sub2"}, {"Main", "4Cmd", "x.mnu"}});
  // The builder looks at the real keyboard state, so the key is pressed through the system's input
  // queue. That state is shared by the whole desktop, hence the care below about when it is
  // released.
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = VK_SHIFT;
  ASSERT_EQ(SendInput(1, &in, sizeof in), 1u);
  // SendInput only queues the key press, so the state may lag behind. The loop waits up to 50
  // times 10 ms; a negative value means the high bit is set, that is, the key is down.
  for (int i = 0; i < 50 && GetAsyncKeyState(VK_SHIFT) >= 0; ++i) Sleep(10);
  ASSERT_LT(GetAsyncKeyState(VK_SHIFT), 0) << "Shift could not be pressed";
  SubINIItem* menu = new SubINIItem("Main", file.c_str());
  // The menu must be built while Shift is down. The key is released straight afterwards and before
  // the checks, so that a failing check does not leave it pressed.
  menu->Expand();
  in.ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof in);
  EXPECT_EQ(Labels(menu->FirstChild), "Sub|Sub2");
  // The entry is first in the chain but keeps its number in the file, 2. Numbering the filtered
  // entries afresh would point later edits at the wrong record.
  EXPECT_EQ(menu->FirstChild->RecordIndex, 2);
  menu->ReleaseTree();
  // Waits for the release to take effect, since a test that follows at once could otherwise still
  // build its menu as if Shift were held.
  for (int i = 0; i < 50 && GetAsyncKeyState(VK_SHIFT) < 0; ++i) Sleep(10);
}

TEST_F(MenuFile, InlineSubmenusAreShownBetweenDividersAndNotCached) {
  std::string games = cfg.File("games.mnu");
  WriteLines(file, {{"Main", "1Type", "0"}, {"Main", "1Label", "Before"},
                    {"Main", "2Type", "1"}, {"Main", "2Label", "Games"}, {"Main", "2Cmd", "games.mnu"},
                    {"Main", "2SubItemFlags", "bExpInline=1;"},
                    {"Main", "3Type", "0"}, {"Main", "3Label", "After"}});
  // The submenu's Label names the section and its Cmd the file. "More" asks for inline expansion
  // as well and has an entry "Deep", so expanding a second level would show "Deep" among the
  // labels.
  WriteLines(games, {{"Games", "1Type", "0"}, {"Games", "1Label", "Chess"},
                     {"Games", "2Type", "1"}, {"Games", "2Label", "More"}, {"Games", "2Cmd", "games.mnu"},
                     {"Games", "2SubItemFlags", "bExpInline=1;"},
                     {"Games", "3Type", "0"}, {"Games", "3Label", "Go"},
                     {"More", "1Type", "0"}, {"More", "1Label", "Deep"}});
  SubINIItem* menu = new SubINIItem("Main", "MAIN.MNU");
  menu->Expand();
  // The expanded submenu brings a divider on either side and its own head entry. Its three entries
  // follow the head directly, in the same chain as "Before" and "After".
  EXPECT_EQ(Labels(menu->FirstChild), "Before|-|Games|Chess|More|Go|-|After");
  GItem* head = menu->FirstChild->Next->Next;
  EXPECT_TRUE(head->IsHeadEntry);
  EXPECT_EQ(head->FirstChild, nullptr);
  EXPECT_EQ(menu->FirstChild->Next->TypeCode, ItemTypeHDivItem);
  // RecordIndex counts within the section an entry was read from, not within the chain it is shown
  // in: Chess is the fourth entry of the chain but record 1 of Games.
  int position = 1;
  for (GItem* c = head->Next; c && c->TypeCode != ItemTypeHDivItem; c = c->Next, ++position) {
    EXPECT_TRUE(c->InlineChild) << c->Label.c_str();
    // Origin and Container part here. The entry is displayed in the outer menu, yet its record
    // belongs to the section of the head entry.
    EXPECT_EQ(c->Origin, head) << c->Label.c_str();
    EXPECT_EQ(c->Container, menu) << c->Label.c_str();
    EXPECT_EQ(c->RecordIndex, position) << c->Label.c_str();
  }
  GItem* more = head->Next->Next;
  EXPECT_FALSE(more->IsHeadEntry) << "no inline expansion inside an inline expansion";
  EXPECT_EQ(more->FirstChild, nullptr);
  EXPECT_EQ(HasInlineSubmenu(menu), 1);
  EXPECT_EQ(MenuCache.Find(menu), nullptr) << "a menu with an inline submenu is not cached";
  DropMenu(menu);
}

TEST_F(MenuFile, TheDesktopListIsInlineOnlyOnSmallGrids) {
  WriteLines(file, {{"Main", "1Type", "1"}, {"Main", "1Label", "Desktops"}, {"Main", "1Cmd", "MNU_VDS"},
                    {"Main", "1SubItemFlags", "bExpInline=1;"}});
  // The desktop list itself is still to come (its submenu holds one entry
  // that says so): what is checked is the builder's rule on bExpInline.
  struct Case {
    // The first grid has 2 x 3 = 6 desktops and keeps the list inline, the second has 3 x 3 = 9
    // and does not. The exact limit lies somewhere between and is not pinned down by this test.
    int rows, cols;
    bool inlineKept;
  } cases[] = {{2, 3, true}, {3, 3, false}};
  for (const Case& c : cases) {
    Config.Rows = c.rows;
    Config.Cols = c.cols;
    SubINIItem* menu = new SubINIItem("Main", file.c_str());
    menu->Expand();
    // Without inline expansion the single record gives exactly one entry. Dividers, head and
    // contents push the count above one, so the count alone tells the two forms apart.
    bool shownInline = CountChainItems(menu->FirstChild) > 1;
    EXPECT_EQ(shownInline, c.inlineKept) << c.rows << "x" << c.cols;
    DropMenu(menu);
  }
}

TEST_F(MenuFile, TheSectionLockOverridesZeroAndInherited) {
  WriteLines(file, {{"Main", "bLocked", "1"}, {"Main", "1Type", "0"}, {"Main", "1Label", "x"},
                    {"Open", "1Type", "0"}, {"Open", "1Label", "y"}});
  // The section's bLocked=1 replaces both -1 and 0, but -2 stays as it is. "Open" has no bLocked
  // key, and there -1 turns into 0.
  struct Case {
    const char* section;
    int before, after;
  } cases[] = {{"Main", -1, 1}, {"Main", 0, 1}, {"Main", -2, -2}, {"Open", -1, 0}};
  for (const Case& c : cases) {
    SubINIItem* menu = new SubINIItem(c.section, file.c_str());
    // The value has to be set before Expand, because building the menu is what settles the lock
    // from the section.
    menu->SubItemFlags->bLocked = c.before;
    menu->Expand();
    EXPECT_EQ(menu->SubItemFlags->bLocked, c.after) << c.section << " " << c.before;
    menu->ReleaseTree();
  }
}

TEST_F(MenuFile, DeletingARecordMovesEveryKeyOfTheLaterOnes) {
  WriteFiveRecords();
  // Taken before the deletion, which writes the later records over the earlier numbers. Afterwards
  // these strings could no longer be read from their old places.
  std::string r3 = Record(3), r4 = Record(4), r5 = Record(5);
  EXPECT_EQ(DeleteItemRecord("Main", 2, file.c_str()), 1);
  EXPECT_EQ(Record(2), r3);
  EXPECT_EQ(Record(3), r4);
  EXPECT_EQ(Record(4), r5);
  EXPECT_EQ(Record(5), "-");
  // Record(5) gives "-" as soon as Type is gone, so another key is read directly to show that the
  // old last record was cleared as well.
  EXPECT_EQ(ReadKey(file, "Main", "5WorkDir"), "<none>");
  // Records are numbered from 1, so 0 names none and the deletion is refused.
  EXPECT_EQ(DeleteItemRecord("Main", 0, file.c_str()), 0);
}

TEST_F(MenuFile, InsertingBeforeTheFirstRecordShiftsThemAll) {
  WriteFiveRecords();
  // Deleting from the end means that no record has to move, which leaves records 1 to 3 exactly as
  // they were written.
  DeleteItemRecord("Main", 5, file.c_str());
  DeleteItemRecord("Main", 4, file.c_str());
  std::string r1 = Record(1), r2 = Record(2), r3 = Record(3);
  SubINIItem* menu = new SubINIItem("Main", "MAIN.MNU");
  INIItem* item = new INIItem;
  item->Label = "new";
  item->Cmd = "new.exe";
  // The number 0 is accepted and puts the new record at 1, so the old records 1 to 3 become 2 to
  // 4.
  EXPECT_EQ(InsertItemRecord(menu, item, "Main", 0, file.c_str()), 1);
  EXPECT_EQ(ReadKey(file, "Main", "1Label"), "new");
  // The new item has no WorkDir. The value C:\r1 that stood under this number must not show
  // through in the new record.
  EXPECT_EQ(ReadKey(file, "Main", "1WorkDir"), "<none>");
  EXPECT_EQ(Record(2), r1);
  EXPECT_EQ(Record(3), r2);
  EXPECT_EQ(Record(4), r3);
  EXPECT_EQ(Record(5), "-");
  EXPECT_EQ(InsertItemRecord(menu, item, "Main", -1, file.c_str()), 0);
  item->Release();
  // The menu was never expanded and serves only as the owner of the record, so a plain Release is
  // enough here.
  menu->Release();
}

TEST_F(MenuFile, ChildOperationsWorkOnTheRecordsOfTheBuiltEntries) {
  WriteFiveRecords();
  SubINIItem* menu = new SubINIItem("Main", "MAIN.MNU");
  menu->Expand();
  // The entry pointers are fetched once and used across several edits. This works only as long as
  // the built entries' record numbers keep up with the file.
  GItem* third = menu->FirstChild->Next->Next;

  INIItem* added = new INIItem;
  added->Label = "added";
  EXPECT_EQ(menu->InsertChild(menu, added, 0), 1) << "into the menu itself: after its last entry";
  EXPECT_EQ(RecordLabels(1, 6), "r1 r2 r3 r4 r5 added ");

  INIItem* edited = new INIItem;
  edited->Label = "edited";
  EXPECT_EQ(menu->ReplaceChild(third, edited), 1);
  EXPECT_EQ(RecordLabels(1, 6), "r1 r2 edited r4 r5 added ");
  // The edited item has no WorkDir, so replacing the record must also remove keys that only the
  // old one had, not just overwrite those they share.
  EXPECT_EQ(ReadKey(file, "Main", "3WorkDir"), "<none>");

  // A replacement that cannot be written leaves the old record.
  EmptyItem* unstorable = new EmptyItem;
  GItem* fourth = third->Next;
  // The entry stands for a menu without records and cannot be stored. Both a key that a
  // replacement would overwrite and one it would merely remove are checked below.
  EXPECT_EQ(menu->ReplaceChild(fourth, unstorable), 0);
  EXPECT_EQ(ReadKey(file, "Main", "4Label"), "r4");
  EXPECT_EQ(ReadKey(file, "Main", "4WorkDir"), "C:\\r4");

  // Position 1 inserts after the given child: the new record becomes 2 and the old records 2 to 6
  // move to 3 to 7.
  EXPECT_EQ(menu->InsertChild(menu->FirstChild, added, 1), 1);
  EXPECT_EQ(RecordLabels(1, 7), "r1 added r2 edited r4 r5 added ");

  // The first entry is still record 1 after the insertion, so its removal moves "added" back from
  // 2 to 1 and shortens the section to six records.
  EXPECT_EQ(menu->RemoveChild(menu->FirstChild), 1);
  EXPECT_EQ(RecordLabels(1, 7), "added r2 edited r4 r5 added <none> ");
  // A child whose record has gone cannot be removed.
  DeleteItemRecord("Main", 6, file.c_str());
  // These two deletions bypass the menu object, so its built entries still carry their old numbers
  // while the file ends at record 4.
  DeleteItemRecord("Main", 5, file.c_str());
  GItem* last = GItem::LastChild(menu);  // r5, record 5
  // The entry refers to record 5, which no longer exists. The removal must fail rather than take
  // away some other record.
  EXPECT_EQ(menu->RemoveChild(last), 0);
  EXPECT_EQ(RecordLabels(1, 4), "added r2 edited r4 ");
  // A child of a menu that is no menu-file submenu has no store: refused.
  GItem* foreign = new GItem;
  GItem* stranger = new INIItem;
  // Record 1 does exist in section Main, so the number alone would look valid. The refusal has to
  // come from the entry's origin, which is a plain GItem with no file behind it.
  stranger->RecordIndex = 1;
  stranger->SetOrigin(foreign);
  EXPECT_EQ(menu->RemoveChild(stranger), 0);
  EXPECT_EQ(menu->InsertChild(stranger, added, 0), 0);
  EXPECT_EQ(RecordLabels(1, 5), "added r2 edited r4 <none> ");
  stranger->Release();
  foreign->Release();
  // The casts give the list one common pointer type. The test still holds its own references after
  // the inserts and replacements, including the one to "added", which was inserted twice.
  for (GItem* g : {static_cast<GItem*>(edited), static_cast<GItem*>(unstorable), static_cast<GItem*>(added)})
    g->Release();
  menu->ReleaseTree();
}

TEST_F(MenuFile, DraggingAnEntryWithinItsMenuMovesItsRecord) {
  WriteFiveRecords();
  SubINIItem* menu = new SubINIItem("Main", "MAIN.MNU");
  menu->Expand();
  GItem* second = menu->FirstChild->Next;
  GItem* fifth = LastInChain(menu->FirstChild);
  // The fifth entry is the last of its chain, so the clone of the chain from there on holds just
  // that one entry.
  GItem* dragged = CloneItemChainDetached(fifth);
  std::string r5 = Record(5);
  DWORD effect = DROPEFFECT_MOVE;
  // Position 0 inserts before the target. Record 5 therefore lands at 2 and the old records 2 to 4
  // move to 3 to 5.
  EXPECT_EQ(menu->InsertItemsAt(dragged, 0, second, &effect), 1);
  EXPECT_EQ(effect, 0u) << "the source must not delete the moved entry";
  EXPECT_EQ(HookManager.IsItemQueued(menu), 1) << "its views are told of the change";
  EXPECT_EQ(RecordLabels(1, 5), "r1 r5 r2 r3 r4 ");
  EXPECT_EQ(Record(2), r5);
  // A move within the section must not leave the extra record that the insertion alone would have
  // added.
  EXPECT_EQ(Record(6), "-");
  ReleaseItemChain(dragged);
  dragged->Release();

  // Back down: from index 2 to after index 4.
  menu->ReleaseTree();
  // Built afresh from the changed file, which now reads r1 r5 r2 r3 r4, so the second entry is r5
  // and the last one is r4.
  menu = new SubINIItem("Main", "MAIN.MNU");
  menu->Expand();
  GItem* moved = menu->FirstChild->Next;
  GItem* lastEntry = moved->Next->Next->Next;  // record 5
  // This extra reference keeps the entry alive through the move, whatever the menu does with its
  // own; it is given back below.
  moved->AddRef();
  effect = DROPEFFECT_MOVE;
  GItem* single = moved->Clone();
  // Cuts the clone off from any following entry, so that exactly one entry is dropped.
  single->SetNext(nullptr);
  EXPECT_EQ(menu->InsertItemsAt(single, -2, lastEntry, &effect), 1);
  // Moving down, the removal of record 2 closes a gap in front of the new place: r2, r3 and r4
  // each go up by one and r5 ends as record 5, not 6.
  EXPECT_EQ(RecordLabels(1, 5), "r1 r2 r3 r4 r5 ");
  single->DropLinks();
  single->Release();
  moved->Release();
  menu->ReleaseTree();
}

TEST_F(MenuFile, AMoveThroughAnotherSpellingOfTheFileMovesTheRightRecord) {
  WriteFiveRecords();
  // The same section reached as a bare name and as a full path in other case.
  std::string upper = file;
  // toupper is undefined for negative values, which a plain char can hold for letters outside
  // ASCII, hence the cast to unsigned char first.
  for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  struct Case {
    const char* what;
    std::string sourceFile;
    const char* sourceSection;
  } cases[] = {{"full path, other case", upper, "Main"}, {"section in other case", "MAIN.MNU", "MAIN"}};
  for (const Case& c : cases) {
    // Starts every case from a clean directory, because the move of the case before has already
    // changed the order of the records.
    testsupport::RemoveTree(cfg.path);
    CreateDirectoryA(cfg.path.c_str(), nullptr);
    WriteFiveRecords();
    SubINIItem* source = new SubINIItem(c.sourceSection, c.sourceFile.c_str());
    // Source and target are two separate objects for the same section. Only a comparison of file
    // and section, free of spelling and case, can tell that this is a move within one menu.
    SubINIItem* target = new SubINIItem("Main", "main.mnu");
    source->Expand();
    target->Expand();
    GItem* fourth = source->FirstChild->Next->Next->Next;
    GItem* first = target->FirstChild;
    GItem* dragged = CloneItemDetached(fourth);
    DWORD effect = DROPEFFECT_MOVE;
    EXPECT_EQ(target->InsertItemsAt(dragged, 0, first, &effect), 1) << c.what;
    EXPECT_EQ(effect, 0u) << c.what;
    // Putting r4 at 1 pushes its old record from 4 to 5; deleting number 4 after that would lose
    // r3 instead. Treating the menus as different ones would leave r4 in the section twice.
    EXPECT_EQ(RecordLabels(1, 6), "r4 r1 r2 r3 r5 <none> ") << c.what;
    ReleaseItemChain(dragged);
    dragged->Release();
    source->ReleaseTree();
    target->ReleaseTree();
  }
}

TEST_F(MenuFile, ItemsFromElsewhereAreInsertedAndStayWithTheSource) {
  WriteFiveRecords();
  std::string other = cfg.File("other.mnu");
  WriteLines(other, {{"Other", "1Type", "0"}, {"Other", "1Label", "foreign"}, {"Other", "1Cmd", "f.exe"}});
  SubINIItem* source = new SubINIItem("Other", "other.mnu");
  SubINIItem* target = new SubINIItem("Main", "MAIN.MNU");
  source->Expand();
  target->Expand();
  GItem* dragged = CloneItemChainDetached(source->FirstChild);
  DWORD effect = DROPEFFECT_MOVE;
  // With position -2 the record goes to the end of the section, although the target given here is
  // the first entry.
  EXPECT_EQ(target->InsertItemsAt(dragged, -2, target->FirstChild, &effect), 1);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE)) << "the source deletes its own record";
  EXPECT_EQ(RecordLabels(1, 6), "r1 r2 r3 r4 r5 foreign ");
  // The target does not touch the other file. The effect left at DROPEFFECT_MOVE is what tells the
  // source that the deletion is still its job.
  EXPECT_EQ(ReadKey(other, "Other", "1Label"), "foreign");
  ReleaseItemChain(dragged);
  dragged->Release();
  source->ReleaseTree();
  target->ReleaseTree();
}

TEST_F(MenuFile, RegistryMenusAreBuiltAndEditedLikeFiles) {
  const char* section = "QlTestRegMenu";
  // The registry outlives the fixture's directory, so the tree is removed both before the test, in
  // case an earlier run was cut short, and at its end.
  DeleteRegistryTree(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\QlTestRegMenu");
  // "REGDAT" in place of a file name selects the registry as the store. A record is then a subkey
  // named by its number, with one subkey for each key: 2\Label here, where a file has 2Label.
  SubINIItem* menu = new SubINIItem(section, "REGDAT");
  for (int i = 1; i <= 3; ++i) {
    INIItem* item = new INIItem;
    item->Label = ("reg" + std::to_string(i)).c_str();
    item->Cmd = "x.exe";
    item->WorkDir = "C:\\w";
    item->Write(i, "REGDAT", menu);
    item->Release();
  }
  EXPECT_EQ(RegistryValue("zelvorra\\QLMX\\QlTestRegMenu\\2\\Label"), "reg2");
  menu->Expand();
  EXPECT_EQ(Labels(menu->FirstChild), "reg1|reg2|reg3");
  EXPECT_EQ(MenuCache.Count(), 0) << "registry menus are never cached";
  // Removing record 1 must copy 2 to 1 and 3 to 2 with all their values, then drop the subkeys of
  // number 3.
  EXPECT_EQ(menu->RemoveChild(menu->FirstChild), 1);
  EXPECT_EQ(RegistryValue("zelvorra\\QLMX\\QlTestRegMenu\\1\\Label"), "reg2");
  EXPECT_EQ(RegistryValue("zelvorra\\QLMX\\QlTestRegMenu\\1\\WorkDir"), "C:\\w");
  EXPECT_FALSE(RegistryKeyExists("zelvorra\\QLMX\\QlTestRegMenu\\3\\Type"));
  menu->ReleaseTree();
  DeleteRegistryTree(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\QlTestRegMenu");
}

// A value as stored, however long: a file key or a REGDAT value.
std::string StoredValue(const std::string& store, const char* section, int N, const char* key) {
  std::vector<char> buf(16384);
  if (store == "REGDAT") {
    // On entry this is the size of the buffer in bytes; the call puts the size of the value in its
    // place.
    LONG size = static_cast<LONG>(buf.size());
    const std::string subkey = std::string("zelvorra\\QLMX\\") + section + "\\" + std::to_string(N) + "\\" + key;
    // RegQueryValueA reads the unnamed default value of a subkey, which is why the key name is
    // part of the path and not passed as a value name.
    if (RegQueryValueA(HKEY_CLASSES_ROOT, subkey.c_str(), buf.data(), &size) != ERROR_SUCCESS) return "<none>";
    return buf.data();
  }
  GetPrivateProfileStringA(section, (std::to_string(N) + key).c_str(), "<none>", buf.data(),
                           static_cast<DWORD>(buf.size()), store.c_str());
  return buf.data();
}

// Records that move to make room or close a gap keep every value whole,
// also values far longer than an item reads.
TEST_F(MenuFile, MovedRecordsKeepLongValuesWhole) {
  const char* section = "QlTestLongMenu";
  // The same steps run for both kinds of store. Each round clears the two of them first, so
  // nothing from the round before can pass for a result.
  for (const std::string& store : {file, std::string("REGDAT")}) {
    DeleteRegistryTree(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\QlTestLongMenu");
    DeleteFileA(file.c_str());
    SubINIItem* menu = new SubINIItem(section, store.c_str());
    // The record number comes first, so long values of the same letter still differ: the Label of
    // record 2 is "2" followed by 1500 times L, 1501 characters in all.
    auto longText = [](char c, size_t n, int record) { return std::to_string(record) + std::string(n, c); };
    for (int i = 1; i <= 3; ++i) {
      INIItem* item = new INIItem;
      item->Label = longText('L', 1500, i).c_str();
      item->Cmd = longText('C', 1100, i).c_str();
      item->Params = longText('P', 3000, i).c_str();
      item->WorkDir = "C:\\w";
      item->Write(i, store.c_str(), menu);
      item->Release();
    }
    // Closes the gap: the records written as 2 and 3 now stand at 1 and 2, which is where the next
    // three checks look for them.
    EXPECT_EQ(DeleteItemRecord(section, 1, store.c_str()), 1) << store;
    EXPECT_EQ(StoredValue(store, section, 1, "Label"), longText('L', 1500, 2)) << store;
    EXPECT_EQ(StoredValue(store, section, 1, "Cmd"), longText('C', 1100, 2)) << store;
    EXPECT_EQ(StoredValue(store, section, 2, "Params"), longText('P', 3000, 3)) << store;
    INIItem* fresh = new INIItem;
    fresh->Label = "new";
    // Makes room at 1 again, so the long records move back to 2 and 3. Their values have then been
    // copied twice, and any cut on either way would show.
    EXPECT_EQ(InsertItemRecord(menu, fresh, section, 1, store.c_str()), 1) << store;
    EXPECT_EQ(StoredValue(store, section, 2, "Label"), longText('L', 1500, 2)) << store;
    EXPECT_EQ(StoredValue(store, section, 3, "Params"), longText('P', 3000, 3)) << store;
    EXPECT_EQ(StoredValue(store, section, 3, "WorkDir"), "C:\\w") << store;
    fresh->Release();
    menu->Release();
  }
  DeleteRegistryTree(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\QlTestLongMenu");
}

// The bytes of a file ("" when it cannot be read).
std::string FileBytes(const std::string& path) {
  std::string bytes;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return bytes;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) bytes.append(buf, got);
  CloseHandle(h);
  return bytes;
}

// Writes the bytes as they are and replaces an existing file, so line ends, blanks and key order
// are exactly those of the test's text.
void PutFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  CloseHandle(h);
}

// Where two texts part: the offset and a few characters of each around it
// ("" when they are equal).
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  // The excerpt starts up to 40 characters before the difference and is at most 80 long: a
  // difference at 100 shows characters 60 to 139, one at 12 starts from 0. The start never passes
  // the end of the shorter text, so substr cannot throw.
  const size_t from = i > 40 ? i - 40 : 0;
  return "at " + std::to_string(i) + ": [" + a.substr(from, 80) + "] against [" + b.substr(from, 80) + "]";
}

// An edit of the records of section Main of a menu file.
using RecordEdit = void (*)(const std::string& file);

// The caller receives the only reference and must release the item or hand it on to InsertAt,
// which does so.
GItem* NewEntry(const char* label, const char* params, const char* workDir) {
  INIItem* item = new INIItem;
  item->Label = label;
  item->Cmd = "new.exe";
  item->Params = params;
  item->WorkDir = workDir;
  return item;
}

// Takes over the caller's reference to the item. The owner is a submenu that is never expanded,
// made only for this call.
void InsertAt(const std::string& file, GItem* item, int N) {
  SubINIItem* owner = new SubINIItem("Main", file.c_str());
  InsertItemRecord(owner, item, "Main", N, file.c_str());
  item->Release();
  owner->Release();
}

// Drags the built entry at index from onto the entry at index onto (after
// it with position -2), as a drop inside the menu does.
void MoveEntry(const std::string& file, int from, int onto, int position) {
  // Both indices count from 0 and must lie within the built chain: 4 and 1 mean the fifth entry
  // dropped on the second.
  SubINIItem* menu = new SubINIItem("Main", file.c_str());
  menu->Expand();
  GItem* source = menu->FirstChild;
  for (int i = 0; i < from; ++i) source = source->Next;
  GItem* target = menu->FirstChild;
  for (int i = 0; i < onto; ++i) target = target->Next;
  GItem* dragged = source->Clone();
  dragged->SetNext(nullptr);
  DWORD effect = DROPEFFECT_MOVE;
  menu->InsertItemsAt(dragged, position, target, &effect);
  dragged->DropLinks();
  dragged->Release();
  ReleaseItemChain(menu->FirstChild);
  menu->ReleaseTree();
}

// Writing a section at once leaves the file byte for byte as moving its
// keys one at a time through the system's profile calls leaves it: for
// deletions, insertions, moves and replacements, with quoted, blank-edged
// and very long values, keys of other sections and section keys. Sections
// that one write would not give back as they were (a comment inside, the
// section twice) are edited key by key.
TEST_F(MenuFile, WholeSectionEditsWriteWhatKeyByKeyEditsWrite) {
  const std::string longLabel(1500, 'L'), longParams(3000, 'P');
  // The text is untidy on purpose: a key in lower case, 1Params standing among the keys of record
  // 2, quotes, blanks at the edges and values of 1500 and 3000 characters. Rewriting the section
  // in a tidied form would differ from what the profile calls leave.
  const std::string main =
      "[Before]\r\nx=1\r\n[Main]\r\nbLocked=0\r\n1Type=0\r\n1Label=\"Quoted label\"\r\n"
      "1Cmd=C:\\Program Files\\tool.exe\r\n2Type=1\r\n2label=lower case key\r\n2Cmd=SUB.MNU\r\n"
      "1Params=-a -b\r\n2SubItemFlags=bWithoutHead=1;\r\n3Type=0\r\n3Label=" + longLabel + "\r\n3Cmd=c3.exe\r\n"
      "3Params=" + longParams + "\r\n3WinPos=iShowCmd=3;iNormX=10;\r\n3ExtWinPos=bTopmost=1;\r\n"
      "3IconUp=shell32.dll,4\r\n3IconDown=x.ico\r\n4Type=8\r\n4Label=Dir\r\n4Cmd=C:\\windows\r\n"
      "4FPattern=*.txt\r\n4FPFlags=bOnlyDocs=1;\r\n5Type=0\r\n5Label='single'\r\n5Cmd=  spaced.exe   \r\n"
      "5WorkDir=C:\\w\r\n6Type=0\r\n6Label=Last\r\n6Cmd=last.exe\r\n";
  struct Layout {
    const char* what;
    std::string text;
    bool whole;  // written as one section
  } layouts[] = {
      {"plain", main + "[After]\r\ny=2\r\n", true},
      {"a comment inside", main + "; kept by key-by-key edits\r\n[After]\r\ny=2\r\n", false},
      {"the section twice", main + "[After]\r\ny=2\r\n[Main]\r\n9Type=0\r\n", false},
  };
  // The edits are plain function pointers, so the lambdas must not capture anything; each gets the
  // path and can run on either copy.
  struct Edit {
    const char* what;
    RecordEdit edit;
  } edits[] = {
      {"delete the first record", [](const std::string& f) { DeleteItemRecord("Main", 1, f.c_str()); }},
      {"delete a middle record", [](const std::string& f) { DeleteItemRecord("Main", 4, f.c_str()); }},
      {"delete the last record", [](const std::string& f) { DeleteItemRecord("Main", 6, f.c_str()); }},
      {"insert before the first",
       [](const std::string& f) { InsertAt(f, NewEntry("\"new\"", std::string(2000, 'n').c_str(), " lead"), 1); }},
      {"insert in the middle",
       [](const std::string& f) { InsertAt(f, new SubINIItem("Sub  ", "SUB.MNU"), 3); }},
      {"insert after the last", [](const std::string& f) { InsertAt(f, NewEntry("end", "", ""), 7); }},
      {"insert behind a gap", [](const std::string& f) { InsertAt(f, NewEntry("far", "x", ""), 9); }},
      {"move the fifth onto the second", [](const std::string& f) { MoveEntry(f, 4, 1, 0); }},
      {"move the first behind the fourth", [](const std::string& f) { MoveEntry(f, 0, 3, -2); }},
      {"replace the third",
       [](const std::string& f) {
         SubINIItem* menu = new SubINIItem("Main", f.c_str());
         menu->Expand();
         GItem* third = menu->FirstChild->Next->Next;
         GItem* edited = third->Clone();
         edited->DropLinks();
         // The blanks at the end check that both ways of writing treat the edges of a value alike.
         edited->Label = "edited  ";
         menu->ReplaceChild(third, edited);
         edited->Release();
         ReleaseItemChain(menu->FirstChild);
         menu->ReleaseTree();
       }},
  };
  const std::string whole = cfg.File("whole.mnu"), keyed = cfg.File("keyed.mnu");
  for (const Layout& l : layouts) {
    for (const Edit& e : edits) {
      const std::string what = std::string(l.what) + ", " + e.what;
      PutFileBytes(whole, l.text);
      PutFileBytes(keyed, l.text);
      // The counter runs on across the whole program, so only its growth during this one edit is
      // meaningful.
      const long before = WholeSectionWrites();
      SetWholeSectionAccess(true);
      e.edit(whole);
      const long written = WholeSectionWrites() - before;
      // The switch is global. It is off only for the second copy and is turned on again at once,
      // so that later rounds and tests start with whole-section writing enabled.
      SetWholeSectionAccess(false);
      e.edit(keyed);
      SetWholeSectionAccess(true);
      const std::string a = FileBytes(whole), b = FileBytes(keyed);
      // Two edits that both did nothing would also leave equal files, so the result is first
      // compared with the starting text.
      EXPECT_NE(b, l.text) << what << ": the edit changed nothing";
      EXPECT_EQ(FirstDifference(a, b), "") << what;
      // Checked in both directions: the plain layout must use the single write, and the two
      // special ones must not use it even once.
      EXPECT_EQ(written > 0, l.whole) << what << ": written as one section";
    }
  }
}

}  // namespace

namespace {
// The lines of a text, split at CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  // Keeps a last line that has no line end. A text that does end in CR LF gets no empty line
  // added: "a", CR LF, "b" and the same with a final CR LF both give two lines.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}
// A global, because the message box hook is a plain function and cannot carry a counter of its
// own.
int g_fileBoxes = 0;
int CountBox(HWND, const char*, const char*, UINT) {
  ++g_fileBoxes;
  return IDOK;
}
}  // namespace

TEST_F(MenuFile, ReplacingARecordWritesOnlyItsChangedKeysInPlace) {
  // The second record's Type: a program entry, or a plain item a directory
  // entry was stored as.
  const auto menuText = [](const std::string& secondType) {
    // The comment line stands before the first section and so outside Main. Neighbouring sections
    // on both sides would show an edit that reaches too far.
    std::string text = "; my menus\r\n[Top]\r\n1Type=0\r\n1Label=t\r\n1Cmd=t.exe\r\n[Main]\r\n";
    for (int i = 1; i <= 10; ++i) {
      const std::string n = std::to_string(i);
      text += n + "Type=" + (i == 2 ? secondType : "0") + "\r\n" + n + "Label=r" + n + "\r\n" + n + "Cmd=r" + n +
              ".exe\r\n";
      if (i == 2) text += "2Params=-a\r\n2WinPos=iNormX=10;\r\n2IconUp=x.ico,1\r\n";
    }
    return text + "[End]\r\nz=1\r\n";
  };
  struct Case {
    const char* what;
    std::string secondType;
    std::function<void(GItem*)> edit;
    // Listed in file order, since the differences are collected line by line from the top. A Type
    // line is never listed: a record stored with Type 2 must keep that 2 when it is replaced.
    std::vector<std::string> changedLines;  // the lines expected in place of the old ones
  } cases[] = {
      {"no change", "0", [](GItem*) {}, {}},
      {"no change to a stored Type 2", "2", [](GItem*) {}, {}},
      {"label and parameters",
       "0",
       [](GItem* e) {
         e->Label = "Editor";
         e->Params = "-b";
       },
       {"2Label=Editor", "2Params=-b"}},
      {"a label of a stored Type 2", "2", [](GItem* e) { e->Label = "Editor"; }, {"2Label=Editor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = menuText(c.secondType);
    PutFileBytes(file, text);
    SubINIItem* menu = new SubINIItem("Main", "MAIN.MNU");
    menu->Expand();
    GItem* second = menu->FirstChild->Next;
    // The clone stands for the edited copy of an entry. Its links are dropped so that it is not
    // tied to the chain of the menu it came from.
    GItem* edited = second->Clone();
    edited->DropLinks();
    c.edit(edited);
    const long writes = WholeSectionWrites();
    EXPECT_EQ(menu->ReplaceChild(second, edited), 1);
    const std::vector<std::string> before = Lines(text), after = Lines(FileBytes(file));
    // Equal line counts mean that no key was added or lost, and the loop below needs this to index
    // both lists with the same number.
    ASSERT_EQ(after.size(), before.size()) << FileBytes(file);
    std::vector<std::string> differing;
    for (size_t i = 0; i < before.size(); ++i)
      if (before[i] != after[i]) differing.push_back(after[i]);
    EXPECT_EQ(differing, c.changedLines);
    // Equal bytes do not prove that nothing was written, as the same text could have been put
    // back. The counter settles that for whole-section writes.
    if (c.changedLines.empty()) {
      EXPECT_EQ(WholeSectionWrites(), writes) << "nothing written";
    }
    edited->Release();
    ReleaseItemChain(menu->FirstChild);
    menu->ReleaseTree();
  }
  // A file that cannot be written is named before anything is written.
  const std::string text = menuText("0");
  PutFileBytes(file, text);
  // With the file read-only, the replacement must fail with a single message box and leave the
  // bytes untouched. CountBox answers that box, so the test does not wait for a user.
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
  SetMessageBoxAnswerer(CountBox);
  g_fileBoxes = 0;
  SubINIItem* menu = new SubINIItem("Main", "MAIN.MNU");
  menu->Expand();
  GItem* edited = menu->FirstChild->Next->Clone();
  edited->DropLinks();
  edited->Label = "refused";
  EXPECT_EQ(menu->ReplaceChild(menu->FirstChild->Next, edited), 0);
  // The hook and the attribute are both undone before the checks, so a failure there does not
  // affect later tests or leave a file that cannot be overwritten.
  SetMessageBoxAnswerer(nullptr);
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(g_fileBoxes, 1);
  EXPECT_EQ(FileBytes(file), text);
  edited->Release();
  ReleaseItemChain(menu->FirstChild);
  menu->ReleaseTree();
}

// Records whose Cmd names an internal command: dividers become divider
// entries ("|" a column break), the submenu commands are submenus whatever
// their Type says, anything else a command leaf.
TEST_F(MenuFile, CommandRecordsBecomeDividersSubmenusOrLeaves) {
  // Type is varied against Cmd to show that the command decides: MNU_CLIPBOARD is a submenu with
  // Type 0, and so is MNU_SETENV with Type 1. Both spellings of the divider command count, also
  // without a Label, and a path in front of an MNU_ name still gives a command leaf.
  struct Case {
    const char* type;
    const char* cmd;
    const char* label;  // nullptr: no Label key
    int typeCode;
    bool menuBreak;
  } cases[] = {
      {"0", "MNU_HDIVIDER", "-", ItemTypeHDivItem, false},
      {"0", "MNU_HDIVIDER", "|", ItemTypeHDivItem, true},
      {"0", "MNU_HDEVIDER", nullptr, ItemTypeHDivItem, false},
      {"0", "MNU_CLIPBOARD", "Clipboard", ItemTypeInternalMNUSubItem, false},
      {"1", "MNU_SETENV", "Env", ItemTypeInternalMNUSubItem, false},
      {"0", "MNU_CONFIG", "Settings", ItemTypeInternalMNUExecItem, false},
      {"0", "C:\\x\\MNU_OTHER", "Odd", ItemTypeInternalMNUExecItem, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Numbers the records from 1 without a gap, as the menu would end at the first one missing.
    // Afterwards n is also the number of entries expected.
    const std::string k = std::to_string(++n);
    WriteLines(file, {{"Main", (k + "Type").c_str(), c.type}, {"Main", (k + "Cmd").c_str(), c.cmd}});
    if (c.label) WriteLines(file, {{"Main", (k + "Label").c_str(), c.label}});
  }
  SubINIItem* menu = new SubINIItem("Main", "MAIN.MNU");
  menu->Expand();
  ASSERT_EQ(CountChainItems(menu->FirstChild), n);
  GItem* item = menu->FirstChild;
  for (const Case& c : cases) {
    const std::string what = std::string(c.cmd) + " " + (c.label ? c.label : "(no label)");
    EXPECT_EQ(item->TypeCode, c.typeCode) << what;
    EXPECT_EQ((item->GetMenuState() & MF_MENUBREAK) != 0, c.menuBreak) << what;
    EXPECT_EQ(item->HasSubmenu != 0, c.typeCode == ItemTypeInternalMNUSubItem) << what;
    if (c.typeCode == ItemTypeHDivItem) {
      EXPECT_TRUE(item->IsDivider) << what;
    }
    // The chain is walked in step with the table. The count asserted above guarantees an entry for
    // each case, so item is not null inside the loop.
    item = item->Next;
  }
  menu->ReleaseTree();
}
