// The column header of list windows on a real owner-drawn list box in a
// test window, over menu files written here: the parts it makes for what
// the list shows, its painting (the filler right of early-ending columns,
// the sideways offset), a click that sorts the list and a second one that
// keeps the key, a release off the column, edge drags with their minimum
// width and the list's extent at the release, showing and hiding, the
// column sets, and the live GDI objects over many repaints.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "base/MsgBox.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/MenuFileCache.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemColumns.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ButtonScrollBar.h"
#include "menuview/ListHeader.h"
#include "app/MouseHookManager.h"
#include "menuview/PopupMenu.h"
#include "commands/ItemContextMenu.h"
#include "menuview/ListModels.h"
#include "menuview/ListWindows.h"
#include "menuview/ScrollElement.h"
#include "draw/GdiHandles.h"
#include "resources/LanguageStrings.h"

using namespace menutest;

namespace {

// Null until Show has stored the handle of its new list box, so a measure message the first list
// box sends while it is being created goes to DefWindowProcA.
HWND g_list = nullptr;
// An owner-drawn list box sends WM_MEASUREITEM and WM_DRAWITEM to its parent. The host hands both
// back to the list, whose own procedure measures and draws the entries; without this the entries
// would stay unpainted.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if ((msg == WM_MEASUREITEM || msg == WM_DRAWITEM) && g_list) return SendMessageA(g_list, msg, wParam, lParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The left button as the header reads it while a column is pressed.
bool g_down = true;
// The lambda reads g_down at the time of the call, so a test can let the button go in the middle
// of a press. The second member stays null because the tests pass their points to the header
// directly or in messages.
const ScrollInputProbe kProbe = {[] { return g_down; }, nullptr};

// A submenu whose kind lists no detail columns.
class NoColumnsItem : public GItem {
public:
  // Returning 0 without touching the list gives a header with zero parts. That differs from a list
  // without a root, whose header has one part.
  int GetColumns(ColumnList*) override { return 0; }
};

// A test takes a root from Top, passes it to Show and releases its own reference; from then on
// model->Root is the way to the item. The counts of live items and GDI objects taken in SetUp must
// be met again in TearDown, so a reference a test forgets to release fails that test.
class ListHeaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    // The flush comes before the item count is taken, as TearDown flushes before it compares.
    // Otherwise items kept in the cache by an earlier test would be in one count and not in the
    // other.
    FlushMenuFileCache();
    savedDir_ = Config.ConfigDir.c_str();
    Config.ConfigDir = dir.path.c_str();
    live_ = GItem::LiveItems();
    gdi_ = GdiLiveObjects();
    // This runs for every test, but the class stays registered for the life of the process. Later
    // calls merely fail, and the first registration goes on serving.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "QLHeaderHost";
    RegisterClassA(&wc);
    SetScrollInputProbe(&kProbe);
    g_down = true;
    // Labels C, A, B; their commands sort them B, C, A.
    WriteMenu(dir.File("TOP.MNU"), "Top", {{0, "C", "b.exe"}, {0, "A", "c.exe"}, {0, "B", "a.exe"}});
  }
  void TearDown() override {
    // The window goes first, while its list box still exists. Clearing g_list next stops the host
    // from forwarding messages to the list while DestroyWindow takes the host and its child down.
    delete window;
    window = nullptr;
    g_list = nullptr;
    if (host) DestroyWindow(host);
    SetScrollInputProbe(nullptr);
    SetMessageBoxAnswerer(nullptr);
    ReleaseCapture();
    FlushMenuFileCache();
    Config.ConfigDir = savedDir_.c_str();
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
    EXPECT_EQ(GdiLiveObjects(), gdi_) << "GDI objects leaked";
  }

  // The menu file's submenu with the parts shown and the sort rule.
  GItem* Top(uint32_t parts, uint32_t sort = 0) {
    // The caller owns one reference to the result. The flags are set before Show builds the model,
    // so the header's first parts already follow them.
    GItem* root = MenuItemFor(dir.File("TOP.MNU"), "Top");
    root->SubItemFlags->iShowItemParts = parts;
    root->SubItemFlags->iSortItems = sort;
    return root;
  }
  // A hierarchical list of the root (the caller keeps its reference) in a
  // list box of the factory, with a header when asked.
  void Show(GItem* root, int withHeader = 1, int width = 400) {
    // The order matters: the list box needs its host, the window needs the list box and the model,
    // and the header is read after ReloadModel. The copy in header is taken once, so after
    // Show(root, 0) it stays null even if a header is made later; such a test has to read
    // window->Header. A failed ASSERT_NE here leaves Show but not the calling test.
    host = CreateWindowExA(0, "QLHeaderHost", "Header", WS_POPUP | WS_VISIBLE, 50, 50, width, 300, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    const RECT r = {0, 0, width, 300};
    g_list = CreateHierListBox(GetModuleHandleA(nullptr), host, r, 1);
    ASSERT_NE(g_list, nullptr);
    model = new HierListModel(root, nullptr, nullptr);
    window = new ItemListWindow(g_list, nullptr, model, withHeader);
    window->ReloadModel();
    header = window->Header;
  }
  std::string Kinds() {
    // Joins the column ids in hexadecimal, in the order of the parts: ids 1, 0x400 and 0x1000 give
    // "1|400|1000". A header without parts gives an empty string.
    std::string s;
    for (int i = 0; i < header->PartCount(); ++i) {
      char b[16];
      wsprintfA(b, "%s%x", i ? "|" : "", header->PartColumnId(i));
      s += b;
    }
    return s;
  }
  std::string Entries() {
    // Joins the labels without a separator, which stays readable because the default menu's labels
    // are single letters. The loop ends at the first index for which the model has no item.
    std::string s;
    for (int i = 0; model->ItemAt(i); ++i) s += model->ItemAt(i)->Label.c_str();
    return s;
  }
  // Screen points on the header: the middle of a part as it is drawn, and
  // its right edge.
  POINT OnPart(int part) {
    // ClipPartRect gives the rectangle as drawn, relative to the list's window, so the window's
    // corner is added. A part drawn from 2 to 62 in a window at x 50 gives 50 + 32 = 82.
    RECT r, w;
    header->ClipPartRect(&header->Parts[part]->Rect, &r);
    GetWindowRect(g_list, &w);
    return POINT{w.left + (r.left + r.right) / 2, w.top + header->PreferredHeight() / 2};
  }
  // The edge is read at the time of the call, so after a resize the same arguments give another
  // point.
  POINT OnEdge(int part, int dx = 0) {
    RECT r, w;
    header->ClipPartRect(&header->Parts[part]->Rect, &r);
    GetWindowRect(g_list, &w);
    return POINT{w.left + r.right + dx, w.top + header->PreferredHeight() / 2};
  }
  void Click(int part) {
    header->OnLButtonDown(OnPart(part));
    header->OnLButtonUp(OnPart(part));
  }
  void DragEdge(int part, int dx) {
    // The move widens the column before the point of the release is worked out, so the release
    // lands dx beyond the new edge, 2 * dx from the press. With dx 20 the tests still expect a
    // column 20 wider: the width comes from the move, and the release must not resize again.
    header->OnLButtonDown(OnEdge(part));
    header->OnMouseMove(OnEdge(part, dx));
    header->OnLButtonUp(OnEdge(part, dx));
  }
  // Scrolls the list box sideways by pixels, a line (one pixel) at a time:
  // its own thumb position is taken from its hidden bar, not the message.
  void ScrollList(int pixels) {
    for (int i = 0; i < (pixels < 0 ? -pixels : pixels); ++i)
      SendMessageA(g_list, WM_HSCROLL, pixels < 0 ? SB_LINELEFT : SB_LINERIGHT, 0);
  }
  // Uses the stored rectangle, not the drawn one, so sideways scrolling and clipping do not change
  // the result.
  int Width(int part) { return header->Parts[part]->Rect.right - header->Parts[part]->Rect.left; }
  int Extent() { return static_cast<int>(SendMessageA(g_list, LB_GETHORIZONTALEXTENT, 0, 0)); }

  TempDir dir;
  HWND host = nullptr;
  ItemListWindow* window = nullptr;
  ListItemModel* model = nullptr;
  // Borrowed from the window and valid until the window is deleted; the fixture never deletes it
  // itself.
  ListHeader* header = nullptr;
  long live_ = 0, gdi_ = 0;
  std::string savedDir_;
};

