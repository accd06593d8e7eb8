// The hook procedures of the callback tables: for every matching entry the
// event is written into the main program's event record and WM_HOOKEVENT is
// sent to its message window; a nonzero answer swallows the event.
#define QLHC32_BUILD
#include "hooklib/CallbackTables.h"
#include "hooklib/qlhc32.h"

#include "hooklib/HookMessages.h"

namespace {

// One event record, many writers: a hooked thread holds this mutex from the
// write of its event until the main program has answered it.
const char kEventLockName[] = "QLHC32.HookEventRecord.Lock";
// A stalled main program must not freeze input everywhere: a waiting hook
// gives up after this and lets its event pass.
const DWORD kEventLockTimeout = 1000;
// The longest a hooked thread waits for the answer of a busy main program.
const UINT kAnswerTimeout = 10000;

HANDLE g_eventLock = nullptr;   // this process's handle of the mutex
DWORD g_lockOwner = 0;          // thread of this process that holds it, or 0

HANDLE EventLock() {
  if (!g_eventLock) {
    HANDLE created = CreateMutexA(nullptr, FALSE, kEventLockName);
    if (created && InterlockedCompareExchangePointer(&g_eventLock, created, nullptr) != nullptr)
      CloseHandle(created);
  }
  return g_eventLock;
}

// Waits for the mutex while still answering messages sent to this thread, so
// that two threads that each wait for the other's answer cannot lock up.
bool LockEvent() {
  // An event raised while this thread's own event is being answered (the
  // callback sent a message that a hook reports) would overwrite the record
  // that the callback is reading: it passes unreported.
  if (g_lockOwner == GetCurrentThreadId()) return false;
  HANDLE lock = EventLock();
  if (!lock) return false;
  DWORD start = GetTickCount();
  for (;;) {
    DWORD used = GetTickCount() - start;
    if (used >= kEventLockTimeout) return false;
    DWORD r = MsgWaitForMultipleObjects(1, &lock, FALSE, kEventLockTimeout - used, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0) {
      g_lockOwner = GetCurrentThreadId();
      return true;
    }
    if (r != WAIT_OBJECT_0 + 1) return false;
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

void UnlockEvent() {
  g_lockOwner = 0;
  ReleaseMutex(g_eventLock);
}

enum WriteResult { kWritten, kOpenFailed, kWriteFailed };

// Writes the event, then the object, then the callback into the record.
WriteResult WriteEvent(const void* event, size_t size, uint64_t key1, uint64_t key2) {
  uint64_t record = Shared.eventRecord;
  if (!record) return kWriteFailed;
  uintptr_t base = static_cast<uintptr_t>(record);
  uintptr_t eventAt = base + offsetof(HookEventRecord, event);
  uintptr_t objectAt = base + offsetof(HookEventRecord, object);
  uintptr_t callbackAt = base + offsetof(HookEventRecord, callback);
  if (Shared.directWrite || GetCurrentProcessId() == Shared.mainProcessId) {
    CopyMemory(reinterpret_cast<void*>(eventAt), event, size);
    *reinterpret_cast<volatile uint64_t*>(objectAt) = key2;
    *reinterpret_cast<volatile uint64_t*>(callbackAt) = key1;
    return kWritten;
  }
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, TRUE, Shared.mainProcessId);
  if (!process) return kOpenFailed;
  SIZE_T done = 0;
  bool ok = WriteProcessMemory(process, reinterpret_cast<void*>(eventAt), event, size, &done) && done == size &&
            WriteProcessMemory(process, reinterpret_cast<void*>(objectAt), &key2, sizeof key2, &done) &&
            WriteProcessMemory(process, reinterpret_cast<void*>(callbackAt), &key1, sizeof key1, &done);
  CloseHandle(process);
  return ok ? kWritten : kWriteFailed;
}

// What one hook procedure found: the values to match and the event to write.
struct MatchedEvent {
  uint32_t kind;         // 7, 2 or 4
  uint32_t filterValue;  // mouse message, virtual key or window message
  uint64_t window;       // window the event concerns
  HookEvent event;
  size_t eventSize;
  uint32_t asked;        // keyboard: the modifier bits (Shift 1, Ctrl 2, Alt 4) asked for so far
  uint32_t held;         // and those of them held now
  bool windowKnown;      // keyboard: window has been asked for
};

// Whether an entry's filter takes the event. A keyboard filter may name, in
// its high word, the modifiers that must be held with the key (exactly
// these), and may take first presses only: a key pressed without them, or
// released or repeated, is not sent across at all. The state
// is the hooked thread's own, as it was when this key was typed (keys typed
// after it may be in the system's input already). Each modifier is asked
// for once per event, and only until one differs.
bool FilterMatches(uint32_t filter, MatchedEvent& match) {
  if (!filter) return true;
  if (match.kind != kHookTypeKeyboard) return filter == match.filterValue;
  if ((filter & 0xFFFF) != match.filterValue) return false;
  // A filter for first presses only passes over releases and repeats (the
  // key was down already) before any modifier is asked for.
  if ((filter >> 16) & kKeyFilterPressesOnly) {
    if (match.event.keyboard.keyFlags & (3u << 30)) return false;
  }
  const uint32_t wanted = (filter >> 16) & 7;
  if (!wanted) return true;
  static const struct {
    uint32_t bit;
    int key;
  } kModifiers[] = {{2, VK_CONTROL}, {4, VK_MENU}, {1, VK_SHIFT}};
  // The wanted modifiers first: while typing, the first of them is not held.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& m : kModifiers) {
      if (((wanted & m.bit) != 0) != (pass == 0)) continue;
      if (!(match.asked & m.bit)) {
        match.asked |= m.bit;
        if (GetKeyState(m.key) & 0x8000) match.held |= m.bit;
      }
      if ((match.held & m.bit) != (wanted & m.bit)) return false;
    }
  }
  return true;
}

