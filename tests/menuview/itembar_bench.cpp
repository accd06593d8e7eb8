// Benchmark (not run by ctest): the item bar's task refresh with 50 task
// windows, as a ratio to what any task list costs at least, one pass of
// EnumWindows with GetWindowTextA over the same windows, in the same run.
// Two refreshes are timed: one where nothing changed, and one where a
// window came and another went.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "items/GItem.h"
#include "items/MenuFileCache.h"
#include "menuview/ItemBar.h"
#include "tests/support/TestSupport.h"

using namespace menutest;

namespace {

using testsupport::NowMs;
using testsupport::Median;

// The running count comes in through the LPARAM as an int pointer. Untitled windows don't raise
// it, and returning TRUE keeps the enumeration going over the remaining top-level windows.
BOOL CALLBACK ReadTitle(HWND window, LPARAM count) {
  char title[260];
  if (GetWindowTextA(window, title, sizeof title)) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

HWND MakeTask(int n) {
  char title[64];
  wsprintfA(title, "bench task %d", n);
  return CreateWindowExA(0, "QlBenchTask", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10 + n, 10 + n, 200, 100, nullptr,
                         nullptr, nullptr, nullptr);
}

}  // namespace

int main() {
  EnsureMenuEnvironment();
  TempDir dir;
  const std::string file = dir.path + "\\BENCH.MNU";
  // Entry 1 is a task list expanded inline, so each task window gets its own button; entry 2 is a
  // plain button after the list.
  WritePrivateProfileStringA("Bar", "1Type", "1", file.c_str());
  WritePrivateProfileStringA("Bar", "1Label", "Windows", file.c_str());
  WritePrivateProfileStringA("Bar", "1Cmd", "MNU_TASKS", file.c_str());
  WritePrivateProfileStringA("Bar", "1SubItemFlags", "bExpInline=1;", file.c_str());
  WritePrivateProfileStringA("Bar", "2Type", "0", file.c_str());
  WritePrivateProfileStringA("Bar", "2Label", "plain", file.c_str());
  WritePrivateProfileStringA("Bar", "2Cmd", "plain.exe", file.c_str());
  // The call with all names null flushes cached profile writes, so the menu is read from a
  // complete file.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QlBenchTask";
  RegisterClassA(&wc);
  std::vector<HWND> tasks;
  for (int n = 0; n < 50; ++n) tasks.push_back(MakeTask(n));
  if (!tasks[0]) {
    std::printf("no windows (is there a display?)\n");
    return 1;
  }
  HWND barWindow = CreateWindowExA(0, "QlBenchTask", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  GItem* root = MenuItemFor(file, "Bar");
  ItemBar* bar = new ItemBar(barWindow, root, nullptr);
  // The bar holds its own reference, so the root stays valid through bar->Root.
  root->Release();
  // The width must be set before BuildView, which lays the row out across it.
  MoveWindow(barWindow, 0, 0, 1024, ItemBar::BarHeight, FALSE);
  bar->BuildView(bar->Root);
  int buttons = 0;
  for (BarButton* b = bar->Buttons; b; b = b->Next) ++buttons;

  // Must not exceed the 50 tasks, because round r replaces tasks[r]. An odd count gives the median
  // a middle sample.
  const int rounds = 41;
  std::vector<double> enumerate, unchanged, changed;
  int next = 50;
  for (int r = 0; r < rounds; ++r) {
    int count = 0;
    double t = NowMs();
    EnumWindows(ReadTitle, reinterpret_cast<LPARAM>(&count));
    enumerate.push_back(NowMs() - t);
    // The bar is already current here, from BuildView or from the previous round's second refresh.
    t = NowMs();
    bar->OnWindowListChanged();
    unchanged.push_back(NowMs() - t);
    // The swap stays outside the timed spans. Reusing the slot keeps 50 windows alive: round 0
    // trades "bench task 0" for "bench task 50", round 40 trades 40 for 90.
    DestroyWindow(tasks[static_cast<size_t>(r)]);
    tasks[static_cast<size_t>(r)] = MakeTask(next++);
    t = NowMs();
    bar->OnWindowListChanged();
    changed.push_back(NowMs() - t);
  }
  // Both ratios divide by this median: a 1.0 ms refresh over a 0.5 ms pass prints 2.0 x.
  const double base = Median(enumerate);
  std::printf("task refresh of an item bar with %d buttons over 50 task windows: median of %d\n", buttons, rounds);
  std::printf("  EnumWindows with GetWindowTextA   %8.3f ms\n", base);
  std::printf("  refresh, nothing changed          %8.3f ms (%5.1f x)\n", Median(unchanged), Median(unchanged) / base);
  std::printf("  refresh, one window came, one went %7.3f ms (%5.1f x)\n", Median(changed), Median(changed) / base);
  bar->ClearView();
  bar->Release();
  // The cache keeps menu copies of its own, which releasing the bar does not free.
  FlushMenuFileCache();
  DestroyWindow(barWindow);
  for (HWND w : tasks) DestroyWindow(w);
  return 0;
}
