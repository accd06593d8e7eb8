// Benchmark (not run by ctest): the program's hierarchical list window
// expands a submenu of 2,000 entries read from a menu file and collapses it
// again; beside it, measured in the same run, the system's owner-drawn list
// box filled with as many entries and emptied again. Each is painted once
// it is filled.
// Then the status strip of a hierarchical list that shows a directory of
// 5,000 files, brought up to date for one selected entry and for all of
// them, beside summing the sizes the listed entries hold.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/SysUtil.h"
#include "items/GItem.h"
#include "items/MenuFileCache.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindowStrip.h"
#include "menuview/MenuWindows.h"
#include "app/window/Window.h"
#include "shell/DirItems.h"
#include "tests/support/TestSupport.h"

using namespace menutest;

namespace {

using testsupport::NowMs;
using testsupport::Median;

constexpr int kEntries = 2000;
constexpr int kRounds = 7;

// The baseline's host: plain owner-drawn entries, a text each.
LRESULT CALLBACK PlainHostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MEASUREITEM) {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    m->itemWidth = 200;
    m->itemHeight = 16;
    return TRUE;
  }
  if (msg == WM_DRAWITEM) {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    char text[32];
    const int n = wsprintfA(text, "Entry %d", static_cast<int>(d->itemData));
    FillRect(d->hDC, &d->rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TextOutA(d->hDC, d->rcItem.left + 4, d->rcItem.top, text, n);
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND MakeHost(const char* name, WNDPROC proc) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = name;
  RegisterClassA(&wc);
  return CreateWindowExA(0, name, name, WS_POPUP | WS_VISIBLE, 50, 50, 320, 500, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

constexpr int kDirectoryEntries = 5000;

// A file of the given size, made without writing its bytes.
void MakeSizedFile(const std::string& path, LONG size) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  SetFilePointer(h, size, nullptr, FILE_BEGIN);
  SetEndOfFile(h);
  CloseHandle(h);
}

void BenchStatusStrip(const TempDir& dir) {
  const std::string listed = dir.File("LISTED");
  CreateDirectoryA(listed.c_str(), nullptr);
  for (int i = 0; i < kDirectoryEntries; ++i)
    MakeSizedFile(listed + "\\F" + std::to_string(i) + ".DAT", 100 + (i * 37) % 9000);
  GItem* shown = NewSubDirItem(listed.c_str());
  dynamic_cast<SubDirItem*>(shown)->InitItemPart();
  dynamic_cast<SubDirItem*>(shown)->Filter.bWithUpperDirs = 0;
  shown->SubItemFlags->bShowWithIcons = 0;
  HWND before = FindWindowA("PWZPopClass", nullptr);
  if (!OpenHierListWindow(shown)) {
    std::printf("status strip: the list did not open\n");
    shown->Release();
    return;
  }
  shown->Release();
  HWND w = FindWindowA("PWZPopClass", nullptr);
  auto* object = dynamic_cast<MenuWindow*>(WindowObjectOf(w));
  if (w == before || !object) {
    std::printf("status strip: no list window\n");
    return;
  }
  ItemListModel* model = object->GetModel();
  HWND list = object->List->hwnd;
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  std::vector<double> one, all, held;
  uint64_t total = 0;
  for (int round = 0; round < kRounds; ++round) {
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    SendMessageA(list, LB_SETSEL, TRUE, count / 2);
    SendMessageA(list, LB_SETCARETINDEX, count / 2, 0);
    double start = NowMs();
    object->Strip->UpdateStatus(model);
    one.push_back(NowMs() - start);
    SendMessageA(list, LB_SETSEL, TRUE, -1);
    start = NowMs();
    object->Strip->UpdateStatus(model);
    all.push_back(NowMs() - start);
    // The platform's part: adding up the sizes the listed entries hold.
    start = NowMs();
    total = 0;
    for (int i = 0; i < count; ++i)
      if (auto* entry = dynamic_cast<DirItem*>(model->ItemAt(i))) total += entry->FileInfo.Size();
    held.push_back(NowMs() - start);
  }
  DestroyWindow(w);
  const double a = Median(one), b = Median(all), c = Median(held);
  std::printf("status strip of a directory of %d entries (%d listed, %llu bytes):\n", kDirectoryEntries, count,
              static_cast<unsigned long long>(total));
  std::printf("  one entry selected                                              %8.2f ms\n", a);
  std::printf("  all entries selected                                            %8.2f ms\n", b);
  std::printf("  summing the held sizes of the listed entries                    %8.2f ms\n", c);
  std::printf("  ratio one / sum %8.1f, all / sum %8.1f\n", c > 0 ? a / c : 0.0, c > 0 ? b / c : 0.0);
}

}  // namespace

int main() {
  EnsureMenuEnvironment();
  TempDir dir;
  Config.ConfigDir = dir.path.c_str();
  WriteMenu(dir.File("TOP.MNU"), "Top", {{1, "Big", "BIG.MNU"}});
  std::vector<Entry> big;
  for (int i = 1; i <= kEntries; ++i) big.push_back({0, "Entry " + std::to_string(i), "e.exe"});
  WriteMenu(dir.File("BIG.MNU"), "Big", big);

  // The hierarchical list, as the program opens it: expand the submenu
  // below its entry, collapse it.
  GItem* root = MenuItemFor(dir.File("TOP.MNU"), "Top");
  HWND before = FindWindowA("PWZPopClass", nullptr);
  const int opened = OpenHierListWindow(root);
  root->Release();
  HWND listWindow = FindWindowA("PWZPopClass", nullptr);
  auto* object = opened && listWindow != before ? dynamic_cast<MenuWindow*>(WindowObjectOf(listWindow)) : nullptr;
  if (!object || !object->List) {
    std::printf("hierarchical list: the list did not open\n");
    return 1;
  }
  HWND list = object->List->hwnd;
  ListItemModel* model = object->List->Model;
  std::vector<double> lists;
  int shown = 0;
  for (int round = 0; round < kRounds; ++round) {
    GItem* sub = model->ItemAt(0);
    const double start = NowMs();
    model->Expand(0, sub);
    UpdateWindow(list);
    shown = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) - 1;
    model->Collapse(0, sub);
    UpdateWindow(list);
    lists.push_back(NowMs() - start);
  }
  DestroyWindow(listWindow);

  // The platform: an owner-drawn list box filled with as many entries.
  HWND plainHost = MakeHost("QLBenchPlain", PlainHostProc);
  HWND plain = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, 0, 0, 320,
                               500, plainHost, nullptr, GetModuleHandleA(nullptr), nullptr);
  std::vector<double> platform;
  for (int round = 0; round < kRounds; ++round) {
    const double start = NowMs();
    SendMessageA(plain, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < kEntries; ++i) SendMessageA(plain, LB_ADDSTRING, 0, i + 1);
    SendMessageA(plain, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(plain, nullptr, TRUE);
    UpdateWindow(plain);
    SendMessageA(plain, WM_SETREDRAW, FALSE, 0);
    SendMessageA(plain, LB_RESETCONTENT, 0, 0);
    SendMessageA(plain, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(plain, nullptr, TRUE);
    UpdateWindow(plain);
    platform.push_back(NowMs() - start);
  }
  DestroyWindow(plainHost);
  FlushMenuFileCache();

  const double a = Median(lists), b = Median(platform);
  // The smallest of the rounds of each side as well: on a machine busy
  // with other work the medians jump between runs.
  const double aMin = *std::min_element(lists.begin(), lists.end());
  const double bMin = *std::min_element(platform.begin(), platform.end());
  std::printf("median of %d rounds; smallest of %d rounds\n", kRounds, kRounds);
  std::printf("hierarchical list: expand and collapse %d entries (%d shown)   %8.1f ms %8.1f ms\n", kEntries, shown, a,
              aMin);
  std::printf("owner-drawn list box: fill and empty %d entries                %8.1f ms %8.1f ms\n", kEntries, b, bMin);
  std::printf("ratio list / list box                                             %8.2f %11.2f  (aim: 2 or less)\n",
              b > 0 ? a / b : 0.0, bMin > 0 ? aMin / bMin : 0.0);
  BenchStatusStrip(dir);
  return 0;
}