// The scan shared by the three procedures. hook, code, wParam and lParam are
// what the procedure passes on to the next hook.
LRESULT ScanTable(const HookCallbackTable* table, MatchedEvent& match, HHOOK hook, int code,
                  WPARAM wParam, LPARAM lParam) {
  HookCallbackEntry entries[kHookCallbackEntries];
  int count = SnapshotCallbackTable(table, entries);
  bool passedOn = false;
  LRESULT next = 0;
  for (int i = 0; i < count; ++i) {
    const HookCallbackEntry& e = entries[i];
    if (!FilterMatches(e.msgFilter, match)) continue;
    if (e.hwnd) {
      // The keyboard's window, the focus, is asked for only when an entry
      // names a window: most keys are typed with no such entry.
      if (match.kind == kHookTypeKeyboard && !match.windowKnown) {
        match.window = HandleValue(GetFocus());
        match.windowKnown = true;
      }
      if (e.hwnd != match.window) continue;
    }
    // The next hook runs before the lock is taken, so that no other hook is
    // ever waited for while the record is held.
    if (e.callNextFirst && !passedOn) {
      next = CallNextHookEx(hook, code, wParam, lParam);
      passedOn = true;
    }
    HWND target = AsWindow(Shared.messageWindow);
    if (!IsWindow(target)) break;
    if (!LockEvent()) break;
    if (match.kind == kHookTypeMouse) {
      Shared.pendingKey1 = e.key1;
      Shared.pendingKey2 = e.key2;
    }
    WriteResult written = WriteEvent(&match.event, match.eventSize, e.key1, e.key2);
    if (written != kWritten) {
      UnlockEvent();
      if (written == kOpenFailed) OutputDebugStringA("OpenProcess failed\n");
      break;
    }
    DWORD_PTR reply = 0;
    if (!SendMessageTimeoutA(target, WM_HOOKEVENT, match.kind, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                             kAnswerTimeout, &reply))
      reply = 0;
    UnlockEvent();
    if (reply) return static_cast<LRESULT>(reply);
    if (e.callNextFirst) return next;
  }
  if (!passedOn) next = CallNextHookEx(hook, code, wParam, lParam);
  return next;
}

LRESULT ScanMouse(const MOUSEHOOKSTRUCT* mhs, UINT message, HHOOK hook, int code, WPARAM wParam,
                  LPARAM lParam) {
  MatchedEvent m = {};
  m.kind = kHookTypeMouse;
  m.filterValue = message & 0xFFFF;
  m.window = HandleValue(mhs->hwnd);
  m.event.mouse.x = mhs->pt.x;
  m.event.mouse.y = mhs->pt.y;
  m.event.mouse.window = m.window;
  m.event.mouse.hitTest = static_cast<int32_t>(mhs->wHitTestCode);
  m.event.mouse.extraInfo = static_cast<uint64_t>(mhs->dwExtraInfo);
  m.event.mouse.message = m.filterValue;
  m.eventSize = sizeof(HookMouseEvent);
  return ScanTable(&Shared.mouseTable, m, hook, code, wParam, lParam);
}

// Double clicks on the desktop are made from two presses, as the system does
// for a window class with CS_DBLCLKS. Private to the thread of the hook.
UINT g_lastDownMessage = 0;
DWORD g_lastDownTime = 0;
POINT g_lastDownPoint = {0, 0};

