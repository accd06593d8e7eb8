// Browse buttons: the directory dialog and the file picker, driven from a
// timer inside the system's own file dialogs.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "DialogDriver.h"
#include "resources/ProgramStrings.h"
#include "TestSupport.h"
#include "app/window/BrowseButtons.h"

using namespace wintest;

namespace {

// What the driver does once the file dialog is up.
struct FileDialogScript {
  enum Action { Ok, Cancel } action = Ok;
  // Left empty, the box keeps what the file dialog put there; the directory cases rely on that.
  std::string fileName;      // typed into the file name box first, when set
  std::string shownPath;     // the directory static 1088, read before acting
  std::string firstFilter;   // the first entry of the file type box
  // Stays false when no file dialog turned up, so the tests assert it before they judge the other
  // results.
  bool found = false;
};
// A timer procedure gets no pointer of its own, so the script reaches DriveFileDialog through this
// global. It is set only while ClickThrough runs; null makes the driver do nothing.
FileDialogScript* g_script = nullptr;
HWND g_owner = nullptr;

// Callback of EnumThreadWindows: stores the first match through out and ends the enumeration with
// FALSE. Without a match out keeps the null the caller put there.
BOOL CALLBACK FindFileDialog(HWND window, LPARAM out) {
  char cls[32] = "";
  GetClassNameA(window, cls, sizeof cls);
  // Dialog 400 is still open beneath the file dialog and has to be passed over. The window must
  // also be visible and have an OK button, because the driver presses that button next.
  if (window != g_owner && std::strcmp(cls, "#32770") == 0 && IsWindowVisible(window) && GetDlgItem(window, IDOK)) {
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
  }
  return TRUE;
}

HWND FileNameBox(HWND dialog) {
  // The old dialog's edit 1152, or the explorer dialog's name box 1148.
  if (HWND edit = GetDlgItem(dialog, 1152)) return edit;
  return GetDlgItem(dialog, 1148);
}

// Runs inside the file dialog's own message loop, while OnClick is still waiting for that dialog
// to close. It ticks until the dialog is found, then acts exactly once.
void CALLBACK DriveFileDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindFileDialog, reinterpret_cast<LPARAM>(&dialog));
  // The timer is still alive here, so the next tick looks again.
  if (!dialog || !g_script) return;
  // Stopped before anything else, so that a second tick cannot read or press the same dialog
  // again.
  KillTimer(nullptr, id);
  g_script->found = true;
  char text[MAX_PATH] = "";
  GetDlgItemTextA(dialog, 1088, text, sizeof text);
  g_script->shownPath = text;
  if (HWND types = GetDlgItem(dialog, 1136)) {
    char first[128] = "";
    // CB_GETLBTEXT copies with no size limit, so the length is asked first: 127 characters and the
    // final zero just fit, and a longer entry leaves firstFilter empty.
    if (SendMessageA(types, CB_GETLBTEXTLEN, 0, 0) < static_cast<LRESULT>(sizeof first))
      SendMessageA(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    g_script->firstFilter = first;
  }
  if (!g_script->fileName.empty())
    if (HWND box = FileNameBox(dialog)) SetWindowTextA(box, g_script->fileName.c_str());
  // Posted rather than sent, so this procedure returns before the dialog acts on the button.
  PostMessageA(dialog, WM_COMMAND, g_script->action == FileDialogScript::Ok ? IDOK : IDCANCEL, 0);
}

// Runs dialog 400 and, from it, one click of the browse control that body
// makes; the file dialog is answered by the script.
void ClickThrough(FileDialogScript& script, const std::function<DialogControl*(ScriptedDialog*)>& make) {
  // Only the address is kept; the script must outlive the modal run, which it does as a local of
  // the calling test.
  g_script = &script;
  ScriptedDialog d("b", 400);
  DialogControl* control = nullptr;
  d.onInit = [&](ScriptedDialog* self) { control = make(self); };
  d.At(50, [&](ScriptedDialog* self) {
    g_owner = self->hwnd;
    // The timer must exist before the click, since OnClick does not return while the file dialog
    // is open. With a null window SetTimer picks the id itself, so the returned value is the one
    // to keep.
    UINT_PTR timer = SetTimer(nullptr, 0, 150, DriveFileDialog);
    control->OnClick();
    // The driver has normally killed the timer already; this covers a click that came back without
    // any file dialog being found.
    KillTimer(nullptr, timer);
    Press(self, IDCANCEL);
  });
  d.DoModal();
  g_script = nullptr;
}

// Gives each test a directory with one empty file in it, and removes both afterwards.
class BrowseTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    // The process id keeps test runs going on at the same time apart: process 1234 uses
    // C:\qlbrw1234.
    dir = "C:\\qlbrw" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), nullptr);
    file = dir + "\\pick.ico";
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // The file was opened without sharing, so it must be closed before the dialogs or TearDown
    // touch it.
    CloseHandle(h);
  }
  void TearDown() override {
    // The file goes first, because RemoveDirectoryA removes only an empty directory.
    DeleteFileA(file.c_str());
    RemoveDirectoryA(dir.c_str());
  }
  std::string dir, file;
};

