// Tooltips: the delay and what restarts or cancels it, owners' positions,
// wrapping, staying on the screen, popup tips, right-click tips of dialog
// controls, and the tool window's own procedure.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "DialogDriver.h"
#include "TestSupport.h"
#include "base/Messages.h"
#include "app/window/DialogControls.h"
#include "app/window/ToolTip.h"
#include "menuview/PopupMenu.h"

using namespace wintest;

namespace {

// Gives an empty string both when no tip is current and when the record holds no text, so a failed
// expectation prints a mismatch instead of reading through a null pointer.
std::string TipText() {
  ToolTipRecord* r = CurrentToolTip();
  return (r && r->text) ? r->text : "";
}

// Each test gets its own tool window covering the screen from (200, 200) to (400, 300). Its
// procedure is saved before a tip is registered, so a test can tell whether the window is being
// watched and whether the old procedure came back.
class ToolTipTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    // A bare popup window has no frame, so its client area starts at the window's own corner and
    // screen points convert by subtracting 200.
    tool = MakePlainWindow("tool", WS_POPUP | WS_VISIBLE, 200, 200, 200, 100);
    ASSERT_TRUE(tool);
    originalProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(tool, GWLP_WNDPROC));
    SetForegroundWindow(tool);
    SetCursorPos(300, 250);
    // Waits up to two seconds until the tool is in front and the real cursor rests inside it.
    PumpUntil(
        [&] {
          POINT p;
          return GetForegroundWindow() == tool && GetCursorPos(&p) && p.x == 300 && p.y == 250;
        },
        2000);
  }
  void TearDown() override {
    // Unregistering comes first, while the handle is still valid and its procedure can be put
    // back.
    _UnRegisterToolTip(tool, nullptr);
    DestroyWindow(tool);
    Pump(50);
  }
  // A mouse move over the tool at a screen point.
  void MoveTo(int x, int y) {
    // The message carries client coordinates, so the screen point (300, 250) is sent as (100, 50).
    // The real cursor stays where SetUp put it.
    POINT p = {x, y};
    ScreenToClient(tool, &p);
    SendMessageA(tool, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  }
  void Hide() { SendMessageA(tool, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); }

  HWND tool = nullptr;
  WNDPROC originalProc = nullptr;
};

TEST_F(ToolTipTest, DelayedTipShowsAfterTheCursorRestedASecond) {
  ASSERT_EQ(_RegisterToolTip(tool, nullptr, "Delayed tip", nullptr), 1);
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(tool, GWLP_WNDPROC)), originalProc) << "the tool is watched";
  MoveTo(300, 250);
  Pump(500);
  EXPECT_FALSE(IsToolTipVisible());
  MoveTo(301, 250);  // every move over a tip without owner starts the delay again
  // By now a delay counted from the first move would have run out, since 500 + 800 ms exceeds a
  // second. A hidden tip therefore proves that the second move restarted it.
  Pump(800);
  EXPECT_FALSE(IsToolTipVisible()) << "1.3 s after the first move, 0.8 s after the last";
  // Adds up to 800 ms to the 800 already waited, so the restarted delay has 1.6 s to finish.
  EXPECT_TRUE(PumpUntil([] { return IsToolTipVisible() != 0; }, 800));
  EXPECT_EQ(TipText(), "Delayed tip");
  RECT r;
  GetWindowRect(ToolTipWindow(), &r);
  EXPECT_EQ(r.left, 200) << "below the tool's bottom-left corner";
  EXPECT_EQ(r.top, 300);
  // A move while the tip shows is swallowed; one outside the anchor hides it.
  MoveTo(250, 260);
  EXPECT_TRUE(IsToolTipVisible());
  Hide();
  EXPECT_FALSE(IsToolTipVisible()) << "a click hides the tip";
  _UnRegisterToolTip(tool, nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(tool, GWLP_WNDPROC)), originalProc);
}

