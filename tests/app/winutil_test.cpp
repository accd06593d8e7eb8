// Window utilities and input emulation on real windows under Wine: window
// positions and frames, fonts, class brushes, icons, centring, bringing to
// front, window search; emulated keys and clicks reaching a real window.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "app/Application.h"
#include "app/CallServer.h"
#include "app/InputEmulation.h"
#include "app/WinUtil.h"
#include "app/window/Window.h"
#include "items/GItem.h"
#include "tests/support/TestSupport.h"

namespace {

// ---- a test window that records what it receives ---------------------------

struct Received {
  // Values are kept exactly as they arrived. For a message such as WM_NCCALCSIZE lParam points at
  // data that lives only while the message is handled, so stored entries may be counted or
  // compared but not followed.
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Per-window answers of the icon messages (0: default processing).
struct IconAnswers {
  // RecorderProc answers WM_QUERYDRAGICON from this structure as soon as one is attached to the
  // window, so a null here is given as the answer 0.
  HICON dragIcon = nullptr;
  HICON bigIcon = nullptr;
  bool answerZero = false;  // answer 0 to both instead of default processing
};

// One list for the windows of all the classes RegisterTestClass makes, in order of arrival and
// without the window handle. A test therefore clears it just before the step it measures and keeps
// other windows quiet meanwhile.
std::vector<Received> g_received;
// Gates the recording, so that messages of creation, showing and activation do not mix with those
// of the step under test.
bool g_recording = false;

// Limits the list to the messages the tests look at. WM_MOUSEMOVE is left out on purpose: it is
// counted apart in g_mouseMoves, so a moving pointer does not fill the list.
bool IsRecorded(UINT msg) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
    case WM_SYSCOMMAND:
    case WM_SETFONT:
      return true;
  }
  return false;
}

// Mouse moves the window received, recorded or not (the pointer probe).
int g_mouseMoves = 0;

// Window procedure shared by the test classes. It records first and answers afterwards, so a
// message that is swallowed below, such as WM_SYSCOMMAND, still shows up in g_received.
LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_recording && IsRecorded(msg)) g_received.push_back({msg, wParam, lParam});
  if (msg == WM_MOUSEMOVE) ++g_mouseMoves;
  // The user data is 0 until a test stores the address of an IconAnswers there. The structure is
  // read on later messages, so it must outlive the window.
  auto* icons = reinterpret_cast<IconAnswers*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (icons) {
    if (msg == WM_QUERYDRAGICON) return icons->answerZero ? 0 : reinterpret_cast<LRESULT>(icons->dragIcon);
    // A null bigIcon falls through to the default processing unless answerZero is set, in which
    // case bigIcon is answered as it is. {nullptr, big, true} thus gives 0 for the drag icon and
    // big for the big icon.
    if (msg == WM_GETICON && wParam == ICON_BIG && (icons->answerZero || icons->bigIcon))
      return reinterpret_cast<LRESULT>(icons->bigIcon);
  }
  // A minimised "tty" window: the restore is recorded, not carried out.
  if (msg == WM_SYSCOMMAND) return 0;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char kRecorderClass[] = "QlWinUtilRecorder";
const char kTtyClass[] = "tty";

// The result of the registration is ignored: SetUp calls this before each test, and registering a
// name that exists simply fails and keeps the first class. A test that needs its own brush or icon
// therefore uses its own class name and unregisters it at the end.
void RegisterTestClass(const char* name, HBRUSH background = nullptr, HICON icon = nullptr) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = RecorderProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

using testsupport::PumpFor;
using testsupport::PumpUntil;

// Under Wine without a window manager, hiding, moving off the screen or
// destroying a window that was ever activated waits two seconds for the
// window manager. Windows the tests activate therefore come from a small pool
// that lives for the whole run and is minimised between tests; windows that
// are never activated are made and destroyed freely.
HWND g_front[3];