// The system's highlight colour, which the tests look for in painted pixels to find the left edge
// of a part's raised frame.
COLORREF Light() { return GetSysColor(COLOR_BTNHIGHLIGHT); }

}  // namespace

// ------------------------------------------------------------ parts

TEST_F(ListHeaderTest, PartsFollowWhatTheListShows) {
  struct Case {
    const char* what;
    int rootKind;  // 0 none, 1 menu file, 2 an item without columns
    uint32_t parts;
    const char* kinds;
  } cases[] = {
      {"no root: one full-width part", 0, 0, "0"},
      {"an item without columns: no parts", 2, 0, ""},
      {"label only", 1, 1, "1"},
      {"label, type, command: in list order", 1, 0x1000 | 0x400 | 1, "1|400|1000"},
      {"parameters without the label bit: the label stays", 1, 0x2000, "1|2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GItem* root = c.rootKind == 1 ? Top(c.parts) : c.rootKind == 2 ? new NoColumnsItem : nullptr;
    Show(root);
    // The model holds its own reference, so the root lives on until the window and model are gone.
    if (root) root->Release();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(Kinds(), c.kinds);
    // Parts run from the left margin, one gap apart.
    for (int i = 1; i < header->PartCount(); ++i)
      EXPECT_EQ(header->Parts[i]->Rect.left, header->Parts[i - 1]->Rect.right + 2) << "part " << i;
    // TearDown sees just the last window and host, so each round takes down its own before Show
    // overwrites the pointers.
    delete window;
    window = nullptr;
    DestroyWindow(host);
    host = nullptr;
  }
}

TEST_F(ListHeaderTest, AListWithoutSubmenuHasOneFullWidthPartCaptionedWithText3) {
  Show(nullptr, 1, 300);
  ASSERT_EQ(header->PartCount(), 1);
  EXPECT_EQ(std::string(header->Parts[0]->Text.c_str()), Language(IDL_LIST_HEADER_NO_ROOT));
  EXPECT_FALSE(Language(IDL_LIST_HEADER_NO_ROOT).empty());
  RECT r;
  ASSERT_TRUE(header->PartRect(0, &r));
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right, 298) << "to the window's edge less the margin";
  // It paints across the whole header.
  const int h = header->PreferredHeight();
  // The canvas starts in a colour the header is not expected to paint with, so a pixel that still
  // has it was left untouched.
  Canvas canvas(300, h, RGB(1, 2, 3));
  header->Paint(canvas.dc);
  EXPECT_EQ(canvas.Pixel(2, h / 2), Light()) << "its raised frame";
  EXPECT_NE(canvas.Pixel(290, h / 2), RGB(1, 2, 3));
}

