// Dialogs: start-up order and the focus control, closing through CanClose,
// help buttons, the modal-count warning, modeless dialogs in the main loop,
// cancelling open dialogs, the tab placeholder.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "DialogDriver.h"
#include "TestSupport.h"
#include "base/Messages.h"
#include "program/MessageWindow.h"
#include "app/MouseHookManager.h"
#include "app/window/Dialog.h"
#include "app/window/TabControl.h"

using namespace wintest;

namespace wintest {
// Defined outside the unnamed namespace because the control tests write to the same log. Entries
// stand in the order they came, which the order checks below depend on.
std::vector<std::string> g_dialogLog;
}

namespace {

class DialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    g_dialogLog.clear();
  }
  // Runs after a failed assertion too, so the recorded answers never reach into another test.
  void TearDown() override { StopAnsweringBoxes(); }
};

// Keeps the log's order. The prefix starts with the dialog's name, which separates dialogs that
// are open at the same time.
std::vector<std::string> Only(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& s : g_dialogLog)
    if (s.compare(0, prefix.size(), prefix) == 0) out.push_back(s);
  return out;
}

// The button commands (notification 0) that reached the dialog's OnCommand.
std::vector<std::string> Clicks() {
  std::vector<std::string> out;
  // Tells clicks from focus messages by the ending: "d OnCommand 120 0" stays, while "d OnCommand
  // 102 256" is dropped.
  for (const auto& s : Only("d OnCommand"))
    if (s.size() > 2 && s.compare(s.size() - 2, 2, " 0") == 0) out.push_back(s);
  return out;
}

TEST_F(DialogTest, StartsInOrderAndFocusesTheFocusControlTwice) {
  ScriptedDialog d("d", 100);
  d.focusControl = 102;
  d.At(0, [](ScriptedDialog* self) {
    // Something else takes the focus before the timer comes.
    SetFocus(GetDlgItem(self->hwnd, 101));
  });
  d.At(450, [](ScriptedDialog* self) { Press(self, IDOK); });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(LastModalResult, IDOK);
  // The start-up operations and the focus changes of the focus control, in
  // the order they came (EN_SETFOCUS is notification 256, EN_KILLFOCUS 512).
  std::vector<std::string> seen;
  // Leaves out edit 101, which only serves to take the focus, and the OK button. The space after
  // the 1 matters: without it the pattern would match 102 as well.
  for (const auto& s : g_dialogLog)
    if (s.find("OnCommand 101") == std::string::npos && s.find("OnCommand 1 ") == std::string::npos)
      seen.push_back(s);
  const std::vector<std::string> expected = {
      "d Init",          "d OnInitDialog",         "d OnCommand 102 256",  // focused at once
      "d AfterInit",     "d OnCommand 102 512",    "d focus timer",
      "d OnCommand 102 256"};  // and again by timer 7777
  // Cuts off what comes after the second focusing, such as the closing. Taking the smaller size
  // keeps a log that is too short as it is, instead of filling it up with empty entries.
  seen.resize(std::min(seen.size(), expected.size()));
  EXPECT_EQ(seen, expected);
}

TEST_F(DialogTest, WithoutFocusControlNoTimerRuns) {
  ScriptedDialog d("d", 100);
  d.At(400, [](ScriptedDialog* self) { Press(self, IDCANCEL); });
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_TRUE(Only("d focus timer").empty());
}

// CanClose is asked exactly once in each case. An accepted press ends the dialog with its own id,
// or with the new id if that is not 0: OK with 7 gives 7. A refused OK still ends it, with 0, but
// a refused Cancel is passed on to OnCommand and leaves it open until the time limit, seen as -99.
TEST_F(DialogTest, OkAndCancelAreRoutedThroughCanClose) {
  struct Case {
    const char* what;
    int press;
    int answer;
    int newId;
    INT_PTR result;
    std::vector<std::string> commands;  // what reached OnCommand
  };
  const Case cases[] = {
      {"OK accepted", IDOK, 1, 0, IDOK, {}},
      {"OK accepted with another id", IDOK, 1, 7, 7, {}},
      {"OK refused ends with 0 through the OK control", IDOK, 0, 0, 0, {}},
      {"Cancel accepted", IDCANCEL, 1, 0, IDCANCEL, {}},
      {"Cancel refused goes on to the dialog", IDCANCEL, 0, 0, -99, {"d OnCommand 2 0"}},
  };
  for (const Case& c : cases) {
    g_dialogLog.clear();
    ScriptedDialog d("d", 100);
    d.canCloseAnswer = c.answer;
    d.canCloseNewId = c.newId;
    // Needed for the refused Cancel, where nothing else closes the dialog.
    d.timeLimit = 1200;
    d.At(100, [&](ScriptedDialog* self) { Press(self, c.press); });
    EXPECT_EQ(d.DoModal(), c.result) << c.what;
    EXPECT_EQ(LastModalResult, c.result) << c.what;
    EXPECT_EQ(Clicks(), c.commands) << c.what;
    EXPECT_EQ(Only("d CanClose").size(), 1u) << c.what;
  }
}

