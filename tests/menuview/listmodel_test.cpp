// The base item list model: the list search of access keys and first
// letters, which selects entries and opens single matches.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <utility>
#include <vector>
#include "MenuTestSupport.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "menuview/ItemListModel.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "base/MsgBox.h"
#include "items/MenuFileCache.h"
#include "items/ItemTree.h"
#include "items/TriggerMenus.h"
#include "app/HookCallbacks.h"
#include "app/Texts.h"
#include "program/MessageWindow.h"
#include "resources/ProgramStrings.h"
#include "resources/LanguageStrings.h"

using namespace menutest;

namespace {

// A list model over a plain vector of items, as the list windows give them.
// Each entry is a label and the position of its key (-1 none).
class VectorListModel : public ItemListModel {
public:
  // Each item is created with a reference of its own, which this model keeps until its destructor
  // releases it.
  explicit VectorListModel(const std::vector<std::pair<std::string, int>>& entries) {
    Kind = ModelKindList;
    for (const auto& e : entries) {
      GItem* it = new INIItem;
      it->Label = e.first.c_str();
      // The position counts from zero and is stored as a signed byte, so -1 survives the cast. For
      // "Xa" with position 1 the access key is the "a", not the "X".
      it->AccessKeyIndex = static_cast<int8_t>(e.second);
      items.push_back(it);
    }
  }
  ~VectorListModel() override {
    for (GItem* it : items) it->Release();
  }
  GItem* ItemAt(int index) override {
    // Any index outside the list gives null, including the -1 that stands for no selection, so
    // callers may pass a selection index unchecked.
    return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : nullptr;
  }
  int SelectedIndex() override { return SelectionIndex; }
  // Nothing is run here. The current selection is noted instead, so an opened entry is recorded
  // correctly only if the search has set SelectionIndex first.
  LRESULT OpenSelected(int) override {
    opened.push_back(SelectionIndex);
    return 0;
  }
  std::vector<GItem*> items;
  std::vector<int> opened;
};

}  // namespace

TEST(ListModel, AccessKeySearchSelectsAndOpensSingleMatches) {
  const std::vector<std::pair<std::string, int>> fruit = {{"Apple", 0}, {"Banana", 0}, {"Cherry", 0}};
  // The keys sit on the second letter, so "x" matches no access key and falls to the first letters
  // of two entries, while "b" is the key of "Xb" alone and opens it.
  const std::vector<std::pair<std::string, int>> twins = {{"Xa", 1}, {"Xb", 1}, {"Other", 0}};
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> entries;
    int selected;
    int typed;
    int found;
    bool opened;
  } cases[] = {
      {"the first entry is found with nothing selected", fruit, -1, 'a', 0, true},
      {"the first entry is found with it selected", fruit, 0, 'a', 0, true},
      {"a unique key opens its entry", fruit, -1, 'c', 2, true},
      {"a key shared by nobody else opens from any selection", fruit, 2, 'b', 1, true},
      {"two first-letter matches only select the next one", twins, 2, 'x', 0, false},
      {"the search starts after the selection", twins, 0, 'x', 1, false},
      {"the selected entry comes last", twins, 1, 'x', 0, false},
      {"keys before first letters", twins, -1, 'b', 1, true},
      {"nothing matches", fruit, -1, 'q', -1, false},
  };
  for (const Case& c : cases) {
    VectorListModel model(c.entries);
    model.SelectionIndex = c.selected;
    // The start value -2 is neither a valid index nor the -1 for no match, so a search that leaves
    // the index unwritten fails every case.
    int index = -2;
    GItem* item = model.FindByChar(&index, c.typed, 1);
    EXPECT_EQ(index, c.found) << c.what;
    EXPECT_EQ(item != nullptr, c.found != -1) << c.what;
    if (c.found != -1) {
      EXPECT_EQ(model.SelectionIndex, c.found) << c.what;
    }
    EXPECT_EQ(!model.opened.empty(), c.opened) << c.what;
  }
}

