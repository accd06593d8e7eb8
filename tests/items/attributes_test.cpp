// Attribute records on real windows and along origin chains: capturing and
// applying window positions, inherited presentation settings, and the
// message boxes of kinds without a property sheet.
#include "ItemTestSupport.h"
#include "app/Application.h"
#include "base/MsgBox.h"
#include "app/Texts.h"
#include "items/INIItem.h"
#include "items/ItemRecord.h"
#include "items/SimpleItems.h"
#include "resources/LanguageStrings.h"

using namespace itemtest;

namespace {

// Keeps the windows a test makes and destroys them at its end, before the base fixture restores
// the configuration and compares the live-item count.
class Attributes : public ItemFixture {
protected:
  // Registers the class on each call; from the second window on that registration fails because
  // the name is taken, which does no harm as the result is not used. A failed creation comes back
  // as null, so callers assert on it.
  HWND MakeWindow(DWORD style, int x, int y, int w, int h) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QlItemsPosTest";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "QlItemsPosTest", "pos", style, x, y, w, h, nullptr, nullptr, wc.hInstance, nullptr);
    windows_.push_back(hwnd);
    return hwnd;
  }
  void TearDown() override {
    for (HWND w : windows_) DestroyWindow(w);
    ItemFixture::TearDown();
  }

private:
  std::vector<HWND> windows_;
};

TEST_F(Attributes, CapturedPositionsComeFromTheLiveWindow) {
  HWND w = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 300, 200);
  ASSERT_NE(w, nullptr);
  WindowPosition p;
  InitWindowPosition(&p, w);
  EXPECT_EQ(p.iShowCmd, 5);
  EXPECT_EQ(p.iNormX, 50);
  EXPECT_EQ(p.iNormY, 60);
  EXPECT_EQ(p.iNormDX, 300);
  EXPECT_EQ(p.iNormDY, 200);
  EXPECT_EQ(p.bTopmost, 0);
  // The four zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE, so only the topmost state
  // changes here.
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(w, SW_HIDE);
  CaptureWindowPosition(&p, w);
  EXPECT_EQ(p.iShowCmd, 0) << "not visible";
  // 8 is the WS_EX_TOPMOST bit itself, so the field holds the masked style and not 0 or 1.
  EXPECT_EQ(p.bTopmost, 8);
  WindowPosition untouched;
  CaptureWindowPosition(&untouched, nullptr);
  EXPECT_EQ(CompareWindowPosition(&untouched, &p) != 0, true);
  EXPECT_EQ(untouched.iNormX, -1) << "not a window: nothing captured";
}