TEST_F(DialogTest, HelpButtonsWithoutHelpContextDoNothing) {
  ScriptedDialog d("d", 100);
  d.At(50, [](ScriptedDialog* self) { Press(self, 9); });
  d.At(100, [](ScriptedDialog* self) { Press(self, 998); });
  d.At(150, [](ScriptedDialog* self) { Press(self, 120); });
  d.At(200, [](ScriptedDialog* self) { Press(self, IDOK); });
  EXPECT_EQ(d.DoModal(), IDOK);
  // Buttons 9 and 998 are swallowed as help buttons; 120 is pressed as well to show that an
  // ordinary button does reach OnCommand.
  EXPECT_EQ(Clicks(), std::vector<std::string>{"d OnCommand 120 0"});
}

TEST_F(DialogTest, FifthModalDialogWarnsAndStillOpens) {
  // Must come before the fifth dialog is made, as the message box would otherwise wait for a user.
  AnswerBoxes({IDOK});
  // The objects count from their construction, so four that never open are enough to bring the
  // count to its limit.
  ScriptedDialog a("a", 100), b("b", 100), c("c", 100), d("d", 100);
  EXPECT_TRUE(Boxes().empty());
  ScriptedDialog e("e", 100);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Too many dialogs are open. Close some of them first.");
  EXPECT_EQ(Boxes()[0].title, "qlmx32");
  EXPECT_EQ(Boxes()[0].flags, static_cast<UINT>(MB_ICONHAND | MB_TOPMOST));
  e.At(100, [](ScriptedDialog* self) { Press(self, IDOK); });
  EXPECT_EQ(e.DoModal(), IDOK) << "the warning refuses nothing";
}

// ---------------------------------------------------------------- modeless

int g_modelessDeleted = 0;
class TestModeless : public ZModelessDialog {
public:
  TestModeless() : ZModelessDialog(GetModuleHandleA(nullptr), nullptr, 200, nullptr) { focusControl = 201; }
  ~TestModeless() override { ++g_modelessDeleted; }
};

// Compares addresses only and never looks into the dialog, so it may be asked about one that has
// already deleted itself.
bool ModelessListed(ZDialog* d) {
  for (auto* e = HookManager.modelessDialogs; e; e = e->next)
    if (e->dialog == d) return true;
  return false;
}

TEST_F(DialogTest, ModelessDialogGetsItsKeyboardThroughTheLoopFilter) {
  g_modelessDeleted = 0;
  // On the heap because the dialog deletes itself when it closes; after Escape the test uses the
  // pointer only as an address.
  auto* d = new TestModeless;
  ASSERT_EQ(d->Create(), 1);
  HWND h = d->hwnd;
  ASSERT_TRUE(h);
  EXPECT_TRUE(ModelessListed(d));
  EXPECT_TRUE(d->appMark & ZDialog::kAppMark) << "marked as an application window";
  EXPECT_EQ(HookManager.FindOpenAppWindow(), h);
  SetForegroundWindow(h);
  SetFocus(GetDlgItem(h, 201));
  // The result is not used, since the assertion on the focus below decides whether the test can go
  // on.
  PumpUntil([&] { return GetForegroundWindow() == h && GetDlgCtrlID(GetFocus()) == 201; }, 2000);
  ASSERT_EQ(GetDlgCtrlID(GetFocus()), 201);
  // A Tab key arrives in the queue for the edit; the loop's filter hands it
  // to the dialog manager, which moves the focus.
  PostMessageA(GetDlgItem(h, 201), WM_KEYDOWN, VK_TAB, 0x000F0001);
  PumpUntil([] { return GetDlgCtrlID(GetFocus()) == 202; }, 2000);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 202);
  // Escape is the dialog's Cancel: it closes, deletes itself, leaves the list.
  PostMessageA(GetDlgItem(h, 202), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 2000));
  // Exactly one deletion: the dialog frees itself, and nothing else may do so again.
  EXPECT_EQ(g_modelessDeleted, 1);
  EXPECT_FALSE(ModelessListed(d));
  EXPECT_EQ(LastModalResult, IDCANCEL);
}

