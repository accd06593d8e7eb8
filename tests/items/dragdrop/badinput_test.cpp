// Bad input gets a clear answer and nothing is lost: moves of files from
// another program that go wrong half-way leave each file in one place, and
// the source, which deletes what it is told was moved, deletes none that
// stayed; data that only claims to be the program's items, an empty file
// list and a menu file that cannot be written change nothing.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "DragDropTestSupport.h"
#include "tests/support/TestDataObject.h"
#include "app/MouseHookManager.h"
#include "base/MsgBox.h"
#include "items/DragDrop.h"
#include "items/DragState.h"
#include "items/FileOperationSession.h"
#include "items/INIItem.h"
#include "items/ItemDataObject.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "resources/FileManagerResources.h"
#include "shell/DirItems.h"

using namespace ddtest;

namespace {

constexpr DWORD kAll = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

HWND FindFileAction() { return FindWindowA(nullptr, "File-Action"); }

// Answers each question of the File-Action dialog with the next action:
// a button clicked for real, or "no to all" sent as the dialog's command.
enum Action { Yes = IDC_FILE_ACTION_YES, No = IDC_FILE_ACTION_NO, Cancel = IDCANCEL, NoToAll = IDC_FILE_ACTION_NO_TO_ALL };

class Answerer {
public:
  explicit Answerer(std::vector<Action> actions) : actions_(std::move(actions)) {
    if (!actions_.empty()) thread_ = std::thread([this] { Run(); });
  }
  ~Answerer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int asked() const { return asked_; }

private:
  static bool Asking(HWND d) {
    HWND yes = d ? GetDlgItem(d, IDC_FILE_ACTION_YES) : nullptr;
    return yes && IsWindowVisible(yes);
  }
  void Run() {
    while (!stop_) {
      HWND d = FindFileAction();
      if (!Asking(d)) {
        Sleep(20);
        continue;
      }
      Sleep(100);
      const Action a = actions_[std::min<size_t>(asked_, actions_.size() - 1)];
      ++asked_;
      if (a == NoToAll) {
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_FILE_ACTION_NO_TO_ALL, BN_CLICKED), 0);
      } else {
        RECT r;
        GetWindowRect(GetDlgItem(d, a), &r);
        RunUnix("xdotool mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                std::to_string((r.top + r.bottom) / 2) + " click 1");
      }
      for (int i = 0; i < 200 && !stop_ && Asking(FindFileAction()); ++i) Sleep(20);
    }
  }
  std::vector<Action> actions_;
  std::atomic<bool> stop_{false};
  std::atomic<int> asked_{0};
  std::thread thread_;
};

int Box(HWND, const char*, const char*, UINT) { return IDOK; }
std::vector<std::string> g_boxTexts;
int RecordBox(HWND, const char* text, const char*, UINT) {
  g_boxTexts.push_back(text ? text : "");
  return IDOK;
}

class BadInput : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureEnvironment();
    FlushMenuFileCache();
    menu = c.File("MAIN.MNU");
    other = c.File("OTHER.MNU");
    target = c.File("TARGET");
    CreateDirectoryA(target.c_str(), nullptr);
    WriteMenus();
  }
  void TearDown() override {
    CloseList();
    SetFileOperationsLibraryName(nullptr);
    SetMessageBoxAnswerer(nullptr);
  }
  void WriteMenus() {
    WriteMenu(menu, "Main", {{0, "E1", "p1.exe"}, {0, "E2", "p2.exe"}});
    WriteMenu(other, "Other", {{0, "O1", "o1.exe"}, {0, "O2", "o2.exe"}});
  }
  void OpenList() {
    GItem* root = new SubINIItem("Main", menu.c_str());
    root->Expand();
    AppendMenuItem(root, GItem::LastChild(root), NewSubDirItem(target.c_str()));
    list.reset(new TestList(root, 400, 120));
    root->Release();
  }
  void CloseList() {
    list.reset();
    DragState::Current.Clear();
    HookManager.PropagateChangedItems();
    FlushMenuFileCache();
  }
  IDropTarget* Target() { return static_cast<IDropTarget*>(static_cast<CDropTarget*>(list->model->DropTarget)); }

  Dir c{'C'};
  Dir z{'Z'};
  std::string menu, other, target;
  std::unique_ptr<TestList> list;
};

}  // namespace