UINT DesktopClickMessage(UINT message, const MSLLHOOKSTRUCT* s) {
  UINT dblclk = 0;
  switch (message) {
    case WM_LBUTTONDOWN: dblclk = WM_LBUTTONDBLCLK; break;
    case WM_RBUTTONDOWN: dblclk = WM_RBUTTONDBLCLK; break;
    case WM_MBUTTONDOWN: dblclk = WM_MBUTTONDBLCLK; break;
    default: return message;
  }
  bool isDouble = message == g_lastDownMessage && s->time - g_lastDownTime <= GetDoubleClickTime() &&
                  abs(s->pt.x - g_lastDownPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                  abs(s->pt.y - g_lastDownPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (isDouble) {
    g_lastDownMessage = 0;
    return dblclk;
  }
  g_lastDownMessage = message;
  g_lastDownTime = s->time;
  g_lastDownPoint = s->pt;
  return message;
}

bool IsButtonMessage(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP:
      return true;
    default:
      return false;
  }
}

}  // namespace

QLHC32_API LRESULT CALLBACK _MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = AsHook(Shared.mouseTable.hook);
  const MOUSEHOOKSTRUCT* mhs = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  if (code < 0 || !mhs || !Shared.mouseTable.entries[0].key1) return CallNextHookEx(hook, code, wParam, lParam);
  // Clicks on the desktop window are reported by the low-level hook; this
  // keeps each of them to one delivery.
  if (Shared.desktopClickHook && HandleValue(mhs->hwnd) == Shared.desktopClickWindow)
    return CallNextHookEx(hook, code, wParam, lParam);
  return ScanMouse(mhs, static_cast<UINT>(wParam), hook, code, wParam, lParam);
}

QLHC32_API LRESULT CALLBACK _KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = AsHook(Shared.keyboardTable.hook);
  if (code < 0 || !Shared.keyboardTable.entries[0].key1) return CallNextHookEx(hook, code, wParam, lParam);
  MatchedEvent m = {};
  m.kind = kHookTypeKeyboard;
  m.filterValue = static_cast<uint32_t>(wParam & 0xFFFF);
  m.event.keyboard.virtualKey = m.filterValue;
  m.event.keyboard.keyFlags = static_cast<uint32_t>(lParam);
  m.eventSize = sizeof(HookKeyboardEvent);
  return ScanTable(&Shared.keyboardTable, m, hook, code, wParam, lParam);
}

LRESULT CALLBACK CallWndHookProc(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = AsHook(Shared.callWndTable.hook);
  const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code < 0 || !cwp || !Shared.callWndTable.entries[0].key1) return CallNextHookEx(hook, code, wParam, lParam);
  // The library's own notices to the message window are never reported back
  // to it: each report would be another such notice.
  if (HandleValue(cwp->hwnd) == Shared.messageWindow) return CallNextHookEx(hook, code, wParam, lParam);
  MatchedEvent m = {};
  m.kind = kHookTypeCallWnd;
  m.filterValue = cwp->message & 0xFFFF;
  m.window = HandleValue(cwp->hwnd);
  m.event.callWnd.lParam = static_cast<uint64_t>(cwp->lParam);
  m.event.callWnd.wParam = static_cast<uint64_t>(cwp->wParam);
  m.event.callWnd.message = cwp->message;
  m.event.callWnd.window = m.window;
  m.eventSize = sizeof(HookCallWndEvent);
  // A call-window hook cannot stop the message: a nonzero answer only ends
  // the scan and becomes the hook's result.
  return ScanTable(&Shared.callWndTable, m, hook, code, wParam, lParam);
}

LRESULT CALLBACK DesktopClickHookProc(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = AsHook(Shared.desktopClickHook);
  const MSLLHOOKSTRUCT* s = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
  UINT message = static_cast<UINT>(wParam);
  if (code < 0 || !s || !IsButtonMessage(message) || !Shared.mouseTable.entries[0].key1)
    return CallNextHookEx(hook, code, wParam, lParam);
  HWND desktop = AsWindow(Shared.desktopClickWindow);
  if (!desktop || WindowFromPoint(s->pt) != desktop) return CallNextHookEx(hook, code, wParam, lParam);
  MOUSEHOOKSTRUCT mhs = {};
  mhs.pt = s->pt;
  mhs.hwnd = desktop;
  mhs.wHitTestCode = HTCLIENT;
  mhs.dwExtraInfo = s->dwExtraInfo;
  return ScanMouse(&mhs, DesktopClickMessage(message, s), hook, code, wParam, lParam);
}
