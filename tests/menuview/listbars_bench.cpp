// Benchmark (not run by ctest): the vertical thumb of a list window over a
// list box of 5,000 entries is dragged across its whole track one pixel at
// a time, each step painted; beside it, measured in the same run, the
// system's own list box with its own scroll bar is scrolled through the
// same top indices by thumb-position messages (Wine's list box reads a
// thumb-track position from its bar's own tracking state), each step
// painted too; the list box moves its own bar's thumb with them.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <vector>
#include "MenuTestSupport.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListScrollBars.h"
#include "tests/support/TestSupport.h"

using namespace menutest;

namespace {

using testsupport::NowMs;

constexpr int kEntries = 5000;
constexpr int kRounds = 5;

POINT g_cursor = {0, 0};
const ScrollInputProbe kHeld = {[] { return true; }, [](POINT* p) { *p = g_cursor; }};

HWND MakeList(DWORD extraStyle) {
  HWND list = CreateWindowExA(WS_EX_TOOLWINDOW, "LISTBOX", "", WS_POPUP | WS_VISIBLE | LBS_NOINTEGRALHEIGHT | extraStyle,
                              100, 100, 240, 400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  SendMessageA(list, LB_SETITEMHEIGHT, 0, 16);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  char text[32];
  for (int i = 0; i < kEntries; ++i) {
    wsprintfA(text, "Entry %d", i);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  UpdateWindow(list);
  return list;
}

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

}  // namespace

int main() {
  EnsureMenuEnvironment();
  SetScrollInputProbe(&kHeld);

  HWND own = MakeList(0);
  ItemListWindow* window = new ItemListWindow(own, nullptr, nullptr, 0);
  window->CreateScrollBars();
  SetWindowPos(own, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  SelfVertScrollBar* bar = window->VertScrollBar;
  HWND system = MakeList(WS_VSCROLL);
  Pump();

  RECT track;
  bar->BarRect(&track);
  bar->TrackRect(&track);
  RECT w;
  GetWindowRect(own, &w);
  const int x = w.left + (track.left + track.right) / 2;
  std::vector<int> positions;
  double ownBest = 1e30, systemBest = 1e30;
  int steps = 0;
  for (int round = 0; round < kRounds; ++round) {
    // The drag: a press on the thumb at the track's top, a move per pixel.
    SendMessageA(own, LB_SETTOPINDEX, 0, 0);
    bar->SyncFromList();
    RECT thumb;
    bar->BarRect(&thumb);
    bar->TrackRect(&thumb);
    bar->ThumbRect(&thumb);
    const int y0 = w.top + (thumb.top + thumb.bottom) / 2;
    g_cursor = POINT{x, y0};
    bar->OnButtonDown(g_cursor, ScrollVertThumb);
    positions.clear();
    double t0 = NowMs();
    for (int y = y0 + 1; y <= w.top + track.bottom; ++y) {
      g_cursor = POINT{x, y};
      POINT client = g_cursor;
      ScreenToClient(own, &client);
      SendMessageA(own, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
      UpdateWindow(own);
      positions.push_back(static_cast<int>(SendMessageA(own, LB_GETTOPINDEX, 0, 0)));
    }
    const double ownMs = NowMs() - t0;
    SendMessageA(own, WM_LBUTTONUP, 0, 0);
    steps = static_cast<int>(positions.size());
    // The baseline: the same top indices through the system's own bar.
    SendMessageA(system, LB_SETTOPINDEX, 0, 0);
    UpdateWindow(system);
    t0 = NowMs();
    for (int p : positions) {
      SendMessageA(system, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, p), 0);
      UpdateWindow(system);
    }
    const double systemMs = NowMs() - t0;
    ownBest = std::min(ownBest, ownMs);
    systemBest = std::min(systemBest, systemMs);
    Pump();
  }
  const int reached = positions.empty() ? 0 : positions.back();
  std::printf("list window's thumb: %d steps to top index %d of %d       %8.3f ms per step\n", steps, reached, kEntries,
              steps ? ownBest / steps : 0.0);
  std::printf("system list box's own bar: the same top indices             %8.3f ms per step\n",
              steps ? systemBest / steps : 0.0);
  std::printf("ratio list window / list box                                %8.2f\n",
              systemBest > 0 ? ownBest / systemBest : 0.0);
  SetScrollInputProbe(nullptr);
  delete window;
  DestroyWindow(own);
  DestroyWindow(system);
  return 0;
}
