/*
 * Gives the hook tests a message loop that waits on a condition, a window that records what the
 * library sends it, a second process with its own window, and synthesised input. PumpUntil lies
 * under the other waits: it dispatches this thread's messages between polls, so an EventSink goes
 * on receiving while a test waits for the cursor, the foreground window or a helper. The sink
 * hands its window and its record to the library when it is built, and its window procedure copies
 * the record at each event. A HelperProcess has to be started before it can be asked anything.
 */
#include "HookTestSupport.h"
#include <cstdio>
#include "tests/support/TestSupport.h"

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (done && done()) return true;
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 it gives
    // 32. At the deadline done() is asked once more; without a condition the full wait counts as
    // success.
    if (GetTickCount() - start >= timeoutMs) return done ? done() : true;
    // With no handles this wakes on new input or after 10 ms; the limit lets done() notice changes
    // that put no message in this thread's queue, such as a window made by another process.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void PumpFor(DWORD ms) { PumpUntil(nullptr, ms); }

EventSink::EventSink() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QlTestEventSink";
  // The class stays registered after the first sink, so for a later one this call fails and the
  // window is made from the existing class.
  RegisterClassA(&wc);
  window_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  // Messages sent during CreateWindowExA come before this pointer is stored; Proc then finds null
  // and leaves them to DefWindowProcA.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  _RegisterDLLMsghWnd(window_, 0);
  _InitCallBackHooks(window_, &record_);
}

EventSink::~EventSink() {
  // Comes first, while the window and the record that the constructor handed over still exist.
  _InitCallBackHooks(nullptr, nullptr);
  DestroyWindow(window_);
}

int EventSink::CountNotices(UINT message, WPARAM wParam, LPARAM lParam) const {
  int n = 0;
  for (const ReceivedNotice& r : notices)
    if (r.message == message && r.wParam == wParam && r.lParam == lParam) ++n;
  return n;
}

LRESULT CALLBACK EventSink::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  EventSink* self = reinterpret_cast<EventSink*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self) {
    if (msg == WM_HOOKEVENT) {
      // The copy is taken after the sleep, so it shows what the record holds then, not what it
      // held on arrival.
      if (self->readDelayMs) Sleep(self->readDelayMs);
      self->events.push_back({static_cast<uint32_t>(wParam), self->record_});
      auto it = self->answerFor.find(self->record_.callback);
      return it != self->answerFor.end() ? it->second : self->answer;
    }
    if (msg == WM_VWMCHANGE || msg == WM_MENUHOVER || msg == WM_SHELLWINDOW || msg == WM_VWMWINDOWMSG) {
      self->notices.push_back({msg, wParam, lParam});
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::string BesideTest(const char* name) { return testsupport::BinDir() + "\\" + name; }

namespace {
// Where the pointer waits while a helper's window appears: a corner that no
// test window covers.
const POINT kPointerPark = {1015, 5};
}  // namespace

bool HelperProcess::Start(const RECT& r) {
  // The pointer leaves the window's rectangle first. A window that appears
  // under the pointer later hears from the X server where the pointer was
  // then, and Wine moves the cursor back there, after a test moved it.
  POINT p;
  if (GetCursorPos(&p) && PtInRect(&r, p)) MoveMouseAndWait(kPointerPark.x, kPointerPark.y);
  static int serial = 0;
  char title[64];
  // Process id and serial number make the title unique, so FindWindowA below cannot pick the
  // window of another helper.
  std::snprintf(title, sizeof title, "hook helper %lu.%d", GetCurrentProcessId(), ++serial);
  char cmd[512];
  std::snprintf(cmd, sizeof cmd, "\"%s\" \"%s\" %ld %ld %ld %ld", BesideTest("qlhookhelper.exe").c_str(), title, r.left,
                r.top, r.right - r.left, r.bottom - r.top);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  // On this process's own desktop, whichever desktop another test visited.
  char desktop[] = "WinSta0\\Default";
  si.lpDesktop = desktop;
  if (!CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &info_)) return false;
  PumpUntil([&] { return (window_ = FindWindowA(HELPER_CLASS, title)) != nullptr; }, 10000);
  // The process may still be running here; info_ keeps its handles, so Stop can end it.
  if (!window_) return false;
  // The window is there; wait until its thread answers.
  DWORD_PTR r2 = 0;
  SendMessageTimeoutA(window_, HM_RESET, 0, 0, SMTO_NORMAL, 5000, &r2);
  return true;
}

// Can run twice, by hand and from the destructor: clearing info_ makes the second run do nothing.
void HelperProcess::Stop() {
  if (info_.hProcess) {
    TerminateProcess(info_.hProcess, 0);
    WaitForSingleObject(info_.hProcess, 5000);
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
  }
  info_ = PROCESS_INFORMATION{};
  window_ = nullptr;
}

// Returns the helper's answer, or -12345 when the message fails or gets no answer within 10 s,
// which differs from real answers such as 0 and 1.
LRESULT HelperProcess::Ask(UINT message, WPARAM wParam, LPARAM lParam) const {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window_, message, wParam, lParam, SMTO_NORMAL, 10000, &result)) return -12345;
  return static_cast<LRESULT>(result);
}

bool HelperProcess::PointAt(int x, int y) {
  return MoveMouseAndWait(x, y) && PumpUntil([&] { return Ask(HM_LIBRARY_LOADED) == 1; }, 3000);
}

void MoveMouse(int x, int y) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  // Rounded up: the system maps back by truncating, which then gives x, y.
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  // For a width of 1000 and x = 1 this gives 66, and 66 * 1000 / 65536 truncates to 1; rounding
  // down would give 65, which maps back to 0.
  in.mi.dx = (x * 65536 + w - 1) / w;
  in.mi.dy = (y * 65536 + h - 1) / h;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
}

bool MoveMouseAndWait(int x, int y) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    MoveMouse(x, y);
    if (PumpUntil(
            [&] {
              POINT p;
              return GetCursorPos(&p) && p.x == x && p.y == y;
            },
            1000))
      return true;
    POINT now;
    GetCursorPos(&now);
    std::fprintf(stderr, "MoveMouseAndWait(%d, %d): the cursor is at %ld, %ld\n", x, y, now.x, now.y);
  }
  return false;
}

void MouseButton(DWORD downFlag, DWORD upFlag) {
  // Both events go in one SendInput call, so no other input can come between press and release.
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = downFlag;
  in[1].mi.dwFlags = upFlag;
  SendInput(2, in, sizeof(INPUT));
}

void PressKey(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

bool BringToFront(HWND window) {
  return PumpUntil(
      [&] {
        // Success is reported only when a poll finds the window in front, not when
        // SetForegroundWindow claims it; each failed poll asks again.
        if (GetForegroundWindow() == window) return true;
        SetForegroundWindow(window);
        return false;
      },
      3000);
}