// ---------------------------------------------------------------- cancelling

HWND RealMessageWindow() {
  // Created on first use and kept, so that the class is registered only once however many cases
  // ask for the window.
  static HWND window = nullptr;
  if (window) return window;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DLLMsgWindow;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QLTestDLLMsg";
  RegisterClassA(&wc);
  // A message-only window: it is never shown and can still be sent messages by its handle.
  window = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  return window;
}

enum class CancelBy { MessageWindow, EndModalDialogs };

// Opens b from a timer of a, so that both modal loops are nested when the cancelling call comes
// from inside b. inner is set once b's loop has ended, and outer only after a has ended as well.
// The time limits keep a failed cancel from hanging the test.
void RunNested(CancelBy how, INT_PTR* outer, INT_PTR* inner) {
  ScriptedDialog a("a", 100);
  a.timeLimit = 6000;
  a.At(50, [&](ScriptedDialog* self) {
    ScriptedDialog b("b", 100, self->hwnd);
    b.timeLimit = 5000;
    b.At(100, [&](ScriptedDialog*) {
      // The newest modal dialog stands at the head of the list, which is why it is the first to
      // end.
      EXPECT_EQ(HookManager.HeadModalDialog(), &b);
      if (how == CancelBy::MessageWindow)
        SendMessageA(RealMessageWindow(), WM_CANCELDIALOGS, 0, 0);
      else
        HookManager.EndModalDialogs();
    });
    *inner = b.DoModal();
  });
  *outer = a.DoModal();
}

TEST_F(DialogTest, CancellingOpenDialogsEndsTheNewestFirst) {
  struct Case {
    const char* what;
    CancelBy how;
    std::vector<std::string> ends;
  };
  const Case cases[] = {
      {"WM_CANCELDIALOGS", CancelBy::MessageWindow, {"b End 2", "a End 2"}},
      {"EndModalDialogs", CancelBy::EndModalDialogs, {"b End 2", "a End 2"}},
  };
  for (const Case& c : cases) {
    g_dialogLog.clear();
    INT_PTR outer = 0, inner = 0;
    RunNested(c.how, &outer, &inner);
    EXPECT_EQ(inner, IDCANCEL) << c.what;
    EXPECT_EQ(outer, IDCANCEL) << c.what;
    std::vector<std::string> ends;
    for (const auto& s : g_dialogLog)
      if (s.find(" End ") != std::string::npos) ends.push_back(s);
    EXPECT_EQ(ends, c.ends) << c.what;
    EXPECT_EQ(HookManager.HeadModalDialog(), nullptr) << c.what;
    // Lets messages still in the queue be handled before the next case opens its dialogs.
    Pump(50);
  }
}

// ---------------------------------------------------------------- tab placeholder

TEST_F(DialogTest, PlaceholderBecomesATabControlOfTheSameSizeAndId) {
  struct Case {
    const char* what;
    int templateId;
    bool tab;
  };
  const Case cases[] = {{"with control 1666", 300, true}, {"without it", 100, false}};
  for (const Case& c : cases) {
    ScriptedDialog d("d", c.templateId);
    char cls[64] = "";
    RECT tabRect = {}, expected = {};
    d.At(0, [&](ScriptedDialog* self) {
      // Null for template 100, which has no such control; cls then stays empty, and that is what
      // the second case expects.
      HWND tab = GetDlgItem(self->hwnd, kTabPlaceholderId);
      if (tab) {
        GetClassNameA(tab, cls, sizeof cls);
        GetWindowRect(tab, &tabRect);
        // Left, top, right and bottom in dialog units, so 240 wide and 110 high. MapDialogRect
        // turns them into pixels for this dialog's font.
        expected = {10, 30, 250, 140};
        MapDialogRect(self->hwnd, &expected);
      }
      Press(self, IDCANCEL);
    });
    d.DoModal();
    if (c.tab) {
      EXPECT_STREQ(cls, "ZTabCtl") << c.what;
      // Only the sizes are compared: GetWindowRect gives screen coordinates, while the mapped
      // rectangle is relative to the dialog.
      EXPECT_EQ(tabRect.right - tabRect.left, expected.right - expected.left) << c.what;
      EXPECT_EQ(tabRect.bottom - tabRect.top, expected.bottom - expected.top) << c.what;
    } else {
      EXPECT_STREQ(cls, "") << c.what;
    }
  }
}

}  // namespace
