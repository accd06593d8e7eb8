// The delete question: the real dialog of the language library, answered
// by a timer that finds it and presses its buttons, over three selected
// records of a menu file shown in a hierarchical list.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/MenuFileCache.h"
#include "menuview/DeleteConfirmDialog.h"
#include "menuview/ItemListModel.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindows.h"
#include "resources/LanguageStrings.h"

using namespace menutest;

namespace {

// What the timer does at each question: the button to press (IDCANCEL
// stands for the Escape key, kCloseBox for the close box), and what it saw.
constexpr int kCloseBox = -1;
// Used up from the front, one for each question. When none is left the timer answers Yes, so an
// unexpected dialog closes and does not block the test.
std::vector<int> g_answers;
struct Seen {
  std::string message;
  bool allVisible, stopVisible;
};
// One record for each question in the order asked, so its size is also the number of questions.
std::vector<Seen> g_seen;

BOOL CALLBACK FindDialog(HWND w, LPARAM out) {
  char cls[32];
  GetClassNameA(w, cls, sizeof cls);
  // "#32770" is the class of every standard dialog, so the message control is what tells the
  // delete question from others. Hidden dialogs are passed over until they are shown.
  if (!lstrcmpA(cls, "#32770") && IsWindowVisible(w) && GetDlgItem(w, IDC_DELETE_MESSAGE)) {
    *reinterpret_cast<HWND*>(out) = w;
    return FALSE;
  }
  return TRUE;
}

// The question is modal and blocks the test's own code, but its message loop still dispatches this
// thread timer, which is how the answer gets in. Input is posted, not sent, so the callback
// returns before the dialog acts on it.
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  // No question is open at this tick; a later one looks again.
  if (!dialog) return;
  // A dialog answered already is on its way out.
  if (GetPropA(dialog, "answered")) return;
  // The mark belongs to the window, so further ticks on the same dialog use up no second answer,
  // while the next question starts unmarked.
  SetPropA(dialog, "answered", reinterpret_cast<HANDLE>(1));
  char text[8192];
  GetDlgItemTextA(dialog, IDC_DELETE_MESSAGE, text, sizeof text);
  g_seen.push_back({text, IsWindowVisible(GetDlgItem(dialog, 101)) != 0, IsWindowVisible(GetDlgItem(dialog, 102)) != 0});
  const int answer = g_answers.empty() ? IDYES : g_answers.front();
  if (!g_answers.empty()) g_answers.erase(g_answers.begin());
  if (answer == IDCANCEL) {
    // Escape, as the dialog's own loop sees it.
    HWND focus = GetDlgItem(dialog, IDYES);
    // The dialog's loop turns an Escape key message for any of its controls into IDCANCEL, so the
    // key goes to a button and not to the dialog itself.
    PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0);
    // The top two bits say that the key was down before and is now being released; the low 1 is
    // the repeat count.
    PostMessageA(focus, WM_KEYUP, VK_ESCAPE, 0xC0000001);
  } else if (answer == kCloseBox) {
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    PostMessageA(GetDlgItem(dialog, answer), BM_CLICK, 0, 0);
  }
}

class DeleteConfirmTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureMenuEnvironment();
    // The cache is emptied before counting, so that items left by an earlier test do not enter the
    // starting number.
    FlushMenuFileCache();
    live_ = GItem::LiveItems();
    savedDir_ = Config.ConfigDir.c_str();
    savedIni_ = Config.IniPath.c_str();
    savedConfirm_ = Config.Confirm;
    Config.ConfigDir = dir.path.c_str();
    Config.IniPath = dir.File("QLMX.INI").c_str();
    file = dir.File("DEL.MNU");
    g_answers.clear();
    g_seen.clear();
    // A timer without a window gets its id from the system, so the returned value has to be kept
    // for KillTimer.
    timer_ = SetTimer(nullptr, 0, 60, AnswerDialog);
  }
  void TearDown() override {
    KillTimer(nullptr, timer_);
    // The window goes first and its remaining messages are pumped, then pending changes are passed
    // on and the cache is emptied. Only then can the live count return to its start. The
    // configuration is restored after that, so this work still runs against the test's directory.
    if (window_) DestroyWindow(window_);
    PumpMessages(&App, 50);
    HookManager.PropagateChangedItems();
    FlushMenuFileCache();
    Config.ConfigDir = savedDir_.c_str();
    Config.IniPath = savedIni_.c_str();
    Config.Confirm = savedConfirm_;
    EXPECT_EQ(GItem::LiveItems(), live_) << "items leaked or freed twice";
  }
  // Shows the menu in a list with its first three entries selected.
  ItemListModel* ShowSelected(const std::vector<Entry>& entries) {
    // Closes the list of the previous row; otherwise the search by the title "Del" below could
    // find the old window.
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    // The file is about to be written anew under the same name, so a cached copy of its old
    // content must not be used.
    FlushMenuFileCache();
    WriteMenu(file, "Del", entries);
    GItem* item = MenuItemFor(file, "Del");
    GItem* copy = item->Clone();
    copy->DropLinks();
    OpenHierListWindow(copy);
    copy->Release();
    item->Release();
    window_ = FindWindowA("PWZPopClass", "Del");
    auto* object = dynamic_cast<MenuWindow*>(WindowObjectOf(window_));
    if (!object || !object->List) return nullptr;
    // The range includes both ends, so 0 to 2 selects three entries.
    SendMessageA(object->List->hwnd, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 2));
    return object->GetModel();
  }
  // Reads the file itself and not the list, and stops at the first missing number. Records must
  // therefore close up after a deletion: when only "Two" stays, it is found as record 1. Asking
  // for a fourth shows a record too many.
  std::string Left() {
    std::string s;
    for (int n = 1; n <= 4; ++n) {
      char value[2100];
      GetPrivateProfileStringA("Del", (std::to_string(n) + "Label").c_str(), "", value, sizeof value, file.c_str());
      if (!value[0]) break;
      s += (s.empty() ? "" : "|") + std::string(value);
    }
    return s;
  }
  TempDir dir;
  std::string file;
  HWND window_ = nullptr;
  UINT_PTR timer_ = 0;
  long live_ = 0;
  int savedConfirm_ = 0;
  std::string savedDir_, savedIni_;
};