TEST_F(ToolTipTest, AButtonHeldWhenTheDelayEndsCancelsTheTip) {
  // Both rectangles are in screen coordinates and meet at x = 300. The moves to x = 250 and x =
  // 350 each fall well inside one of them.
  RECT left = {200, 200, 300, 300}, right = {300, 200, 400, 300};
  _RegisterToolTip(tool, &left, "Left half", nullptr);
  _RegisterToolTip(tool, &right, "Right half", nullptr);
  MoveTo(250, 250);
  {
    // The inner block limits how long the button is held: past the end of the one-second delay,
    // but released before the next move, which must work normally again.
    HeldKeys button({VK_LBUTTON});
    Pump(1300);
  }
  EXPECT_FALSE(IsToolTipVisible());
  // The next move over another tip starts a new delay.
  MoveTo(350, 250);
  EXPECT_TRUE(PumpUntil([] { return IsToolTipVisible() != 0; }, 1500));
  EXPECT_EQ(TipText(), "Right half");
}

// An owner that places its tip at the cursor.
int g_ownerAnswers = 0;
// Answers the query with a place, an anchor and a text. The tool's handle arrives in wParam, and
// the result 1 tells the caller that the record was filled in.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETTOOLTIPINFO) {
    auto* info = reinterpret_cast<ToolTipInfo*>(lParam);
    ++g_ownerAnswers;
    info->x = 300;
    info->y = 250;
    // With the whole tool as the anchor, test moves inside the tool do not count as leaving it.
    GetWindowRect(reinterpret_cast<HWND>(wParam), &info->anchor);
    lstrcpynA(info->text, "From the owner", sizeof info->text);
    return 1;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(ToolTipTest, MovesNearTheOwnersPositionDoNotRestartTheDelay) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = OwnerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QLTestTipOwner";
  RegisterClassA(&wc);
  // A message-only window is enough, because the owner just has to answer a query and is not
  // shown.
  HWND owner = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  // Neither rectangle nor text is given here; the text seen later comes from the owner's answer.
  _RegisterToolTip(tool, nullptr, nullptr, owner);
  MoveTo(330, 260);
  ASSERT_TRUE(PumpUntil([] { return IsToolTipVisible() != 0; }, 1500));
  EXPECT_EQ(TipText(), "From the owner");
  EXPECT_EQ(CurrentToolTip()->x, 300);
  // dx and dy are offsets from the owner's position (300, 250), so the two cases move to (304,
  // 245) and (306, 250).
  struct Case {
    const char* what;
    int dx, dy;
    bool shownAt1300;
  };
  const Case cases[] = {
      {"within 5 pixels: the running delay goes on", 4, -5, true},
      {"6 pixels away: the delay starts again", 6, 0, false},
  };
  for (const Case& c : cases) {
    Hide();
    ASSERT_FALSE(IsToolTipVisible());
    MoveTo(330, 260);  // away from the tip's position: the delay starts
    const DWORD start = GetTickCount();
    Pump(600);
    MoveTo(300 + c.dx, 250 + c.dy);
    const DWORD elapsed = GetTickCount() - start;
    // Tops the wait up to 1300 ms since the first move. A delay that kept running is over by then,
    // while one restarted at about 600 ms has had some 700 ms and is still pending. Measuring the
    // elapsed time keeps slow pumping from blurring the two.
    if (elapsed < 1300) Pump(1300 - elapsed);
    EXPECT_EQ(IsToolTipVisible() != 0, c.shownAt1300) << c.what;
    // Brings a restarted delay to about 1.5 s, so the tip must show in both cases.
    Pump(800);
    EXPECT_TRUE(IsToolTipVisible()) << c.what;
  }
  // The tip is hidden while its owner still exists.
  Hide();
  DestroyWindow(owner);
}