namespace {

// A list over the entries of a menu-file submenu: entry i is child i.
class MenuListModel : public ItemListModel {
public:
  explicit MenuListModel(GItem* root) : ItemListModel(root, nullptr, nullptr) { Kind = ModelKindList; }
  GItem* ItemAt(int index) override {
    GItem* it = Root ? Root->FirstChild : nullptr;
    // The walk stops at the end of the sibling chain, so an index that is too large ends in null.
    // A negative index skips the loop and would leave the first child, which is why the return
    // tests the sign.
    for (int i = 0; it && i < index; ++i) it = it->Next;
    return index >= 0 ? it : nullptr;
  }
  int SelectedIndex() override { return SelectionIndex; }
  // The inverse of ItemAt. It compares pointers, so a clone made by CopySelectedItems is not found
  // and gives -1.
  int IndexOf(GItem* item) override {
    int i = 0;
    for (GItem* it = Root ? Root->FirstChild : nullptr; it; it = it->Next, ++i)
      if (it == item) return i;
    return -1;
  }
  // A list window's rebuild: index -1 builds the whole list again from its
  // store, after dropping the cached copy when asked.
  void Refresh(int index, int dropCachedMenu) override {
    // Counted ahead of the early return, so a refresh of a single entry counts as well as a full
    // rebuild.
    ++refreshes;
    if (index != -1 || !Root) return;
    // The old children are released and the link cleared before Expand runs. Otherwise the root
    // would go on pointing at released items.
    if (Root->FirstChild) {
      ReleaseItemChain(Root->FirstChild);
      Root->SetFirstChild(nullptr);
    }
    // The cached copy has to go before Expand, or the list could be built again from the state
    // before the edit.
    if (dropCachedMenu) DropCachedMenu(Root);
    Root->Expand();
  }
  int refreshes = 0;
  // A copy of the selected entry that keeps the menu it came from.
  GItem* CopySelectedItems() override {
    GItem* item = ItemAt(SelectionIndex);
    if (!item) return nullptr;
    // The clone is cut loose from its neighbours, container and children, so it can outlive the
    // list it came from. The caller owns it and must release it.
    GItem* copy = item->Clone();
    copy->SetNext(nullptr);
    copy->SetContainer(nullptr);
    copy->SetFirstChild(nullptr);
    return copy;
  }
};

struct BoxSeen {
  std::string text;
  UINT flags;
};
std::vector<BoxSeen> g_boxes;
// Stands in for the message box through SetMessageBoxAnswerer. It notes what would have been shown
// and answers OK, so no test waits for a user.
int SeeBox(HWND, const char* text, const char*, UINT flags) {
  g_boxes.push_back({text ? text : "", flags});
  return IDOK;
}
std::vector<int> g_answers;
int g_asked = 0;
// Stands in for the delete question through SetItemDeleteConfirmer. Prepared answers are used up
// from the front, one per question, and an empty queue answers yes. Tests that expect no question
// must therefore look at g_asked, not only at the outcome.
int Answer(HWND, GItem*, int) {
  ++g_asked;
  if (g_answers.empty()) return IDYES;
  const int a = g_answers.front();
  g_answers.erase(g_answers.begin());
  return a;
}

// The fixture gives each test a menu file with three program entries and a model over it, and
// replaces message boxes and delete questions with recorders. The live item count taken at the
// start must be reached again at the end.
class ListCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    // The cache is emptied before the count is taken, as it is again in TearDown, so that cached
    // items do not distort the comparison.
    FlushMenuFileCache();
    live_ = GItem::LiveItems();
    saved_ = Config.ConfigDir.c_str();
    Config.ConfigDir = dir.path.c_str();
    Config.Confirm = 1;
    file = dir.File("LIST.MNU");
    WriteMenu(file, "List", {{0, "One", "one.exe"}, {0, "Two", "two.exe"}, {0, "Three", "three.exe"}});
    GItem* root = MenuItemFor(file, "List");
    root->Expand();
    model = new MenuListModel(root);
    // The model holds a reference to the root by now, so the test's own one can go. Root stays
    // usable until the model is released.
    root->Release();
    g_boxes.clear();
    g_answers.clear();
    g_asked = 0;
    SetMessageBoxAnswerer(SeeBox);
    SetItemDeleteConfirmer(Answer);
  }
  void TearDown() override {
    SetMessageBoxAnswerer(nullptr);
    SetItemDeleteConfirmer(nullptr);
    // The model is released, pending changes are passed on and the cache is emptied before the
    // count below, so that items let go by these steps no longer count as live.
    model->Release();
    HookManager.PropagateChangedItems();
    FlushMenuFileCache();
    Config.ConfigDir = saved_.c_str();
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
  }
  // Reads the labels from the file itself rather than from the model, so the tests see what was
  // really written. It stops at the first missing number. After "Two" is deleted, "One|Three"
  // comes out only if "Three" has moved up from 3Label to 2Label. The limit of four is one more
  // than the file starts with, so an unwanted extra entry would show.
  std::string Labels() {
    std::string s;
    for (int n = 1; n <= 4; ++n) {
      char value[64];
      GetPrivateProfileStringA("List", (std::to_string(n) + "Label").c_str(), "", value, sizeof value, file.c_str());
      if (!value[0]) break;
      s += (s.empty() ? "" : "|") + std::string(value);
    }
    return s;
  }
  TempDir dir;
  std::string file;
  MenuListModel* model = nullptr;
  long live_ = 0;
  std::string saved_;
};

}  // namespace