TEST_F(ListHeaderTest, AnItemWithoutColumnsPaintsNothing) {
  GItem* root = new NoColumnsItem;
  Show(root, 1, 300);
  root->Release();
  EXPECT_EQ(header->PartCount(), 0);
  Canvas canvas(300, 30, RGB(1, 2, 3));
  header->Paint(canvas.dc);
  // A grid of samples is enough here, since a painted part or filler would cover far more than 7
  // by 3 pixels.
  for (int x = 0; x < 300; x += 7)
    for (int y = 0; y < 30; y += 3) ASSERT_EQ(canvas.Pixel(x, y), RGB(1, 2, 3)) << x << "," << y;
}

TEST_F(ListHeaderTest, ColumnsEndingEarlyLeaveTheFillerWithItsTwoLines) {
  GItem* root = Top(1);
  Show(root, 1, 400);
  root->Release();
  ASSERT_EQ(header->PartCount(), 1);
  const int h = header->PreferredHeight();
  Canvas canvas(400, h, RGB(1, 2, 3));
  header->Paint(canvas.dc);
  // The sample lies 40 pixels right of the only part. The check that follows makes sure a wide
  // label has not pushed it off the 400-pixel canvas, where the pixels would say nothing about the
  // filler.
  const int x = header->Parts[0]->Rect.right + 40;
  ASSERT_LT(x, 390);
  EXPECT_EQ(canvas.Pixel(x, 2), RGB(255, 255, 255)) << "the white line at the margin";
  EXPECT_EQ(canvas.Pixel(x, h - 2), RGB(0, 0, 0)) << "the black line at height less the margin";
  EXPECT_EQ(canvas.Pixel(x, h / 2), GetSysColor(COLOR_BTNFACE)) << "the filler";
  EXPECT_EQ(canvas.Pixel(399, h / 2), GetSysColor(COLOR_BTNFACE)) << "up to the window's edge";
}

// ------------------------------------------------------------ clicks

