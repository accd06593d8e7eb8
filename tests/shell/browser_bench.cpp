// Benchmark (not run by ctest): a Browser column on a directory of 2,000
// files, a hierarchical list window on the same directory and a plain
// owner-drawn list box with the same labels, each from the call that opens
// it to its first full paint, in one run. It prints the times and both
// ratios to the list box; the goal is the column at most 1.2 times the
// hierarchical list.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "items/GItem.h"
#include "menuview/DrawStyle.h"
#include "menuview/MenuWindows.h"
#include "shell/Browser.h"
#include "shell/BrowserWindow.h"
#include "shell/DirItems.h"
#include "tests/support/TestSupport.h"

using namespace shelltest;

namespace {

using testsupport::NowMs;
using testsupport::Median;

// Fills the directory with empty files named by a five-digit number, "entry 00000.txt" to "entry
// 01999.txt" for a count of 2000, the same labels TimePlainList() builds. A file that cannot be
// created is passed over, so the directory may then hold fewer entries than the count.
void MakeFiles(const std::string& dir, int count) {
  CreateDirectoryA(dir.c_str(), nullptr);
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "\\entry %05d.txt", i);
    HANDLE h = CreateFileA((dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
}

// Handles whatever is queued and returns at once when the queue is empty. Each timing function
// calls it after destroying its window, so that leftover messages are not handled inside the next
// measurement.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// The root item is made before the clock starts and released after it stops, so the time covers
// OpenBrowser() and the paint alone. If no window opens, the time of the failed call is still
// returned and counts in the median.
double TimeBrowser(const std::string& dir) {
  SubDirItem* root = StoredDirMenu(dir);
  const double start = NowMs();
  BrowserWindow* browser = static_cast<BrowserWindow*>(OpenBrowser(root));
  // UpdateWindow() has WM_PAINT handled before it returns; without it the paint would wait for the
  // message loop and fall outside the measured time.
  if (browser) UpdateWindow(browser->hwnd);
  const double took = NowMs() - start;
  root->Release();
  if (browser) DestroyWindow(browser->hwnd);
  Pump();
  return took;
}

double TimeHierList(const std::string& dir) {
  SubDirItem* root = StoredDirMenu(dir);
  GItem* copy = root->Clone();
  copy->DropLinks();
  const double start = NowMs();
  HierListWindow* window = new HierListWindow(copy);
  if (window && window->hwnd) {
    ShowWindow(window->hwnd, SW_SHOW);
    UpdateWindow(window->hwnd);
  }
  const double took = NowMs() - start;
  copy->Release();
  root->Release();
  if (window && window->hwnd) DestroyWindow(window->hwnd);
  Pump();
  return took;
}

// The list box items carry no text, so PlainProc() looks each label up here by item index. The
// vector has to stay unchanged while the list box exists.
std::vector<std::string> g_labels;

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_MEASUREITEM) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 18;
    return TRUE;
  }
  if (m == WM_DRAWITEM) {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    // An item id of -1 stands for no item, as in an empty list box that has the focus. The bounds
    // check keeps g_labels from being read past its end.
    if (d->itemID != static_cast<UINT>(-1) && d->itemID < g_labels.size()) {
      FillRect(d->hDC, &d->rcItem, GetSysColorBrush((d->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      DrawTextA(d->hDC, g_labels[d->itemID].c_str(), -1, &d->rcItem, DT_SINGLELINE | DT_VCENTER);
    }
    return TRUE;
  }
  return DefWindowProcA(w, m, wp, lp);
}

double TimePlainList(int count) {
  g_labels.clear();
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "entry %05d.txt", i);
    g_labels.push_back(name);
  }
  const double start = NowMs();
  HWND host = CreateWindowExA(0, "QLBrowserBenchHost", "plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 500,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE |
                                                    LBS_EXTENDEDSEL | LBS_NOTIFY, 0, 0, 380, 460, host, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Without LBS_HASSTRINGS an owner-drawn list box stores this value as item data and not as a
  // text pointer. The entries get 1 to count, and PlainProc() does not read them.
  for (int i = 0; i < count; ++i) SendMessageA(list, LB_ADDSTRING, 0, static_cast<LPARAM>(i + 1));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  UpdateWindow(host);
  UpdateWindow(list);
  const double took = NowMs() - start;
  DestroyWindow(host);
  Pump();
  return took;
}

}  // namespace

// Registers the host class TimePlainList() creates its window from, then takes the three
// measurements in turn within each round, so that a slow spell of the machine touches them alike.
// The result is printed and not judged: the exit code is 0 even when the goal is missed.
int main() {
  EnsureShellEnvironment();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QLBrowserBenchHost";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassA(&wc);
  testsupport::TempDir dir("brbench");
  const int count = 2000;
  const std::string files = dir.path + "\\files";
  MakeFiles(files, count);
  std::vector<double> browser, hier, plain;
  TimeBrowser(files);  // warm the caches of all three
  TimeHierList(files);
  TimePlainList(count);
  for (int round = 0; round < 5; ++round) {
    browser.push_back(TimeBrowser(files));
    hier.push_back(TimeHierList(files));
    plain.push_back(TimePlainList(count));
  }
  const double b = Median(browser), h = Median(hier), p = Median(plain);
  std::printf("browser_bench: %d entries, median of 5, from the call to the first full paint\n", count);
  // A zero median prints a ratio of 0.00 instead of dividing by zero. Medians of 36, 30 and 20 ms
  // would print 1.80 and 1.50 times the list box, and 1.20 for column to hierarchical list.
  std::printf("  Browser column      %8.1f ms  (%.2f x the list box)\n", b, p > 0 ? b / p : 0.0);
  std::printf("  hierarchical list   %8.1f ms  (%.2f x the list box)\n", h, p > 0 ? h / p : 0.0);
  std::printf("  owner-drawn list box %7.1f ms\n", p);
  std::printf("  column / hierarchical list: %.2f (goal: at most 1.2)\n", h > 0 ? b / h : 0.0);
  return 0;
}
