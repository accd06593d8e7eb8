// The ZDLLMSG window procedure.
#include "program/MessageWindow.h"
#include "app/Application.h"
#include "program/CommandLine.h"
#include "app/HookCallbacks.h"
#include "base/Messages.h"
#include "app/MouseHookManager.h"
#include "app/window/Dialog.h"
#include "commands/TrayIcons.h"
#include "hooklib/qlhc32.h"
#include "items/GlobalHotkeys.h"
#include "items/ItemExecute.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListModel.h"
#include "menuview/PopupMenu.h"
#include "archive/ArchiveAccess.h"
#include "winmgr/Pager.h"
#include "winmgr/TitleBarButtons.h"

NoticeState WindowListNotice;
NoticeState TitleBarNotice;

namespace {
HWND g_nextViewer = nullptr;

enum { kTimerTitleBar = 2, kTimerWindowList = 3, kTimerPropagate = 5 };

HWND ForegroundWindow() { return App.osKind == 0 ? GetActiveWindow() : GetForegroundWindow(); }

// A newer notice replaces the pending one unless the pending one is for the
// foreground window and the new one is not.
void ReplacePending(NoticeState& s, HWND window, WPARAM value) {
  HWND fg = ForegroundWindow();
  if (!(s.window == fg && window != fg)) {
    s.window = window;
    s.value = value;
  }
  s.lastTime = GetTickCount();
}

void StartPending(HWND self, NoticeState& s, UINT timer, UINT ms, HWND window, WPARAM value) {
  s.window = window;
  s.value = value;
  SetTimer(self, timer, ms, nullptr);
  s.pending = 1;
  s.lastTime = GetTickCount();
}

void OnWindowListNotice(HWND self, WPARAM value, HWND window) {
  NoticeState& s = WindowListNotice;
  if (s.working) return;
  if (s.pending)
    ReplacePending(s, window, value);
  else
    StartPending(self, s, kTimerWindowList, 50, window, value);
}

void OnShellNotice(HWND self, WPARAM kind, HWND window) {
  if (WaitingForWindows && kind == 1 && WaitingWindowSlots) {
    for (int i = 0; i < 19; ++i) {
      if (!WaitingWindowSlots[i]) {
        WaitingWindowSlots[i] = window;
        break;
      }
    }
  }
  NoticeState& s = WindowListNotice;
  if (s.pending)
    s.lastTime = GetTickCount();
  else
    StartPending(self, s, kTimerWindowList, 50, window, kind);
}

void OnTitleBarNotice(HWND self, WPARAM message, HWND window) {
  NoticeState& s = TitleBarNotice;
  if ((Pager && Pager->busy) || s.working) return;
  if (TitleButtons.immediateRepaint) {
    s.window = window;
    s.value = message;
    TitleButtons.Paint(window, static_cast<UINT>(message));
  } else if (s.pending) {
    ReplacePending(s, window, message);
  } else {
    StartPending(self, s, kTimerTitleBar, 500, window, message);
  }
}

void OnWindowListTimer(HWND self) {
  NoticeState& s = WindowListNotice;
  if (GetTickCount() - s.lastTime < 50) return;
  if (KillTimer(self, kTimerWindowList)) s.pending = 0;
  if (!CurrentPopup) {
    s.working = 1;
    if (!DesktopSwitching && Pager && Pager->hwnd)
      PostMessageA(Pager->hwnd, WM_VWMCHANGE, s.value, reinterpret_cast<LPARAM>(s.window));
  }
  // While a popup menu is open the system's menu loop takes the keyboard: a
  // nested pump here would hand the keys typed into the menu (its menu
  // window's appearance is such a change) to the owner window instead.
  HookManager.NotifyWindowListChanged(CurrentPopup ? 0 : 1);
  s.working = 0;
}

void OnTitleBarTimer(HWND self) {
  NoticeState& s = TitleBarNotice;
  if (GetTickCount() - s.lastTime < 500) return;
  s.working = 1;
  if (!TitleButtons.immediateRepaint) TitleButtons.Paint(s.window, static_cast<UINT>(s.value));
  s.working = 0;
  s.pending = 0;
  KillTimer(self, kTimerTitleBar);
}

// Ends the newest modal dialog and comes back for the next one. A dialog
// whose window is already gone is still listed until its modal loop returns,
// so it is asked about again at once, but only a bounded number of times.
void OnCancelDialogs(HWND self) {
  static ZDialog* lastGone = nullptr;
  static int goneRepeats = 0;
  ZDialog* dialog = HookManager.HeadModalDialog();
  if (!dialog) {
    lastGone = nullptr;
    return;
  }
  HWND window = dialog->hwnd;
  if (window && IsWindow(window)) {
    lastGone = nullptr;
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    PumpMessages(&App, 200);
  } else {
    goneRepeats = dialog == lastGone ? goneRepeats + 1 : 0;
    lastGone = dialog;
    if (goneRepeats > 100) return;
  }
  PostMessageA(self, WM_CANCELDIALOGS, 0, 0);
}

LRESULT OnHookEvent(WPARAM wParam, LPARAM lParam) {
  HookEventRecord* record = AppHookEventRecord;
  if (!record || !record->callback) return 0;
  // The record is written by other processes: only a callback that this
  // program registered itself, with the object it registered it for, is
  // ever called.
  HookCallbackFn fn = FindOwnHookCallback(record->callback, record->object);
  if (!fn) return 0;
  return fn(static_cast<uint32_t>(wParam), static_cast<uintptr_t>(lParam), &record->event,
            static_cast<uintptr_t>(record->object));
}
}  // namespace

