// The splash window and the about box.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "TestSupport.h"
#include "app/About.h"
#include "app/MouseHookManager.h"
#include "app/Splash.h"
#include "app/window/DialogControls.h"
#include "resources/LanguageStrings.h"

using namespace wintest;

namespace {

// Runs the real splash window and about box, measuring the splash's closing delay in real time
// while messages are pumped. The fixture sets the library letter that the splash depends on and,
// after each test, closes a splash that is still open, so a failed test does not hand its window
// to the next. The splash tests share TheSplash and the global configuration; the about box is
// modal, so a timer callback reads its controls and closes it from inside.
class SplashTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    // As after the configuration reader loaded the English library.
    Config.DLLExtension = "E";
  }
  void TearDown() override {
    if (TheSplash) {
      TheSplash->closeDelay = 0;
      CloseSplash();
    }
    Pump(20);
  }
};

TEST_F(SplashTest, ShowsOnceAndClosesOneAndAHalfSecondsAfterItIsTold) {
  ShowSplash();
  ASSERT_TRUE(IsSplashShown());
  SplashWindow* first = TheSplash;
  HWND h = first->hwnd;
  ASSERT_TRUE(IsWindowVisible(h));
  char cls[32] = "";
  GetClassNameA(h, cls, sizeof cls);
  EXPECT_STREQ(cls, "PWZPopClass");
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 150);
  EXPECT_NE(first->module, nullptr) << "its own handle of the language library";
  ShowSplash();
  EXPECT_EQ(TheSplash, first) << "a second ShowSplash makes nothing";

  const DWORD start = GetTickCount();
  CloseSplash();
  // The close runs on a timer and needs pumped messages. The lower bound below is 1450 ms and not
  // 1500 to allow for the coarse tick count.
  Pump(1100);
  EXPECT_TRUE(IsWindow(h)) << "still there 1.1 s after the close";
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 1500));
  EXPECT_GE(GetTickCount() - start, 1450u);
  EXPECT_FALSE(IsSplashShown());
  EXPECT_EQ(TheSplash, nullptr);
}

TEST_F(SplashTest, ASecondCloseRestartsTheDelay) {
  ShowSplash();
  ASSERT_TRUE(TheSplash);
  HWND h = TheSplash->hwnd;
  CloseSplash();
  Pump(1000);
  // The first close alone would take effect at 1500 ms. The window still standing at 2000 ms shows
  // that the second call moved the end to about 2500 ms.
  CloseSplash();
  Pump(1000);
  EXPECT_TRUE(IsWindow(h)) << "2 s after the first close, 1 s after the second";
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 1500));
}

TEST_F(SplashTest, ThePictureIsDrawnInsideTheBorder) {
  ShowSplash();
  ASSERT_TRUE(TheSplash);
  HWND h = TheSplash->hwnd;
  // Forces the painting to finish before pixels are read. The 5 added below is the border's width,
  // so point 125, 55 of the window is point 120, 50 of the picture, and 6, 6 is its point 1, 1.
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetDC(h);
  const COLORREF outer = GetPixel(dc, 0, 0);
  const COLORREF picture = GetPixel(dc, 5 + 120, 5 + 50);
  const COLORREF corner = GetPixel(dc, 6, 6);
  ReleaseDC(h, dc);
  EXPECT_EQ(outer, RGB(255, 255, 255)) << "raised outer border";
  EXPECT_EQ(picture, RGB(0x20, 0x40, 0x80)) << "bitmap 120 where its mask is black";
  EXPECT_EQ(corner, RGB(0xC0, 0xC0, 0xC0)) << "grey where the mask is white";
}

