// Benchmark (not run by ctest): a menu of 20 and of 500 entries torn off
// into a pinned menu window, from the pin action of the open popup's title
// entry to the window painted; beside it, measured in the same run, a plain window with an
// owner-drawn list box of as many entries created and painted.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListModel.h"
#include "menuview/ListWindows.h"
#include "menuview/PopupMenu.h"
#include "app/MouseHookManager.h"
#include "tests/support/TestSupport.h"

using namespace menutest;

namespace {

using testsupport::NowMs;
using testsupport::Median;

constexpr int kRounds = 7;

void PaintAll(HWND window) {
  UpdateWindow(window);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) UpdateWindow(child);
}

// A tear-off: the menu's popup model is built as showing the popup builds
// it (entries read, title entry in place, native menu made) without
// tracking it on screen; the clock runs from the title entry's pin action to
// the pinned window painted.
double TearOff(const std::string& file) {
  GItem* menu = MenuItemFor(file, "Tear");
  GItem* clone = menu->CloneTree();
  menu->Release();
  PopupMenuModel* popup = clone ? CreatePopupMenuModel(HookManager, clone, &GlobalDrawStyle) : nullptr;
  if (clone) {
    ReleaseItemChain(clone);
    clone->Release();
  }
  if (!popup) return -1;
  GItem* root = popup->Root;
  root->NativeMenu = CreatePopupMenu();
  SubmenuOpenBlocked = 0;
  popup->ExpandSubmenu(root->NativeMenu);
  GItem* head = root->FirstChild;
  GItem* copy = head && head->TypeCode == ItemTypeMenuHeadItem ? head->Clone() : nullptr;
  HWND window = nullptr;
  double elapsed = -1;
  if (copy) {
    const double start = NowMs();
    ExecuteMenuHead(copy);
    window = FindWindowA("PWZPopClass", "Tear");
    if (window) PaintAll(window);
    elapsed = NowMs() - start;
    copy->DropLinks();
    copy->Release();
  }
  if (window) DestroyWindow(window);
  // Destroying the root's menu destroys the submenus' menus with it.
  if (popup->Root) {
    DestroyMenu(popup->Root->NativeMenu);
    popup->Root->NativeMenu = nullptr;
  }
  ClosePopupMenuModel(HookManager, 1);
  return window ? elapsed : -1;
}

LRESULT CALLBACK PlainHostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MEASUREITEM) {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    m->itemWidth = 120;
    m->itemHeight = 18;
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

double PlainWindow(int entries) {
  const double start = NowMs();
  HWND host = CreateWindowExA(0, "QLBenchPinnedPlain", "Plain", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 140,
                              std::min(entries * 18 + 30, 740), nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, 0, 0, 140,
                              std::min(entries * 18, 710), host, nullptr, GetModuleHandleA(nullptr), nullptr);
  for (int i = 0; i < entries; ++i) SendMessageA(list, LB_ADDSTRING, 0, i + 1);
  PaintAll(host);
  const double elapsed = NowMs() - start;
  DestroyWindow(host);
  return elapsed;
}

}  // namespace

int main() {
  EnsureMenuEnvironment();
  TempDir dir;
  Config.ConfigDir = dir.path.c_str();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PlainHostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "QLBenchPinnedPlain";
  RegisterClassA(&wc);
  for (int entries : {20, 500}) {
    std::vector<Entry> menu;
    for (int i = 1; i <= entries; ++i) menu.push_back({0, "Entry " + std::to_string(i), "e.exe"});
    const std::string file = dir.File("TEAR" + std::to_string(entries) + ".MNU");
    WriteMenu(file, "Tear", menu);
    std::vector<double> pinned, plain;
    for (int round = 0; round < kRounds; ++round) {
      FlushMenuFileCache();
      pinned.push_back(TearOff(file));
      plain.push_back(PlainWindow(entries));
      PumpMessages(&App, 20);
    }
    const double a = Median(pinned), b = Median(plain);
    std::printf("tear-off to pinned window painted, %3d entries   %8.1f ms\n", entries, a);
    std::printf("plain window with owner-drawn list, %3d entries  %8.1f ms\n", entries, b);
    std::printf("ratio pinned / plain                              %8.2f\n", b > 0 ? a / b : 0.0);
  }
  FlushMenuFileCache();
  return 0;
}