// Each pool window keeps its place: Wine also drops the focus of an active
// window that is moved without a window manager.
HWND FrontWindow(int slot) {
  // Slot 0 measures 204 - 3 = 201 by 156 - 5 = 151, the size and place the centring test also
  // sets, so that test starts without a real move. Callers must pass a slot from 0 to 2; it is not
  // checked.
  static const RECT kPlaces[3] = {{3, 5, 204, 156}, {600, 500, 700, 600}, {100, 100, 300, 250}};
  HWND& hwnd = g_front[slot];
  // Created on first use, and again if something destroyed the window in the meantime.
  if (!hwnd || !IsWindow(hwnd)) {
    const RECT& r = kPlaces[slot];
    hwnd = CreateWindowExA(0, kRecorderClass, "winutil front", WS_POPUP | WS_BORDER, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  // TearDown leaves the pool minimised, so each test finds its window iconic and has it shown
  // here. It is shown without activation because tests decide themselves which window is in front.
  if (IsIconic(hwnd) || !IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  PumpFor(10);
  return hwnd;
}

// Every test gets the application fields back as they were and its
// windows destroyed (or, when activated, retired: minimised and left).
class WinUtilTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestClass(kRecorderClass);
    // The whole structure is copied, but TearDown writes back only the three fields the tests
    // change. A test that changes another field has to add it there.
    saved_ = App;
    g_received.clear();
    g_recording = false;
  }
  void TearDown() override {
    g_recording = false;
    // The observer is a global of the input code. Left in place, it would go on recording, and
    // perhaps swallowing, the input of later tests.
    SetEmulatedInputObserver(nullptr);
    // Reverse order of creation destroys children and owned windows before the window they belong
    // to. IsWindow skips those a test has destroyed itself and the null entries Retire leaves.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
      if (IsWindow(*it)) DestroyWindow(*it);
    for (HWND w : g_front)
      if (w && IsWindow(w) && !IsIconic(w)) ShowWindow(w, SW_MINIMIZE);
    for (HWND w : retired_)
      if (IsWindow(w) && !IsIconic(w)) ShowWindow(w, SW_MINIMIZE);
    PumpFor(20);
    App.osKind = saved_.osKind;
    App.isWindows4 = saved_.isWindows4;
    App.hDesktopListView = saved_.hDesktopListView;
  }
  // A window that is shown without being activated when style has WS_VISIBLE.
  HWND Make(const char* cls, DWORD style, int x, int y, int w, int h, HWND parent = nullptr,
            HINSTANCE instance = nullptr) {
    // Creating a top-level window with WS_VISIBLE would activate it. The style is held back and
    // the window shown in a second step, so it stays among those that can be destroyed without the
    // wait described at the pool.
    HWND hwnd = CreateWindowExA(0, cls, "winutil test", style & ~WS_VISIBLE, x, y, w, h, parent, nullptr,
                                instance ? instance : GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    // From here TearDown owns the window; a test may still destroy it earlier.
    windows_.push_back(hwnd);
    return hwnd;
  }
  HWND MakeTop(int x = 100, int y = 100, int w = 200, int h = 150) {
    HWND hwnd = Make(kRecorderClass, WS_POPUP | WS_BORDER | WS_VISIBLE, x, y, w, h);
    PumpFor(20);
    return hwnd;
  }
  // An activated window that is not destroyed (see FrontWindow); windows it
  // owns stay with it.
  void Retire(HWND hwnd) {
    // The entry is set to null rather than erased, which is enough for TearDown to pass over it.
    // The handle moves to retired_, whose windows are minimised instead of destroyed.
    for (auto& w : windows_)
      if (w == hwnd) w = nullptr;
    retired_.push_back(hwnd);
  }
  ApplicationObject saved_;
  std::vector<HWND> windows_;
  std::vector<HWND> retired_;
};

// Counts over the whole list, whichever window received the message.
int CountOf(UINT msg) {
  int n = 0;
  for (const auto& r : g_received)
    if (r.msg == msg) ++n;
  return n;
}

// ---- positions and frames --------------------------------------------------

TEST_F(WinUtilTest, OffScreenMarginOnEverySide) {
  // The one margin, taken from the height of the frame, is used for all four sides. With a frame
  // of 4 it is 6: a window 200 wide at x = -194 has its right edge at 6 and counts as on the
  // screen, at x = -195 it is off. On an 800 pixel wide screen the left edge may be at 794 but not
  // at 795.
  const int m = GetSystemMetrics(SM_CYFRAME) + 2;
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const int w = 200, h = 150;
  struct Case {
    const char* what;
    int x, y;
    int off;
  } cases[] = {
      {"fully on the screen", 100, 100, 0},
      {"right edge at x = 1", 1 - w, 100, 1},
      {"right edge exactly at the margin", m - w, 100, 0},
      {"right edge one short of the margin", m - 1 - w, 100, 1},
      {"bottom edge at y = 1", 100, 1 - h, 1},
      {"bottom edge exactly at the margin", 100, m - h, 0},
      {"left edge past width - margin", sw - m + 1, 100, 1},
      {"left edge exactly at width - margin", sw - m, 100, 0},
      {"top edge past height - margin", 100, sh - m + 1, 1},
      {"top edge exactly at height - margin", 100, sh - m, 0},
  };
  HWND hwnd = MakeTop();
  ASSERT_NE(hwnd, nullptr);
  for (const auto& c : cases) {
    MoveWindow(hwnd, c.x, c.y, w, h, FALSE);
    RECT r;
    GetWindowRect(hwnd, &r);
    // The cases differ by a single pixel, so a window the system put elsewhere would test the
    // wrong side of the limit. The test stops rather than report a misleading answer.
    ASSERT_EQ(r.left, c.x) << c.what << ": the window was not placed";
    ASSERT_EQ(r.top, c.y) << c.what << ": the window was not placed";
    EXPECT_EQ(IsWindowOffScreen(hwnd), c.off) << c.what;
  }
}

TEST_F(WinUtilTest, FrameIsRefreshedOnlyForVisibleWindowsOnTheScreen) {
  const int w = 200;
  struct Case {
    const char* what;
    bool visible;
    int x;
    // Expected both as the return value and as the arrival of WM_NCCALCSIZE, which the window gets
    // when its frame is recalculated.
    bool refreshed;
  } cases[] = {
      {"visible on the screen", true, 100, true},
      {"hidden", false, 100, false},
      {"pushed off the left edge, right edge at x = 1", true, 1 - w, false},
  };
  for (const auto& c : cases) {
    HWND hwnd = MakeTop(c.x, 100, w, 150);
    ASSERT_NE(hwnd, nullptr);
    if (!c.visible) ShowWindow(hwnd, SW_HIDE);
    // Lets the messages of showing and hiding drain before the list is cleared, otherwise their
    // WM_NCCALCSIZE could be taken for the refresh.
    PumpFor(10);
    g_received.clear();
    g_recording = true;
    BOOL result = RefreshWindowFrame(hwnd);
    g_recording = false;
    EXPECT_EQ(result != 0, c.refreshed) << c.what;
    EXPECT_EQ(CountOf(WM_NCCALCSIZE) > 0, c.refreshed) << c.what;
    DestroyWindow(hwnd);
  }
  // A null window is answered with 0, like a window that needs no refresh.
  EXPECT_EQ(RefreshWindowFrame(nullptr), 0);
}

// ---- fonts, brushes, colours -----------------------------------------------

TEST_F(WinUtilTest, WindowFontReplacesOnlyItsOwnEarlierFont) {
  HWND top = MakeTop();
  HWND a = Make("STATIC", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top);
  HWND b = Make("STATIC", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, top);
  ASSERT_TRUE(a && b);
  // The font a dialog would share between its controls.
  HFONT shared = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  // Both controls hold the same handle, so deleting it on behalf of one would take the font away
  // from the other.
  SendMessageA(a, WM_SETFONT, reinterpret_cast<WPARAM>(shared), 0);
  SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(shared), 0);

  LOGFONTA lf{};
  lf.lfHeight = -20;
  lstrcpyA(lf.lfFaceName, "Tahoma");
  SetWindowFontIndirect(a, &lf);
  HFONT first = reinterpret_cast<HFONT>(SendMessageA(a, WM_GETFONT, 0, 0));
  ASSERT_NE(first, shared);
  LOGFONTA got{};
  ASSERT_TRUE(GetObjectA(first, sizeof got, &got));
  EXPECT_EQ(got.lfHeight, -20);
  // GetObjectType answers 0 for a deleted GDI object, which makes it a probe for whether a handle
  // is still alive. Here the font must have survived, because it was not created by
  // SetWindowFontIndirect.
  EXPECT_EQ(GetObjectType(shared), static_cast<DWORD>(OBJ_FONT)) << "the shared font was deleted under the other control";
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(b, WM_GETFONT, 0, 0)), shared);

  lf.lfHeight = -30;
  SetWindowFontIndirect(a, &lf);
  HFONT second = reinterpret_cast<HFONT>(SendMessageA(a, WM_GETFONT, 0, 0));
  ASSERT_TRUE(GetObjectA(second, sizeof got, &got));
  EXPECT_EQ(got.lfHeight, -30);
  // This font was created by the first call, so the second call has to delete it once the control
  // uses the new one; otherwise each change of font would leak a handle.
  EXPECT_EQ(GetObjectType(first), 0u) << "the font of the first call is not deleted by the second";

  DestroyWindow(a);
  DestroyWindow(b);
  // A static control does not delete the font it was given, so the last one made for it is left to
  // the test.
  DeleteObject(second);
  DeleteObject(shared);
  EXPECT_EQ(SetWindowFontIndirect(HWND(nullptr), &lf), 0);
}

