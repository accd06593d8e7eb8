// Benchmark of the global hotkeys' keyboard hook: qlmx32.exe runs in a
// virtual desktop, with hotkeys off (no keyboard hook is set) and with
// hotkeys on (the hook library's keyboard hook sees every key and asks
// qlmx32 about the hotkeys' own keys with their modifiers), and 1,000 key
// presses, A and E in turn (E is the key of the Ctrl+Alt+E hotkey), are
// typed into a window of this program each time. A third setting measures
// what any global keyboard hook costs on this system: hotkeys off, and a
// second process holds a keyboard hook of the hook library that only
// passes every key on. The settings take turns, so that the load of the
// machine falls on all alike. Prints the times, best of the rounds, and
// their ratios; the goal is a ratio on / off of at most 1.5.
//
// Run: ./bench.sh hotkeys_bench
#include <windows.h>
#include <cstdio>
#include <fstream>
#include <string>
#include "tests/support/TestSupport.h"

namespace {

using testsupport::BinDir;
using testsupport::RunningInstanceValue;
using testsupport::PumpFor;
using testsupport::PumpUntil;

double Now() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

int g_keyUps = 0;
LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYUP && (wParam == 'A' || wParam == 'E')) {
    ++g_keyUps;
    return 0;
  }
  if (msg == WM_KEYDOWN || msg == WM_CHAR) return 0;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Handles messages as they come, without polling, until the window has
// seen that many releases; false after 5 s without one.
bool WaitKeyUps(int count) {
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (g_keyUps >= count) return true;
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT) == WAIT_TIMEOUT) return false;
  }
}

// 1,000 presses of A and E in turn, each waited for; the milliseconds, or -1.
double TypeThousandKeys(HWND target) {
  const int presses = 1000;
  g_keyUps = 0;
  const double start = Now();
  for (int i = 1; i <= presses; ++i) {
    const BYTE key = (i & 1) ? 'A' : 'E';
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    if (!WaitKeyUps(i)) return -1;
  }
  (void)target;
  return Now() - start;
}

// A second process that holds a global keyboard hook of the hook library
// while no callback is registered: the hook passes every key on at once.
class BareHook {
public:
  explicit BareHook(bool wanted) {
    if (!wanted) return;
    const std::string tag = std::to_string(GetCurrentProcessId());
    ready_ = CreateEventA(nullptr, TRUE, FALSE, ("qlhkbench.ready." + tag).c_str());
    stop_ = CreateEventA(nullptr, TRUE, FALSE, ("qlhkbench.stop." + tag).c_str());
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    ok_ = testsupport::RunProgram("\"" + std::string(self) + "\" --bare-hook " + tag, 0, nullptr, &pi_) &&
          PumpUntil([&] { return WaitForSingleObject(ready_, 0) == WAIT_OBJECT_0; }, 10000);
  }
  ~BareHook() {
    if (stop_) SetEvent(stop_);
    if (pi_.hProcess) {
      if (!PumpUntil([&] { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }, 10000))
        TerminateProcess(pi_.hProcess, 9);
      CloseHandle(pi_.hProcess);
      CloseHandle(pi_.hThread);
    }
    if (ready_) CloseHandle(ready_);
    if (stop_) CloseHandle(stop_);
  }
  bool ok() const { return ok_; }

private:
  HANDLE ready_ = nullptr, stop_ = nullptr;
  PROCESS_INFORMATION pi_ = {};
  bool ok_ = true;
};

// The second process of BareHook.
int HoldBareHook(const std::string& tag) {
  HMODULE library = LoadLibraryA("QLHC32.DLL");
  auto proc = library ? reinterpret_cast<HOOKPROC>(GetProcAddress(library, "_KeyboardHookProc")) : nullptr;
  HHOOK hook = proc ? SetWindowsHookExA(WH_KEYBOARD, proc, library, 0) : nullptr;
  if (!hook) return 1;
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, ("qlhkbench.ready." + tag).c_str());
  HANDLE stop = OpenEventA(SYNCHRONIZE, FALSE, ("qlhkbench.stop." + tag).c_str());
  if (ready) SetEvent(ready);
  if (stop) WaitForSingleObject(stop, 600000);
  UnhookWindowsHookEx(hook);
  return 0;
}

