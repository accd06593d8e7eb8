// The item windows saved at exit into a scratch QLMX.INI: which windows
// become records, in what order and form, written in one section write;
// no windows leave no section; a read-only file keeps its section.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/MouseHookManager.h"
#include "app/window/Window.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ProfileStore.h"
#include "menuview/ListWindows.h"
#include "shell/DesktopItems.h"

using namespace shelltest;

namespace {

// Opens menu windows, saves them as records in the [DesktopItems] section of a scratch INI file,
// and checks the records as raw keys or by reopening the windows from them. The fixture points the
// global Config at that file and at a user name of its own, and puts both back afterwards. Open
// notes each window in windows_, and TearDown destroys those still there. That matters beyond
// tidiness: a save works from the windows open at that moment, so one left over could become a
// record in the next test.
class DesktopItemsTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    // Either setting can be a null pointer, which must not reach the std::string.
    savedIni_ = Config.IniPath.c_str() ? Config.IniPath.c_str() : "";
    savedUser_ = Config.UserName.c_str() ? Config.UserName.c_str() : "";
    Config.IniPath = ini.c_str();
    // The Browsers (none here) go under a user of the test's own.
    user_ = "d" + std::to_string(GetCurrentProcessId());
    Config.UserName = user_.c_str();
    // Two sections of one entry each. The section name also becomes the window title, by which
    // Open finds the window.
    const std::string text = "[Sub]\r\n1Type=0\r\n1Label=One\r\n1Cmd=one.exe\r\n"
                             "[Sub2]\r\n1Type=0\r\n1Label=Two\r\n1Cmd=two.exe\r\n";
    WriteBytes(menu, text);
  }
  void TearDown() override {
    // Closed while Config still names the scratch file. Some tests destroy their windows
    // themselves, hence the check.
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    DeleteRegistryTree(HKEY_CLASSES_ROOT, ("zelvorra\\QLMX\\Cfg\\" + user_).c_str());
    Config.IniPath = savedIni_.c_str();
    Config.UserName = savedUser_.c_str();
  }
  // Returns the new window's handle, or null if it was not made or not found. The opening calls
  // report success only, so the window is searched by title. A pinned menu and a list of the same
  // section share that title; the kind flag tells them apart, and windows_ rules out those opened
  // earlier.
  HWND Open(const char* section, bool pinned) {
    GItem* item = new SubINIItem(section, menu.c_str());
    // Each further window moves the position 40 pixels to the right: x is 60 with none open and
    // 100 with one.
    const int made = pinned ? OpenPinnedMenuWindow(item, POINT{60 + 40 * static_cast<int>(windows_.size()), 60}, 0)
                            : OpenHierListWindow(item);
    item->Release();
    if (!made) return nullptr;
    for (HWND w = FindWindowA(nullptr, section); w; w = FindWindowExA(nullptr, w, nullptr, section)) {
      ZWindow* o = WindowObjectOf(w);
      const uint32_t kind = pinned ? ZWindow::KindPinnedMenu : ZWindow::KindHierList;
      bool known = false;
      for (HWND k : windows_) known = known || k == w;
      if (o && (o->windowKindFlags & kind) && !known) {
        windows_.push_back(w);
        return w;
      }
    }
    return nullptr;
  }
  // A missing key and an empty one both read as "", so a comparison with "" also shows that a
  // record is absent.
  std::string Key(const char* key) {
    char buffer[512];
    GetPrivateProfileStringA("DesktopItems", key, "", buffer, sizeof buffer, ini.c_str());
    return buffer;
  }
  // Declared before ini and menu, whose initializers use it; members are initialized in the order
  // of declaration.
  testsupport::TempDir dir{"qldesk"};
  std::string ini = dir.File("QLMX.INI");
  std::string menu = dir.File("MENU.MNU");
  std::string user_, savedIni_, savedUser_;
  std::vector<HWND> windows_;
};

TEST_F(DesktopItemsTest, NoWindowsLeaveNoSection) {
  // The old record has to disappear although nothing replaces it, and the section next to it has
  // to stay.
  WriteBytes(ini, "[DesktopItems]\r\n1Type=1\r\n1Label=Old\r\n[Other]\r\nx=1\r\n");
  SaveDesktopItems(&HookManager);
  EXPECT_EQ(ReadBytes(ini).find("DesktopItems"), std::string::npos) << ReadBytes(ini);
  EXPECT_NE(ReadBytes(ini).find("[Other]"), std::string::npos);
}

