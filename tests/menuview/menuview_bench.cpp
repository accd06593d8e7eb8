// Benchmark (not run by ctest): the time from a trigger reaching the hidden
// trigger window to the popup menu painted, for menus of 20 and 500 entries
// read from a menu file; beside it the same measurement for the system's
// own TrackPopupMenu with plain owner-drawn entries, opened in turn with ours
// so that both see the same machine, and the ratio of the two.
//
// Every opening of ours starts with the desktop in front, as a click on it
// leaves it, so the trigger window must be brought to the front each time.
// The system's menu is measured twice: with its owner in front already (an
// application's own context menu), and with its owner brought to the front
// from the desktop first, as ours is.
//
// Then the same popup of 20 program entries with their icons and without,
// side by side.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include <shellapi.h>
#include "app/AppConfig.h"
#include "app/CallServer.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "program/TriggerWindow.h"
#include "items/GItem.h"
#include "items/MenuFileCache.h"
#include "shell/IconDatabase.h"
#include "tests/support/TestSupport.h"

using namespace menutest;

namespace {

using testsupport::NowMs;
using testsupport::Median;

double g_lastDraw = 0;
int g_draws = 0;
HHOOK g_hook = nullptr;
UINT_PTR g_watch = 0;

// Every WM_DRAWITEM sent to a window of this thread.
LRESULT CALLBACK DrawWatch(int code, WPARAM wParam, LPARAM lParam) {
  const CWPRETSTRUCT* r = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code >= 0 && r && r->message == WM_DRAWITEM) {
    g_lastDraw = NowMs();
    ++g_draws;
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

// Ends the menu once it has been painted and stayed quiet for 150 ms.
void CALLBACK EndWhenPainted(HWND, UINT, UINT_PTR, DWORD) {
  if (g_draws > 0 && NowMs() - g_lastDraw > 150) {
    KillTimer(nullptr, g_watch);
    EndMenu();
  }
}

void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (GetTickCount() - start < ms) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(1);
  }
}

// The window in front when the bench starts: the desktop.
HWND g_desktop = nullptr;

void InFront(HWND window) {
  if (window && GetForegroundWindow() != window) SetForegroundWindow(window);
  Pump(30);
}

// One opening through the trigger window: posted button, tracking, paint.
double OpenTriggerMenuOnce(GlobalMouseWindow* trigger) {
  InFront(g_desktop);
  g_draws = 0;
  g_lastDraw = 0;
  g_watch = SetTimer(nullptr, 0, 10, EndWhenPainted);
  const double start = NowMs();
  SendMessageA(trigger->hwnd, WM_RBUTTONDOWN, 0, 0);
  KillTimer(nullptr, g_watch);
  const double painted = g_lastDraw - start;
  Pump(700);  // the popup model is released 500 ms after its menu closed
  return painted;
}

