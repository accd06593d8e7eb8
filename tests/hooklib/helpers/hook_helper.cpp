// A program of its own that owns a window, for the hook tests: input and
// messages reach it from outside and it reports what its window received.
// Command line: title x y width height
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include "HelperProtocol.h"

namespace {

// Runs a window whose procedure counts what it receives and answers questions about its own
// process. main registers the class, creates the window and pumps messages until that window is
// destroyed. HelperProc runs on the same thread as the loop, so the counters need no lock. The HM_
// messages are requests whose LRESULT carries the answer back to the sender.
LONG g_counts[0x400];
HWND g_main = nullptr;

typedef int (*SetHookCallbackFnType)(int, HWND, UINT, uintptr_t, uintptr_t, int);

LRESULT CALLBACK HelperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Counted before the switch, so messages handled below and those left to DefWindowProcA both
  // count. Numbers from 0x400 up, where WM_USER begins, have no slot.
  if (msg < 0x400) ++g_counts[msg];
  switch (msg) {
    case HM_COUNT:
      return wParam < 0x400 ? g_counts[wParam] : -1;
    case HM_RESET:
      std::memset(g_counts, 0, sizeof g_counts);
      return 0;
    case HM_CREATE_WINDOW:
      return reinterpret_cast<LRESULT>(CreateWindowExA(0, HELPER_CLASS, "helper extra", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                       20, 20, 160, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    case HM_DESTROY_WINDOW:
      // Only the thread that created a window can destroy it, so another process has to ask for it
      // here.
      return DestroyWindow(reinterpret_cast<HWND>(lParam));
    case HM_THREAD_PRIORITY:
      return GetThreadPriority(GetCurrentThread());
    case HM_PRIORITY_CLASS:
      return static_cast<LRESULT>(GetPriorityClass(GetCurrentProcess()));
    case HM_ADD_MOUSE_ENTRY: {
      HMODULE lib = LoadLibraryA("QLHC32.dll");
      auto add = reinterpret_cast<SetHookCallbackFnType>(reinterpret_cast<void*>(GetProcAddress(lib, "_SetHookCallbackFn")));
      return add ? add(7, nullptr, static_cast<UINT>(wParam), static_cast<uintptr_t>(lParam), HELPER_KEY2, 0) : -1;
    }
    case HM_LIBRARY_LOADED:
      return GetModuleHandleA("QLHC32.dll") != nullptr;
    case WM_DESTROY:
      // Extra windows share this procedure; closing one must leave the message loop running.
      if (hwnd == g_main) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* title = argc > 1 ? argv[1] : "hook helper";
  int x = argc > 2 ? std::atoi(argv[2]) : 100, y = argc > 3 ? std::atoi(argv[3]) : 100;
  int w = argc > 4 ? std::atoi(argv[4]) : 200, h = argc > 5 ? std::atoi(argv[5]) : 150;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = HelperProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = HELPER_CLASS;
  RegisterClassA(&wc);
  g_main = CreateWindowExA(0, HELPER_CLASS, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                           wc.hInstance, nullptr);
  if (!g_main) return 2;
  MSG msg;
  // GetMessageA gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
