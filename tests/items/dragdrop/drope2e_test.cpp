// Drops end to end: real drags under Wine on the X display, moved and
// released with xdotool, onto a list window over a menu file's entries and
// a directory entry. Files come from another process's OLE drag; menu items
// from a drag this test starts with the program's item data object and drop
// source.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "DragDropTestSupport.h"
#include "app/MouseHookManager.h"
#include "items/DragDrop.h"
#include "items/DragState.h"
#include "items/INIItem.h"
#include "items/ItemDataObject.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "shell/DirItems.h"

using namespace ddtest;

namespace {

// The window a drag of menu items starts from: a press in it runs the
// program's own drag (item data object, drop source) to its end.
struct ItemSource {
  IDataObject* object = nullptr;
  CDropSource* source = nullptr;
  // Set on the thread that runs the drag and polled by the pointer thread, hence atomic. It also
  // keeps a second press from starting another drag.
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};
  HRESULT result = E_FAIL;
  DWORD effect = 0;
  HWND window = nullptr;
};
// The window procedure finds its source through this pointer. While it is null a press falls
// through to the default handling.
ItemSource* g_source = nullptr;

LRESULT CALLBACK SourceProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN && g_source && !g_source->started) {
    // Must be set before DoDragDrop, which returns only when the drag is over; the pointer thread
    // waits for this flag before it moves.
    g_source->started = true;
    g_source->result = DoDragDrop(g_source->object, g_source->source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                                  &g_source->effect);
    // Set last: it ends the pump in DragMenuItems, which then reads the result and the effect.
    g_source->ended = true;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class DropEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureEnvironment();
    FlushMenuFileCache();
    main = c.File("MAIN.MNU");
    other = c.File("OTHER.MNU");
    sub = c.File("SUB.MNU");
    target = c.File("TARGET");
    CreateDirectoryA(target.c_str(), nullptr);
  }
  void TearDown() override { CloseList(); }
  // Called for each case, so an earlier drop leaves no entries behind. Sub is the third of six
  // entries, index 2 in the zero-based cases.
  void WriteMenus() {
    WriteMenu(main, "Main",
              {{0, "E1", "p1.exe"}, {0, "E2", "p2.exe"}, {1, "Sub", sub}, {0, "E4", "p4.exe"}, {0, "E5", "p5.exe"},
               {0, "E6", "p6.exe"}});
    WriteMenu(other, "Other", {{0, "O1", "o1.exe"}, {0, "O2", "o2.exe"}, {0, "O3", "o3.exe"}});
    WriteMenu(sub, "Sub", {{0, "S1", "s1.exe"}});
  }
  void OpenList() {
    GItem* root = new SubINIItem("Main", main.c_str());
    root->Expand();
    // The directory goes behind the six entries of the menu file, which gives it index 6.
    AppendMenuItem(root, GItem::LastChild(root), NewSubDirItem(target.c_str()));
    list.reset(new TestList(root, 420, 100));
    root->Release();
  }
  // Runs after each case and again from TearDown, where the list may be gone already; resetting an
  // empty pointer does nothing.
  void CloseList() {
    list.reset();
    DragState::Current.Clear();
    HookManager.PropagateChangedItems();
    FlushMenuFileCache();
  }

  // Drags OTHER's three entries from a source window to the point and drops
  // them there: the pointer is driven from a second thread while this one
  // runs the drag.
  DWORD DragMenuItems(POINT to) {
    GItem* menu = new SubINIItem("Other", other.c_str());
    menu->Expand();
    // The menu gives up its entries: they are cloned, the originals released and the link to them
    // cleared. With the link left in place, the menu would still point at released entries when it
    // is released itself.
    GItem* dragged = CloneItemChainDetached(menu->FirstChild);
    ReleaseItemChain(menu->FirstChild);
    menu->SetFirstChild(nullptr);
    menu->Release();
    ItemSource s;
    g_source = &s;
    DragState::Current.SetItems(dragged, 0);
    s.object = new CItemObject(dragged, 1);
    s.source = new CDropSource(s.object, dragged, list->model);
    DropChain(dragged);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SourceProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = "QLItemDragSource";
    // From the second case on this fails because the class is registered already. The result is
    // ignored, as the window can be made from the existing class.
    RegisterClassA(&wc);
    s.window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "Item source", WS_POPUP | WS_VISIBLE, 40, 40, 120, 80,
                               nullptr, nullptr, wc.hInstance, nullptr);
    testsupport::PumpFor(300);
    // The window covers x 40 to 160 and y 40 to 120, so this is its centre.
    const POINT from = {100, 80};
    std::thread pointer([&] {
      // A press can come too early to be noticed. Each of up to three tries waits about two
      // seconds (100 times 20 ms) and lets the button go before the next one.
      for (int attempt = 0; attempt < 3 && !s.started; ++attempt) {
        XMove(from);
        XButton(true);
        for (int i = 0; i < 100 && !s.started; ++i) Sleep(20);
        if (!s.started) XButton(false);
      }
      // Multiplying before dividing makes the sixth step land exactly on the target. For a target
      // of (460, 200) the steps run (160, 100), (220, 120) and so on up to (460, 200).
      for (int i = 1; i <= 6; ++i) XMove(POINT{from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6});
      Sleep(300);
      // One pixel down and back gives the window under the pointer fresh motion after the pause.
      // The release must still come at the exact point, since the bands tested are only 2 pixels
      // high.
      XMove(POINT{to.x, to.y + 1});
      XMove(to);
      Sleep(300);
      XButton(false);
    });
    // The press is dispatched from this pump, so DoDragDrop runs nested inside it.
    testsupport::PumpUntil([&] { return s.ended.load(); }, 30000);
    // The thread uses s and the target point by reference; it has to end before these locals go.
    pointer.join();
    DestroyWindow(s.window);
    s.source->Release();
    s.object->Release();
    g_source = nullptr;
    // Anything but a completed drop gives -1, so a cancelled drag cannot pass for a drop with
    // effect 0.
    return s.result == DRAGDROP_S_DROP ? s.effect : static_cast<DWORD>(-1);
  }

  Dir c{'C'};
  Dir z{'Z'};
  std::string main, other, sub, target;
  std::unique_ptr<TestList> list;
};