TEST_F(WinUtilTest, ClassBackgroundGetsANewBrushAndTheOldOneIsDeleted) {
  // The brush is handed to the class. The test does not delete it, since it expects
  // SetClassBackgroundColor to do that when it puts the new one in.
  HBRUSH original = CreateSolidBrush(RGB(1, 2, 3));
  RegisterTestClass("QlWinUtilBrush", original);
  HWND hwnd = Make("QlWinUtilBrush", WS_POPUP, 0, 0, 50, 50);
  ASSERT_NE(hwnd, nullptr);
  // Through a window object, as the program's windows call it.
  struct {
    // The object holds nothing but the window handle, so the handle at its start is all the called
    // function can rely on.
    HWND hwnd;
  } object{hwnd};
  EXPECT_EQ(SetClassBackgroundColor(&object, RGB(200, 10, 20)), 0);
  HBRUSH now = reinterpret_cast<HBRUSH>(GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND));
  LOGBRUSH lb{};
  ASSERT_TRUE(GetObjectA(now, sizeof lb, &lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(lb.lbColor, RGB(200, 10, 20));
  EXPECT_EQ(GetObjectType(original), 0u) << "the replaced brush leaks";
  // The window goes first, because a class cannot be unregistered while a window of it exists.
  DestroyWindow(hwnd);
  UnregisterClassA("QlWinUtilBrush", GetModuleHandleA(nullptr));
  DeleteObject(now);
}

TEST_F(WinUtilTest, WindowDCTextColourAnswersThePreviousColour) {
  HWND hwnd = MakeTop();
  HDC dc = GetWindowDC(hwnd);
  // The class has no device context of its own, so each GetWindowDC starts with the default
  // attributes. The colour read here is therefore also the previous colour SetWindowDCTextColor
  // finds in the context it gets.
  COLORREF fresh = GetTextColor(dc);
  ReleaseDC(hwnd, dc);
  EXPECT_EQ(SetWindowDCTextColor(hwnd, RGB(9, 8, 7)), fresh);
}

// ---- centring and work area ------------------------------------------------

TEST_F(WinUtilTest, CentringUsesTheWorkAreaOnlyWithADesktopListView) {
  RECT savedArea;
  // The work area belongs to the whole desktop, not to this program, so the old one is kept to be
  // put back at the end.
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &savedArea, 0));
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // A taskbar docked at the top, 40 pixels high.
  RECT topBar{0, 40, sw, sh};
  bool areaSet = SystemParametersInfoA(SPI_SETWORKAREA, 0, &topBar, 0) != 0;
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  // The area is read back because a successful call alone does not show that the system took the
  // new value. Without the 40 pixel offset the two cases below could not be told apart.
  if (!areaSet || area.top != 40) {
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &savedArea, 0);
    GTEST_SKIP() << "this system does not take a new work area";
  }
  HWND listView = MakeTop(0, 0, 10, 10);
  struct Case {
    const char* what;
    bool listViewKnown;
    int w, h;
    // Size and half of the area are halved separately, and the odd sizes show it: on an 800 by 600
    // screen x is 400 - 100 = 300, while (800 - 201) / 2 would be 299. y is 40 + (280 - 75) = 245
    // below the bar and 300 - 75 = 225 on the whole screen.
    int x, y, cx, cy;
  } cases[] = {
      {"list view known: between the taskbar and the bottom", true, 201, 151,
       (sw / 2 - 201 / 2), 40 + ((sh - 40) / 2 - 151 / 2), sw, sh - 40},
      {"no list view: the whole screen", false, 201, 151, (sw / 2 - 201 / 2), (sh / 2 - 151 / 2), sw, sh},
  };
  for (const auto& c : cases) {
    App.hDesktopListView = c.listViewKnown ? listView : nullptr;
    App.osKind = 2;
    // The window to centre starts inactive, as a new one would (see
    // FrontWindow).
    testsupport::ActivateAndWait(FrontWindow(1));
    HWND hwnd = FrontWindow(0);
    // Undoes the centring of the previous case, so each case has to move the window itself.
    SetWindowPos(hwnd, nullptr, 3, 5, c.w, c.h, SWP_NOACTIVATE | SWP_NOZORDER);
    CenterInWorkArea(hwnd, TRUE);
    PumpFor(20);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, c.x) << c.what;
    EXPECT_EQ(r.top, c.y) << c.what;
    EXPECT_EQ(r.right - r.left, c.w) << c.what;
    EXPECT_EQ(GetForegroundWindow(), hwnd) << c.what << ": not brought to the front";
    SIZE size{};
    // The function answers the pointer it was given, which lets callers use the result directly.
    EXPECT_EQ(GetWorkAreaSize(&size), &size);
    EXPECT_EQ(size.cx, c.cx) << c.what;
    EXPECT_EQ(size.cy, c.cy) << c.what;
  }
  // Reached even when a case fails, because the checks in the loop are EXPECT and not ASSERT. An
  // ASSERT there would leave the changed work area behind for the tests that follow.
  SystemParametersInfoA(SPI_SETWORKAREA, 0, &savedArea, 0);
}

// ---- icons -----------------------------------------------------------------