TEST_F(ListHeaderTest, AClickSortsByTheColumnAndASecondKeepsTheKey) {
  // 0x8000 alone names no column, so the list starts in the file's order, "CAB". A click puts the
  // column's id beside that bit. The label gives 0x8001 and, descending, "CBA"; the command gives
  // 0x9000 and the order c.exe, b.exe, a.exe, which are the labels "ACB".
  GItem* root = Top(0x1000 | 1, 0x8000);
  Show(root);
  ASSERT_EQ(Kinds(), "1|1000");
  EXPECT_EQ(Entries(), "CAB");
  struct Step {
    const char* what;
    int part;
    uint32_t sort;
    const char* entries;
  } steps[] = {
      {"label, descending kept", 0, 0x8001, "CBA"},
      {"command", 1, 0x9000, "ACB"},
      {"command again: still the key", 1, 0x9000, "ACB"},
      {"label again", 0, 0x8001, "CBA"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Click(s.part);
    EXPECT_EQ(model->Root->SubItemFlags->iSortItems, s.sort);
    EXPECT_EQ(Entries(), s.entries);
    // Masking with both flags and comparing with one checks two things at once: the part is raised
    // and it is no longer pressed.
    EXPECT_EQ(header->Parts[s.part]->TextFlags & (ListHeader::PartRaised | ListHeader::PartPressed),
              ListHeader::PartRaised)
        << "raised again after the release";
    EXPECT_EQ(ScrollTracking.PressedPart, 0);
    EXPECT_EQ(GetCapture(), nullptr);
  }
  root->Release();
}

TEST_F(ListHeaderTest, AReleaseOffThePressedColumnDoesNothing) {
  GItem* root = Top(0x1000 | 1);
  Show(root);
  root->Release();
  header->OnLButtonDown(OnPart(0));
  EXPECT_EQ(ScrollTracking.PressedPart, HTLISTHEADER);
  EXPECT_EQ(GetCapture(), g_list);
  EXPECT_TRUE(header->Parts[0]->TextFlags & ListHeader::PartPressed);
  header->OnMouseMove(OnPart(1));
  EXPECT_TRUE(header->Parts[0]->TextFlags & ListHeader::PartRaised) << "off the column it shows raised";
  header->OnMouseMove(OnPart(0));
  EXPECT_TRUE(header->Parts[0]->TextFlags & ListHeader::PartPressed) << "back on it, pressed";
  // The pointer leaves the column again before the release. The sort depends on where the button
  // comes up, not on where it went down or on the column having shown pressed in between.
  header->OnMouseMove(OnPart(1));
  header->OnLButtonUp(OnPart(1));
  EXPECT_EQ(model->Root->SubItemFlags->iSortItems, 0u);
  EXPECT_EQ(Entries(), "CAB");
  EXPECT_TRUE(header->Parts[0]->TextFlags & ListHeader::PartRaised);
  // A following edge drag still resizes.
  const int before = Width(0);
  DragEdge(0, 20);
  EXPECT_EQ(Width(0), before + 20);
}

// A press on the header whose release never reaches the list (the capture
// went elsewhere, the button came up outside) ends at the list's next
// mouse message: a pressed column is raised again and sorts nothing, and
// the list's next drag over its entries resizes no column.
TEST_F(ListHeaderTest, APressWhoseReleaseIsLostEndsAtTheNextMouseMessage) {
  GItem* root = Top(0x1000 | 1);
  Show(root);
  root->Release();
  // WM_MOUSEMOVE carries client coordinates while the WM_NC messages carry screen coordinates, so
  // the same point has to be packed in two ways.
  auto screenToClient = [](POINT p) {
    ScreenToClient(g_list, &p);
    return MAKELPARAM(p.x, p.y);
  };
  auto screenParam = [](POINT p) { return MAKELPARAM(p.x, p.y); };

  // A pressed column.
  SendMessageA(g_list, WM_NCLBUTTONDOWN, HTLISTHEADER, screenParam(OnPart(0)));
  ASSERT_EQ(ScrollTracking.PressedPart, HTLISTHEADER);
  ASSERT_TRUE(header->Parts[0]->TextFlags & ListHeader::PartPressed);
  // The capture is dropped and the probe reports the button up, but no button-up message is sent.
  // The header can learn of the end of the press only from a later message.
  ReleaseCapture();
  g_down = false;
  SendMessageA(g_list, WM_NCMOUSEMOVE, HTLISTHEADER, screenParam(OnPart(0)));
  EXPECT_EQ(ScrollTracking.PressedPart, 0) << "the press ended";
  EXPECT_TRUE(header->Parts[0]->TextFlags & ListHeader::PartRaised) << "the column is raised again";
  EXPECT_EQ(model->Root->SubItemFlags->iSortItems, 0u) << "and sorted nothing";
  EXPECT_EQ(Entries(), "CAB");

  // A resized column.
  const int width = Width(0);
  g_down = true;
  SendMessageA(g_list, WM_NCLBUTTONDOWN, HTLISTHEADER, screenParam(OnEdge(0)));
  ASSERT_EQ(header->ResizingColumn, 0);
  // Here the point is worked out before the message is sent, so it lies 20 pixels right of the
  // edge as it was pressed.
  SendMessageA(g_list, WM_MOUSEMOVE, MK_LBUTTON, screenToClient(OnEdge(0, 20)));
  ASSERT_EQ(Width(0), width + 20) << "the drag resizes while the press lasts";
  ReleaseCapture();
  g_down = false;
  RECT entry;
  SendMessageA(g_list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&entry));
  const int y = (entry.top + entry.bottom) / 2;
  SendMessageA(g_list, WM_MOUSEMOVE, 0, MAKELPARAM(entry.left + 5, y));
  EXPECT_EQ(ScrollTracking.PressedPart, 0) << "the press ended";
  EXPECT_EQ(header->ResizingColumn, -1);
  EXPECT_EQ(Width(0), width + 20) << "the column keeps the width it was dragged to";
  // The list's next drag, over its first entry, is the list's own.
  g_down = true;
  POINT onEntry = {entry.left + 5, y};
  ClientToScreen(g_list, &onEntry);
  SetCursorPos(onEntry.x, onEntry.y);  // the list takes the pressed entry from the cursor
  SendMessageA(g_list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(entry.left + 5, y));
  // This move covers 55 pixels with the button down. Had the earlier press left ResizingColumn
  // set, the label column would change its width here.
  SendMessageA(g_list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(entry.left + 60, y));
  SendMessageA(g_list, WM_LBUTTONUP, 0, MAKELPARAM(entry.left + 60, y));
  EXPECT_EQ(Width(0), width + 20) << "no column follows a drag over the entries";
  EXPECT_EQ(ScrollTracking.PressedPart, 0);
}