TEST_F(ListCommandTest, DeletingAsksAndActsOnTheAnswer) {
  struct Case {
    const char* what;
    std::vector<int> answers;
    int confirm;
    std::string left;
    int asked;
  } cases[] = {
      {"yes removes the record", {IDYES}, 1, "One|Three", 1},
      {"no keeps it", {IDNO}, 1, "One|Two|Three", 1},
      {"stop keeps it", {102}, 1, "One|Two|Three", 1},
      {"without confirmation nothing is asked", {}, 0, "One|Three", 0},
  };
  for (const Case& c : cases) {
    // Written afresh for each case, because an earlier case may have removed a record.
    WriteMenu(file, "List", {{0, "One", "one.exe"}, {0, "Two", "two.exe"}, {0, "Three", "three.exe"}});
    g_answers = c.answers;
    g_asked = 0;
    Config.Confirm = c.confirm;
    model->SelectionIndex = 1;
    model->DeleteSelectedItems(1);
    EXPECT_EQ(Labels(), c.left) << c.what;
    EXPECT_EQ(g_asked, c.asked) << c.what;
    // Both marks must be down again whatever the answer was, after a refusal as much as after a
    // deletion.
    EXPECT_EQ(model->ViewUpdateFlags & ItemListModel::Busy, 0) << c.what;
    EXPECT_EQ(model->ModelOptions & ItemListModel::CommandActive, 0) << c.what;
    EXPECT_TRUE(g_boxes.empty()) << c.what;
  }
}

TEST_F(ListCommandTest, ALockedMenuRefusesEveryChange) {
  // The lock is set on the root's own flags in memory. The menu file is not touched, so the labels
  // read at the end must still be the three original ones.
  model->Root->SubItemFlags->bLocked = 1;
  model->SelectionIndex = 0;
  model->DeleteSelectedItems(1);
  GItem* dropped = new INIItem;
  dropped->Label = "Dropped";
  DWORD effect = DROPEFFECT_COPY;
  model->DropItems(dropped, &effect, 0);
  dropped->Release();
  // The factory makes an unowned item. Should it be called in spite of the lock, the item must
  // still be released, or the count in TearDown fails.
  model->InsertNewItem([](HWND) -> GItem* { return new INIItem; });
  model->EditSelectedItem();
  // The four refusals are told apart by their order alone, so the number is asserted before the
  // boxes are indexed.
  ASSERT_EQ(g_boxes.size(), 4u);
  EXPECT_EQ(g_boxes[0].text, Language(IDL_LOCKED_DELETE) + "\r\nList") << "delete names the locking menu";
  EXPECT_EQ(g_boxes[1].text, Language(IDL_LOCKED_DROP)) << "drop";
  EXPECT_EQ(g_boxes[2].text, Language(IDL_LOCKED_NEW)) << "new entry";
  EXPECT_EQ(g_boxes[3].text, Language(IDL_LOCKED_EDIT)) << "edit";
  for (const BoxSeen& b : g_boxes) EXPECT_EQ(b.flags & MB_ICONHAND, static_cast<UINT>(MB_ICONHAND));
  EXPECT_EQ(g_asked, 0);
  EXPECT_EQ(Labels(), "One|Two|Three");
}