TEST_F(WinUtilTest, WindowIconFallsBackFromDragIconToBigIconToClassIcon) {
  // The three icons are shared system icons with different handles, so the answer tells which
  // source was used, and none of them has to be destroyed.
  HICON classIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  HICON drag = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND));
  HICON big = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_QUESTION));
  RegisterTestClass("QlWinUtilIcon", nullptr, classIcon);
  struct Case {
    const char* what;
    IconAnswers answers;
    // Decides whether the big icon is asked for at all: the second and third case have the same
    // answers, and only this value turns the result from the big icon into the class icon.
    int isWindows4;
    HICON expected;
  } cases[] = {
      {"drag icon answered", {drag, big, false}, 1, drag},
      {"no drag icon: big icon on Windows 4.x", {nullptr, big, true}, 1, big},
      {"no drag icon before Windows 4.x: class icon", {nullptr, big, true}, 0, classIcon},
      {"answers no icon message: class icon", {nullptr, nullptr, true}, 1, classIcon},
  };
  // Taken by reference because the address of c.answers goes into the window and must stay valid
  // until the window is destroyed.
  for (auto& c : cases) {
    HWND hwnd = Make("QlWinUtilIcon", WS_POPUP, 0, 0, 20, 20);
    ASSERT_NE(hwnd, nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&c.answers));
    App.isWindows4 = c.isWindows4;
    EXPECT_EQ(GetWindowIcon(hwnd), c.expected) << c.what;
    DestroyWindow(hwnd);
  }
  UnregisterClassA("QlWinUtilIcon", GetModuleHandleA(nullptr));
  HWND gone = MakeTop();
  DestroyWindow(gone);
  // For a handle whose window is gone no source can answer, and the result is null instead of an
  // error.
  EXPECT_EQ(GetWindowIcon(gone), nullptr);
}

TEST_F(WinUtilTest, BigIconIsSetOnlyOnWindows4) {
  HICON icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_ASTERISK));
  // Each round has a new window, so the icon set in the first round cannot be what the second one
  // finds.
  for (int win4 : {1, 0}) {
    HWND hwnd = MakeTop();
    App.isWindows4 = win4;
    LRESULT r = SendSetIcon(hwnd, icon);
    // These windows have no IconAnswers attached, so the default processing answers with the icon
    // that was really stored by WM_SETICON.
    HICON now = reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0));
    EXPECT_EQ(now, win4 ? icon : nullptr) << "isWindows4 " << win4;
    if (!win4) {
      EXPECT_EQ(r, 0);
    }
    DestroyWindow(hwnd);
  }
}

// An item that answers a fixed icon location and remembers how it was asked.
struct IconProbeItem : GItem {
  const char* file = "";
  int asked = 0;
  // Starts at -1, a value different from 0 for unselected, so a call that never came cannot pass
  // as the right one.
  int askedSelected = -1;
  int GetIconLocation(char* buffer, int* index, int selected) override {
    ++asked;
    askedSelected = selected;
    // Cuts a longer path and always ends it with a zero. The caller's buffer must hold MAX_PATH
    // characters.
    lstrcpynA(buffer, file, MAX_PATH);
    *index = 0;
    // An empty path is reported as no icon location. LoadItemIcon is then expected to answer null.
    return file[0] ? 1 : 0;
  }
};

TEST_F(WinUtilTest, ItemIconIsAskedUnselectedAndNullsAreHarmless) {
  long live = GItem::LiveItems();
  {
    auto* item = new IconProbeItem;
    item->file = "C:\\windows\\notepad.exe";
    // The icon itself is not checked, since it depends on what the system has at that path. Only
    // the way the item was asked matters here.
    LoadItemIcon(item);
    EXPECT_EQ(item->asked, 1);
    EXPECT_EQ(item->askedSelected, 0) << "the icon of the selected state was asked for";
    item->file = "";
    EXPECT_EQ(LoadItemIcon(item), nullptr) << "an item without icon location";
    EXPECT_EQ(LoadItemIcon(nullptr), nullptr);

    RegisterTestClass("QlWinUtilItemIcon");
    HWND hwnd = Make("QlWinUtilItemIcon", WS_POPUP, 0, 0, 20, 20);
    SetWindowIconFromItem(hwnd, nullptr);
    SetWindowIconFromItem(nullptr, item);
    // The class was registered without an icon, so 0 shows that a missing item changed nothing.
    EXPECT_EQ(GetClassLongPtrA(hwnd, GCLP_HICON), 0u);
    DestroyWindow(hwnd);
    UnregisterClassA("QlWinUtilItemIcon", GetModuleHandleA(nullptr));
    item->Release();
  }
  // After the test gives up its own reference the count must be back where it started. A reference
  // kept by one of the icon functions would leave the item alive and show here.
  EXPECT_EQ(GItem::LiveItems(), live);
}

TEST_F(WinUtilTest, IconGoesToTheWindowObjectElseToTheClass) {
  HICON icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_EXCLAMATION));
  App.isWindows4 = 1;
  RegisterTestClass("QlWinUtilClassIcon");
  struct Case {
    const char* what;
    // The case with an object has to come first. Both use the same class, and the second case sets
    // the class icon for good, after which the check that it is still null would fail.
    bool hasObject;
  } cases[] = {{"window of a window object", true}, {"window without an object", false}};
  for (const auto& c : cases) {
    HWND hwnd = Make("QlWinUtilClassIcon", WS_POPUP | WS_VISIBLE, 10, 10, 60, 60);
    ASSERT_NE(hwnd, nullptr);
    ZWindow* object = nullptr;
    if (c.hasObject) {
      object = new ZWindow(hwnd, nullptr);
      ASSERT_NE(object, nullptr);
      object->Attach(hwnd);
    }
    g_received.clear();
    g_recording = true;
    ApplyWindowIcon(hwnd, icon);
    g_recording = false;
    // The count also relies on messages still reaching RecorderProc after a window object has been
    // attached.
    EXPECT_GT(CountOf(WM_NCCALCSIZE), 0) << c.what << ": frame not redrawn";
    HICON classIcon = reinterpret_cast<HICON>(GetClassLongPtrA(hwnd, GCLP_HICON));
    if (c.hasObject) {
      EXPECT_EQ(object->GetIcon(), icon) << c.what;
      EXPECT_EQ(object->IconKind(), 2) << c.what;
      EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0)), icon) << c.what;
      // With an object the icon belongs to this one window. Setting it on the class would change
      // the other windows of that class too.
      EXPECT_EQ(classIcon, nullptr) << c.what << ": the class icon changed too";
    } else {
      EXPECT_EQ(classIcon, icon) << c.what;
    }
    DestroyWindow(hwnd);
  }
  UnregisterClassA("QlWinUtilClassIcon", GetModuleHandleA(nullptr));
}

