// The time of a desktop switch with 50 windows of this program on a Wine
// virtual desktop of its own, against the same 50 moves made with
// SetWindowPos one by one in the same run (./bench.sh winmgr_bench).
#include <windows.h>
#include <cstdio>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "tests/support/TestSupport.h"
#include "winmgr/Pager.h"

namespace {

// Measures how long SwitchDesktop takes to move 50 windows and sets it against moving the same
// windows one at a time. Now gives milliseconds from the performance counter, and main takes the
// difference of two readings around each timed step. Every run times the switch to column 2 and
// then the single moves, and undoes each outside the timed span so that the next step starts from
// the same positions.
double Now() {
  LARGE_INTEGER c, f;
  QueryPerformanceCounter(&c);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

LRESULT CALLBACK Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

}  // namespace

int main() {
  App.hInstance = GetModuleHandleA(nullptr);
  testsupport::VirtualDesktop desktop;
  const std::string error = desktop.Open("qlwinmgrbench");
  if (!error.empty()) {
    std::printf("winmgr_bench: %s\n", error.c_str());
    return 1;
  }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Plain;
  wc.hInstance = App.hInstance;
  wc.lpszClassName = "QLBenchWindow";
  RegisterClassA(&wc);
  std::vector<HWND> windows;
  for (int i = 0; i < 50; ++i)
    windows.push_back(CreateWindowA("QLBenchWindow", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10 + i * 5, 10 + i * 5,
                                    200, 150, nullptr, nullptr, App.hInstance, nullptr));
  testsupport::PumpFor(200);
  Config.Cols = 2;
  Config.Rows = 2;
  Config.AlwaysStickIcons = 1;
  DesktopPager pager;
  const int runs = 9;
  const int W = GetSystemMetrics(SM_CXSCREEN);
  // The shortest run counts, as it is the least disturbed by other activity; 1e30 makes sure that
  // the first run replaces it.
  double switched = 1e30, moved = 1e30;
  for (int r = 0; r < runs; ++r) {
    double a = Now();
    SwitchDesktop(&pager, 2, 1);
    double b = Now();
    // The way back comes after b was read, so it is not part of the time.
    SwitchDesktop(&pager, 1, 1);
    if (b - a < switched) switched = b - a;
    a = Now();
    for (HWND w : windows) {
      RECT rc;
      GetWindowRect(w, &rc);
      // One screen width to the left is the same shift that a switch from column 1 to column 2
      // gives the windows.
      SetWindowPos(w, nullptr, rc.left - W, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    b = Now();
    for (HWND w : windows) {
      RECT rc;
      GetWindowRect(w, &rc);
      SetWindowPos(w, nullptr, rc.left + W, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (b - a < moved) moved = b - a;
  }
  std::printf("desktop switch, 50 windows:   %8.2f ms (best of %d)\n", switched, runs);
  std::printf("50 SetWindowPos moves:        %8.2f ms (best of %d)\n", moved, runs);
  std::printf("ratio switch / moves:         %8.2f\n", moved > 0 ? switched / moved : 0.0);
  for (HWND w : windows) DestroyWindow(w);
  return 0;
}
