// Shared helpers of the window library tests: the application set-up the
// library needs, a message pump with a deadline, message-box answers.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "base/MsgBox.h"

namespace wintest {

// The program instance, the language library and a stand-in for the
// message window (it records WM_QUITAPP).
void EnsureApp();
HWND MessageWindowStandIn();
int QuitRequests();
void ResetQuitRequests();

// Handles this thread's messages for ms milliseconds, through the main
// loop's filter (so modeless dialogs get their keyboard).
void Pump(DWORD ms);
// Pumps until cond() holds or ms passed; whether it held.
template <class Cond>
bool PumpUntil(Cond cond, DWORD ms) {
  DWORD start = GetTickCount();
  while (!cond()) {
    if (GetTickCount() - start > ms) return false;
    Pump(10);
  }
  return true;
}

// Message boxes: each is recorded and answered with the next answer (the
// last one repeats; IDNO when none is given).
struct BoxRecord {
  std::string text, title;
  UINT flags;
};
void AnswerBoxes(std::vector<int> answers);
const std::vector<BoxRecord>& Boxes();
void StopAnsweringBoxes();

// A top-level test window of a plain class.
HWND MakePlainWindow(const char* title, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, int x = 100, int y = 100,
                     int w = 300, int h = 200);

// Holds the keys in the thread's keyboard state (GetKeyState sees them).
class HeldKeys {
public:
  explicit HeldKeys(std::vector<int> keys);
  ~HeldKeys();

private:
  BYTE saved_[256];
};

}  // namespace wintest