TEST_F(SplashTest, NoSplashScreenShowsNone) {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  const std::string dir = std::string(base) + "qlsplash" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  const std::string ini = dir + "\\QLMX.INI";
  struct Case {
    const char* value;
    bool shown;
  };
  // The key is written in both cases, so the second one shows that its value decides and not its
  // mere presence.
  const Case cases[] = {{"1", false}, {"0", true}};
  const int savedStartup = StartupInProgress;
  HMODULE savedLibrary = App.hResourceLibrary;
  App.hResourceLibrary = nullptr;
  // The configuration reader is run as during startup, with no language library loaded; here it is
  // ReadConfig that shows the splash, not a call from the test.
  StartupInProgress = 1;
  for (const Case& c : cases) {
    WritePrivateProfileStringA("Language", "NoSplashScreen", c.value, ini.c_str());
    static std::string line;
    line = "-d " + dir;
    ConfigLocatorSeam seam;
    seam.programDir = dir.c_str();
    seam.commandLine = line.c_str();
    seam.userName = "";
    SetConfigLocatorSeam(&seam);
    AppConfig cfg;
    ReadConfig(cfg);
    EXPECT_EQ(IsSplashShown() != 0, c.shown) << "NoSplashScreen=" << c.value;
    if (TheSplash) {
      TheSplash->closeDelay = 0;
      CloseSplash();
    }
    // The seam is a local whose address was handed over, so it has to be withdrawn before this
    // pass of the loop ends.
    SetConfigLocatorSeam(nullptr);
    ReleaseConfigRecord(cfg);
  }
  StartupInProgress = savedStartup;
  FreeResourceLibrary(&App);
  // The saved handle only tells whether a library was loaded before; a fresh load replaces it.
  App.hResourceLibrary = savedLibrary ? LoadLibraryA("QLRC32E.DLL") : nullptr;
  DeleteFileA(ini.c_str());
  RemoveDirectoryA(dir.c_str());
}

// ---------------------------------------------------------------- about box

std::string g_aboutVersion;
bool g_aboutTopmost = false;
bool g_aboutPicture = false;
// ShowAboutBox does not return while the box is open, so the controls are read here. If the box is
// not up yet the timer is left running and tries again 200 ms later. The closing command is
// posted, so it is handled after this callback has finished.
void CALLBACK CloseAbout(HWND, UINT, UINT_PTR id, DWORD) {
  ZDialog* box = HookManager.HeadModalDialog();
  if (!box || !box->hwnd) return;
  KillTimer(nullptr, id);
  char text[128] = "";
  GetDlgItemTextA(box->hwnd, IDC_ABOUT_VERSION, text, sizeof text);
  g_aboutVersion = text;
  g_aboutTopmost = (GetWindowLongA(box->hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  auto* picture = dynamic_cast<PictureControl*>(box->FindControl(IDC_ABOUT_PICTURE));
  g_aboutPicture = picture && picture->bitmap && picture->mask;
  PostMessageA(box->hwnd, WM_COMMAND, IDOK, 0);
}

TEST(AboutBox, ShowsTheVersionText) {
  EnsureApp();
  char version[64];
  EXPECT_STREQ(FormatVersionText(version, sizeof version), "v2.09 r32\r\nJan 28 1997");
  g_aboutVersion.clear();
  UINT_PTR timer = SetTimer(nullptr, 0, 200, CloseAbout);
  ShowAboutBox();
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_aboutVersion, "v2.09 r32\r\nJan 28 1997");
  EXPECT_TRUE(g_aboutTopmost);
  EXPECT_TRUE(g_aboutPicture) << "control 102 shows bitmap 120 masked by 121";
  EXPECT_EQ(LastModalResult, IDOK);
  // Without the language library there is no about box.
  HMODULE library = App.hResourceLibrary;
  App.hResourceLibrary = nullptr;
  // A marker that CloseAbout would overwrite if a box appeared after all.
  g_aboutVersion = "none";
  timer = SetTimer(nullptr, 0, 200, CloseAbout);
  ShowAboutBox();
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_aboutVersion, "none");
  App.hResourceLibrary = library;
}

}  // namespace
