// The saved Browsers without a user name live in the prefix's shared key
// "Browsers" of the registry store: whatever a run of qlmx32.exe left there
// is kept aside and put back (this executable holds the running-instance
// and zdllmsg locks, so no qlmx32.exe of another test saves meanwhile).
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "app/AppConfig.h"
#include "app/MouseHookManager.h"
#include "app/window/Window.h"
#include "items/ProfileStore.h"
#include "shell/Browser.h"
#include "shell/BrowserWindow.h"
#include "shell/DirItems.h"
#include "shell/SavedBrowsers.h"
#include "tests/support/TestSupport.h"
#include "tests/winmgr/WinMgrTestSupport.h"

namespace {

// Checks which registry key Browser windows are saved under with and without a user name, and that
// they open again from it. Before the test the fixture copies an existing shared key to a name
// carrying the process id, so the test may overwrite the real one. The test opens a window, saves,
// closes, restores and saves again for a user, looking at the keys and at the number of open
// Browsers between the steps. Config.UserName is the state that links these steps: it selects the
// key, and TearDown puts the old value back.
const char kRoot[] = "zelvorra\\QLMX\\";

bool Exists(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (kRoot + key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// Copies the tree below from to a new key to.
bool CopyTree(const std::string& from, const std::string& to) {
  HKEY source = nullptr, target = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (kRoot + from).c_str(), 0, KEY_READ, &source) != ERROR_SUCCESS) return false;
  bool done = RegCreateKeyExA(HKEY_CLASSES_ROOT, (kRoot + to).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target,
                              nullptr) == ERROR_SUCCESS;
  // With no subkey name given, the values and subkeys of source itself are copied. They are merged
  // into a target that already exists, which is why TearDown deletes the test's key before copying
  // the kept one back.
  if (done) done = RegCopyTreeA(source, nullptr, target) == ERROR_SUCCESS;
  if (target) RegCloseKey(target);
  RegCloseKey(source);
  return done;
}

class SharedBrowsersKey : public ::testing::Test {
protected:
  void SetUp() override {
    // c_str() may answer null here, and a std::string must not be built from a null pointer.
    savedUser_ = Config.UserName.c_str() ? Config.UserName.c_str() : "";
    kept_ = Exists("Browsers");
    if (kept_) {
      ASSERT_TRUE(CopyTree("Browsers", aside_)) << "the shared key could not be kept aside";
    }
    CreateDirectoryA(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    CloseBrowsers();
    DeleteRegistryTree(HKEY_CLASSES_ROOT, (std::string(kRoot) + "Browsers").c_str());
    DeleteRegistryTree(HKEY_CLASSES_ROOT, (std::string(kRoot) + "Cfg\\" + user_).c_str());
    // The kept copy is deleted only once it has been copied back; if that fails, it stays in the
    // registry under its own name.
    if (kept_ && CopyTree(aside_, "Browsers")) DeleteRegistryTree(HKEY_CLASSES_ROOT, (kRoot + aside_).c_str());
    Config.UserName = savedUser_.c_str();
  }
  // A failed assertion in here leaves only this function, not the test, so the test asserts the
  // window count right after the call.
  void OpenOne() {
    auto* root = new SubDirItem;
    root->Cmd = folder_.c_str();
    root->Label = "Saved";
    ASSERT_NE(OpenBrowser(root), nullptr);
    root->Release();
  }
  int CountBrowsers() {
    int n = 0;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
      ZWindow* o = WindowObjectOf(w);
      if (o && (o->windowKindFlags & BrowserWindow::KindBrowser)) ++n;
    }
    return n;
  }
  void CloseBrowsers() {
    for (HWND w = GetTopWindow(nullptr); w;) {
      // The next window is fetched first, because WM_CLOSE may destroy this one and the walk could
      // not go on from it.
      HWND next = GetWindow(w, GW_HWNDNEXT);
      ZWindow* o = WindowObjectOf(w);
      if (o && (o->windowKindFlags & BrowserWindow::KindBrowser)) SendMessageA(w, WM_CLOSE, 0, 0);
      w = next;
    }
  }
  testsupport::TempDir dir_{"qlbrowsers"};
  std::string folder_ = dir_.File("folder");
  std::string savedUser_, user_ = "u" + std::to_string(GetCurrentProcessId());
  std::string aside_ = "BrowsersKept" + std::to_string(GetCurrentProcessId());
  bool kept_ = false;
};

TEST_F(SharedBrowsersKey, WithoutAUserNameTheBrowsersAreSavedUnderBrowsersAndComeBack) {
  Config.UserName = "";
  char key[600];
  EXPECT_STREQ(SavedBrowsersKey(key, sizeof key), "Browsers");
  OpenOne();
  ASSERT_EQ(CountBrowsers(), 1);
  ASSERT_EQ(SaveBrowsers(), 1);
  EXPECT_TRUE(Exists("Browsers\\1\\WinPos"));
  EXPECT_TRUE(Exists("Browsers\\1\\BrowserList\\Type"));
  // Saved Browsers are numbered from 1, so a single one fills "1" and must leave no "2".
  EXPECT_FALSE(Exists("Browsers\\2"));
  EXPECT_FALSE(Exists("Cfg\\" + user_)) << "no user's key";
  CloseBrowsers();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return CountBrowsers() == 0; }, 3000));
  EXPECT_EQ(RestoreBrowsers(), 1);
  EXPECT_EQ(CountBrowsers(), 1);
  // With a user name the same Browser goes below that user; the shared key
  // is left alone.
  Config.UserName = user_.c_str();
  EXPECT_EQ(std::string(SavedBrowsersKey(key, sizeof key)), "Cfg\\" + user_ + "\\Browsers");
  ASSERT_EQ(SaveBrowsers(), 1);
  EXPECT_TRUE(Exists("Cfg\\" + user_ + "\\Browsers\\1\\BrowserList\\Type"));
  EXPECT_TRUE(Exists("Browsers\\1\\BrowserList\\Type")) << "the shared key is another user's";
}

}  // namespace
