// Shared pieces of the hook library tests: a message window that takes the
// library's events and notices like the main program's, a helper process
// that owns a window, message pumping and synthesised input.
#pragma once
#include <windows.h>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "helpers/HelperProtocol.h"
#include "hooklib/qlhc32.h"

#include "hooklib/HookMessages.h"

// Handles messages of this thread for up to timeoutMs or until done() holds;
// returns done()'s last answer.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
void PumpFor(DWORD ms);

// One WM_HOOKEVENT as the sink saw it: the kind and a copy of the record.
struct ReceivedEvent {
  uint32_t kind;
  HookEventRecord record;
};

struct ReceivedNotice {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A hidden window registered with the library as its message window, with
// its own event record. Events are answered with `answer`.
class EventSink {
public:
  EventSink();
  ~EventSink();
  HWND window() const { return window_; }
  HookEventRecord* record() { return &record_; }
  uint32_t answer = 0;                      // the answer to every event...
  std::map<uint64_t, uint32_t> answerFor;   // ...unless its callback has one here
  DWORD readDelayMs = 0;                    // a slow callback: the record is read this late
  std::vector<ReceivedEvent> events;
  std::vector<ReceivedNotice> notices;
  int CountNotices(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  HWND window_ = nullptr;
  HookEventRecord record_{};
};

// A helper process (qlhookhelper.exe) with one visible top-level window.
class HelperProcess {
public:
  HelperProcess() = default;
  ~HelperProcess() { Stop(); }
  bool Start(const RECT& rect);
  void Stop();
  HWND window() const { return window_; }
  HANDLE process() const { return info_.hProcess; }
  LRESULT Ask(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // Moves the pointer to x, y over the helper's window and waits until the
  // helper's thread has taken the move through the mouse hook set before
  // (the hook library is then loaded in its process): a Wine thread takes
  // part in a hook set meanwhile only from its next message on.
  bool PointAt(int x, int y);

private:
  PROCESS_INFORMATION info_{};
  HWND window_ = nullptr;
};

// Path of a file beside the test executable.
std::string BesideTest(const char* name);

// Synthesised input through SendInput.
void MoveMouse(int x, int y);
// MoveMouse, then waits (handling messages) until the cursor is there;
// whether it got there. Wine now and then drops an absolute move sent soon
// after another process placed the cursor: the move is sent again then.
bool MoveMouseAndWait(int x, int y);
void MouseButton(DWORD downFlag, DWORD upFlag);
void PressKey(WORD vk);
// Makes the window the foreground window (several tries; Wine may need them).
bool BringToFront(HWND window);