// Counts up from 1Type until a number has no type, and joins the labels with bars: 1Label=S1 and
// 2Label=O1 give "S1|O1". Entries behind a gap in the numbers are not seen.
std::string MenuLabels(const std::string& file, const char* section) {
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

TEST_F(DropEndToEnd, MenuItemsLandWhereTheyAreReleased) {
  struct Case {
    const char* what;
    int entry, dy;  // -1: the empty part
    // The mark the list must have recorded: the zero-based entry and the drop mode. Index 4 with
    // DropBelow is E5, the fifth record, so the new ones start at record 6.
    int index, mode;
    const char* main;
    const char* sub;
  } cases[] = {
      {"three items below record 5 become records 6, 7 and 8", 4, -5, 4, DropBelow, "E1|E2|Sub|E4|E5|O1|O2|O3|E6",
       "S1"},
      {"the empty part: the list's own menu", -1, 0, -1, DropInto, "E1|E2|Sub|E4|E5|E6|O1|O2|O3", "S1"},
      {"a submenu entry boxed: into its menu", 2, 12, 2, DropInto, "E1|E2|Sub|E4|E5|E6", "S1|O1|O2|O3"},
      {"the 2-pixel band at a submenu's top: above it", 2, 1, 2, DropAbove, "E1|E2|O1|O2|O3|Sub|E4|E5|E6", "S1"},
      {"the 2-pixel band at a submenu's bottom: below it", 2, -2, 2, DropBelow, "E1|E2|Sub|O1|O2|O3|E4|E5|E6",
       "S1"},
  };
  for (const Case& k : cases) {
    WriteMenus();
    OpenList();
    const POINT p = k.entry < 0 ? list->EmptyPoint() : list->EntryPoint(k.entry, k.dy);
    EXPECT_EQ(DragMenuItems(p), static_cast<DWORD>(DROPEFFECT_LINK)) << k.what;
    // An assertion, because the next check reads the first drop. If it ends the test early,
    // TearDown closes the list.
    ASSERT_EQ(list->drops.size(), 1u) << k.what;
    EXPECT_EQ(list->drops[0], std::make_pair(k.index, k.mode)) << k.what << ": where the mark was";
    EXPECT_EQ(MenuLabels(main, "Main"), k.main) << k.what;
    EXPECT_EQ(MenuLabels(sub, "Sub"), k.sub) << k.what;
    // A link leaves the source menu as it was.
    EXPECT_EQ(MenuLabels(other, "Other"), "O1|O2|O3") << k.what;
    CloseList();
  }
}

TEST_F(DropEndToEnd, FilesDroppedOnTheDirectoryEntryAreCopiedWithShiftMoved) {
  struct Case {
    const char* what;
    bool shift;
    long told;
    bool sourcesStay;
  } cases[] = {
      {"from another drive: copied", false, DROPEFFECT_COPY, true},
      {"with Shift: moved", true, DROPEFFECT_MOVE, false},
  };
  for (const Case& k : cases) {
    WriteMenus();
    const std::vector<std::string> files = {z.File("ONE.TXT"), z.File("TWO.TXT")};
    // Each file holds its own path as text, so the checks below show which file arrived under
    // which name.
    for (const std::string& f : files) WriteFileText(f, f);
    // Removes what the previous case left in the target; otherwise the second case could pass on
    // the first one's copies.
    for (const char* n : {"ONE.TXT", "TWO.TXT"}) DeleteFileA((target + "\\" + n).c_str());
    OpenList();
    EXPECT_EQ(DragFilesFromHelper(files, list->EntryPoint(6, 12), k.shift, c.path), k.told) << k.what;
    EXPECT_EQ(ReadFileText(target + "\\ONE.TXT"), files[0]) << k.what;
    EXPECT_EQ(ReadFileText(target + "\\TWO.TXT"), files[1]) << k.what;
    EXPECT_EQ(Exists(files[0]) && Exists(files[1]), k.sourcesStay) << k.what;
    EXPECT_EQ(MenuLabels(main, "Main"), "E1|E2|Sub|E4|E5|E6") << k.what << ": the menu file is untouched";
    CloseList();
  }
}
