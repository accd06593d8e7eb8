// Benchmark of the configuration sheet: from "Configuration..." (the sheet
// made over a working record read afresh) to the sheet's first paint,
// beside the system's PropertySheetA over the same seven page templates of
// the dialog library, measured in the same run; the ratio is printed (the
// goal is at most 2).
//
// Run: wine64 config_bench.exe [openings]
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "config/ConfigDialog.h"
#include "items/TriggerMenus.h"

namespace {

// Both sheets must carry this caption, because the hooks know a sheet by it alone. Under another
// caption the paint would go unnoticed, nothing would cancel the sheet and the run would stop
// there.
const char kCaption[] = "Configuration Item";
LARGE_INTEGER g_frequency, g_start;
// Milliseconds from g_start to the paint; a negative value means none has been seen since the last
// reset.
double g_painted = -1;

// Milliseconds since g_start. At 10,000,000 counts a second, 25,000 counts give 2.5.
double Elapsed() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart - g_start.QuadPart) / static_cast<double>(g_frequency.QuadPart);
}

// The first paint of the sheet's window, as its message loop takes it,
// stops the clock and cancels the sheet.
LRESULT CALLBACK OnMessage(int code, WPARAM wParam, LPARAM lParam) {
  auto* m = reinterpret_cast<MSG*>(lParam);
  // The hook is also called for messages that are only peeked at, so PM_REMOVE limits it to those
  // really taken. The test of g_painted keeps the first paint and ignores later ones.
  if (code == HC_ACTION && wParam == PM_REMOVE && m && m->message == WM_PAINT && g_painted < 0) {
    char title[64] = "";
    GetWindowTextA(m->hwnd, title, sizeof title);
    if (std::string(title) == kCaption) {
      g_painted = Elapsed();
      // Posted, not sent, so that the sheet closes from its own message loop and not inside this
      // hook.
      PostMessageA(m->hwnd, WM_COMMAND, IDCANCEL, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// When the sheet's window was made and when it was first activated.
double g_created = -1, g_activated = -1;
LRESULT CALLBACK OnWindow(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && g_created < 0) {
    // The window has no text to query yet, so the caption is read from the creation data. The name
    // there can be null or a resource number, and both are ruled out before it is read as a
    // string.
    auto* c = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
    if (c && c->lpcs && c->lpcs->lpszName && !IS_INTRESOURCE(c->lpcs->lpszName) &&
        std::string(c->lpcs->lpszName) == kCaption)
      g_created = Elapsed();
  }
  if (code == HCBT_ACTIVATE && g_activated < 0) {
    char title[64] = "";
    GetWindowTextA(reinterpret_cast<HWND>(wParam), title, sizeof title);
    if (std::string(title) == kCaption) g_activated = Elapsed();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Sorts its own copy. An even count gives the upper of the two middle values, so 20 openings give
// the eleventh smallest; no values give 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // 20 openings by default and at least one: an argument that is no number reads as 0 and is
  // raised to 1.
  const int openings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  QueryPerformanceFrequency(&g_frequency);
  App.hInstance = GetModuleHandleA(nullptr);
  InitCommonControls();

  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // The process id keeps runs at the same time out of each other's files.
  const std::string dir = std::string(temp) + "qlcfgbench" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  const std::string ini = dir + "\\QLMX.INI", root = dir + "\\ROOT.MNU";
  WritePrivateProfileStringA("Style", "DrawStyle", "1", ini.c_str());
  WritePrivateProfileStringA("WindowManager", "WithVirtualDesktop", "0", ini.c_str());
  WritePrivateProfileStringA("Right Mouse Button", "1Type", "1", root.c_str());
  const std::string line = "-d " + dir;
  ConfigLocatorSeam seam;
  seam.programDir = dir.c_str();
  seam.commandLine = line.c_str();
  seam.userName = "";
  // Has to come before ReadConfig, which is to find the files just written. It is withdrawn at the
  // end of main, while seam still exists.
  SetConfigLocatorSeam(&seam);
  ReadConfig(Config);
  LoadTriggerMenuItems(Config);

  HMODULE library = LoadDialogLibrary("QLCF");
  if (!library) {
    std::printf("config_bench: the dialog library QLCF32E.DLL is missing\n");
    return 1;
  }
  // Both hooks cover this thread alone, which runs the message loops of both sheets.
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, OnMessage, nullptr, GetCurrentThreadId());
  HHOOK windows = SetWindowsHookExA(WH_CBT, OnWindow, nullptr, GetCurrentThreadId());
  std::vector<double> created, activated;

  std::vector<double> sheet, system;
  const int templates[] = {10, 13, 11, 23, 12, 18, 22};
  for (int i = 0; i < openings; ++i) {
    g_painted = g_created = g_activated = -1;
    QueryPerformanceCounter(&g_start);
    RunConfigDialog(&Config);
    // An opening whose paint was not caught adds no value, which is why the counts are printed
    // beside the medians.
    if (g_painted >= 0) sheet.push_back(g_painted);
    if (g_created >= 0) created.push_back(g_created);
    if (g_activated >= 0) activated.push_back(g_activated);

    PROPSHEETPAGEA pages[7] = {};
    // Made anew for each opening, since PropertySheetA destroys the pages when its sheet closes.
    HPROPSHEETPAGE handles[7];
    for (int p = 0; p < 7; ++p) {
      pages[p].dwSize = sizeof pages[p];
      pages[p].hInstance = library;
      pages[p].pszTemplate = MAKEINTRESOURCEA(templates[p]);
      // Leaves every message to the default handling, so the system's time contains no work of the
      // pages' own.
      pages[p].pfnDlgProc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    }
    // Only the paint time is reset. The creation and activation times of the first sheet stay set,
    // so the hook does not take those of this one.
    g_painted = -1;
    // Started before the pages are created, so that making them counts towards the system's time.
    QueryPerformanceCounter(&g_start);
    for (int p = 0; p < 7; ++p) handles[p] = CreatePropertySheetPageA(&pages[p]);
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_NOAPPLYNOW;
    header.hInstance = library;
    header.pszCaption = kCaption;
    header.nPages = 7;
    header.phpage = handles;
    PropertySheetA(&header);
    if (g_painted >= 0) system.push_back(g_painted);
  }
  UnhookWindowsHookEx(hook);
  UnhookWindowsHookEx(windows);

  // Parts of the sheet's opening, for finding where its time goes: the
  // working record read afresh, and the dialog library loaded.
  std::vector<double> reading, loading;
  for (int i = 0; i < openings; ++i) {
    QueryPerformanceCounter(&g_start);
    AppConfig record;
    ReadConfig(record);
    LoadTriggerMenuItems(record);
    // Taken before the releases, so that the clean-up is not counted.
    reading.push_back(Elapsed());
    ReleaseTriggerMenuItems(record);
    ReleaseConfigRecord(record);
    QueryPerformanceCounter(&g_start);
    HMODULE again = LoadDialogLibrary("QLCF");
    loading.push_back(Elapsed());
    if (again) FreeLibrary(again);
  }
  FreeLibrary(library);

  const double ours = Median(sheet), theirs = Median(system);
  std::printf("configuration sheet to first paint: %.2f ms (median of %zu)\n", ours, sheet.size());
  std::printf("PropertySheetA, same seven templates: %.2f ms (median of %zu)\n", theirs, system.size());
  // The median is 0 when no paint of the system's sheet was caught; the ratio is then left out to
  // avoid a division by zero.
  if (theirs > 0) std::printf("ratio: %.2f (goal at most 2)\n", ours / theirs);
  std::printf("the sheet's window made after %.2f ms, activated after %.2f ms\n", Median(created), Median(activated));
  std::printf("of it: the working record read %.2f ms, the dialog library loaded %.2f ms\n", Median(reading),
              Median(loading));
  ReleaseTriggerMenuItems(Config);
  ReleaseConfigRecord(Config);
  SetConfigLocatorSeam(nullptr);
  // RemoveDirectoryA removes only an empty directory, so the files go first.
  for (const char* name : {"QLMX.INI", "ROOT.MNU"}) DeleteFileA((dir + "\\" + name).c_str());
  RemoveDirectoryA(dir.c_str());
  return 0;
}
