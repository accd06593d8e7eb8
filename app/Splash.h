// The splash window shown while the program starts: the program's picture
// and version from the language library, closed 1500 ms after it is told to.
#pragma once
#include <windows.h>
#include "app/window/Window.h"

class SplashWindow : public ZWindow {
public:
  SplashWindow();
  ~SplashWindow() override;
  LRESULT OnClose(HWND hwnd) override;
  LRESULT OnPaint(HWND hwnd) override;
  LRESULT OnTimer(HWND hwnd, UINT_PTR id) override;

  HMODULE module = nullptr;     // its own handle of the language library
  DWORD closeDelay = 1500;      // milliseconds; 0 = close now
};

// The one splash window, or null.
extern SplashWindow* TheSplash;

// Creates the splash window unless one exists.
void ShowSplash();
// 1 while the splash window object exists.
int IsSplashShown();
// Asks the splash window to close (it stays for its close delay).
void CloseSplash();
// "v2.09 r32", a line break and the build date, into buffer.
char* FormatVersionText(char* buffer, size_t size);