TEST_F(Attributes, AppliedPositionsSetOnlyWhatTheRecordHolds) {
  struct Case {
    const char* what;
    DWORD style;
    int x, dx, y, dy;  // record fields, -1 not set
    RECT expected;     // left, top, right, bottom
  } cases[] = {
      {"horizontal only", WS_OVERLAPPEDWINDOW, 120, 250, -1, -1, {120, 60, 370, 260}},
      {"vertical, keeps its height", WS_OVERLAPPEDWINDOW, -1, -1, 90, -1, {50, 90, 350, 290}},
      {"no sizing border keeps its size", WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 400, 20, 400, {10, 20, 310, 220}},
      {"a size below one pixel keeps the window's", WS_OVERLAPPEDWINDOW, 120, -99999, 70, 0, {120, 70, 420, 270}},
  };
  // Each window starts at 50,60 with 300 by 200 pixels. In the first row x 120 and width 250 give
  // right 370, while top 60 and bottom 260 stay. In the third the style has no sizing border, so
  // the 400s are ignored and the edges are 10+300 and 20+200. In the fourth both sizes are below
  // 1, so 300 and 200 are kept from the new corner 120,70.
  for (const Case& c : cases) {
    HWND w = MakeWindow(c.style, 50, 60, 300, 200);
    ASSERT_NE(w, nullptr);
    WindowPosition p;
    // The window is made without WS_VISIBLE, so the visibility check below holds only if applying
    // the record also shows it.
    p.iShowCmd = SW_SHOWNOACTIVATE;
    p.iNormX = c.x;
    p.iNormDX = c.dx;
    p.iNormY = c.y;
    p.iNormDY = c.dy;
    EXPECT_TRUE(ApplyWindowPosition(&p, w)) << c.what;
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.right, c.expected.right) << c.what;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
    EXPECT_TRUE(IsWindowVisible(w)) << c.what;
  }
  HWND w = MakeWindow(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  WindowPosition top;
  top.bTopmost = 8;
  ApplyWindowPosition(&top, w);
  EXPECT_TRUE(GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(ApplyWindowPosition(&top, nullptr));
}

TEST_F(Attributes, PositionKeysAreDeletedWhenAtDefaults) {
  std::string file = cfg.File("pos.mnu");
  SubINIItem* owner = new SubINIItem("P", file.c_str());
  // Planted so that its removal can be seen: the record written below has nothing but iShowCmd
  // set, so the extended key must go.
  WriteLines(file, {{"P", "1ExtWinPos", "bTopmost=8;"}});
  WindowPosition p;
  p.iShowCmd = 3;
  WriteWindowPosition(&p, 1, file.c_str(), owner);
  EXPECT_EQ(ReadKey(file, "P", "1WinPos"), "iShowCmd=3;");
  EXPECT_EQ(ReadKey(file, "P", "1ExtWinPos"), "<none>");
  // The caller owns the record that is read and deletes it; null means that there was nothing to
  // read.
  WindowPosition* back = ReadWindowPosition(1, file.c_str(), owner);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(CompareWindowPosition(back, &p), 0);
  delete back;
  WindowPosition defaults;
  WriteWindowPosition(&defaults, 1, file.c_str(), owner);
  EXPECT_EQ(ReadKey(file, "P", "1WinPos"), "<none>");
  EXPECT_EQ(ReadWindowPosition(1, file.c_str(), owner), nullptr);
  // Covers three rules of the parser: a field name matches in either case, an unknown part is
  // skipped, and a field that is not named keeps its default, here iShowCmd 1.
  WriteLines(file, {{"P", "2ExtWinPos", "iVDCol=2;ivdrow=3;nonsense;"}});
  back = ReadWindowPosition(2, file.c_str(), owner);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->iVDCol, 2);
  EXPECT_EQ(back->iVDRow, 3);
  EXPECT_EQ(back->iShowCmd, 1);
  delete back;
  owner->Release();
}

TEST_F(Attributes, TriStateSettingsAreInheritedAlongTheOrigins) {
  // top -> middle -> leaf, each the origin of the next.
  SubINIItem* top = new SubINIItem("Top", "t.mnu");
  SubINIItem* middle = new SubINIItem("Middle", "t.mnu");
  SubINIItem* leaf = new SubINIItem("Leaf", "t.mnu");
  middle->SetOrigin(top);
  leaf->SetOrigin(middle);
  struct Case {
    const char* what;
    int top, middle;
    int withIcons;  // the configured WithIcons
    int expected;
  } cases[] = {
      {"parent says no", -1, 0, 1, 0},
      {"grandparent says yes", 1, -1, 0, 1},
      {"open to the top: the configuration decides", -1, -1, 0, 0},
      {"open to the top, configured on", -1, -1, 1, 1},
  };
  // The leaf stays at -1, which means open, so each answer comes from further up. In the second
  // row leaf and middle are open and top says 1, which wins over the configured 0; in the last two
  // all three are open and WithIcons is the answer.
  for (const Case& c : cases) {
    top->SubItemFlags->bShowWithIcons = c.top;
    middle->SubItemFlags->bShowWithIcons = c.middle;
    leaf->SubItemFlags->bShowWithIcons = -1;
    Config.WithIcons = c.withIcons;
    EXPECT_EQ(GetShowWithIcons(leaf), c.expected) << c.what;
  }
  // InheritSettings writes the effective values into a copy.
  top->SubItemFlags->bNoPin = 1;
  // Left open so that the 1 expected in the copy can only have come from top, two steps up.
  middle->SubItemFlags->bNoPin = -1;
  middle->SubItemFlags->iSortItems = 0x4001;
  middle->SubItemFlags->iIconSize = 24;
  GItem* copy = leaf->Clone();
  copy->DropLinks();
  // Clears what was cloned from the leaf, so that the values checked afterwards are those
  // InheritSettings wrote.
  copy->SubItemFlags->SetDefaults();
  InheritSettings(copy, middle);
  EXPECT_EQ(copy->SubItemFlags->bNoPin, 1);
  EXPECT_EQ(copy->SubItemFlags->iSortItems, 0x4001u) << "same kind: copied";
  EXPECT_EQ(copy->SubItemFlags->iIconSize, 24);
  // A plain GItem is of another kind than middle, a SubINIItem, so the 0x4001 set there must not
  // reach its iSortItems.
  GItem* plain = new GItem;
  plain->SubItemFlags = new SubItemFlags;
  InheritSettings(plain, middle);
  EXPECT_EQ(plain->SubItemFlags->iSortItems, 0u) << "other kind: the 32-bit fields stay";
  copy->Release();
  plain->Release();
  leaf->Release();
  middle->Release();
  top->Release();
}

