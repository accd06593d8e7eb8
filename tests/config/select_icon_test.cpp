// The Select Icon dialog's sources: each button lists the icons of its file,
// and the entry picked from that list is what OK stores.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "SheetScript.h"
#include "app/Application.h"
#include "commands/CommandItems.h"
#include "config/ItemSheet.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "tests/support/TestSupport.h"

using namespace sheetscript;

namespace {

constexpr int kIconList = 101, kShellIcons = 102, kInternalIcons = 103, kProgmanIcons = 104, kOtherFile = 106;

// The name brings its own leading backslash, as in "\SHELL32.DLL", since the system directory
// comes without a trailing one.
std::string SystemPath(const char* name) {
  char dir[MAX_PATH];
  GetSystemDirectoryA(dir, MAX_PATH);
  return std::string(dir) + name;
}
std::string WindowsPath(const char* name) {
  char dir[MAX_PATH];
  GetWindowsDirectoryA(dir, MAX_PATH);
  return std::string(dir) + name;
}

// Finds the file dialog opened from Select Icon. Both have the standard dialog class, so the title
// excludes the parent. The handle is written only on a match, so callers preset it to null;
// returning FALSE ends the search at the first hit.
BOOL CALLBACK FindFileDialog(HWND window, LPARAM found) {
  char cls[32] = "", title[64] = "";
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, title, sizeof title);
  if (std::string(cls) == "#32770" && std::string(title) != "Select Icon" && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

class SelectIconTest : public ::testing::Test {
protected:
  long liveAtStart = 0;
  int savedWindows4 = App.isWindows4;
  std::string self;
  void SetUp() override {
    App.hInstance = GetModuleHandleA(nullptr);
    LoadResourceLibrary(&App);
    SetMessageBoxAnswerer(RecordBox);
    boxes.clear();
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    self = path;
    liveAtStart = GItem::LiveItems();
  }
  void TearDown() override {
    App.isWindows4 = savedWindows4;
    SetMessageBoxAnswerer(nullptr);
    FreeResourceLibrary(&App);
  }
};

}  // namespace

TEST_F(SelectIconTest, EachSourceListsItsFileAndThePickedEntryIsStored) {
  // The steps switch the source, then the picked position is stored or the dialog is cancelled.
  // Position 3 gives index 2 for the icons of a file but index 3 for the internal ones.
  const struct {
    const char* what;
    int windows4;
    std::vector<Step> choose;  // picks the source
    std::string file;          // listed afterwards
    int stored;                // index stored for position 3; -1: not picked (too few icons here)
  } cases[] = {
      {"the shell's icons", 1, {[](HWND s) { Press(s, kShellIcons); }}, SystemPath("\\SHELL32.DLL"), 2},
      {"the internal icons", 1, {[](HWND s) { Press(s, kInternalIcons); }}, "INTERNAL_ICON", 3},
      {"the program manager's icons", 1, {[](HWND s) { Press(s, kProgmanIcons); }}, WindowsPath("\\EXPLORER.EXE"),
       -1},
      {"the shell's icons before 4.x", 0, {[](HWND s) { Press(s, kShellIcons); }}, WindowsPath("\\MORICONS.DLL"), -1},
      {"the program manager before 4.x", 0, {[](HWND s) { Press(s, kProgmanIcons); }},
       WindowsPath("\\PROGMAN.EXE"), -1},
      {"another file",
       1,
       {[](HWND s) { PostMessageA(s, WM_COMMAND, MAKEWPARAM(kOtherFile, BN_CLICKED), 0); },
        WaitFor([](HWND) {
          // The click was posted, not sent, so the script is not held up inside the file dialog's
          // modal loop. This polls until that dialog is visible.
          HWND open = nullptr;
          EnumThreadWindows(GetCurrentThreadId(), FindFileDialog, reinterpret_cast<LPARAM>(&open));
          return open != nullptr;
        }),
        [this](HWND) {
          // Looked up again because a step is handed the Select Icon window, not the file dialog.
          HWND open = nullptr;
          EnumThreadWindows(GetCurrentThreadId(), FindFileDialog, reinterpret_cast<LPARAM>(&open));
          if (!open) return;
          SetDlgItemTextA(open, 1148, self.c_str());
          SetDlgItemTextA(open, 1152, self.c_str());
          SendMessageA(open, WM_COMMAND, IDOK, 0);
        }},
       self, 2},
  };
  // Passed to every chooser below, so it stays loaded until the loop has ended.
  HMODULE library = LoadLibraryA("QLCF32E.DLL");
  ASSERT_NE(library, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the chooser exists, because the same button leads to a different file depending
    // on this flag.
    App.isWindows4 = c.windows4;
    auto* item = new INIItem;
    item->Cmd = "C:\\nowhere\\x.exe";
    item->ItemIcons = new ItemIcons;
    item->ItemIcons->IconUpFile = "INTERNAL_ICON";
    // No case expects 7 to be stored, so a changed index proves that OK wrote it, even for the
    // internal icons, whose file name is the same as at the start.
    item->ItemIcons->IconUpIndex = 7;
    std::string listed;
    int entries = 0;
    {
      // The inner block destroys the chooser before the item it was given is released.
      SelectIconDialog chooser(nullptr, library, item, 0);
      // Waits for the initial list to be filled before another source is chosen.
      std::vector<Step> steps = {WaitFor([](HWND s) { return SendDlgItemMessageA(s, kIconList, LB_GETCOUNT, 0, 0) > 3; })};
      steps.insert(steps.end(), c.choose.begin(), c.choose.end());
      steps.push_back(WaitFor([&chooser, &c](HWND) {
        return lstrcmpiA(chooser.root->ItemIcons->IconUpFile.c_str(), c.file.c_str()) == 0;
      }));
      steps.push_back([&](HWND s) {
        listed = chooser.root->ItemIcons->IconUpFile.c_str();
        entries = static_cast<int>(SendDlgItemMessageA(s, kIconList, LB_GETCOUNT, 0, 0));
        // Positions count from 0, so this selects the fourth entry. The message sends the dialog
        // no selection notice, so OK has to read the selection from the list.
        if (c.stored >= 0) SendDlgItemMessageA(s, kIconList, LB_SETCURSEL, 3, 0);
      });
      steps.push_back(c.stored >= 0 ? Ok() : Cancel());
      EXPECT_TRUE(RunWith("Select Icon", steps, [&] { chooser.DoModal(); }));
    }
    EXPECT_EQ(lstrcmpiA(listed.c_str(), c.file.c_str()), 0) << listed;
    EXPECT_GE(entries, 1) << "the first entry at least";
    if (c.stored >= 0) {
      // With three entries or fewer, position 3 would not exist and the selection would have
      // failed.
      EXPECT_GT(entries, 3);
      EXPECT_EQ(lstrcmpiA(item->ItemIcons->IconUpFile.c_str(), c.file.c_str()), 0);
      EXPECT_EQ(item->ItemIcons->IconUpIndex, c.stored);
    } else {
      // The source was switched in the open dialog, but the item itself must still have its old
      // file and index.
      EXPECT_EQ(std::string(item->ItemIcons->IconUpFile.c_str()), "INTERNAL_ICON") << "Cancel keeps the icon";
      EXPECT_EQ(item->ItemIcons->IconUpIndex, 7);
    }
    item->Release();
  }
  FreeLibrary(library);
  EXPECT_EQ(GItem::LiveItems(), liveAtStart);
}