TEST_F(WinUtilTest, IconOfAHiddenWindowWaitsForTheShowToDrawTheFrame) {
  HICON icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_EXCLAMATION));
  App.isWindows4 = 1;
  RegisterTestClass("QlWinUtilClassIconHidden");
  // Created without WS_VISIBLE and with a caption, so there is a frame to draw once the window is
  // shown.
  HWND hwnd = Make("QlWinUtilClassIconHidden", WS_POPUP | WS_CAPTION, 10, 10, 60, 60);
  ASSERT_NE(hwnd, nullptr);
  ZWindow* object = new ZWindow(hwnd, nullptr);
  ASSERT_NE(object, nullptr);
  object->Attach(hwnd);
  g_received.clear();
  g_recording = true;
  ApplyWindowIcon(hwnd, icon);
  g_recording = false;
  EXPECT_EQ(CountOf(WM_NCCALCSIZE), 0) << "frame recomputed while hidden";
  EXPECT_EQ(object->GetIcon(), icon);
  // Only the drawing waits: the window already answers the new icon while it is hidden.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0)), icon);
  g_received.clear();
  g_recording = true;
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  // Forces the pending painting to happen now, while recording is still on, instead of at some
  // later turn of the message loop.
  UpdateWindow(hwnd);
  g_recording = false;
  EXPECT_GT(CountOf(WM_NCPAINT), 0) << "frame not drawn on show";
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0)), icon);
  DestroyWindow(hwnd);
  UnregisterClassA("QlWinUtilClassIconHidden", GetModuleHandleA(nullptr));
}

// ---- parents, classes, activation ------------------------------------------

TEST_F(WinUtilTest, TopLevelParentAndDosBoxClass) {
  HWND top = MakeTop();
  HWND child = Make("STATIC", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
  // Two levels deep, so that answering the direct parent would give the child and fail.
  HWND grandchild = Make("STATIC", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, child);
  EXPECT_EQ(GetTopLevelParent(grandchild), top);
  EXPECT_EQ(GetTopLevelParent(top), top);

  struct Case {
    const char* cls;
    // The whole name has to match, in any mixture of case: a longer name that merely begins or
    // ends with it does not count.
    int dos;
  } cases[] = {{"tty", 1}, {"TTY", 1}, {"Tty", 1}, {"ttyx", 0}, {"xtty", 0}};
  for (const auto& c : cases) {
    RegisterTestClass(c.cls);
    HWND hwnd = Make(c.cls, WS_POPUP, 0, 0, 10, 10);
    ASSERT_NE(hwnd, nullptr) << c.cls;
    EXPECT_EQ(IsDosBoxWindow(hwnd), c.dos) << c.cls;
    DestroyWindow(hwnd);
    // Class names ignore case in Windows, so "TTY" could not be registered while "tty" exists, and
    // the window would then carry the earlier spelling.
    UnregisterClassA(c.cls, GetModuleHandleA(nullptr));
  }
}

TEST_F(WinUtilTest, BringToFrontActivatesTheOpenDialogOfTheWindow) {
  App.osKind = 2;
  HWND owner = MakeTop(50, 50, 300, 200);
  HWND dialog = Make(kRecorderClass, WS_POPUP | WS_BORDER | WS_VISIBLE, 80, 80, 150, 100, owner);
  ASSERT_TRUE(owner && dialog);
  Retire(owner);
  // Activating the dialog once makes it the last active popup of its owner. Another window then
  // takes the front, so the dialog can only come back through the call on the owner.
  testsupport::ActivateAndWait(dialog);
  HWND other = FrontWindow(1);
  testsupport::ActivateAndWait(other);
  ASSERT_EQ(GetForegroundWindow(), other);
  EXPECT_NE(BringWindowToFront(owner), 0);
  // Activation can finish after the call has returned, so the test waits up to two seconds and
  // goes on as soon as the dialog is in front.
  PumpUntil([&] { return GetForegroundWindow() == dialog; }, 2000);
  EXPECT_EQ(GetForegroundWindow(), dialog);

  HWND gone = MakeTop();
  DestroyWindow(gone);
  EXPECT_EQ(BringWindowToFront(gone), 0);
}

TEST_F(WinUtilTest, BringToFrontRestoresAMinimisedDosBox) {
  App.osKind = 2;
  RegisterTestClass(kTtyClass);
  HWND tty = Make(kTtyClass, WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, 200, 100);
  ASSERT_NE(tty, nullptr);
  // The window is brought to the front and so must not be destroyed. Its class stays registered
  // for the same reason.
  Retire(tty);
  struct Case {
    const char* what;
    bool dosBox;
    bool minimised;
    int restores;
  } cases[] = {
      {"minimised tty", true, true, 1},
      {"tty shown normally", true, false, 0},
      {"minimised window of another class", false, true, 0},
  };
  for (const auto& c : cases) {
    HWND hwnd = c.dosBox ? tty : FrontWindow(0);
    // RecorderProc swallows the restore, so the tty is still minimised after the first case.
    // Showing it here is what gives the second case a normal window.
    ShowWindow(hwnd, c.minimised ? SW_MINIMIZE : SW_SHOWNOACTIVATE);
    PumpFor(20);
    g_received.clear();
    g_recording = true;
    BringWindowToFront(hwnd);
    PumpFor(30);
    g_recording = false;
    int restores = 0;
    // The system uses the low four bits of the command for itself, so they are masked off: 0xF122
    // would also count as SC_RESTORE, 0xF120.
    for (const auto& r : g_received)
      if (r.msg == WM_SYSCOMMAND && (r.wParam & 0xFFF0) == SC_RESTORE) ++restores;
    EXPECT_EQ(restores, c.restores) << c.what;
  }
}

// The call server is asked to activate the window on every kind of system,
// and the window comes to the front.
TEST_F(WinUtilTest, BringToFrontAsksTheCallServerOnEveryKindOfSystem) {
  // Earlier windows brought to the front started one already.
  StopHelperServer();
  // The server's window may outlast the call that stops it. Going on too early would let the old
  // window pass for a newly started server.
  PumpUntil([] { return FindWindowA(HELPER_SERVER_CLASS, nullptr) == nullptr; }, 3000);
  ResetHelperServerClient();
  ASSERT_EQ(FindWindowA(HELPER_SERVER_CLASS, nullptr), nullptr) << "a call server is left from another test";
  struct Case {
    int osKind;
    bool serverStarted;
  } cases[] = {{2, true}, {1, true}, {0, true}};
  for (const auto& c : cases) {
    App.osKind = c.osKind;
    HWND a = FrontWindow(0);
    HWND b = FrontWindow(1);
    // Puts the other window in front first, so that finding the wanted one there is the work of
    // this case.
    testsupport::ActivateAndWait(b);
    EXPECT_NE(BringWindowToFront(a), 0) << "osKind " << c.osKind;
    PumpUntil([&] { return GetForegroundWindow() == a; }, 2000);
    EXPECT_EQ(GetForegroundWindow(), a) << "osKind " << c.osKind;
    HWND server = FindWindowA(HELPER_SERVER_CLASS, nullptr);
    EXPECT_EQ(server != nullptr, c.serverStarted) << "osKind " << c.osKind;
    // Stopped after each case, so the next one has to start a server again and cannot profit from
    // the one running now.
    StopHelperServer();
    PumpUntil([] { return FindWindowA(HELPER_SERVER_CLASS, nullptr) == nullptr; }, 3000);
  }
  ResetHelperServerClient();
}

// Runs a window with a message queue of its own for 1.5 seconds. The handle is handed over only
// after the window has been asked to the front, and the creator waits for both.
DWORD WINAPI ForeignWindowThread(LPVOID arg) {
  auto* out = static_cast<HWND*>(arg);
  HWND hwnd = CreateWindowExA(0, kRecorderClass, "other thread", WS_POPUP | WS_BORDER | WS_VISIBLE, 500, 400, 100,
                              100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  SetForegroundWindow(hwnd);
  *out = hwnd;
  MSG m;
  DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps around to 0. The 1500 ms are
  // longer than the 1000 ms the test waits for the window, which leaves time for its checks.
  while (GetTickCount() - start < 1500) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(5);
  }
  // Has to happen here, because a window can only be destroyed by the thread that created it.
  DestroyWindow(hwnd);
  return 0;
}

TEST_F(WinUtilTest, ActiveOrForegroundFollowsTheSystemKind) {
  HWND mine = FrontWindow(0);
  testsupport::ActivateAndWait(mine);
  HWND foreign = nullptr;
  HANDLE thread = CreateThread(nullptr, 0, ForeignWindowThread, &foreign, 0, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return foreign != nullptr && GetForegroundWindow() == foreign; }, 1000))
      << "the other thread's window did not come to the front";
  for (int kind : {1, 2}) {
    App.osKind = kind;
    EXPECT_EQ(GetActiveOrForegroundWindow(), foreign) << "osKind " << kind;
  }
  App.osKind = 0;
  // GetActiveWindow looks only at the calling thread's own windows, so on this kind of system the
  // window of the other thread cannot be the answer although it is in front.
  EXPECT_EQ(GetActiveOrForegroundWindow(), GetActiveWindow());
  EXPECT_NE(GetActiveOrForegroundWindow(), foreign);
  // The thread writes into the local variable foreign and owns the window in front, so the test
  // waits for its end before returning.
  WaitForSingleObject(thread, 5000);
  CloseHandle(thread);
}

