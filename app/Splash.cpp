// The splash window.
#include "app/Splash.h"
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/WinUtil.h"
#include "draw/DrawRoutines.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

// Set by ShowSplash and cleared by the destructor, so a new splash can be created after the old
// object is gone.
SplashWindow* TheSplash = nullptr;

namespace {
constexpr UINT_PTR kCloseTimer = 0;
constexpr int kWidth = 250, kHeight = 150;

// Draws a one-pixel frame in two strokes: up the left side and along the top in the first colour,
// then down the right side and back along the bottom in the second. The rectangle is passed by
// value, so each inset counts from the caller's edges: 250 x 150 at inset 1 runs from (1,1) to
// (248,148).
void EdgePair(HDC dc, RECT r, int inset, COLORREF topLeft, COLORREF bottomRight) {
  InflateRect(&r, -inset, -inset);
  HPEN first = CreatePen(PS_SOLID, 1, topLeft);
  HPEN second = CreatePen(PS_SOLID, 1, bottomRight);
  HGDIOBJ old = SelectObject(dc, first);
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, second);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left, r.bottom - 1);
  // A pen still selected into the device context must not be deleted, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(first);
  DeleteObject(second);
}
}  // namespace

char* FormatVersionText(char* buffer, size_t size) {
  std::snprintf(buffer, size, "v%s r%s\r\n%s", "2.09", "32", "Jan 28 1997");
  return buffer;
}

SplashWindow::SplashWindow()
    : ZWindow(App.hInstance ? App.hInstance : GetModuleHandleA(nullptr), "PWZPopClass", nullptr, 0, nullptr, 0x20B) {
  char stem[16];
  LoadProgramText(IDS_SPLASH_QLRC, stem, sizeof stem);
  if (!stem[0]) lstrcpynA(stem, "QLRC", sizeof stem);
  module = LoadLibraryA(ResourceLibraryName(stem));
  SetBackgroundBrush(nullptr);
  WindowCreationBlock.windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  WindowCreationBlock.style = WS_POPUP;
  WindowCreationBlock.width = kWidth;
  WindowCreationBlock.height = kHeight;
  closeDelay = 1500;
  if (Create()) {
    CenterInWorkArea(hwnd, FALSE);
    ShowWindow(hwnd, SW_SHOW);
    BringWindowToFront(hwnd);
    // Paints now, without waiting for a message loop that may not run during startup.
    UpdateWindow(hwnd);
  } else if (module) {
    FreeLibrary(module);
    module = nullptr;
  }
}

SplashWindow::~SplashWindow() {
  if (module) FreeLibrary(module);
  module = nullptr;
  if (TheSplash == this) TheSplash = nullptr;
}

// With a delay set, a close request only starts the timer; a further request restarts it, since
// the timer id is the same. The close goes through to the base class once OnTimer has zeroed the
// delay.
LRESULT SplashWindow::OnClose(HWND h) {
  if (closeDelay) {
    SetTimer(h, kCloseTimer, closeDelay, nullptr);
    return 0;
  }
  return ZWindow::OnClose(h);
}

LRESULT SplashWindow::OnTimer(HWND h, UINT_PTR id) {
  if (id != kCloseTimer) return ZWindow::OnTimer(h, id);
  KillTimer(h, kCloseTimer);
  // Must be zero before WM_CLOSE is sent, or OnClose would start the timer again.
  closeDelay = 0;
  SendMessageA(h, WM_CLOSE, 0, 0);
  return 0;
}

LRESULT SplashWindow::OnPaint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  HBRUSH grey = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  FillRect(dc, &r, grey);
  if (module) {
    HBITMAP picture = LoadBitmapA(module, MAKEINTRESOURCEA(IDB_SPLASH));
    HBITMAP mask = LoadBitmapA(module, MAKEINTRESOURCEA(IDB_SPLASH_MASK));
    BITMAP bm = {};
    if (picture && GetObjectA(picture, sizeof bm, &bm)) {
      RECT area = {0, 0, bm.bmWidth, bm.bmHeight};
      DrawTransparentBitmap(dc, 5, 5, picture, mask, grey, &area);
    }
    if (picture) DeleteObject(picture);
    if (mask) DeleteObject(mask);
  }
  char version[64];
  FormatVersionText(version, sizeof version);
  // Keeps the first line only, "v2.09 r32"; the date after the line break is not drawn.
  if (char* lineEnd = std::strchr(version, '\r')) *lineEnd = 0;
  RECT text = r;
  text.top += 110;
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, version, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  // White above and black below looks raised, the reverse sunken. Insets 3 and 6 are skipped and
  // stay grey between the frames.
  for (int inset : {0, 1, 2}) EdgePair(dc, r, inset, white, black);
  for (int inset : {4, 5}) EdgePair(dc, r, inset, black, white);
  EdgePair(dc, r, 7, white, black);
  EndPaint(h, &ps);
  return 0;
}

void ShowSplash() {
  if (TheSplash) return;
  TheSplash = new SplashWindow;
  // The constructor cannot return a failure, so a null window handle stands for one.
  if (TheSplash && !TheSplash->hwnd) {
    delete TheSplash;
    TheSplash = nullptr;
  }
}

int IsSplashShown() { return TheSplash ? 1 : 0; }

void CloseSplash() {
  if (TheSplash && TheSplash->hwnd) SendMessageA(TheSplash->hwnd, WM_CLOSE, 0, 0);
}