TEST_F(BrowseTest, DirectoryButtonTakesTheDirectoryTheDialogShows) {
  struct Case {
    const char* what;
    std::string initial;
    FileDialogScript::Action action;
    std::string expected;  // empty: nothing is taken
  };
  const Case cases[] = {
      {"a directory", dir, FileDialogScript::Ok, dir},
      {"the root of a drive loses its backslash", "C:\\", FileDialogScript::Ok, "C:"},
      {"cancelled", dir, FileDialogScript::Cancel, ""},
  };
  for (const Case& c : cases) {
    FileDialogScript script;
    script.action = c.action;
    // A marker text: after Cancel it must still be there, which shows that the button wrote
    // nothing.
    char buffer[260] = "unchanged";
    std::string shown;
    ClickThrough(script, [&](ScriptedDialog* d) -> DialogControl* {
      auto* target = new TextControl(d, 401);
      target->SetText("unchanged");
      auto* button = new BrowseButton(d, 414, buffer, target);
      // Points into the case table, which outlives the dialog.
      button->initialDirectory = c.initial.c_str();
      return button;
    });
    // Ends the test at once, as an untouched buffer would otherwise pass for a correct Cancel.
    ASSERT_TRUE(script.found) << c.what << ": the directory dialog opened";
    if (c.expected.empty()) {
      EXPECT_STREQ(buffer, "unchanged") << c.what;
    } else {
      // Compared without regard to case, as Windows paths are; the shown path is printed to
      // explain a mismatch.
      EXPECT_EQ(lstrcmpiA(buffer, c.expected.c_str()), 0) << c.what << ": " << buffer << " shown " << script.shownPath;
    }
  }
}

std::string g_callbackResult;
int g_callbacks = 0;
// The picker takes a plain function, which can capture nothing, so the count and the result go to
// globals that each case resets.
void PickerCallback(const char* result, FilePicker*, TextControl*) {
  ++g_callbacks;
  g_callbackResult = result;
}

TEST_F(BrowseTest, FilePickerFiltersByTypeAndHandsOnTheChoice) {
  struct Case {
    const char* what;
    uint32_t types;
    FileDialogScript::Action action;
    const char* filter;
    bool chosen;
  };
  const Case cases[] = {
      {"icons come first of icons and menus", FilePicker::IconFiles | FilePicker::MenuFiles, FileDialogScript::Ok,
       "Icon Files", true},
      {"programs", FilePicker::Programs, FileDialogScript::Ok, "Programs", true},
      {"no type: all files", 0, FileDialogScript::Ok, "All Files", true},
      {"cancelled", FilePicker::TextFiles, FileDialogScript::Cancel, "Text-Files", false},
  };
  for (const Case& c : cases) {
    FileDialogScript script;
    script.action = c.action;
    // A full path, so the choice does not depend on the directory the dialog starts in.
    script.fileName = file;
    g_callbacks = 0;
    g_callbackResult.clear();
    FilePicker* picker = nullptr;
    std::string targetText;
    ClickThrough(script, [&](ScriptedDialog* d) -> DialogControl* {
      auto* target = new TextControl(d, 401);
      target->SetText("before");
      picker = new FilePicker(d, 414, target, c.types);
      picker->callback = PickerCallback;
      picker->initialDirectory = dir.c_str();
      return picker;
    });
    ASSERT_TRUE(script.found) << c.what;
    // Checked for the cancelled case too, since the driver reads the filter before it presses a
    // button.
    EXPECT_EQ(script.firstFilter, c.filter) << c.what;
    if (c.chosen) {
      EXPECT_EQ(g_callbacks, 1) << c.what;
      EXPECT_EQ(lstrcmpiA(g_callbackResult.c_str(), file.c_str()), 0) << c.what << ": " << g_callbackResult;
    } else {
      EXPECT_EQ(g_callbacks, 0) << c.what;
    }
  }
}

// Needs neither fixture nor dialog, because ChooseTexts is static and only maps flags to string
// ids. With several types set the first in the order icons, groups, menus, texts, programs wins as
// far as the pairs here show: GroupFiles with Programs gives the group filter. Multiple alone
// names no type and gives all files.
TEST(BrowseTexts, FileTypeFlagsChooseTheFilterInTheirOrder) {
  struct Case {
    uint32_t types;
    UINT filter;
  };
  const Case cases[] = {{FilePicker::IconFiles | FilePicker::MenuFiles, IDS_ICON_FILES_FILTER},
                        {FilePicker::GroupFiles | FilePicker::Programs, IDS_GRP_FILES_FILTER},
                        {FilePicker::MenuFiles | FilePicker::TextFiles, IDS_MNU_FILES_FILTER},
                        {FilePicker::TextFiles, IDS_TEXT_FILES_FILTER},
                        {FilePicker::Programs | FilePicker::Multiple, IDS_PROGRAM_FILES_FILTER},
                        {FilePicker::Multiple, IDS_ALL_FILES_FILTER},
                        {0, IDS_ALL_FILES_FILTER}};
  for (const Case& c : cases) {
    UINT filter = 0, name = 0;
    FilePicker::ChooseTexts(c.types, &filter, &name);
    EXPECT_EQ(filter, c.filter) << c.types;
    // The name's string id must directly follow its filter's id, so the two have to stay
    // neighbours when strings are renumbered.
    EXPECT_EQ(name, c.filter + 1) << c.types;
  }
}

}  // namespace