TEST_F(WinUtilTest, FindsTheFirstVisibleWindowOfAnInstance) {
  // Any module handle serves as the instance of windows of a system class.
  HINSTANCE instance = GetModuleHandleA("kernel32.dll");
  // Makes sure no window has this instance beforehand; otherwise the answers below could come from
  // a window the test did not make.
  ASSERT_EQ(FindVisibleWindowOfInstance(instance), nullptr);
  HWND hidden = Make("STATIC", WS_POPUP, 0, 0, 10, 10, nullptr, instance);
  ASSERT_NE(hidden, nullptr);
  // The search goes by the instance stored in the window, so the test first checks that the system
  // kept the one passed at creation.
  ASSERT_EQ(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hidden, GWLP_HINSTANCE)), instance);
  EXPECT_EQ(FindVisibleWindowOfInstance(instance), nullptr) << "a hidden window counts";
  ShowWindow(hidden, SW_SHOWNOACTIVATE);
  EXPECT_EQ(FindVisibleWindowOfInstance(instance), hidden);
  DestroyWindow(hidden);
  EXPECT_EQ(FindVisibleWindowOfInstance(instance), nullptr);
}

// ---- input emulation -------------------------------------------------------

struct Event {
  BYTE key;
  bool up;
  bool operator==(const Event& o) const { return key == o.key && up == o.up; }
};
std::vector<Event> g_keys;
std::vector<DWORD> g_mouse;
std::vector<std::string> g_companion;
// What RecordInput answers: true keeps an event from reaching the system, false records it and
// lets it through. SetUp puts it back to true for each test.
bool g_swallow = true;

// Sorts the events into one list per kind, which keeps the order within a kind but not between
// keys, mouse events and companion starts.
bool RecordInput(const EmulatedInput& e) {
  switch (e.kind) {
    case EmulatedInput::Key:
      g_keys.push_back({e.key, (e.flags & KEYEVENTF_KEYUP) != 0});
      break;
    case EmulatedInput::Mouse:
      g_mouse.push_back(e.flags);
      break;
    case EmulatedInput::Companion:
      g_companion.push_back(e.commandLine);
      break;
  }
  return g_swallow;
}

// Turns a sequence into text so that a failure shows both at a glance: Shift+A down and up reads
// "16v 65v 65^ 16^ ".
std::string Describe(const std::vector<Event>& v) {
  std::string s;
  for (const auto& e : v) s += std::to_string(e.key) + (e.up ? "^ " : "v ");
  return s;
}

// Only the lists are reset here. A test that wants to record installs the observer itself, while
// those that need real input leave it out; the base class removes it again.
class InputEmulationTest : public WinUtilTest {
protected:
  void SetUp() override {
    WinUtilTest::SetUp();
    g_keys.clear();
    g_mouse.clear();
    g_companion.clear();
    g_swallow = true;
  }
};