// qlmx32 on a configuration with hotkeys on or off (and, when asked, the
// bare hook of another process); the best time of the rounds typed
// meanwhile.
double Measure(const char* desktop, const std::string& cfg, bool hotkeys, bool bareHook, HWND target, int rounds) {
  std::ofstream(cfg + "\\QLMX.INI", std::ios::binary)
      << "[Language]\r\nNoSplashScreen=1\r\n[WindowManager]\r\nEnableHotkeys=" << (hotkeys ? 1 : 0)
      << "\r\nExtendedRBSysMenu=0\r\n[QLTaskBar]\r\nUseTasbar=0\r\n";
  testsupport::QlmxProcess program;
  double best = -1;
  if (program.Start(cfg, desktop).empty()) {
    SetForegroundWindow(target);
    SetFocus(target);
    PumpFor(300);
    BareHook bare(bareHook);
    for (int r = 0; bare.ok() && r < rounds; ++r) {
      const double t = TypeThousandKeys(target);
      if (t >= 0 && (best < 0 || t < best)) best = t;
    }
  }
  program.Stop();
  PumpUntil([] { return RunningInstanceValue().empty(); }, 5000);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--bare-hook") return HoldBareHook(argv[2]);
  const std::string desktopName = "qlhkbench" + std::to_string(GetCurrentProcessId());
  PROCESS_INFORMATION explorer = {};
  if (!testsupport::RunProgram("explorer.exe /desktop=" + desktopName + ",1024x768", 0, nullptr, &explorer)) {
    std::printf("explorer did not start\n");
    return 1;
  }
  HDESK desk = nullptr;
  PumpUntil([&] { return (desk = OpenDesktopA(desktopName.c_str(), 0, FALSE, GENERIC_ALL)) != nullptr; }, 15000);
  if (!desk || !SetThreadDesktop(desk)) {
    std::printf("the virtual desktop cannot be used\n");
    return 1;
  }
  PumpFor(1500);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = TargetProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QLHotkeyBenchTarget";
  RegisterClassA(&wc);
  HWND target = CreateWindowExA(0, wc.lpszClassName, "Typing here", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 400, 300,
                                200, nullptr, nullptr, wc.hInstance, nullptr);
  testsupport::TempDir cfg("qlhkbench");
  std::ofstream(cfg.File("ROOT.MNU"), std::ios::binary) << "";
  std::ofstream(cfg.File("HOTKEYS.INI"), std::ios::binary)
      << "[GlobalHotKeys]\r\n393285=Type=0^Label=Editor^Cmd=notepad.exe\r\n"
         "65652=Type=0^Label=Viewer^Cmd=viewer.exe\r\n";
  const int turns = 3, rounds = 2;
  double off = -1, bare = -1, on = -1;
  auto best = [](double& b, double t) {
    if (t > 0 && (b < 0 || t < b)) b = t;
  };
  for (int turn = 0; turn < turns; ++turn) {
    best(off, Measure(desktopName.c_str(), cfg.path, false, false, target, rounds));
    best(bare, Measure(desktopName.c_str(), cfg.path, false, true, target, rounds));
    best(on, Measure(desktopName.c_str(), cfg.path, true, false, target, rounds));
  }
  if (off <= 0 || bare <= 0 || on <= 0) {
    std::printf("the key presses did not all arrive (off %.1f ms, bare hook %.1f ms, on %.1f ms)\n", off, bare, on);
  } else {
    std::printf("1000 key presses (A and E in turn) typed into a window, best of %d rounds each\n",
                turns * rounds);
    const struct {
      const char* what;
      double ms;
    } lines[] = {{"hotkeys off (no keyboard hook)", off},
                 {"hotkeys off, a hook that only passes keys on", bare},
                 {"hotkeys on (keyboard hook)", on}};
    for (const auto& l : lines)
      std::printf("  %-46s %8.1f ms  (%.3f ms per key)\n", l.what, l.ms, l.ms / 1000);
    std::printf("  ratio on / off: %.2f (goal: at most 1.5)\n", on / off);
    std::printf("  ratio bare hook / off: %.2f (what any keyboard hook costs here)\n", bare / off);
    std::printf("  ratio on / bare hook: %.2f\n", on / bare);
  }
  DestroyWindow(target);
  TerminateProcess(explorer.hProcess, 0);
  CloseHandle(explorer.hProcess);
  CloseHandle(explorer.hThread);
  return 0;
}
