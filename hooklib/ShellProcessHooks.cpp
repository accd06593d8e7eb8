// The shell hook (windows created and destroyed), and ending or
// re-prioritising another program through a one-shot message hook that
// runs in the thread of one of its windows.
#define QLHC32_BUILD
#include "hooklib/SharedData.h"
#include "hooklib/qlhc32.h"

#include "hooklib/HookMessages.h"

namespace {

LRESULT CALLBACK ShellHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HSHELL_WINDOWCREATED || code == HSHELL_WINDOWDESTROYED)
    PostMessageA(AsWindow(Shared.messageWindow), WM_SHELLWINDOW, static_cast<WPARAM>(code), static_cast<LPARAM>(wParam));
  return CallNextHookEx(AsHook(Shared.shellHook), code, wParam, lParam);
}

// The posted WM_NULL as the thread takes it from its queue. A message only
// looked at (PeekMessage without PM_REMOVE) also passes the hook, so only
// the removal counts: the action runs once.
bool IsRetrievedNull(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  return code >= 0 && wParam == PM_REMOVE && msg && msg->message == WM_NULL;
}

LRESULT CALLBACK KillProcessHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (IsRetrievedNull(code, wParam, lParam)) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(-1));
  return CallNextHookEx(AsHook(Shared.oneShotHook), code, wParam, lParam);
}

// Moves the thread's priority two steps, kept within lowest..highest.
void ShiftThreadPriority(int step) {
  HANDLE thread = GetCurrentThread();
  int now = GetThreadPriority(thread);
  if (now == THREAD_PRIORITY_ERROR_RETURN) return;
  int next = now + step;
  if (next > THREAD_PRIORITY_HIGHEST) next = THREAD_PRIORITY_HIGHEST;
  if (next < THREAD_PRIORITY_LOWEST) next = THREAD_PRIORITY_LOWEST;
  if (now >= THREAD_PRIORITY_LOWEST && now <= THREAD_PRIORITY_HIGHEST && next != now) SetThreadPriority(thread, next);
}

LRESULT CALLBACK RaisePriorityHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (IsRetrievedNull(code, wParam, lParam)) ShiftThreadPriority(2);
  return CallNextHookEx(AsHook(Shared.oneShotHook), code, wParam, lParam);
}

LRESULT CALLBACK LowerPriorityHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (IsRetrievedNull(code, wParam, lParam)) ShiftThreadPriority(-2);
  return CallNextHookEx(AsHook(Shared.oneShotHook), code, wParam, lParam);
}

// Sets the message hook on the window's thread, posts it WM_NULL, gives it
// 300 ms to take the message and removes the hook again.
int RunOneShot(HWND window, HOOKPROC proc) {
  // Without a window there is no thread, and a hook on every thread would
  // hit every program (this one included).
  DWORD thread = IsWindow(window) ? GetWindowThreadProcessId(window, nullptr) : 0;
  if (!thread) return 0;
  HHOOK hook = SetLibraryHook(WH_GETMESSAGE, proc, thread);
  if (!hook) return 0;
  Shared.oneShotHook = HandleValue(hook);
  PostMessageA(window, WM_NULL, 0, 0);
  Sleep(300);
  UnhookField(&Shared.oneShotHook);
  return 1;
}

}  // namespace

QLHC32_API int _SetShellHook(void) {
  if (Shared.shellHook) return 1;
  Shared.shellHook = HandleValue(SetLibraryHook(WH_SHELL, ShellHookProc, 0));
  return Shared.shellHook ? 1 : 0;
}

QLHC32_API void _ReleaseShellHook(void) { UnhookField(&Shared.shellHook); }

QLHC32_API int _KillhWndProcess(HWND window) { return RunOneShot(window, KillProcessHookProc); }

QLHC32_API int _SethWndProcessPriority(HWND window, int raise) {
  return RunOneShot(window, raise ? RaisePriorityHookProc : LowerPriorityHookProc);
}