TEST_F(ToolTipTest, TipsStayOnTheScreen) {
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  RECT anchor;
  GetWindowRect(tool, &anchor);
  struct Case {
    const char* what;
    POINT at;
  };
  const Case cases[] = {
      {"past the right edge", {screenW - 30, 100}},
      {"past the bottom edge", {100, screenH - 5}},
      {"past both", {screenW - 2, screenH - 2}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(_PopupToolTip(tool, &c.at, &anchor, "A popup tip with a few words in it"), 1) << c.what;
    RECT r;
    GetWindowRect(ToolTipWindow(), &r);
    EXPECT_LE(r.right, screenW) << c.what;
    EXPECT_LE(r.bottom, screenH) << c.what;
    EXPECT_GE(r.left, 0) << c.what;
    // Picks the cases that start within 100 pixels of the right edge, at screenW - 30 and screenW
    // - 2. There the tip has to be shifted left, and it should touch the edge rather than stop
    // short of it.
    if (c.at.x > screenW - 100) {
      EXPECT_EQ(r.right, screenW) << c.what << ": it ends at the edge";
    }
    Hide();
    EXPECT_FALSE(IsToolTipVisible()) << c.what;
  }
  // A popup tip lives only while it shows.
  for (ToolTipRecord* r = ToolTipList(); r; r = r->next) EXPECT_NE(r->tool, tool);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(tool, GWLP_WNDPROC)), originalProc);
}

TEST_F(ToolTipTest, APopupTipAskedWhileAnotherShowsIsNotShown) {
  RECT anchor;
  GetWindowRect(tool, &anchor);
  POINT at = {220, 320};
  ASSERT_EQ(_PopupToolTip(tool, &at, &anchor, "First"), 1);
  ASSERT_TRUE(IsToolTipVisible());
  // The second request is used up by hiding the first tip: it answers 0, shows nothing and leaves
  // no record with its text.
  EXPECT_EQ(_PopupToolTip(tool, &at, &anchor, "Second"), 0);
  EXPECT_FALSE(IsToolTipVisible()) << "the visible tip is hidden";
  for (ToolTipRecord* r = ToolTipList(); r; r = r->next) {
    // A record may have no text, and EXPECT_STRNE would accept a null silently, so those records
    // are skipped.
    if (r->text) {
      EXPECT_STRNE(r->text, "Second");
    }
  }
}

class TrackedPopup : public PopupMenuModel {
public:
  TrackedPopup() : PopupMenuModel(nullptr, nullptr) {}
};

TEST_F(ToolTipTest, NoTipWhileAnotherProgramsMenuIsOpen) {
  // A menu window of the system's class stands for a menu that is open.
  HWND menu = CreateWindowExA(WS_EX_TOOLWINDOW, "#32768", "", WS_POPUP, 600, 600, 50, 50, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(menu);
  // Shown without activation, so the tool window keeps the foreground.
  ShowWindow(menu, SW_SHOWNOACTIVATE);
  RECT anchor;
  GetWindowRect(tool, &anchor);
  POINT at = {220, 320};
  EXPECT_EQ(_PopupToolTip(tool, &at, &anchor, "Blocked"), 0);
  EXPECT_FALSE(IsToolTipVisible());
  _UnRegisterToolTip(tool, nullptr);
  // While the program's own popup menu is tracked, tips show.
  TrackedPopup popup;
  // CurrentPopup now points at a local object, so it has to be cleared before that object goes out
  // of scope.
  CurrentPopup = &popup;
  EXPECT_EQ(_PopupToolTip(tool, &at, &anchor, "Shown"), 1);
  EXPECT_TRUE(IsToolTipVisible());
  CurrentPopup = nullptr;
  Hide();
  DestroyWindow(menu);
}

TEST_F(ToolTipTest, UnregisteringTheLastTipRestoresTheProcedure) {
  RECT left = {200, 200, 300, 300}, right = {300, 200, 400, 300};
  _RegisterToolTip(tool, &left, "Left", nullptr);
  _RegisterToolTip(tool, &right, "Right", nullptr);
  // One tip is still registered, so the window must stay watched; removing the second one gives
  // the procedure back.
  _UnRegisterToolTip(tool, &left);
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(tool, GWLP_WNDPROC)), originalProc);
  _UnRegisterToolTip(tool, &right);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(tool, GWLP_WNDPROC)), originalProc);
  // A control tip replaces every tip of its window.
  _RegisterToolTip(tool, &left, "Left", nullptr);
  _RegisterControlToolTip(tool, "Only", TipRightClick);
  int count = 0;
  // The comparison adds 1 for each record of this tool and 0 for those of other windows.
  for (ToolTipRecord* r = ToolTipList(); r; r = r->next) count += r->tool == tool;
  EXPECT_EQ(count, 1);
  _UnRegisterControlToolTip(tool);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(tool, GWLP_WNDPROC)), originalProc);
}