TEST_F(InputEmulationTest, KeyEventsComeInModifierOrder) {
  App.osKind = 2;
  const BYTE A = 'A';
  struct Case {
    const char* what;
    // Mode 0 presses, 1 releases and 2 does both. Modifiers go down before the key and come up
    // after it, in the same order Shift, Ctrl, Alt and not reversed. Only the low byte of the key
    // and the low 16 bits of the modifiers count: 0x141 becomes 65, 0x10000 becomes none.
    int key, mode, modifiers;
    std::vector<Event> expected;
  } cases[] = {
      {"mode 2, Shift+Ctrl", A, 2, KEYMOD_SHIFT | KEYMOD_CTRL,
       {{VK_SHIFT, false}, {VK_CONTROL, false}, {A, false}, {A, true}, {VK_SHIFT, true}, {VK_CONTROL, true}}},
      {"mode 1, no modifiers: one key-up", A, 1, 0, {{A, true}}},
      {"mode 0, no modifiers: one key-down", A, 0, 0, {{A, false}}},
      {"mode 2, no modifiers: down and up", A, 2, 0, {{A, false}, {A, true}}},
      {"mode 0, Alt", A, 0, KEYMOD_ALT, {{VK_MENU, false}, {A, false}}},
      {"mode 1, all three", A, 1, 7, {{A, true}, {VK_SHIFT, true}, {VK_CONTROL, true}, {VK_MENU, true}}},
      {"only the low byte of the key", 0x100 | A, 2, KEYMOD_SHIFT,
       {{VK_SHIFT, false}, {A, false}, {A, true}, {VK_SHIFT, true}}},
      {"modifier bits above the low 16 do not count", A, 0, 0x10000, {{A, false}}},
      {"an unknown mode does nothing", A, 3, 0, {}},
  };
  // The observer swallows the events, so modifiers pressed without a release, as in the Alt case,
  // do not stay down in the system.
  SetEmulatedInputObserver(RecordInput);
  for (const auto& c : cases) {
    g_keys.clear();
    EmulateKeyEvent(c.key, c.mode, c.modifiers);
    EXPECT_EQ(Describe(g_keys), Describe(c.expected)) << c.what;
  }
  EXPECT_TRUE(g_companion.empty());
}

TEST_F(InputEmulationTest, OsKindZeroStartsTheCompanionWithTheWholeEvent) {
  App.osKind = 0;
  struct Case {
    const char* what;
    void (*call)();
    // The flags are written as a signed number: 0x80000001 gives -2147483647. For a key the
    // numbers are key, mode and modifiers, so 0x141, 2, 0x10003 gives 65 2 3. Ctrl+B becomes two
    // starts, key 17 and then key 66, each with modifiers 0.
    std::vector<std::string> expected;
  } cases[] = {
      {"mouse event, signed flags and movement", [] { EmulateMouseEvent(MOUSEEVENTF_LEFTDOWN, 5, -7); },
       {"BRG16DLL.EXE MouseEvent 2 5 -7"}},
      {"mouse flags with the top bit", [] { EmulateMouseEvent(0x80000001u, 0, 0); },
       {"BRG16DLL.EXE MouseEvent -2147483647 0 0"}},
      {"key: low byte, mode, low 16 bits of the modifiers", [] { EmulateKeyEvent(0x141, 2, 0x10003); },
       {"BRG16DLL.EXE KbdEvent 65 2 3"}},
      {"key with modifiers: one start per key", [] { EmulateKeyWithModifiers('B', 0, KEYMOD_CTRL); },
       {"BRG16DLL.EXE KbdEvent 17 0 0", "BRG16DLL.EXE KbdEvent 66 0 0"}},
  };
  SetEmulatedInputObserver(RecordInput);
  for (const auto& c : cases) {
    g_companion.clear();
    c.call();
    EXPECT_EQ(g_companion, c.expected) << c.what;
  }
  EXPECT_TRUE(g_keys.empty()) << "a system key event on osKind 0";
  EXPECT_TRUE(g_mouse.empty()) << "a system mouse event on osKind 0";
}

TEST_F(InputEmulationTest, EndMenuIsBoundAtStart) {
  // Cleared first, so that the address found afterwards must come from this call and not from the
  // start of the program.
  EndMenuAddress = nullptr;
  InitInputEmulation();
  EXPECT_EQ(reinterpret_cast<FARPROC>(EndMenuAddress), GetProcAddress(GetModuleHandleA("user32.dll"), "EndMenu"));
  // Needed beside the comparison above, which two null addresses would also pass.
  EXPECT_NE(EndMenuAddress, nullptr);
}

// A window in front with the keyboard focus and the cursor on its middle.
HWND PrepareTarget(WinUtilTest* test, HWND hwnd) {
  testsupport::ActivateAndWait(hwnd);
  SetFocus(hwnd);
  RECT r;
  GetWindowRect(hwnd, &r);
  testsupport::PlaceCursorAndWait((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PumpFor(50);  // messages of the activation and the move, before the recording starts
  g_received.clear();
  return hwnd;
}

// Writes the recorded keys as text in order of arrival, with virtual key codes in decimal and
// characters as they are. Other recorded messages are left out, so a frame message in between does
// not disturb the comparison.
std::string Keys() {
  std::string s;
  for (const auto& r : g_received) {
    switch (r.msg) {
      case WM_KEYDOWN: s += "down " + std::to_string(r.wParam) + ", "; break;
      case WM_KEYUP: s += "up " + std::to_string(r.wParam) + ", "; break;
      case WM_CHAR: s += std::string("char ") + static_cast<char>(r.wParam) + ", "; break;
    }
  }
  return s;
}

// Waits until a probe key emulated into the system's input reaches the
// focus window. Activating a window under Wine without a window manager is
// finished for the program at once, but the keyboard input of the X server
// follows a moment later: keys emulated before then go to the window that
// had the focus, and are lost for this one. The probe is sent again until it
// arrives; its messages are not recorded.
bool WaitUntilKeysArrive(HWND hwnd) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 5000) {
    // The late focus change may also have taken the activation away: the
    // window is brought back before each probe.
    if (GetForegroundWindow() != hwnd || GetFocus() != hwnd) {
      testsupport::ActivateAndWait(hwnd);
      SetFocus(hwnd);
    }
    g_received.clear();
    g_recording = true;
    // A key that produces no character and that the tests do not use, so the probe cannot be
    // mistaken for their input.
    EmulateKeyEvent(VK_F24, KEYMODE_DOWN, 0);
    EmulateKeyEvent(VK_F24, KEYMODE_UP, 0);
    const bool arrived = PumpUntil(
        [] {
          for (const auto& r : g_received)
            if (r.msg == WM_KEYUP && r.wParam == VK_F24) return true;
          return false;
        },
        500);
    g_recording = false;
    // The focus is checked again because it may have moved on while the probe was under way. In
    // that case another round begins.
    if (arrived && GetFocus() == hwnd) {
      g_received.clear();
      return true;
    }
  }
  return false;
}