TEST_F(BadInput, MovesThatGoWrongLeaveEveryFileInOnePlace) {
  const std::vector<std::string> names = {"ONE.TXT", "TWO.TXT"};
  enum Place { Moved, Stayed };
  struct Case {
    const char* what;
    std::vector<const char*> atTarget;  // already at the target: "" nothing, "dir" a directory of its name
    std::vector<Action> answers;
    bool missingLibrary;
    long told;
    std::vector<Place> places;
  } cases[] = {
      {"nothing in the way: both move", {"", ""}, {}, false, DROPEFFECT_MOVE, {Moved, Moved}},
      {"an overwrite refused: that file stays, the drag is a copy", {"old", ""}, {No}, false, DROPEFFECT_COPY,
       {Stayed, Moved}},
      {"No to all: both stay", {"old", "old"}, {NoToAll}, false, DROPEFFECT_COPY, {Stayed, Stayed}},
      {"Cancel half-way: the first moved, the drop ends", {"old", "old"}, {Yes, Cancel}, false, DROPEFFECT_NONE,
       {Moved, Stayed}},
      {"the file operations library missing: nothing", {"", ""}, {}, true, DROPEFFECT_NONE, {Stayed, Stayed}},
      {"a target that cannot be written: the drop ends", {"dir", ""}, {Yes}, false, DROPEFFECT_NONE,
       {Stayed, Stayed}},
  };
  SetMessageBoxAnswerer(Box);
  for (const Case& k : cases) {
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string at = target + "\\" + names[i];
      DeleteFileA(at.c_str());
      RemoveDirectoryA(at.c_str());
      WriteFileText(z.File(names[i]), "content of " + names[i]);
      const std::string old = k.atTarget[i];
      if (old == "dir") CreateDirectoryA(at.c_str(), nullptr);
      else if (!old.empty()) WriteFileText(at, old);
    }
    SetFileOperationsLibraryName(k.missingLibrary ? "no-such-dirops.dll" : nullptr);
    OpenList();
    long told;
    {
      Answerer answerer(k.answers);
      told = DragFilesFromHelper({z.File(names[0]), z.File(names[1])}, list->EntryPoint(2, 12), true, c.path);
    }
    EXPECT_EQ(told, k.told) << k.what;
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string at = target + "\\" + names[i];
      const std::string content = "content of " + names[i];
      const bool atSource = ReadFileText(z.File(names[i])) == content;
      const bool atTarget = ReadFileText(at) == content;
      EXPECT_NE(atSource, atTarget) << k.what << ": " << names[i] << " is in exactly one place";
      EXPECT_EQ(atTarget, k.places[i] == Moved) << k.what << ": " << names[i];
    }
    CloseList();
  }
}

TEST_F(BadInput, ADropWhoseEntryIsGoneDoesNothing) {
  // The list is rebuilt between the mark and the drop (as a live view's
  // refresh does): the marked index names no entry any more.
  WriteFileText(z.File("ONE.TXT"), "one");
  OpenList();
  TestDataObject files;
  files.Offer(CF_HDROP, TestDataObject::DropList({z.File("ONE.TXT")}));
  const POINT p = list->EntryPoint(2, 12);
  DWORD effect = kAll;
  Target()->DragEnter(&files, MK_SHIFT | MK_LBUTTON, POINTL{p.x, p.y}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
  SendMessageA(list->list, LB_DELETESTRING, 2, 0);
  EXPECT_EQ(list->model->DropOnTarget(&DragState::Current, MK_SHIFT, DROPEFFECT_MOVE),
            static_cast<DWORD>(DROPEFFECT_NONE))
      << "nothing done is reported as done";
  EXPECT_EQ(ReadFileText(z.File("ONE.TXT")), "one");
  EXPECT_FALSE(Exists(target + "\\ONE.TXT"));
  Target()->DragLeave();
}

TEST_F(BadInput, ForeignClaimsEmptyListsAndUnwritableMenusChangeNothing) {
  // The address of a live chain of this process, offered by an object that
  // is not the program's: readable memory, but not to be trusted.
  GItem* chain = Chain({new INIItem, new INIItem});
  chain->Label = "Planted";
  GItem* address = chain;
  TestDataObject claiming;
  claiming.Offer(ItemFormats().ClipGItem, std::string(reinterpret_cast<const char*>(&address), sizeof address));
  TestDataObject empty;
  empty.Offer(CF_HDROP, TestDataObject::DropList({}));
  // The program's own items, dropped with Shift onto a menu file that
  // cannot be written: they must stay in their own file.
  GItem* others = new SubINIItem("Other", other.c_str());
  others->Expand();
  auto* own = new CItemObject(others->FirstChild, 1);
  ReleaseItemChain(others->FirstChild);
  others->SetFirstChild(nullptr);
  others->Release();
  struct Case {
    const char* what;
    IDataObject* object;
    bool readOnlyMenu;
    HRESULT dropped;
  } cases[] = {
      {"a foreign object claiming the program's item format", &claiming, false, E_FAIL},
      {"an empty file list", &empty, false, E_FAIL},
      {"the program's items onto a menu file that cannot be written", own, true, S_OK},
  };
  const std::string mainBefore = ReadFileText(menu), otherBefore = ReadFileText(other);
  SetMessageBoxAnswerer(RecordBox);
  for (const Case& k : cases) {
    if (k.readOnlyMenu) SetFileAttributesA(menu.c_str(), FILE_ATTRIBUTE_READONLY);
    g_boxTexts.clear();
    OpenList();
    for (const POINT p : {list->EntryPoint(0, 12), list->EntryPoint(1, -2), list->EmptyPoint()}) {
      DWORD effect = kAll;
      Target()->DragEnter(k.object, MK_SHIFT | MK_LBUTTON, POINTL{p.x, p.y}, &effect);
      effect = kAll;
      EXPECT_EQ(Target()->Drop(k.object, MK_SHIFT, POINTL{p.x, p.y}, &effect), k.dropped) << k.what;
      EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE)) << k.what << ": OLE is told nothing was done";
    }
    CloseList();
    SetFileAttributesA(menu.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFileText(menu), mainBefore) << k.what;
    EXPECT_EQ(ReadFileText(other), otherBefore) << k.what;
    // A file that refuses the drop is named, once for each drop.
    EXPECT_EQ(g_boxTexts.size(), k.readOnlyMenu ? 3u : 0u) << k.what;
    for (const std::string& text : g_boxTexts) EXPECT_NE(text.find(menu), std::string::npos) << text;
  }
  EXPECT_EQ(chain->Label.c_str(), std::string("Planted"));
  own->Release();
  DropChain(chain);
}
