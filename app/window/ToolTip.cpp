// The tooltip component: records, the subclass of the tool windows, the
// tooltip window with its delay timer, layout and painting.
#include "app/window/ToolTip.h"
#include <cstdlib>
#include <cstring>
#include <new>
#include "app/Application.h"
#include "base/Messages.h"
#include "hooklib/qlhc32.h"
#include "menuview/PopupMenu.h"

namespace {

// This state is shared by the whole component. g_records owns the records; g_current only borrows
// one of them, either the tip on show or the one under the cursor whose delay may be running.
// DeleteRecord clears it, so it doesn't outlive its record. g_suppress set to 1 makes the next
// handled delay tick show nothing.
HWND g_tipWindow = nullptr;
HFONT g_tipFont = nullptr;
ToolTipRecord* g_records = nullptr;
ToolTipRecord* g_current = nullptr;
int g_suppress = 0;

constexpr UINT_PTR kDelayTimer = 1;
constexpr UINT kDelayMs = 1000;
// A COLORREF is 0x00BBGGRR, so this is red FF, green FF, blue 70: a light yellow.
constexpr COLORREF kTipColour = 0x0070FFFF;
const char kTipClass[] = "ZToolTip";

LRESULT CALLBACK ToolTipWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ToolSubclassProc(HWND, UINT, WPARAM, LPARAM);

// While a tip shows, the hook library watches the cursor in every process.
void StartTipHook(HWND tip, const RECT* anchor) { _START_TOOLTIPHOOK(tip, anchor); }
void StopTipHook() { _STOP_TOOLTIPHOOK(); }

// Creates the window on first use, and again if it has been destroyed since. The class is looked
// up first so that it and its background brush are made only once, and the font is kept when the
// window is made anew.
bool EnsureTipWindow() {
  if (g_tipWindow && IsWindow(g_tipWindow)) return true;
  HINSTANCE inst = App.hInstance ? App.hInstance : GetModuleHandleA(nullptr);
  WNDCLASSA known;
  if (!GetClassInfoA(inst, kTipClass, &known)) {
    WNDCLASSA wc = {};
    wc.style = CS_BYTEALIGNCLIENT | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ToolTipWindowProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = CreateSolidBrush(kTipColour);
    wc.lpszClassName = kTipClass;
    RegisterClassA(&wc);
  }
  g_tipWindow = CreateWindowExA(0, kTipClass, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr, inst, nullptr);
  if (!g_tipFont) {
    LOGFONTA lf = {};
    HDC screen = GetDC(nullptr);
    // Ten points in pixels: at 96 dots per inch, 10 * 96 / 72 = 13 after integer division.
    lf.lfHeight = 10 * GetDeviceCaps(screen, LOGPIXELSY) / 72;
    ReleaseDC(nullptr, screen);
    lf.lfPitchAndFamily = FF_SWISS;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfClipPrecision = 0x12;
    g_tipFont = CreateFontIndirectA(&lf);
  }
  return g_tipWindow != nullptr;
}

bool TipVisible() { return g_tipWindow && IsWindowVisible(g_tipWindow); }

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Null, an empty text and a failed allocation all give null, which ShowToolTip takes as no tip.
// The copy comes from malloc, so it must be released with free.
char* CopyText(const char* text) {
  if (!text || !*text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

// Frees the record but doesn't take it out of g_records. The caller must unlink it first, or the
// list keeps a dangling pointer.
void DeleteRecord(ToolTipRecord* r) {
  if (g_current == r) {
    // The tip on show goes with its record, and so does the cursor watch.
    if (TipVisible()) {
      StopTipHook();
      ShowWindow(g_tipWindow, SW_HIDE);
    }
    g_current = nullptr;
  }
  std::free(r->text);
  delete r;
}

void Unlink(ToolTipRecord* r) {
  for (ToolTipRecord** p = &g_records; *p; p = &(*p)->next) {
    if (*p == r) {
      *p = r->next;
      return;
    }
  }
}

bool HasRecordOf(HWND tool) {
  for (ToolTipRecord* r = g_records; r; r = r->next)
    if (r->tool == tool) return true;
  return false;
}

// Puts the old procedure back only while ToolSubclassProc is still the window's current one. If
// another subclass was installed on top since, writing here would cut that one off.
void RestoreProcedure(HWND tool, WNDPROC proc) {
  if (proc && IsWindow(tool) &&
      reinterpret_cast<WNDPROC>(GetWindowLongPtrA(tool, GWLP_WNDPROC)) == ToolSubclassProc)
    SetWindowLongPtrA(tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
}

// The first record of the window whose hot rectangle is empty or holds the
// point; records of windows that no longer exist are dropped on the way.
ToolTipRecord* FindToolTipRecord(HWND tool, const POINT* point) {
  // p points at the link that leads to the record, so dropping one needs no separate predecessor;
  // after a drop the same link already leads to the next record. New records go in at the head, so
  // where hot rectangles overlap the newest wins.
  for (ToolTipRecord** p = &g_records; *p;) {
    ToolTipRecord* r = *p;
    if (!IsWindow(r->tool)) {
      *p = r->next;
      DeleteRecord(r);
      continue;
    }
    if (r->tool == tool && (IsEmpty(r->hot) || !point || PtInRect(&r->hot, *point))) return r;
    p = &r->next;
  }
  return nullptr;
}

// Removes each match, including records with an empty hot rectangle, which match any point. The
// previous procedure is saved before its record is freed, and is put back only when the window has
// no record left, since the remaining ones still need the subclass.
void RemoveToolTipRecords(HWND tool, const POINT* point) {
  WNDPROC kept = nullptr;
  while (ToolTipRecord* r = FindToolTipRecord(tool, point)) {
    if (r->previousProc) kept = r->previousProc;
    Unlink(r);
    DeleteRecord(r);
  }
  if (!HasRecordOf(tool)) RestoreProcedure(tool, kept);
}

void AttachRecord(ToolTipRecord* record) {
  EnsureTipWindow();
  ToolTipRecord* sibling = nullptr;
  for (ToolTipRecord* r = g_records; r; r = r->next)
    if (r->tool == record->tool && IsWindow(r->tool)) {
      sibling = r;
      break;
    }
  // A window is subclassed once, and its further records copy the saved procedure. Subclassing
  // again would save ToolSubclassProc as its own predecessor, and CallWindowProcA would then
  // recurse without end.
  if (sibling) {
    record->previousProc = sibling->previousProc;
  } else if (IsWindow(record->tool)) {
    record->previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(record->tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ToolSubclassProc)));
  }
  record->next = g_records;
  g_records = record;
}

ToolTipRecord* NewRecord(HWND tool, const char* text, uint32_t flags) {
  auto* r = new (std::nothrow) ToolTipRecord();
  if (!r) return nullptr;
  std::memset(r, 0, sizeof *r);
  r->tool = tool;
  r->text = CopyText(text);
  // Both at -1 means that no position was given; LayoutToolTip then uses the tool window's
  // bottom-left corner.
  r->x = r->y = -1;
  r->flags = flags;
  return r;
}

// 0 when the hiding removed the record (a popup tip), else 1.
int HideToolTip(ToolTipRecord* record) {
  StopTipHook();
  if (TipVisible()) {
    ShowWindow(g_tipWindow, SW_HIDE);
    if (record && (record->flags & TipPopup)) {
      // The window and its procedure are copied out first because DeleteRecord frees the record.
      // After an answer of 0 the caller must not touch the record again.
      HWND tool = record->tool;
      WNDPROC kept = record->previousProc;
      Unlink(record);
      DeleteRecord(record);
      // Other tips of the window keep the subclass they rely on.
      if (!HasRecordOf(tool)) RestoreProcedure(tool, kept);
      return 0;
    }
  }
  return 1;
}

// A tip that isn't a popup stays in g_current after hiding, so the next mouse move over it goes
// through the distance test in ToolSubclassProc.
void HideCurrent() {
  if (g_current) HideToolTip(g_current);
}

void LayoutToolTip(ToolTipRecord* record) {
  WrapToolTipText(record->text);
  HDC dc = GetDC(g_tipWindow);
  HGDIOBJ oldFont = SelectObject(dc, g_tipFont);
  RECT measure = {0, 0, 200, 10};
  DrawTextA(dc, record->text, -1, &measure, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  ReleaseDC(g_tipWindow, dc);
  // The extra space leaves room for the window border and for the insets of PaintTip; change both
  // together. With one-pixel borders, a text of 100 by 26 gives a window of 112 by 32.
  const int width = (measure.right - measure.left) + 4 * GetSystemMetrics(SM_CXBORDER) + 8;
  const int height = (measure.bottom - measure.top) + 2 * GetSystemMetrics(SM_CYBORDER) + 4;
  int x = record->x, y = record->y;
  if (x == -1 && y == -1) {
    RECT tool;
    GetWindowRect(record->tool, &tool);
    x = tool.left;
    y = tool.bottom;
  }
  // Here y is the bottom edge, so the height has to be known first, and the screen limits below
  // must see the corrected value.
  if (record->above) y -= height;
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  // Pushes the tip back inside the right edge: at x 1850 and width 112 on a 1920 screen it is 42
  // over and moves to 1808. The test against 0 comes last, so a tip wider than the screen keeps
  // its left edge visible.
  if (x + width > screenW) x -= x + width - screenW;
  if (x < 0) x = 0;
  if (y + height > screenH) y -= y + height - screenH;
  if (y < 0) y = 0;
  MoveWindow(g_tipWindow, x, y, width, height, TRUE);
}

// 1 when the tip is shown.
int ShowToolTip(ToolTipRecord* record) {
  if (!record || !EnsureTipWindow()) return 0;
  if (TipVisible() && !HideToolTip(record)) return 0;
  // #32768 is the window class of system menus. While one is open no tip appears, unless
  // CurrentPopup is set.
  HWND menu = FindWindowA("#32768", nullptr);
  if (menu && IsWindowVisible(menu) && !CurrentPopup) return 0;
  POINT cursor;
  GetCursorPos(&cursor);
  // The cursor may have gone to another window during the delay, or something may cover the tool;
  // then nothing is shown.
  if (WindowFromPoint(cursor) != record->tool) return 0;
  // With an owner, text, position and anchor are fetched anew at each show and replace those in
  // the record. An answer of zero leaves the record as it was and shows nothing.
  if (record->owner) {
    ToolTipInfo info;
    std::memset(&info, 0, sizeof info);
    info.cursor = cursor;
    info.x = record->x;
    info.y = record->y;
    if (!SendMessageA(record->owner, WM_GETTOOLTIPINFO, reinterpret_cast<WPARAM>(record->tool),
                      reinterpret_cast<LPARAM>(&info)))
      return 0;
    // Ends the text even if the owner filled the whole buffer, since CopyText relies on strlen.
    info.text[sizeof info.text - 1] = 0;
    record->x = info.x;
    record->y = info.y;
    record->anchor = info.anchor;
    record->above = info.above;
    std::free(record->text);
    record->text = CopyText(info.text);
  } else if (!(record->flags & TipPopup)) {
    GetWindowRect(record->tool, &record->anchor);
  }
  if (!record->text) return 0;
  LayoutToolTip(record);
  SetWindowPos(g_tipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Set before the repaint is requested, because PaintTip draws the text of g_current.
  g_current = record;
  InvalidateRect(g_tipWindow, nullptr, TRUE);
  StartTipHook(g_tipWindow, &record->anchor);
  return 1;
}

void StartToolTipDelay(ToolTipRecord* record) {
  if (TipVisible()) return;
  g_suppress = 0;
  g_current = record;
  // Setting a timer with the same id restarts it, so repeated calls push the tip back until a full
  // second passes without one.
  SetTimer(g_tipWindow, kDelayTimer, kDelayMs, nullptr);
}

void PaintTip(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (g_current && g_current->text) {
    RECT r;
    GetClientRect(hwnd, &r);
    // These insets lie within the space LayoutToolTip added. Font and DT_NOPREFIX must match the
    // measuring there, or the text may not fit.
    r.left += 2 * GetSystemMetrics(SM_CXBORDER) + 2;
    r.right -= 2 * GetSystemMetrics(SM_CXBORDER);
    r.top += GetSystemMetrics(SM_CYBORDER);
    r.bottom -= GetSystemMetrics(SM_CYBORDER);
    HGDIOBJ oldFont = SelectObject(dc, g_tipFont);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, g_current->text, -1, &r, DT_NOPREFIX);
    SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ToolTipWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Without a current record no case below runs, so they can use g_current directly.
  if (!g_current) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: PaintTip(hwnd); return 1;
    // _CancelShowingToolTip sends this. The tip goes only if the cursor has left the anchor
    // rectangle.
    case WM_CANCELMODE: {
      POINT p;
      GetCursorPos(&p);
      if (!PtInRect(&g_current->anchor, p)) HideToolTip(g_current);
      return 0;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
      if (TipVisible()) HideToolTip(g_current);
      break;
    case WM_TIMER:
      if (wParam == kDelayTimer) {
        // Windows timers repeat, so it is stopped at the first tick to act once per delay.
        KillTimer(hwnd, kDelayTimer);
        if ((GetKeyState(VK_LBUTTON) | GetKeyState(VK_MBUTTON) | GetKeyState(VK_RBUTTON)) & 0x8000) g_suppress = 1;
        // When the tip can't be shown g_current is cleared, so the next mouse move over the tool
        // counts as a new entry and starts the delay again.
        if (!g_suppress && g_current && !ShowToolTip(g_current)) g_current = nullptr;
        g_suppress = 0;
      }
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

POINT ScreenPointOf(HWND tool, UINT msg, LPARAM lParam) {
  // The casts keep the sign, as co-ordinates can be negative with several monitors: 0xFFF6 becomes
  // -10, not 65526. WM_MOUSEMOVE carries client co-ordinates, WM_NCMOUSEMOVE screen ones already.
  POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  if (msg == WM_MOUSEMOVE) ClientToScreen(tool, &p);
  return p;
}

LRESULT CALLBACK ToolSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ToolTipRecord* first = FindToolTipRecord(hwnd, nullptr);
  // Read before the switch because cases such as WM_DESTROY free records; the message must still
  // reach the previous procedure afterwards.
  WNDPROC next = first ? first->previousProc : nullptr;
  if (!next) next = DefWindowProcA;
  switch (msg) {
    case WM_DESTROY: {
      const int popupRemoved = g_current ? !HideToolTip(g_current) : 0;
      if (!popupRemoved) RemoveToolTipRecords(hwnd, nullptr);
      break;
    }
    case WM_ACTIVATE:
    case WM_SHOWWINDOW:
    case WM_ACTIVATEAPP:
    case WM_CANCELMODE:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
      HideCurrent();
      break;
    case WM_SETCURSOR:
      if (TipVisible()) return 0;
      break;
    case WM_RBUTTONDOWN:
      if (TipVisible()) {
        HideCurrent();
        g_current = nullptr;
      }
      // Only the window's newest record is asked. Its tip is tried without a delay, and the click
      // is not passed on.
      if (first && (first->flags & TipRightClick)) {
        ShowToolTip(first);
        return 1;
      }
      HideCurrent();
      break;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
      POINT p = ScreenPointOf(hwnd, msg, lParam);
      // While a tip shows, mouse moves are used only to see whether the cursor left the anchor,
      // and the tool's own procedure doesn't get them.
      if (TipVisible()) {
        if (g_current && !PtInRect(&g_current->anchor, p)) HideToolTip(g_current);
        return 1;
      }
      ToolTipRecord* under = FindToolTipRecord(hwnd, &p);
      if (!under) {
        // Keeps a timer that is still running from showing the next record entered, unless
        // StartToolTipDelay begins a new delay for it.
        if (g_current) g_suppress = 1;
        g_current = nullptr;
      } else if (under != g_current) {
        g_current = under;
        if (under->flags & TipDelayed) StartToolTipDelay(under);
      } else if (under->flags & TipDelayed) {
        // Measured from the record's tip position. While that is still (-1, -1), a cursor at (300,
        // 200) is 301 and 201 away, so each such move restarts the delay.
        if (!(std::abs(p.x - under->x) <= 5 && std::abs(p.y - under->y) <= 5)) StartToolTipDelay(under);
      }
      break;
    }
  }
  return CallWindowProcA(next, hwnd, msg, wParam, lParam);
}

}  // namespace

// Only turns blanks into newlines, so the text keeps its length and needs no new buffer.
// LayoutToolTip calls it at each show; existing newlines restart the count, so a second pass
// changes nothing.
void WrapToolTipText(char* text) {
  if (!text) return;
  int lineStart = 0;
  int lastBlank = -1;
  for (int i = 0; text[i]; ++i) {
    if (text[i] == '\n') {
      lineStart = i + 1;
      lastBlank = -1;
      continue;
    }
    if (text[i] != ' ') continue;
    if (i - lineStart <= 40) {
      lastBlank = i;
    } else if (lastBlank >= 0) {
      // Break at the blank that ended the previous word; this blank is then
      // measured from the new line's start.
      text[lastBlank] = '\n';
      lineStart = lastBlank + 1;
      lastBlank = -1;
      // Examines the same blank again. With blanks at 38 and 45, the one at 45 breaks the line at
      // 38; measured from 39 it is then at 6 and becomes the new lastBlank.
      --i;
    } else {
      // A single word longer than a line: go on after it without a break.
      lineStart = i + 1;
    }
  }
}

HWND ToolTipWindow() { return g_tipWindow; }
ToolTipRecord* CurrentToolTip() { return g_current; }
ToolTipRecord* ToolTipList() { return g_records; }
int IsToolTipVisible() { return TipVisible() ? 1 : 0; }

// Adds to the tips the window already has, so one window can carry several with different hot
// rectangles. Rectangle and text are copied.
extern "C" int _RegisterToolTip(HWND tool, const RECT* hot, const char* text, HWND owner) {
  ToolTipRecord* r = NewRecord(tool, text, TipDelayed);
  if (!r) return 0;
  if (hot) r->hot = *hot;
  r->owner = owner;
  AttachRecord(r);
  return 1;
}

extern "C" int _RegisterControlToolTip(HWND tool, const char* text, int flags) {
  // Replaces all earlier tips of the window. They go before the new record is allocated, so an
  // answer of 0 leaves the window with none.
  RemoveToolTipRecords(tool, nullptr);
  ToolTipRecord* r = NewRecord(tool, text, static_cast<uint32_t>(flags));
  if (!r) return 0;
  AttachRecord(r);
  return 1;
}

extern "C" int _PopupToolTip(HWND tool, const POINT* position, const RECT* anchor, const char* text) {
  ToolTipRecord* r = NewRecord(tool, text, TipPopup);
  if (!r) return 0;
  if (anchor) r->hot = r->anchor = *anchor;
  if (position) {
    r->x = position->x;
    r->y = position->y;
  }
  AttachRecord(r);
  return ShowToolTip(r);
}

extern "C" void _UnRegisterToolTip(HWND tool, const RECT* rect) {
  if (!rect) {
    RemoveToolTipRecords(tool, nullptr);
    return;
  }
  // Records are matched by the centre of the rectangle: left 100, top 20, right 140, bottom 40
  // gives (120, 30). A corner would not do, as PtInRect leaves out the right and bottom edges.
  POINT centre = {rect->left + (rect->right - rect->left) / 2, rect->top + (rect->bottom - rect->top) / 2};
  RemoveToolTipRecords(tool, &centre);
}

extern "C" void _UnRegisterControlToolTip(HWND tool) { RemoveToolTipRecords(tool, nullptr); }

extern "C" void _CancelShowingToolTip() {
  if (g_current && TipVisible()) SendMessageA(g_tipWindow, WM_CANCELMODE, 0, 0);
}