void CreateDLLMsgWindow(ApplicationObject* app) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DLLMsgWindow;
  wc.cbClsExtra = 4;
  wc.hInstance = app->hInstance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "ZDLLMSG";
  RegisterClassA(&wc);
  app->hMessageWindow = CreateWindowExA(0, "ZDLLMSG", "", 0, 0, 0, 0, 0, nullptr, nullptr, app->hInstance, nullptr);
  _RegisterDLLMsghWnd(app->hMessageWindow, static_cast<int>(reinterpret_cast<INT_PTR>(app->hInstance) & 0x7fffffff));
  _InitCallBackHooks(app->hMessageWindow, AppHookEventRecord);
  // The archiver kit's own windows and messages are owned by this window.
  SetArchiveOwnerWindow(app->hMessageWindow);
}

extern "C" LRESULT CALLBACK DLLMsgWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      g_nextViewer = SetClipboardViewer(hwnd);
      return 0;
    case WM_DRAWCLIPBOARD:
      HookManager.NotifyClipboardChanged();
      if (g_nextViewer) SendMessageA(g_nextViewer, msg, wParam, lParam);
      return 0;
    case WM_CHANGECBCHAIN:
      if (reinterpret_cast<HWND>(wParam) == g_nextViewer)
        g_nextViewer = reinterpret_cast<HWND>(lParam);
      else if (g_nextViewer)
        SendMessageA(g_nextViewer, msg, wParam, lParam);
      return 0;
    case WM_SYSCOLORCHANGE:
      if (GlobalDrawStyle) RebuildCaptionResources();
      break;
    case WM_CLOSE:
    case WM_QUIT:
      if (Pager) Pager->exitFlag = 1;
      ChangeClipboardChain(hwnd, g_nextViewer);
      g_nextViewer = nullptr;
      AppShutdown(&App);
      break;
    case WM_QUERYENDSESSION:
      SendMessageA(hwnd, WM_CANCELDIALOGS, 0, 0);
      return 1;
    case WM_ENDSESSION:
      // wParam 0: the session goes on, so the program goes on too.
      if (!wParam) return 0;
      // The system may end the program as soon as this returns, before the
      // close posted below runs: every window comes onto the screen now.
      if (Pager) SwitchDesktop(Pager, -1, -1);
      [[fallthrough]];
    case WM_QUITAPP:
      if (App.osKind != 2) PumpMessages(&App, 200);
      if (!PostMessageA(hwnd, WM_CLOSE, 0, 0)) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_COPYDATA: {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (!IsValidCommandLinePayload(cds)) return 0;
      return ExecuteCommandLine(static_cast<const char*>(cds->lpData));
    }
    case WM_SETTINGCHANGE:
      ForgetMenuCheckMarkDimensions();
      break;
    case WM_DISPLAYCHANGE:
      App.OnDisplayChange(static_cast<int>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_TIMER:
      switch (wParam) {
        case kTimerTitleBar: OnTitleBarTimer(hwnd); return 0;
        case kTimerWindowList: OnWindowListTimer(hwnd); return 0;
        case kTimerPropagate:
          KillTimer(hwnd, kTimerPropagate);
          HookManager.PropagateChangedItems();
          return 0;
      }
      break;
    case WM_VWMCHANGE:
      OnWindowListNotice(hwnd, wParam, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_HOOKEVENT:
      return OnHookEvent(wParam, lParam);
    case WM_MENUHOVER:
      PopupTrackMouseHook();
      return 0;
    case WM_TRAYICONNOTIFY:
      Tray.OnNotify(static_cast<UINT>(lParam), static_cast<UINT>(wParam));
      return 0;
    case WM_SHELLWINDOW:
      OnShellNotice(hwnd, wParam, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_VWMWINDOWMSG:
      OnTitleBarNotice(hwnd, wParam, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_CANCELDIALOGS:
      OnCancelDialogs(hwnd);
      return 0;
    case WM_NCDESTROY:
      SetArchiveOwnerWindow(nullptr);
      break;
    case WM_RUNHOTKEYS:
      RunPendingHotkeys();
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