TEST_F(DesktopItemsTest, PinnedMenusThenListsLowerFirstInOneWrite) {
  WriteBytes(ini, "[DesktopItems]\r\n7Type=1\r\n7Label=Stale\r\n");
  HWND lower = Open("Sub", true);
  HWND upper = Open("Sub2", true);
  HWND list = Open("Sub", false);
  ASSERT_TRUE(lower && upper && list);
  // Fixes the stacking, which otherwise would depend on how the windows were opened: upper goes to
  // the top, then lower is placed directly beneath it. The records then run Sub, Sub2, and the
  // list last.
  SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(lower, upper, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The counter runs on through the process, so only its difference counts.
  const long writes = WholeSectionWrites();
  SaveDesktopItems(&HookManager);
  EXPECT_EQ(WholeSectionWrites(), writes + 1) << "the section is written once";
  EXPECT_EQ(Key("1Label"), "Sub");
  EXPECT_EQ(Key("2Label"), "Sub2");
  EXPECT_EQ(Key("3Label"), "Sub");
  // The form tells the two kinds apart: 1 for the pinned menus, 2 for the list.
  EXPECT_NE(Key("1SubItemFlags").find("iDefaultPinForm=1"), std::string::npos) << Key("1SubItemFlags");
  EXPECT_NE(Key("2SubItemFlags").find("iDefaultPinForm=1"), std::string::npos) << Key("2SubItemFlags");
  EXPECT_NE(Key("3SubItemFlags").find("iDefaultPinForm=2"), std::string::npos) << Key("3SubItemFlags");
  EXPECT_FALSE(Key("1WinPos").empty());
  // Three windows make three records and no fourth.
  EXPECT_EQ(Key("4Label"), "");
  EXPECT_EQ(Key("7Label"), "") << "the old records are gone";
}

TEST_F(DesktopItemsTest, AReadOnlyFileKeepsItsSection) {
  const std::string before = "[DesktopItems]\r\n1Type=1\r\n1Label=Kept\r\n1Cmd=x.mnu\r\n";
  WriteBytes(ini, before);
  ASSERT_TRUE(Open("Sub", true));
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY);
  SaveDesktopItems(&HookManager);
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(ini), before);
  // With no window left, the second save takes the path that removes the section from a writable
  // file.
  for (HWND w : windows_) DestroyWindow(w);
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY);
  SaveDesktopItems(&HookManager);
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(ini), before) << "nor does an empty save delete it";
}

TEST_F(DesktopItemsTest, SavedWindowsOpenAgainInTheirForms) {
  ASSERT_TRUE(Open("Sub", true));
  ASSERT_TRUE(Open("Sub2", false));
  SaveDesktopItems(&HookManager);
  // The old windows go first, so whatever is found after the restore must have been opened by it.
  for (HWND w : windows_) DestroyWindow(w);
  windows_.clear();
  Config.SwitchToActiveWindow = 1;
  RestoreDesktopItems(&HookManager);
  EXPECT_EQ(Config.SwitchToActiveWindow, 1) << "its old value again";
  const struct {
    const char* title;
    uint32_t kind;
  } expected[] = {{"Sub", ZWindow::KindPinnedMenu}, {"Sub2", ZWindow::KindHierList}};
  for (const auto& e : expected) {
    HWND found = nullptr;
    for (HWND w = FindWindowA(nullptr, e.title); w && !found; w = FindWindowExA(nullptr, w, nullptr, e.title)) {
      ZWindow* o = WindowObjectOf(w);
      if (o && (o->windowKindFlags & e.kind)) found = w;
    }
    EXPECT_TRUE(found) << e.title;
    // Handed to TearDown, since restored windows do not pass through Open.
    if (found) windows_.push_back(found);
  }
}

// Shift held while the program starts keeps the startup group from
// running; it does not keep the saved windows from reopening.
TEST_F(DesktopItemsTest, ShiftHeldAtStartStillReopensTheWindows) {
  ASSERT_TRUE(Open("Sub", true));
  ASSERT_TRUE(Open("Sub2", false));
  SaveDesktopItems(&HookManager);
  for (HWND w : windows_) DestroyWindow(w);
  windows_.clear();
  // Real input (xdotool): the key reaches this process through a focused
  // window of its own.
  HWND focus = CreateWindowExA(0, "STATIC", "shift", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  SetForegroundWindow(focus);
  testsupport::PumpUntil([&] { return GetForegroundWindow() == focus; }, 2000);
  testsupport::Xdotool("keydown shift");
  // The top bit of the key state means the key is down, which makes the signed value negative. The
  // result is kept, not asserted here, so that the key is released in any case.
  const bool down = testsupport::PumpUntil([] { return GetAsyncKeyState(VK_SHIFT) < 0; }, 2000);
  Config.SwitchToActiveWindow = 1;
  if (down) RestoreDesktopItems(&HookManager);
  testsupport::Xdotool("keyup shift");
  testsupport::PumpUntil([] { return GetAsyncKeyState(VK_SHIFT) >= 0; }, 2000);
  DestroyWindow(focus);
  // Asserted only after the key-up and the removal of the helper window; leaving earlier would
  // keep Shift pressed for the tests that follow.
  ASSERT_TRUE(down) << "Shift could not be pressed";
  EXPECT_EQ(Config.SwitchToActiveWindow, 1) << "its old value again";
  const struct {
    const char* title;
    uint32_t kind;
  } expected[] = {{"Sub", ZWindow::KindPinnedMenu}, {"Sub2", ZWindow::KindHierList}};
  for (const auto& e : expected) {
    HWND found = nullptr;
    for (HWND w = FindWindowA(nullptr, e.title); w && !found; w = FindWindowExA(nullptr, w, nullptr, e.title)) {
      ZWindow* o = WindowObjectOf(w);
      if (o && (o->windowKindFlags & e.kind)) found = w;
    }
    EXPECT_TRUE(found) << e.title << " with Shift held";
    if (found) windows_.push_back(found);
  }
}

}  // namespace
