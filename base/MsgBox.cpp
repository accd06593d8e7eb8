/*
 * Shows message boxes on the calling thread, or hands the request to an installed answerer. For
 * topmost boxes a CBT hook on this thread raises the box while MessageBoxA runs its modal loop.
 */
#include "base/MsgBox.h"

static MessageBoxAnswerer g_answerer = nullptr;

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) { g_answerer = answerer; }

namespace {
// Wine shows a box asked for with MB_TOPMOST as an ordinary window: the box
// is made topmost when it is first activated.
HHOOK g_topmostHook = nullptr;
LRESULT CALLBACK MakeBoxTopmost(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    char cls[16] = "";
    GetClassNameA(box, cls, sizeof cls);
    // "#32770" is the system's dialog class, which message boxes use; windows of other classes
    // activated meanwhile are left alone.
    if (lstrcmpA(cls, "#32770") == 0 && !(GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST))
      SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return CallNextHookEx(g_topmostHook, code, wParam, lParam);
}
}  // namespace

int AppMessageBox(HWND owner, const char* text, const char* title, UINT flags) {
  if (g_answerer) return g_answerer(owner, text ? text : "", title ? title : "", flags);
  HHOOK hook = nullptr;
  // A box opened while another topmost one is up shares its hook; only the call that installed the
  // hook removes it.
  if ((flags & MB_TOPMOST) && !g_topmostHook) {
    hook = SetWindowsHookExA(WH_CBT, MakeBoxTopmost, nullptr, GetCurrentThreadId());
    g_topmostHook = hook;
  }
  const int answer = MessageBoxA(owner, text ? text : "", title ? title : "", flags);
  if (hook) {
    UnhookWindowsHookEx(hook);
    g_topmostHook = nullptr;
  }
  return answer;
}