TEST_F(ListCommandTest, EditingWithoutASelectionIsRefused) {
  model->SelectionIndex = -1;
  model->EditSelectedItem();
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, Language(IDL_SELECT_ENTRY));
}

TEST_F(ListCommandTest, TheSelectionMarkMovesAndRepaintsOnlyOnChange) {
  EXPECT_EQ(model->SetSelection(1), 1);
  EXPECT_TRUE(model->ItemAt(1)->State & ItemStateSelected);
  EXPECT_EQ(model->SelectedMarkItem(), model->ItemAt(1));
  // Moving the mark has to clear the old entry's flag as well as set the new one, and -1 clears it
  // without a successor.
  model->SetSelection(2);
  EXPECT_FALSE(model->ItemAt(1)->State & ItemStateSelected);
  EXPECT_TRUE(model->ItemAt(2)->State & ItemStateSelected);
  model->SetSelection(-1);
  EXPECT_EQ(model->SelectedMarkItem(), nullptr);
  EXPECT_EQ(model->FirstIndex(), 0);
  EXPECT_EQ(model->LastIndex(), 2);
  EXPECT_EQ(model->NextIndex(1), 2);
  EXPECT_EQ(model->PrevIndex(1), 0);
  EXPECT_EQ(model->NextIndex(2), -1);
  // Index 7 lies beyond the three entries, so the answer is -1 and not simply 6.
  EXPECT_EQ(model->PrevIndex(7), -1);
}

namespace {

// An open view of the right-button trigger section of ROOT.MNU, with the
// program's message window, whose timer carries changes to the views.
class ChangePropagationTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    FlushMenuFileCache();
    live_ = GItem::LiveItems();
    saved_ = Config.ConfigDir.c_str();
    Config.ConfigDir = dir.path.c_str();
    Config.Confirm = 0;
    record_ = HookEventRecord{};
    // The global points into the fixture, so TearDown has to clear it before the fixture is gone.
    AppHookEventRecord = &record_;
    CreateDLLMsgWindow(&App);
    ASSERT_NE(App.hMessageWindow, nullptr);
    char name[MAX_PATH];
    // The section name comes from the same string resource that LoadTriggerMenuItem is given in
    // Open, so the view and the trigger menu read the same section.
    section = LoadProgramText(IDS_RIGHT_BUTTON, name, sizeof name);
    rootFile = dir.File("ROOT.MNU");
  }
  void TearDown() override {
    // The model is null if the setup failed early or Open was never called.
    if (model) model->Release();
    ReleaseTriggerMenuItem(Config.RightTrigger.Item);
    // Runs while the message window still exists. The window is destroyed only after this.
    HookManager.PropagateChangedItems();
    DestroyWindow(App.hMessageWindow);
    App.hMessageWindow = nullptr;
    AppHookEventRecord = nullptr;
    FlushMenuFileCache();
    Config.ConfigDir = saved_.c_str();
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
  }
  // The trigger section holds two submenus of MAIN.MNU; the view shows it,
  // the trigger menu is read from it.
  void Open() {
    // Deleting the file first keeps the edits of an earlier case out of this one.
    DeleteFileA(rootFile.c_str());
    WriteMenu(rootFile, section, {{1, "Main", "MAIN.MNU"}, {1, "Tools", "MAIN.MNU"}});
    if (model) model->Release();
    GItem* root = MenuItemFor(rootFile, section);
    root->Expand();
    model = new MenuListModel(root);
    root->Release();
    // The option is set and the root expanded before the view is registered, so changes arrive at
    // a complete view.
    model->ModelOptions |= ItemListModel::LiveView;
    model->RegisterView();
    // The old trigger item is released before its pointer is overwritten. The new one takes the
    // label of the section's first submenu, here "Main".
    ReleaseTriggerMenuItem(Config.RightTrigger.Item);
    Config.RightTrigger.Item = LoadTriggerMenuItem(Config, IDS_RIGHT_BUTTON);
    ASSERT_NE(Config.RightTrigger.Item, nullptr);
  }
  // Gives an empty text while no trigger item is loaded, so it can be polled at any time.
  std::string TriggerLabel() { return Config.RightTrigger.Item ? Config.RightTrigger.Item->Label.c_str() : ""; }
  // A fresh build of the section, through the menu-file cache.
  std::string Built() {
    GItem* menu = MenuItemFor(rootFile, section);
    menu->Expand();
    // The labels are copied into a string before the items they come from are released.
    std::string labels = menutest::Labels(menu->FirstChild);
    ReleaseItemChain(menu->FirstChild);
    menu->ReleaseTree();
    return labels;
  }
  TempDir dir;
  std::string section, rootFile;
  MenuListModel* model = nullptr;
  HookEventRecord record_{};
  long live_ = 0;
  std::string saved_;
};