LRESULT CALLBACK PlainOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MEASUREITEM) {
    MEASUREITEMSTRUCT* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    m->itemWidth = 120;
    m->itemHeight = 16;
    return TRUE;
  }
  if (msg == WM_DRAWITEM) {
    DRAWITEMSTRUCT* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    FillRect(d->hDC, &d->rcItem, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    char text[32];
    wsprintfA(text, "Entry %d", static_cast<int>(d->itemID));
    TextOutA(d->hDC, d->rcItem.left + 16, d->rcItem.top + 1, text, lstrlenA(text));
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// ownerInFront: the owner is put in front before the clock starts;
// otherwise the desktop is, and the owner is brought to the front within
// the measurement.
double SystemMenuOnce(HWND owner, int entries, bool ownerInFront) {
  HMENU menu = CreatePopupMenu();
  for (int i = 1; i <= entries; ++i) AppendMenuA(menu, MF_OWNERDRAW, static_cast<UINT_PTR>(i), nullptr);
  InFront(ownerInFront ? owner : g_desktop);
  g_draws = 0;
  g_lastDraw = 0;
  g_watch = SetTimer(nullptr, 0, 10, EndWhenPainted);
  const double start = NowMs();
  SetForegroundWindow(owner);
  TrackPopupMenu(menu, 0, 200, 100, 0, owner, nullptr);
  KillTimer(nullptr, g_watch);
  DestroyMenu(menu);
  Pump(100);
  return g_lastDraw - start;
}

// Programs of the Windows and system directories that have an icon of
// their own, at most count.
std::vector<std::string> ProgramsWithIcons(size_t count) {
  char system[MAX_PATH], windows[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  GetWindowsDirectoryA(windows, MAX_PATH);
  std::vector<std::string> found;
  for (const char* dir : {system, windows}) {
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((std::string(dir) + "\\*.exe").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      const std::string path = std::string(dir) + "\\" + fd.cFileName;
      HICON icon = ExtractIconA(GetModuleHandleA(nullptr), path.c_str(), 0);
      if (reinterpret_cast<UINT_PTR>(icon) > 1) {
        DestroyIcon(icon);
        found.push_back(path);
      }
    } while (found.size() < count && FindNextFileA(find, &fd));
    FindClose(find);
  }
  return found;
}

// One popup of 20 entries, each a program with an icon of its own, opened
// alternately with and without icons. The icons come from a fresh icon
// database: the first opening with icons draws each icon once into it,
// the later ones read the finished pixels back.
void CompareIconPopup(GlobalMouseWindow* trigger, const TempDir& dir) {
  const std::vector<std::string> programs = ProgramsWithIcons(20);
  if (programs.empty()) {
    std::printf("no program with an icon found\n");
    return;
  }
  const std::string file = dir.File("ICONS.MNU");
  std::vector<Entry> records;
  for (size_t i = 0; i < 20; ++i)
    records.push_back({0, "Program number " + std::to_string(i + 1), programs[i % programs.size()]});
  WriteMenu(file, "Icons", records);
  const std::string icons = dir.File("icons");
  CreateDirectoryA(icons.c_str(), nullptr);
  Config.IconCacheDir = icons.c_str();
  CreateIconDatabases(&App);
  GItem* item = MenuItemFor(file, "Icons");
  Config.RightTrigger.Item = item;
  Config.RightTrigger.Deaktivated = 0;
  FlushMenuFileCache();
  Config.WithIcons = 0;
  RebuildDrawStyle();
  OpenTriggerMenuOnce(trigger);  // reads the menu file
  Config.WithIcons = 1;
  const double first = OpenTriggerMenuOnce(trigger);
  std::vector<double> plain, withIcons;
  for (int round = 0; round < 7; ++round) {
    Config.WithIcons = 0;
    plain.push_back(OpenTriggerMenuOnce(trigger));
    Config.WithIcons = 1;
    withIcons.push_back(OpenTriggerMenuOnce(trigger));
  }
  const double a = Median(withIcons), b = Median(plain);
  std::printf("  20 entries with the icons of %d programs: %7.1f ms (first %6.1f ms, into a fresh icon database)\n"
              "  the same 20 entries without icons:      %7.1f ms   ratio %.2f (at most 1.20 wanted)\n",
              static_cast<int>(programs.size()), a, first, b, b > 0 ? a / b : 0.0);
  Config.RightTrigger.Item = nullptr;
  item->Release();
  Config.WithIcons = 0;
  DestroyIconDatabases(&App);
}

}  // namespace

// Arguments: the menu sizes to measure (20, 500, 20i for the menu with
// program icons); none: all of them.
int main(int argc, char** argv) {
  // The program launches its call server as it starts; the first menu finds
  // it ready.
  const double launched = NowMs();
  LaunchHelperServer();
  const double launchTook = NowMs() - launched;
  EnsureMenuEnvironment();
  TempDir dir;
  Config.ConfigDir = dir.path.c_str();
  const std::string file = dir.File("BENCH.MNU");
  GlobalMouseWindow* trigger = GlobalMouseWindow::CreateTriggerWindow();
  if (!trigger) {
    std::printf("no trigger window (is there a display?)\n");
    return 1;
  }
  HookManager.triggerWindow = trigger;
  g_hook = SetWindowsHookExA(WH_CALLWNDPROCRET, DrawWatch, nullptr, GetCurrentThreadId());

  WNDCLASSA wc = {};
  wc.lpfnWndProc = PlainOwnerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QLBenchOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);

  g_desktop = GetForegroundWindow();
  if (!g_desktop) g_desktop = GetDesktopWindow();

  // A user opens the first menu a moment after the program started: the
  // server that is still coming up after this set-up is waited for here.
  const double setUp = NowMs() - launched;
  while (!FindWindowA(HELPER_SERVER_CLASS, nullptr) && NowMs() - launched < 3000) PumpMessages(&App, 5);
  std::printf("call server launched with the program: the launch took %.1f ms; the set-up took %.1f ms, the "
              "server was there %.1f ms after the launch\n",
              launchTook, setUp, NowMs() - launched);

  constexpr int kRounds = 15;
  std::printf("menu opening, from the trigger reaching the hidden window to the last entry painted: median of %d\n"
              "openings through the menu-file cache (the first opening, which reads the file, apart); beside each\n"
              "the system's TrackPopupMenu with as many plain owner-drawn entries, opened in turn with ours, its\n"
              "owner brought to the front from the desktop as ours is (\"owner to front\"), or in front already\n",
              kRounds);
  std::printf("%-32s %9s   %-17s %-17s\n", "", "ours", "owner to front", "owner in front");
  struct Run {
    int entries;
    const char* program;  // the command of every entry
    int withIcons;
  } runs[] = {{20, "prog.exe", 0}, {500, "prog.exe", 0}};
  for (const Run& run : runs) {
    const std::string runName = std::to_string(run.entries) + (run.withIcons ? "i" : "");
    if (argc > 1 && std::find_if(argv + 1, argv + argc, [&](const char* a) { return runName == a; }) == argv + argc)
      continue;
    const int entries = run.entries;
    Config.WithIcons = run.withIcons;
    RebuildDrawStyle();
    std::vector<Entry> records;
    const std::string section = "Bench" + std::to_string(entries) + (run.withIcons ? "i" : "");
    for (int i = 1; i <= entries; ++i) records.push_back({0, "Entry number " + std::to_string(i), run.program});
    WriteMenu(file, section, records);
    GItem* item = MenuItemFor(file, section);
    Config.RightTrigger.Item = item;
    Config.RightTrigger.Deaktivated = 0;
    std::vector<double> ours, toFront, inFront;
    double first[3] = {};
    FlushMenuFileCache();
    for (int round = 0; round <= kRounds; ++round) {
      const double t[3] = {OpenTriggerMenuOnce(trigger), SystemMenuOnce(owner, entries, false),
                           SystemMenuOnce(owner, entries, true)};
      if (round == 0) {
        std::copy(t, t + 3, first);
        continue;
      }
      ours.push_back(t[0]);
      toFront.push_back(t[1]);
      inFront.push_back(t[2]);
    }
    const std::string name = std::to_string(entries) + " entries" + (run.withIcons ? " with program icons" : "");
    auto line = [](const std::string& what, double mine, double front, double already) {
      std::printf("%-32s %6.1f ms   %5.1f ms (%4.2f)   %5.1f ms (%4.2f)\n", what.c_str(), mine, front, mine / front,
                  already, mine / already);
    };
    line(name, Median(ours), Median(toFront), Median(inFront));
    line("  first opening", first[0], first[1], first[2]);
    Config.RightTrigger.Item = nullptr;
    item->Release();
  }
  Config.WithIcons = 0;
  if (argc == 1 || std::find_if(argv + 1, argv + argc, [](const char* a) { return std::string("20i") == a; }) != argv + argc)
    CompareIconPopup(trigger, dir);
  UnhookWindowsHookEx(g_hook);
  DestroyWindow(owner);
  DestroyWindow(trigger->hwnd);
  HookManager.triggerWindow = nullptr;
  StopHelperServer();
  return 0;
}