// Waits until emulated pointer input reaches the window under the cursor:
// like the keyboard, the X server's pointer follows an activation and a
// cursor move a moment later, and a click emulated before then lands
// elsewhere. A probe move of one pixel there and back is sent until the
// window sees it.
bool WaitUntilPointerArrives(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 5000) {
    if (GetForegroundWindow() != hwnd) testsupport::ActivateAndWait(hwnd);
    testsupport::PlaceCursorAndWait((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The counter only grows, so it is compared with its value before the probe instead of being
    // reset.
    const int before = g_mouseMoves;
    EmulateMouseEvent(MOUSEEVENTF_MOVE, 1, 0);
    EmulateMouseEvent(MOUSEEVENTF_MOVE, -1, 0);
    if (PumpUntil([before] { return g_mouseMoves > before; }, 500)) {
      // Puts the cursor back on the middle whatever the two probe moves added up to, then lets the
      // resulting messages pass before the caller starts to record.
      testsupport::PlaceCursorAndWait((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      PumpFor(50);
      g_received.clear();
      return true;
    }
  }
  return false;
}

TEST_F(InputEmulationTest, EmulatedKeysReachTheFocusWindow) {
  App.osKind = 2;
  HWND hwnd = PrepareTarget(this, FrontWindow(2));
  ASSERT_TRUE(WaitUntilKeysArrive(hwnd)) << "the keyboard input never reached the window";
  ASSERT_EQ(GetFocus(), hwnd);
  g_recording = true;
  EmulateKeyEvent('Q', KEYMODE_DOWNUP, KEYMOD_SHIFT);
  EmulateKeyEvent('W', KEYMODE_DOWN, 0);
  EmulateKeyEvent('W', KEYMODE_UP, 0);
  // Shift is held for the first letter only, hence "char Q" but "char w". Each character stands
  // between press and release because it is posted when the press is translated.
  const std::string expected = "down 16, down 81, char Q, up 81, up 16, down 87, char w, up 87, ";
  // Ends early once the text is complete. If it never is, the check below still runs and shows
  // what did arrive.
  PumpUntil([&] { return Keys() == expected; }, 3000);
  g_recording = false;
  EXPECT_EQ(Keys(), expected);
}

TEST_F(InputEmulationTest, EmulatedClickReachesTheWindowUnderTheCursor) {
  App.osKind = 2;
  HWND hwnd = PrepareTarget(this, FrontWindow(2));
  ASSERT_TRUE(WaitUntilPointerArrives(hwnd)) << "the pointer input never reached the window";
  g_recording = true;
  EmulateMouseEvent(MOUSEEVENTF_LEFTDOWN, 0, 0);
  EmulateMouseEvent(MOUSEEVENTF_LEFTUP, 0, 0);
  PumpUntil([] { return CountOf(WM_LBUTTONUP) > 0; }, 3000);
  g_recording = false;
  // Exactly one press: a leftover from the pointer probe or a doubled event would show as a higher
  // count.
  ASSERT_EQ(CountOf(WM_LBUTTONDOWN), 1);
  ASSERT_EQ(CountOf(WM_LBUTTONUP), 1);
  RECT client;
  GetClientRect(hwnd, &client);
  POINT cursor;
  GetCursorPos(&cursor);
  // The position in a button message is relative to the client area, while GetCursorPos answers
  // screen coordinates.
  ScreenToClient(hwnd, &cursor);
  for (const auto& r : g_received) {
    if (r.msg != WM_LBUTTONDOWN) continue;
    // Each half of lParam is a signed 16-bit number. Without the cast a position left of the
    // client area would read as a large positive one.
    EXPECT_EQ(static_cast<short>(LOWORD(r.lParam)), cursor.x);
    EXPECT_EQ(static_cast<short>(HIWORD(r.lParam)), cursor.y);
  }
}

TEST_F(InputEmulationTest, HeldButtonsAreReleasedLeftRightMiddle) {
  App.osKind = 2;
  // Puts a window of the test under the cursor, so that the real clicks below land there and not
  // on something else on the desktop.
  PrepareTarget(this, FrontWindow(2));
  struct Case {
    const char* what;
    // The flags go out in one call, so several buttons can be pressed by a single event.
    DWORD downs;
    std::vector<DWORD> ups;
  } cases[] = {
      {"all three held", MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_MIDDLEDOWN,
       {MOUSEEVENTF_LEFTUP, MOUSEEVENTF_RIGHTUP, MOUSEEVENTF_MIDDLEUP}},
      {"only the right one held", MOUSEEVENTF_RIGHTDOWN, {MOUSEEVENTF_RIGHTUP}},
      {"none held", 0, {}},
  };
  // The observer records and lets every event through to the system.
  g_swallow = false;
  SetEmulatedInputObserver(RecordInput);
  for (const auto& c : cases) {
    if (c.downs) EmulateMouseEvent(c.downs, 0, 0);
    PumpFor(50);
    // Drops the press recorded a moment ago, so that only the events of ReleaseMouseButtons are
    // compared.
    g_mouse.clear();
    ReleaseMouseButtons();
    PumpFor(50);
    EXPECT_EQ(g_mouse, c.ups) << c.what;
    // The top bit of GetAsyncKeyState says that the button is down now. The mask leaves out the
    // low bit, which can still be set from the press that has ended.
    for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
      EXPECT_FALSE(GetAsyncKeyState(vk) & 0x8000) << c.what << ": button " << vk << " still down";
  }
}

}  // namespace