// A plain function, as InsertNewItem takes a factory and uses what it returns as the new entry.
GItem* NewSubmenu(HWND) { return new SubINIItem("New", "MAIN.MNU"); }

}  // namespace

// Edits through the model change the menu file at once; about a second
// later, without anybody asking, the open view shows them, the cached copy
// is gone and the trigger menu is read again.
TEST_F(ChangePropagationTest, EditsReachOpenViewsTheCacheAndTheTriggerMenus) {
  struct Case {
    const char* what;
    void (*edit)(MenuListModel*);
    const char* shown;
  } cases[] = {
      {"a new entry dropped on the first one",
       [](MenuListModel* m) {
         GItem* dropped = new SubINIItem("Other", "MAIN.MNU");
         DWORD effect = DROPEFFECT_COPY;
         m->SelectionIndex = 0;
         m->DropItems(dropped, &effect, 0);
         dropped->Release();
       },
       "Other|Main|Tools"},
      {"the first entry deleted",
       [](MenuListModel* m) {
         m->SelectionIndex = 0;
         m->DeleteSelectedItems(1);
       },
       "Tools"},
      {"a new entry made before the first",
       [](MenuListModel* m) {
         m->SelectionIndex = 0;
         m->InsertNewItem(NewSubmenu);
       },
       "New|Main|Tools"},
      {"the second entry moved onto the first",
       [](MenuListModel* m) {
         m->SelectionIndex = 1;
         // The copy is taken while "Tools" is selected, and only then does the selection move to
         // "Main" as the target. The move effect removes the original; a copy would leave three
         // entries.
         GItem* moved = m->CopySelectedItems();
         DWORD effect = DROPEFFECT_MOVE;
         m->SelectionIndex = 0;
         m->DropItems(moved, &effect, 0);
         moved->Release();
       },
       "Tools|Main"},
  };
  for (const Case& c : cases) {
    Open();
    ASSERT_EQ(menutest::Labels(model->Root->FirstChild), "Main|Tools") << c.what;
    ASSERT_EQ(TriggerLabel(), "Main") << c.what;
    // Opening may have refreshed the list already, so counting starts right before the edit.
    model->refreshes = 0;
    c.edit(model);
    // The trigger menu must carry the label of the first entry shown. Without a "|", as in
    // "Tools", find gives npos and substr takes the whole text.
    const std::string first = std::string(c.shown).substr(0, std::string(c.shown).find('|'));
    // The changes travel on the message window's timer, so messages must be pumped for them to
    // arrive. View and trigger label are awaited together, for at most five seconds.
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] { return menutest::Labels(model->Root->FirstChild) == c.shown && TriggerLabel() == first; }, 5000))
        << c.what << ": the view shows " << menutest::Labels(model->Root->FirstChild) << ", the trigger menu is "
        << TriggerLabel();
    EXPECT_EQ(model->refreshes, 1) << c.what << ": one refresh for the whole edit";
    EXPECT_EQ(Built(), c.shown) << c.what << ": no stale copy in the cache";
  }
}
