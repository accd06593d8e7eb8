// What the window manager's tests share: the helper program whose windows
// they move, plain windows of this thread, and a pager on a grid whose
// hidden window makes 8 screen pixels one pager pixel.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "base/ListNode.h"
#include "tests/support/TestSupport.h"
#include "winmgr/Pager.h"

namespace wmtest {

using testsupport::PumpUntil;
constexpr int W = 1024, H = 768;

// The window manager tests' environment: a Wine virtual desktop of
// W x H of the program's own (the helper program starts its windows there
// too), and the language library for the texts of the menus.
class WinMgrEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    App.hInstance = GetModuleHandleA(nullptr);
    App.hResourceLibrary = LoadLibraryA("QLRC32E.DLL");
    ASSERT_NE(App.hResourceLibrary, nullptr);
    ASSERT_EQ(desktop_.Open("qlwinmgr"), "");
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), W);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), H);
  }
  void TearDown() override {
    desktop_.Close();
    if (App.hResourceLibrary) FreeLibrary(App.hResourceLibrary);
    App.hResourceLibrary = nullptr;
  }

private:
  testsupport::VirtualDesktop desktop_;
};

inline RECT RectOf(HWND w) {
  RECT r = {};
  GetWindowRect(w, &r);
  return r;
}

// The helper program's windows, by title.
class Helper {
public:
  explicit Helper(const std::vector<std::string>& specs) {
    std::string cmd = "\"" + testsupport::BinDir() + "\\qlwmwindows.exe\"";
    for (const auto& s : specs) cmd += " " + s;
    started_ = testsupport::RunProgram(cmd, 0, "qlwinmgr", &pi_);
    for (const auto& s : specs) titles_.push_back(s.substr(0, s.find(':')));
    PumpUntil([&] { return FindWindowA("QLWMHelper", titles_.back().c_str()) != nullptr; }, 10000);
  }
  ~Helper() {
    if (!pi_.hProcess) return;
    TerminateProcess(pi_.hProcess, 0);
    WaitForSingleObject(pi_.hProcess, 5000);
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }
  HWND operator[](const char* title) const { return FindWindowA("QLWMHelper", title); }
  bool Started() const { return started_ && (*this)[titles_.back().c_str()]; }
  DWORD Process() const { return pi_.dwProcessId; }
  HANDLE ProcessHandle() const { return pi_.hProcess; }
  HANDLE Thread() const { return pi_.hThread; }

private:
  PROCESS_INFORMATION pi_ = {};
  bool started_ = false;
  std::vector<std::string> titles_;
};

inline LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

inline HWND MakeWindow(const char* cls, const char* title, int x, int y, DWORD exStyle = 0) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = cls;
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(exStyle, cls, title, WS_OVERLAPPEDWINDOW, x, y, 200, 150, nullptr, nullptr, wc.hInstance,
                           nullptr);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  return w;
}

inline bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

inline void Place(HWND w, int x, int y) {
  SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A pager on a cols x rows grid whose hidden window makes the picture 1/8
// of the plane.
class PagerFixture : public ::testing::Test {
protected:
  void MakePager(int cols, int rows, int alwaysStickIcons = 1) {
    Config.Cols = cols;
    Config.Rows = rows;
    Config.AlwaysStickIcons = alwaysStickIcons;
    Config.SwitchToActiveWindow = 1;
    pager_.reset(new DesktopPager);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QLTestPager";
    RegisterClassA(&wc);
    RECT r = {0, 0, W * pager_->cols / 8, H * pager_->rows / 8};
    AdjustWindowRectEx(&r, WS_POPUP, FALSE, WS_EX_TOOLWINDOW);
    pager_->hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, "QLTestPager", "", WS_POPUP, 0, 0, r.right - r.left,
                                   r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    pager_->UpdateScale();
  }
  void TearDown() override {
    if (pager_ && pager_->hwnd) DestroyWindow(pager_->hwnd);
    pager_.reset();
    ListNode::FreeChain(HookManager.stickyWindows);
    HookManager.stickyWindows = nullptr;
  }
  std::unique_ptr<DesktopPager> pager_;
};

}  // namespace wmtest