TEST_F(ListHeaderTest, ARightClickOpensTheHeadersContextMenuAndSortsNothing) {
  GItem* root = Top(1);
  Show(root);
  root->Release();
  // The menu is ended here as soon as it shows.
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
    if (testsupport::VisibleMenu()) EndMenu();
  });
  header->OnRButtonDown(OnPart(0));
  KillTimer(nullptr, timer);
  ASSERT_NE(CurrentPopup, nullptr);
  ItemContextSubMenu* context = dynamic_cast<ItemContextSubMenu*>(CurrentPopup->Root);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->Target(), model->Root) << "the menu of the listed submenu";
  EXPECT_EQ(context->Owner(), model);
  // CurrentPopup is still set after the menu has ended, which is what allows the checks above. It
  // is closed here, before TearDown counts the items.
  ClosePopupMenuModel(HookManager, 1);
  EXPECT_EQ(model->Root->SubItemFlags->iSortItems, 0u);
}

// ------------------------------------------------------------ resizing

TEST_F(ListHeaderTest, DraggingAnEdgeResizesDownToTheGripAndSetsTheExtentAtTheRelease) {
  GItem* root = Top(0x1000 | 0x400 | 1);
  Show(root);
  root->Release();
  // The cases run on one header and build on each other: the last one starts from the minimum the
  // third one left. The last column is not used because the checks read the part after the dragged
  // one.
  struct Case {
    const char* what;
    int part, dx;
    int grows;  // -1: ends at the minimum
  } cases[] = {
      {"label wider", 0, 30, 30},
      {"type narrower", 1, -10, -10},
      {"label past its left edge: the minimum", 0, -1000, -1},
      {"label back out from the minimum", 0, 25, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int width = Width(c.part);
    const int nextLeft = header->Parts[c.part + 1]->Rect.left;
    const int extent = header->PreferredWidth();
    header->OnLButtonDown(OnEdge(c.part));
    EXPECT_EQ(header->ResizingColumn, c.part);
    header->OnMouseMove(OnEdge(c.part, c.dx));
    const int now = Width(c.part);
    // For a drag past the left edge the change is worked out from the minimum, not from dx: a
    // column of width w ends at kMinColumnWidth, so the parts after it and the extent move by
    // kMinColumnWidth - w, not by -1000.
    const int change = c.grows == -1 ? ListHeader::kMinColumnWidth - width : c.grows;
    EXPECT_EQ(now, width + change);
    EXPECT_EQ(header->Parts[c.part + 1]->Rect.left, nextLeft + change) << "the next columns follow";
    header->OnLButtonUp(OnEdge(c.part, c.dx));
    EXPECT_EQ(Extent(), extent + change) << "the extent follows at the release";
    // The edge can be taken again where it now is.
    POINT windowPoint;
    int edge = 0;
    EXPECT_EQ(header->HitTest(OnEdge(c.part), &windowPoint, &edge), c.part);
    EXPECT_EQ(edge, 1);
  }
}

TEST_F(ListHeaderTest, TheResizeCursorShowsOverResizableEdgesOnly) {
  GItem* root = Top(0x400 | 1);
  Show(root);
  root->Release();
  ASSERT_NE(header->ResizeCursor, nullptr) << "cursor resource 6";
  struct Case {
    const char* what;
    POINT at;
    int set;
  } cases[] = {
      {"on the label's edge", OnEdge(0), 1},
      {"4 pixels beyond it", OnEdge(0, 4), 1},
      {"the middle of the label", OnPart(0), 0},
      {"the middle of the type", OnPart(1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(header->OnSetCursor(c.at), c.set);
  }
  // The last case set no cursor, so the edge is visited once more before the current cursor is
  // compared.
  header->OnSetCursor(OnEdge(0));
  EXPECT_EQ(GetCursor(), header->ResizeCursor);
}

// ------------------------------------------------------------ sideways

TEST_F(ListHeaderTest, ScrolledSidewaysTheHeaderIsDrawnThatFarLeftAlsoAfterAResize) {
  GItem* root = Top(0x2000 | 0x1000 | 0x400 | 1);
  Show(root, 1, 200);
  root->Release();
  // The extent is set well beyond the 200-pixel window so that the list box has room to scroll by
  // 40.
  SendMessageA(g_list, LB_SETHORIZONTALEXTENT, 600, 0);
  const int h = header->PreferredHeight();
  // An x counts as a part's left edge if it is light at half height but not in row 1, above the
  // frame. That rules out an x where the whole height happens to be light.
  auto leftEdgeDrawnAt = [&](int x) {
    Canvas canvas(200, h, RGB(1, 2, 3));
    header->Paint(canvas.dc);
    return canvas.Pixel(x, h / 2) == Light() && canvas.Pixel(x, 1) != Light();
  };
  const int type = header->Parts[1]->Rect.left;
  // The edge must lie right of 40, or after scrolling by 40 it would fall off the canvas.
  ASSERT_GT(type, 40);
  EXPECT_TRUE(leftEdgeDrawnAt(type));
  ScrollList(40);
  EXPECT_EQ(header->HorzPosition, 40) << "the header followed the list box's own scrolling";
  EXPECT_EQ(header->RepaintIfScrolled(), 0) << "unchanged";
  header->HorzPosition = 0;  // as a header that missed the scrolling
  EXPECT_EQ(header->RepaintIfScrolled(), 1);
  EXPECT_EQ(header->HorzPosition, 40);
  EXPECT_TRUE(leftEdgeDrawnAt(type - 40));
  EXPECT_FALSE(leftEdgeDrawnAt(type));
  DragEdge(0, 15);
  EXPECT_TRUE(leftEdgeDrawnAt(type + 15 - 40)) << "right after a resize";
  // The call goes to the header alone: it moves back to 0 while the list box stays scrolled by 40.
  // The drawing must follow the header's own position.
  header->OnHScroll(SB_TOP, 0);
  EXPECT_TRUE(leftEdgeDrawnAt(type + 15));
  header->OnHScroll(SB_THUMBPOSITION, 40);
  EXPECT_TRUE(leftEdgeDrawnAt(type + 15 - 40));
}

// ------------------------------------------------------------ showing and columns

TEST_F(ListHeaderTest, ShowingAndHidingFollowsTheRootAndTheInset) {
  GItem* root = Top(1);
  Show(root, 0);
  ASSERT_EQ(window->Header, nullptr);
  EXPECT_EQ(ListHeaderTopInset(window), 0);
  struct Step {
    const char* what;
    int show;
    int hadBefore;
    int visible;
  } steps[] = {
      {"made on first show", 1, 0, 1},
      {"hidden", 0, 1, 0},
      {"hidden again: no change", 0, 1, 0},
      {"shown again", 1, 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The result tells whether a header existed, not whether it was visible: the third step finds
    // one that is already hidden and still returns 1. Hiding keeps the object and gives back its
    // inset.
    EXPECT_EQ(ToggleListHeader(window, s.show), s.hadBefore);
    ASSERT_NE(window->Header, nullptr);
    EXPECT_EQ(model->ColumnHeader, window->Header);
    EXPECT_EQ(window->Header->Visible, static_cast<unsigned>(s.visible));
    EXPECT_EQ(model->Root->SubItemFlags->WithListHeader, s.visible);
    EXPECT_EQ(ListHeaderTopInset(window), s.visible ? window->Header->PreferredHeight() : 0);
    if (s.visible) {
      EXPECT_EQ(Extent(), window->Header->PreferredWidth());
    }
  }
  root->Release();
}

TEST_F(ListHeaderTest, TheColumnsToggleSwitchesBetweenTheDefaultSetsAndTheHeaderFollows) {
  GItem* root = Top(1);
  Show(root);
  // The drag gives the first column a width it would not get by default, so a toggle that worked
  // the width out afresh would be noticed.
  DragEdge(0, 20);
  const int first = Width(0);
  struct Step {
    const char* what;
    uint32_t parts;
    const char* kinds;
  } steps[] = {
      {"the second set: type, command, parameters", DefaultShowItemParts(root, 1), "1|400|1000|2000"},
      {"back to the first", DefaultShowItemParts(root, 0), "1"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ToggleListColumns(window);
    EXPECT_EQ(model->Root->SubItemFlags->iShowItemParts, s.parts);
    EXPECT_EQ(Kinds(), s.kinds);
    EXPECT_EQ(Width(0), first) << "the first column keeps its width";
    EXPECT_EQ(Extent(), header->PreferredWidth());
  }
  root->Release();
}

// ------------------------------------------------------------ resources

TEST_F(ListHeaderTest, RepaintingScrollingAndResizingLeaveTheGdiCountUnchanged) {
  GItem* root = Top(0x1000 | 0x400 | 1);
  Show(root, 1, 250);
  root->Release();
  SendMessageA(g_list, LB_SETHORIZONTALEXTENT, 600, 0);
  {
    // One paint comes before the count, so objects made on the first paint and kept are not taken
    // for a leak.
    WholeWindowDC dc(g_list);
    header->Paint(dc.get());
  }
  const long before = GdiLiveObjects();
  for (int i = 0; i < 100; ++i) {
    // The steps 20, 20, -40 add up to zero, so the offset never passes 40. The edge drags
    // alternate between 5 and -5 and cancel out over the hundred rounds.
    ScrollList(i % 3 == 2 ? -40 : 20);
    header->RepaintIfScrolled();
    if (i % 10 == 0) DragEdge(1, i % 20 == 0 ? 5 : -5);
    WholeWindowDC dc(g_list);
    header->Paint(dc.get());
  }
  EXPECT_EQ(GdiLiveObjects(), before);
}

TEST_F(ListHeaderTest, TheFirstColumnHoldsTheIconPartAndTheWidestLabel) {
  // Replaces the file SetUp wrote. It has to happen before Top, which reads the menu.
  WriteMenu(dir.File("TOP.MNU"), "Top", {{0, "A", "a.exe"}, {0, "A label far wider than its column caption", "b.exe"}});
  GItem* root = Top(0x400 | 1);
  Show(root);
  root->Release();
  // The width is taken before HorizontalExtent is called, because that call measures the labels
  // and widens the first column. With the two lines swapped, the comparison below would find no
  // growth.
  const int caption = Width(0);
  const int extent = model->HorizontalExtent();
  RECT entry, label;
  ASSERT_NE(SendMessageA(g_list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&entry)), LB_ERR);
  model->LabelHitTest(POINT{0, 0}, &entry, &label, model->ItemAt(1));
  EXPECT_GT(Width(0), caption);
  EXPECT_LE(label.right, header->Parts[0]->Rect.right) << "the label is not cut";
  EXPECT_EQ(extent, header->PreferredWidth()) << "the list is as wide as its header";
}

TEST_F(ListHeaderTest, TheBottomBarTakesItsListsHeaderAlong) {
  GItem* root = Top(0x1000 | 0x400 | 1);
  Show(root);
  root->Release();
  // The two bars below are locals that die at the end of the test, while the window lives until
  // TearDown. The original pointer is kept and put back at the end so that the window is not left
  // with a dangling one.
  ButtonScrollBar* const made = window->HorzScrollBar;
  ButtonScrollBar bar(window), other(window);
  window->HorzScrollBar = &bar;
  // The header follows a bar only if it is its own window's HorzScrollBar. This one belongs to the
  // same window but is not installed there.
  ButtonBarHeaderFollows(&other, SB_THUMBPOSITION, 30);
  EXPECT_EQ(header->HorzPosition, 0) << "another list's bar";
  ButtonBarHeaderFollows(&bar, SB_THUMBPOSITION, 30);
  EXPECT_EQ(header->HorzPosition, 30);
  // Line steps read the bar's position.
  bar.Position = 31;
  ButtonBarHeaderFollows(&bar, SB_LINERIGHT, 31);
  EXPECT_EQ(header->HorzPosition, 31);
  ButtonBarHeaderFollows(&bar, SB_TOP, 0);
  EXPECT_EQ(header->HorzPosition, 0);
  window->HorzScrollBar = made;
}

// Without a bottom bar the list box's own horizontal scrolling reaches the
// header with the message's code and position.
TEST_F(ListHeaderTest, WithoutABottomBarTheHeaderFollowsTheListsScrollMessages) {
  GItem* root = Top(0x2000 | 0x1000 | 0x400 | 1);
  Show(root, 1, 200);
  root->Release();
  ASSERT_EQ(window->HorzScrollBar, nullptr);
  SendMessageA(g_list, LB_SETHORIZONTALEXTENT, 600, 0);
  // The cases continue from one another. Thirty line steps of one pixel bring the offset to 30;
  // the thumb position then takes 25 from the high word of wParam, and SB_TOP returns to 0.
  struct Case {
    const char* what;
    int code, position, lines;
    int expected;
  } cases[] = {
      {"line steps: the list box's offset", SB_LINERIGHT, 0, 30, 30},
      {"a thumb position: the message's", SB_THUMBPOSITION, 25, 1, 25},
      {"to the left end", SB_TOP, 0, 1, 0},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.lines; ++i) SendMessageA(g_list, WM_HSCROLL, MAKEWPARAM(c.code, c.position), 0);
    EXPECT_EQ(header->HorzPosition, c.expected) << c.what;
  }
}

TEST_F(ListHeaderTest, EntriesDrawTheirColumnsUnderTheHeaderAlsoScrolledSideways) {
  WriteMenu(dir.File("TOP.MNU"), "Top", {{0, "A", "wwwwwwww.exe"}});
  GItem* root = Top(0x1000 | 1);
  Show(root, 1, 200);
  root->Release();
  SendMessageA(g_list, LB_SETHORIZONTALEXTENT, 600, 0);
  RECT entry;
  ASSERT_NE(SendMessageA(g_list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&entry)), LB_ERR);
  // The leftmost pixel of the command's text, right of the label column.
  auto commandTextAt = [&]() {
    RECT client;
    GetClientRect(g_list, &client);
    Canvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    SendMessageA(g_list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc), PRF_CLIENT | PRF_ERASEBKGND);
    const COLORREF text = GlobalDrawStyle->ClrText;
    RECT label;
    header->ClipPartRect(&header->Parts[0]->Rect, &label);
    for (int x = std::max<int>(0, label.right + 1); x < client.right; ++x)
      for (int y = entry.top; y < entry.bottom; ++y)
        if (canvas.Pixel(x, y) == text) return x;
    return -1;
  };
  const int unscrolled = commandTextAt();
  ASSERT_GT(unscrolled, header->Parts[1]->Rect.left) << "drawn in the command column";
  ScrollList(40);
  header->RepaintIfScrolled();
  EXPECT_EQ(commandTextAt(), unscrolled - 40);
}

TEST_F(ListHeaderTest, TheLabelColumnUnderlinesTheAccessKeyRatherThanShowingItsMark) {
  WriteMenu(dir.File("TOP.MNU"), "Top", {{0, "Wide", "w.exe"}});
  GItem* root = Top(0x1000 | 1);
  Show(root);
  root->Release();
  GItem* item = model->ItemAt(0);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->AccessKeyIndex, 0) << "the list gave the entry its key";
  // The rightmost pixel of the label's text in the first column.
  auto labelEndsAt = [&]() {
    RECT client, entry;
    GetClientRect(g_list, &client);
    SendMessageA(g_list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&entry));
    Canvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    SendMessageA(g_list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc), PRF_CLIENT | PRF_ERASEBKGND);
    for (int x = header->Parts[0]->Rect.right; x > header->Parts[0]->Rect.left; --x)
      for (int y = entry.top; y < entry.bottom; ++y)
        if (canvas.Pixel(x, y) == GlobalDrawStyle->ClrText) return x;
    return -1;
  };
  const int withKey = labelEndsAt();
  // Takes the access key away and draws the same label again. If the mark were drawn as a
  // character of its own, the text with the key would have ended further right.
  item->AccessKeyIndex = -1;
  EXPECT_EQ(labelEndsAt(), withKey) << "the mark takes no room of its own";
}