TEST(ToolTipWrap, LinesPassFortyCharactersOnlyWithASingleWord) {
  // Four nine-letter words and their blanks fill indexes 0 to 38, with the next blank at 39. The
  // fifth word ends at 48. If a blank follows at 49, past the limit, the break goes back to index
  // 39; if the text ends there instead, no blank triggers a break.
  struct Case {
    const char* what;
    std::string text, wrapped;
  };
  const std::string longWord(100, 'x');
  const Case cases[] = {
      {"short", "Short text", "Short text"},
      {"100 characters without blanks", longWord, longWord},
      {"the last word never breaks", "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee",
       "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee"},
      {"a blank past 40 breaks at the word before", "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffff",
       "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd\neeeeeeeee fffff"},
      {"line feeds start lines", "Name.\nShows the file name", "Name.\nShows the file name"},
      {"a word longer than a line", std::string(50, 'y') + " end of it", std::string(50, 'y') + " end of it"},
  };
  for (const Case& c : cases) {
    // Wrapping works in place, turning a blank into a line feed. The length stays the same, so the
    // string can serve as the buffer and be compared whole.
    std::string buffer = c.text;
    WrapToolTipText(&buffer[0]);
    EXPECT_EQ(buffer, c.wrapped) << c.what;
  }
}

// ---------------------------------------------------------------- dialog controls

int g_rightClicks[2];
WNDPROC g_buttonProc[2];
// Sits under the control handling and counts the right clicks that get through, in entry 0 for
// control 414 and entry 1 for the other. Every message still goes on to the saved procedure.
LRESULT CALLBACK CountRightClicks(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = GetDlgCtrlID(hwnd) == 414 ? 0 : 1;
  if (msg == WM_RBUTTONDOWN) ++g_rightClicks[i];
  return CallWindowProcA(g_buttonProc[i], hwnd, msg, wParam, lParam);
}

TEST(ToolTipDialog, RightClickOnAControlWithATableTextShowsItInstead) {
  EnsureApp();
  Config.UseDialogToolTips = 1;
  g_rightClicks[0] = g_rightClicks[1] = 0;
  // The starting values are the opposite of the expected ones, so the test fails if the scripted
  // step does not run.
  bool shown = false, otherShown = true;
  std::string text;
  LRESULT answer = 0;
  ScriptedDialog d("d", 400);
  d.tooltipTableId = 7;
  // The counting procedure is installed before the ButtonControl objects are made, so it lies
  // beneath any procedure they add.
  d.onInit = [&](ScriptedDialog* self) {
    for (int i = 0; i < 2; ++i) {
      HWND b = GetDlgItem(self->hwnd, 414 + i);
      g_buttonProc[i] = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountRightClicks)));
    }
    new ButtonControl(self, 414, 0);
    new ButtonControl(self, 415, 0);
  };
  // DoModal blocks until the dialog closes, so the clicks run as a timed step inside it and leave
  // their results in the captured variables.
  d.At(100, [&](ScriptedDialog* self) {
    for (int i = 0; i < 2; ++i) {
      HWND b = GetDlgItem(self->hwnd, 414 + i);
      RECT r;
      GetWindowRect(b, &r);
      SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      LRESULT a = SendMessageA(b, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
      if (i == 0) {
        answer = a;
        shown = IsToolTipVisible() != 0;
        text = TipText();
        // A key press takes the first tip away. Otherwise it could still be visible when the
        // second button is checked.
        SendMessageA(b, WM_KEYDOWN, VK_SPACE, 0);
      } else {
        otherShown = IsToolTipVisible() != 0;
      }
    }
    Press(self, IDCANCEL);
  });
  d.DoModal();
  // Config is shared by the tests, so the option is switched off again.
  Config.UseDialogToolTips = 0;
  EXPECT_TRUE(shown);
  EXPECT_EQ(text, "Tip.\nA button with a tip");
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(g_rightClicks[0], 0) << "the click does not reach the control";
  EXPECT_FALSE(otherShown);
  EXPECT_EQ(g_rightClicks[1], 1) << "a control without a text gets its click";
}

}  // namespace