const std::vector<Entry> kThree = {{0, "One", "one.exe"}, {0, "Two", "two.exe"}, {0, "Three", "three.exe"}};

}  // namespace

// The list asks from its last selected entry up: Three, Two, One.
TEST_F(DeleteConfirmTest, TheAnswersDecideWhichRecordsStay) {
  // The answers are used in the order of asking. With Yes and then stop, "Three" goes, the
  // question about "Two" ends the run, and "One" is never asked about: two questions, "One|Two"
  // left.
  struct Case {
    const char* what;
    std::vector<int> answers;
    std::string left;
    size_t asked;
  } cases[] = {
      {"yes to each removes all", {IDYES, IDYES, IDYES}, "", 3},
      {"no keeps one and asks on", {IDYES, IDNO, IDYES}, "Two", 3},
      {"all the rest at the first", {101}, "", 1},
      {"stop at the second keeps it and the rest", {IDYES, 102}, "One|Two", 2},
      {"Escape stops like stop", {IDCANCEL}, "One|Two|Three", 1},
      {"the close box stops like stop", {IDYES, kCloseBox}, "One|Two", 2},
  };
  Config.Confirm = 63;
  for (const Case& c : cases) {
    ItemListModel* model = ShowSelected(kThree);
    ASSERT_NE(model, nullptr) << c.what;
    g_answers = c.answers;
    // The record of questions is cleared for each row, so that asked counts this row alone.
    g_seen.clear();
    model->DeleteSelectedItems(1);
    EXPECT_EQ(Left(), c.left) << c.what;
    EXPECT_EQ(g_seen.size(), c.asked) << c.what;
  }
}

// Cancel is the stop answer itself, not some other end code that the caller
// happens to treat as a stop.
TEST_F(DeleteConfirmTest, EscapeAndTheCloseBoxAnswerStop) {
  for (int press : {IDCANCEL, kCloseBox}) {
    SCOPED_TRACE(press == IDCANCEL ? "Escape" : "the close box");
    GItem* item = new INIItem;
    item->Label = "Kept";
    g_answers = {press};
    g_seen.clear();
    EXPECT_EQ(AskDeleteItem(nullptr, item, 1), DeleteItemConfirmDialog::AnswerStop);
    EXPECT_EQ(g_seen.size(), 1u);
    item->Release();
  }
}

TEST_F(DeleteConfirmTest, TheLastQuestionOffersNeitherAllNorStop) {
  Config.Confirm = 1;
  ItemListModel* model = ShowSelected(kThree);
  ASSERT_NE(model, nullptr);
  // No at each question keeps the run going to its end without changing the file, so all three
  // dialogs are seen.
  g_answers = {IDNO, IDNO, IDNO};
  model->DeleteSelectedItems(1);
  // Stops the test here if a question is missing, because the lines below index all three records.
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_TRUE(g_seen[0].allVisible && g_seen[0].stopVisible);
  EXPECT_TRUE(g_seen[1].allVisible && g_seen[1].stopVisible);
  EXPECT_FALSE(g_seen[2].allVisible) << "the last question";
  EXPECT_FALSE(g_seen[2].stopVisible);
  EXPECT_EQ(Left(), "One|Two|Three");
}

TEST_F(DeleteConfirmTest, WithoutConfirmationNothingIsAsked) {
  // 62 is 63 without its lowest bit. With that bit set, as in 63 and 1, the other tests are asked;
  // without it the deletion runs straight through.
  Config.Confirm = 62;
  ItemListModel* model = ShowSelected(kThree);
  ASSERT_NE(model, nullptr);
  model->DeleteSelectedItems(1);
  // Needed beside the check of the file: a dialog that did appear would be answered Yes by default
  // and leave the same empty menu.
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(Left(), "");
}

TEST_F(DeleteConfirmTest, LongLabelsAndCommandsReachTheMessageWhole) {
  // Label and command make 4000 characters together, which with the fixed texts still fits the
  // 8192 bytes the timer reads into.
  const std::string label(2000, 'L'), command(2000, 'C');
  GItem* item = new INIItem;
  item->Label = label.c_str();
  item->Cmd = command.c_str();
  g_answers = {IDNO};
  EXPECT_EQ(AskDeleteItem(nullptr, item, 1), IDNO);
  item->Release();
  ASSERT_EQ(g_seen.size(), 1u);
  const std::string& m = g_seen[0].message;
  EXPECT_EQ(m, Language(IDL_DELETE_QUERY) + Language(IDL_DELETE_QUERY_GAP) + Language(IDL_DELETE_ENTRY) + label +
                   "\n" + Language(IDL_DELETE_COMMAND) + command);
}

TEST_F(DeleteConfirmTest, ALanguageLibraryWithoutTheDialogDeletesNothing) {
  Config.Confirm = 1;
  ItemListModel* model = ShowSelected(kThree);
  ASSERT_NE(model, nullptr);
  HMODULE saved = App.hResourceLibrary;
  App.hResourceLibrary = GetModuleHandleA(nullptr);  // no template 4 here
  model->DeleteSelectedItems(1);
  // Put back before the checks, so that everything after this, TearDown included, has the language
  // library again.
  App.hResourceLibrary = saved;
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(Left(), "One|Two|Three") << "a question that cannot be asked is no yes";
}