std::vector<std::string> g_boxes;
// Takes the place of the message box, so that the test does not wait for a user. The flags are
// masked to the icon, which leaves the choice of buttons out of the comparison.
int RecordBox(HWND, const char* text, const char* title, UINT flags) {
  g_boxes.push_back(std::string(title) + "|" + text + "|" + std::to_string(flags & MB_ICONMASK));
  return IDOK;
}

TEST_F(Attributes, KindsWithoutAPropertySheetSayWhyAndReportCancelled) {
  // The language texts come from this library, so it has to be loaded before a box or an EmptyItem
  // asks for one; the previous handle is put back at the end.
  HMODULE saved = App.hResourceLibrary;
  App.hResourceLibrary = LoadLibraryA("QLRC32E.DLL");
  ASSERT_NE(App.hResourceLibrary, nullptr);
  SetMessageBoxAnswerer(RecordBox);
  GItem* plain = new GItem;
  HDivItem* div = new HDivItem;
  struct Case {
    GItem* item;
    UINT titleId, textId, icon;
  } cases[] = {{plain, IDL_RESOURCE_ERROR_TITLE, IDL_NO_PROPERTIES, MB_ICONINFORMATION},
               {div, IDL_TITLE, IDL_DIVIDER_NO_PROPERTIES, MB_ICONHAND}};
  for (const Case& c : cases) {
    g_boxes.clear();
    // Starts at 0 so that the 1 expected below proves that EditProperties wrote it.
    int cancelled = 0;
    EXPECT_EQ(c.item->EditProperties(nullptr, &cancelled), c.item);
    EXPECT_EQ(cancelled, 1);
    char title[260], text[1024];
    LoadLanguageText(c.titleId, title, sizeof title);
    LoadLanguageText(c.textId, text, sizeof text);
    ASSERT_EQ(g_boxes.size(), 1u);
    // Without this check a text that failed to load could be empty on both sides and the
    // comparison below would still pass.
    EXPECT_NE(std::string(text), "");
    EXPECT_EQ(g_boxes[0], std::string(title) + "|" + text + "|" + std::to_string(c.icon));
  }
  // Made while the library is still loaded, since its label is read from there.
  EmptyItem* empty = new EmptyItem;
  EXPECT_STREQ(empty->Label.c_str(), "(empty)") << "the empty-menu caption of the language library";
  SetMessageBoxAnswerer(nullptr);
  plain->Release();
  div->Release();
  empty->Release();
  FreeLibrary(App.hResourceLibrary);
  App.hResourceLibrary = saved;
}

}  // namespace
