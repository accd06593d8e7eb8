// The console window: its class, the text buffer and painting. Keys, mouse,
// clipboard and the waits for input are in ConsoleInput.cpp.
#include "interp/ConsoleWindow.h"
#include "base/Debug.h"
#include "interp/ConsoleState.h"
#include "interp/Errors.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char kClassName[] = "WIO";
// The next character wraps to a new line. The horizontal scroll range uses the same number.
const int kLineWidth = 127;  // characters a line holds
// The object lives in the second pointer-sized slot of the window.
const int kObjectSlot = static_cast<int>(sizeof(LONG_PTR));

}  // namespace

ConsoleGlobals g_console;

LRESULT CALLBACK WioWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WIO* w = reinterpret_cast<WIO*>(GetWindowLongPtrA(hwnd, kObjectSlot));
  // The first messages arrive while CreateWindowA is still running, before it has returned a
  // handle, so the object is taken from the creating pointer and tied to the window here.
  if (!w && g_console.creating) {
    w = g_console.creating;
    w->hwnd = hwnd;
    SetWindowLongPtrA(hwnd, kObjectSlot, reinterpret_cast<LONG_PTR>(w));
  }
  if (!w) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: return w->OnCreate();
    case WM_PAINT: w->OnPaint(); return 0;
    case WM_SIZE: w->OnSize(LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_COMMAND: w->OnCommand(wParam, lParam); return 0;
    case WM_DESTROY: return w->OnDestroy(message, wParam, lParam);
    case WM_CHAR: w->OnChar(static_cast<unsigned char>(wParam)); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: w->OnKeyDown(message, static_cast<int>(wParam)); return 0;
    case WM_HSCROLL: w->OnHorizontalScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case WM_VSCROLL: w->OnVerticalScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case WM_SETFOCUS: w->OnSetFocus(); return 0;
    case WM_KILLFOCUS: w->OnKillFocus(); return 0;
    case WM_MOUSEMOVE: w->OnMouseMove(wParam, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: w->OnLeftButtonDown(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;
    // The last message a window gets. The default handling runs first and the slot is cleared
    // before ConsoleClosed, which may delete the object.
    case WM_NCDESTROY: {
      LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      SetWindowLongPtrA(hwnd, kObjectSlot, 0);
      ConsoleClosed(w);
      return r;
    }
    default: return w->DefaultProcedure(message, wParam, lParam);
  }
}

namespace {

bool RegisterConsoleClass() {
  WNDCLASSA wc;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // The class is registered once per process; later consoles find it here.
  if (GetClassInfoA(instance, kClassName, &wc)) return true;
  ZeroMemory(&wc, sizeof wc);
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = WioWindowProcedure;
  // Room for two pointers, as the object sits in the second slot.
  wc.cbWndExtra = 2 * sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) != 0;
}

// Cuts the name at its first dot: "C:\tools\run.exe" gives "run.LOG", and so does "run.v2.exe".
std::string ProgramLogName() {
  char path[256] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  const char* base = std::strrchr(path, '\\');
  base = base ? base + 1 : path;
  std::string name = base;
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name + ".LOG";
}

}  // namespace

WIO* WIO::Create(uint32_t size) {
  if (size < 4096) size = 4096;
  if (!RegisterConsoleClass()) {
    DebugPrint("Cannot Init WIO Window Class\n");
    return nullptr;
  }
  WIO* w = new WIO;
  w->bufferSize = size;
  // The extra byte stays zero, so a strlen inside the buffer finds an end.
  w->buffer = new char[size + 1];
  w->logName = ProgramLogName();
  w->Reset();
  // The object must be announced and counted before CreateWindowA, because the window procedure
  // needs it during the call and ConsoleClosed counts it out if the window dies there.
  g_console.creating = w;
  ++g_console.open;
  g_console.all.push_back(w);
  // Busy while the window is made: a creation that fails after the window
  // procedure saw the window ends in its destruction, which must not free
  // the object under this call.
  ++w->busy;
  HWND hwnd = CreateWindowA(kClassName, "WIO", 0x00FF0000, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  g_console.creating = nullptr;
  --w->busy;
  if (!hwnd || w->gone) {
    DebugPrint("Cannot create WIO Window!\n");
    if (!w->gone) {  // not counted out by the window's destruction
      --g_console.open;
      g_console.all.erase(std::remove(g_console.all.begin(), g_console.all.end(), w), g_console.all.end());
    }
    delete w;
    return nullptr;
  }
  // The cell size has to be known before the window is shown and paints for the first time.
  w->MeasureFont();
  w->painting = true;
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  if (!g_console.current) g_console.current = w;
  return w;
}

WIO::~WIO() { delete[] buffer; }

void WIO::MeasureFont() {
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, GetStockObject(fontObject));
  TEXTMETRICA tm;
  if (GetTextMetricsA(dc, &tm)) {
    // A font that reports no usable size leaves the earlier cell size in place, which CharAt
    // divides by.
    charWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : charWidth;
    charHeight = tm.tmHeight > 0 ? tm.tmHeight : charHeight;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  RECT r;
  GetClientRect(hwnd, &r);
  // Rows and columns were last worked out with the old cell size, so they are computed again.
  OnSize(r.right, r.bottom);
}

// Sets up the layout the other methods rely on: a zero at offset 0, then the lines one after
// another, each ended by a zero. After "ab", a line break and "cd" the buffer holds 0 a b 0 c d 0,
// with lineStart 4 and used 7.
void WIO::Reset() {
  std::memset(buffer, 0, bufferSize + 1);
  used = 2;  // the leading zero and the empty current line's zero
  firstVisible = lineStart = writePos = inputStart = 1;
  cursorColumn = 0;
  lineCount = 1;
  firstLine = firstColumn = 0;
  selectionStart = selectionEnd = -1;
}

// The offset of the current line's terminating zero. After a carriage return it lies beyond
// writePos.
uint32_t WIO::LineEnd() const { return static_cast<uint32_t>(lineStart + std::strlen(buffer + lineStart)); }

std::string WIO::Text() const {
  std::string text;
  uint32_t end = LineEnd();
  for (uint32_t i = 1; i < end; ++i) text += buffer[i] ? buffer[i] : '\n';
  return text;
}

// Walks the lines from the front, so the cost grows with the line number. A number past the last
// line gives the current line's start.
uint32_t WIO::LineOffset(int line) const {
  uint32_t at = 1;
  uint32_t end = LineEnd();
  for (int i = 0; i < line && at <= end; ++i) at += static_cast<uint32_t>(std::strlen(buffer + at)) + 1;
  return at <= end ? at : lineStart;
}

// May move the whole text, so offsets a caller took beforehand are stale afterwards; the members
// are adjusted here.
void WIO::MakeRoom(size_t length) {
  if (used + length + 1 < bufferSize) return;
  // Whole lines go from the front until a multiple of an eighth of the
  // buffer is free; the current line stays.
  size_t eighth = bufferSize / 8;
  // Rounded up so that lines are dropped in batches and not at every write: with 8192 bytes an
  // eighth is 1024, so a length of 1 asks for 1024 and a length of 1500 for 2048.
  size_t need = ((length + eighth - 1) / eighth) * eighth;
  if (need < eighth) need = eighth;
  // Starts at 1 because the leading zero stays in place.
  uint32_t drop = 1;
  int droppedLines = 0;
  while (drop < lineStart && bufferSize - used + (drop - 1) < need) {
    drop += static_cast<uint32_t>(std::strlen(buffer + drop)) + 1;
    ++droppedLines;
  }
  uint32_t removed = drop - 1;
  if (!removed) return;
  std::memmove(buffer + 1, buffer + drop, used - drop);
  used -= removed;
  // The bytes behind the text must be zero again, or old text would follow the current line's end.
  std::memset(buffer + used, 0, bufferSize + 1 - used);
  lineStart -= removed;
  writePos -= removed;
  inputStart = inputStart > removed ? inputStart - removed : 1;
  firstVisible = firstVisible > drop ? firstVisible - removed : 1;
  lineCount -= droppedLines;
  // If the top visible line was itself dropped, the rows on screen no longer match. Otherwise
  // firstLine moves along with the text and the same lines stay on the same rows.
  if (firstLine < droppedLines) repaintAll = true;
  firstLine = firstLine > droppedLines ? firstLine - droppedLines : 0;
  auto move = [removed](int64_t& p) {
    if (p < 0) return;
    // An end that lay in the dropped part becomes -1, and losing one end clears the whole
    // selection below.
    p = p > static_cast<int64_t>(removed) ? p - removed : -1;
  };
  move(selectionStart);
  move(selectionEnd);
  if (selectionStart < 0 || selectionEnd < 0) selectionStart = selectionEnd = -1;
}

void WIO::NewLine() {
  MakeRoom(1);
  // The break goes after the whole line, even if writePos stands in the middle of it after a
  // carriage return. It is read after MakeRoom, which may have moved the line.
  uint32_t end = LineEnd();
  lineStart = end + 1;
  buffer[lineStart] = 0;
  writePos = inputStart = lineStart;
  used = lineStart + 1;
  ++lineCount;
  ++linesAdded;
  cursorColumn = 0;
}

void WIO::StoreChar(char c) {
  if (writePos - lineStart >= static_cast<uint32_t>(kLineWidth)) NewLine();
  uint32_t end = LineEnd();
  if (writePos < end) {
    // The rest of the line stays: "abcdef", a carriage return and "XY" leave "XYcdef".
    buffer[writePos++] = c;  // overwriting after a carriage return
  } else {
    MakeRoom(1);
    // Read again because MakeRoom may have moved the line.
    end = LineEnd();
    buffer[end] = c;
    buffer[end + 1] = 0;
    writePos = end + 1;
    used = writePos + 1;
  }
  cursorColumn = static_cast<int>(writePos - lineStart);
}

// Messages are served before this returns, so the window may be closed on the way and the object
// deleted at the end. A caller must not use its pointer afterwards without fetching the console
// again.
void WIO::Write(const char* text, size_t length) {
  if (!text || gone) return;
  ++busy;
  // Lines started by this text; counted back from the end they give the
  // line it starts on, however many lines are dropped to make room.
  linesAdded = 0;
  // Text longer than half the buffer goes in pieces, so that room can be
  // made for each.
  size_t piece = bufferSize / 2;
  for (size_t at = 0; at < length; at += piece) {
    size_t n = std::min(piece, length - at);
    MakeRoom(n);
    for (size_t i = 0; i < n; ++i) {
      char c = text[at + i];
      switch (c) {
        case 7: MessageBeep(0); break;
        case 8: {
          uint32_t end = LineEnd();
          // Removes the line's last character, but nothing in front of inputStart.
          if (end > inputStart) {
            buffer[end - 1] = 0;
            used = end;
            if (writePos > end - 1) writePos = end - 1;
          }
          break;
        }
        case 9: {
          // Fills up to the next multiple of 8: from column 5 that is 3 spaces, from column 8 it
          // is 8.
          int spaces = 8 - static_cast<int>((writePos - lineStart) % 8);
          for (int k = 0; k < spaces; ++k) StoreChar(' ');
          break;
        }
        case 10: NewLine(); break;
        // Goes back to inputStart, which is the line's start unless a line being read has moved it
        // behind a prompt.
        case 13: writePos = inputStart; break;
        case 27:
          std::memset(buffer + inputStart, 0, LineEnd() - inputStart);
          writePos = inputStart;
          used = inputStart + 1;
          break;
        case 0: break;
        default: StoreChar(c); break;
      }
      cursorColumn = static_cast<int>(writePos - lineStart);
    }
  }
  // Ten lines and a text with two line breaks make 12 lines; 12 - 1 - 2 = 9 is the index of the
  // line the text started on.
  KeepCursorVisible(lineCount - 1 - linesAdded);
  UpdateScrollBars(false);
  // Lets the window repaint and react while a script writes without pause.
  PumpMessages();
  --busy;
  if (!busy && gone) delete this;
}

void WIO::KeepCursorVisible(int firstChanged) {
  if (!hwnd) return;
  bool jump = repaintAll;
  repaintAll = false;
  int rows = visibleRows > 0 ? visibleRows : 1;
  if (lineCount - 1 >= firstLine + rows) {
    firstLine = std::max(0, lineCount - (rows + 1) / 2);
    jump = true;
  }
  int columns = visibleColumns > 0 ? visibleColumns : 1;
  if (cursorColumn < firstColumn || cursorColumn >= firstColumn + columns) {
    // The same sideways: with 80 columns and the cursor in column 80, the view starts at column
    // 40.
    firstColumn = std::max(0, cursorColumn - (columns + 1) / 2);
    jump = true;
  }
  firstVisible = LineOffset(firstLine);
  if (jump) {
    InvalidateRect(hwnd, nullptr, TRUE);
  } else {
    // Without a jump only the rows from the first changed line down to the current one are
    // repainted, which keeps streaming text cheap.
    int top = std::max(firstChanged, firstLine) - firstLine;
    RECT r = {0, top * charHeight, clientWidth, (lineCount - firstLine) * charHeight};
    InvalidateRect(hwnd, &r, TRUE);
  }
  PlaceCaret();
}

void WIO::UpdateScrollBars(bool force) {
  if (!hwnd) return;
  // Redrawing the bars after every write would cost more than the text
  // itself: while text streams in they follow at most every 50 ms (and
  // whenever the console waits for input or the run ends).
  DWORD tick = GetTickCount();
  // The unsigned difference stays right when the tick count wraps to 0. A skipped update is marked
  // stale, for the input waits and the end of the run to catch up on.
  if (!force && tick - scrollTick < 50) {
    scrollStale = true;
    return;
  }
  scrollTick = tick;
  scrollStale = false;
  // Scroll positions count from 1, hence the + 1 here and the - 1 in the thumb cases of the scroll
  // handlers.
  int now[4] = {kLineWidth, firstColumn + 1, lineCount + 1, firstLine + 1};
  if (std::equal(now, now + 4, scrollShown)) return;
  std::copy(now, now + 4, scrollShown);
  SetScrollRange(hwnd, SB_HORZ, 1, now[0], FALSE);
  SetScrollPos(hwnd, SB_HORZ, now[1], TRUE);
  SetScrollRange(hwnd, SB_VERT, 1, now[2], FALSE);
  SetScrollPos(hwnd, SB_VERT, now[3], TRUE);
}

// A caret outside the view is parked beyond the window's top left corner, so the show and hide
// calls on focus changes stay paired.
void WIO::PlaceCaret() {
  if (!caretShown) return;
  int row = lineCount - 1 - firstLine, column = cursorColumn - firstColumn;
  if (row >= 0 && row < visibleRows + 1 && column >= 0 && column <= visibleColumns)
    SetCaretPos(column * charWidth, row * charHeight);
  else
    SetCaretPos(-charWidth * 4, -charHeight * 4);
}

LRESULT WIO::OnCreate() { return 0; }

void WIO::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, GetStockObject(fontObject));
  SetBkMode(dc, OPAQUE);
  uint32_t end = LineEnd();
  uint32_t at = LineOffset(firstLine);
  // Runs to visibleRows inclusive, so that a partly visible bottom row is drawn too.
  for (int row = 0; row <= visibleRows && at <= end; ++row) {
    size_t length = std::strlen(buffer + at);
    // Runs of selected or unselected characters, each cell one character
    // wide in the fixed-width font.
    int column = 0;
    while (column <= visibleColumns) {
      size_t index = static_cast<size_t>(firstColumn + column);
      if (index >= length) break;
      bool selected = IsSelected(at + index);
      int run = 1;
      while (column + run <= visibleColumns && index + run < length && IsSelected(at + index + run) == selected) ++run;
      SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
      SetBkColor(dc, selected ? RGB(0, 0, 0) : RGB(255, 255, 255));
      // Each character in its own cell, whatever the font's advances.
      std::vector<INT> cells(static_cast<size_t>(run), charWidth);
      ExtTextOutA(dc, column * charWidth, row * charHeight, 0, nullptr, buffer + at + index, static_cast<UINT>(run),
                  cells.data());
      column += run;
    }
    at += static_cast<uint32_t>(length) + 1;
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// The ends may be in either order and both belong to the selection; -1 means there is none.
bool WIO::IsSelected(uint32_t offset) const {
  int64_t at = static_cast<int64_t>(offset);
  return selectionStart >= 0 && at >= std::min(selectionStart, selectionEnd) &&
         at <= std::max(selectionStart, selectionEnd);
}

void WIO::OnSize(int width, int height) {
  clientWidth = width;
  clientHeight = height;
  visibleColumns = charWidth > 0 ? width / charWidth : 0;
  visibleRows = charHeight > 0 ? height / charHeight : 0;
}

LRESULT WIO::OnDestroy(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void WIO::OnHorizontalScroll(int code, int position) {
  switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT: --firstColumn; break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT: ++firstColumn; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: firstColumn = position - 1; break;
    // Goes a full line width to the left, and the clamp below stops it at column 0.
    case SB_TOP: firstColumn -= kLineWidth; break;
    case SB_BOTTOM: firstColumn += kLineWidth; break;
    default: return;
  }
  firstColumn = std::max(0, std::min(firstColumn, kLineWidth - 1));
  UpdateScrollBars();
  InvalidateRect(hwnd, nullptr, TRUE);
  PlaceCaret();
}

void WIO::OnVerticalScroll(int code, int position) {
  switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
    case SB_TOP: --firstLine; break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
    case SB_BOTTOM: ++firstLine; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: firstLine = position - 1; break;
    default: return;
  }
  firstLine = std::max(0, std::min(firstLine, lineCount));
  firstVisible = LineOffset(firstLine);
  UpdateScrollBars();
  InvalidateRect(hwnd, nullptr, TRUE);
  PlaceCaret();
}

// The system has one caret for a thread's windows, so it is created on gaining the focus and
// destroyed on losing it. The focus also decides which console script output goes to.
void WIO::OnSetFocus() {
  g_console.current = this;
  CreateCaret(hwnd, nullptr, 2, charHeight);
  caretShown = true;
  PlaceCaret();
  ShowCaret(hwnd);
}

void WIO::OnKillFocus() {
  if (caretShown) {
    HideCaret(hwnd);
    DestroyCaret();
    caretShown = false;
  }
}

LRESULT WIO::OnLeftButtonUp(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT WIO::DefaultProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

int64_t WIO::CharAt(int x, int y) const {
  int line = firstLine + (y < 0 ? 0 : y / charHeight);
  if (line >= lineCount) line = lineCount - 1;
  uint32_t at = LineOffset(line);
  int column = firstColumn + (x < 0 ? 0 : x / charWidth);
  size_t length = std::strlen(buffer + at);
  if (static_cast<size_t>(column) > length) column = static_cast<int>(length);
  return static_cast<int64_t>(at) + column;
}

// --- the process's consoles -------------------------------------------------

void ConsoleClosed(WIO* w) {
  w->hwnd = nullptr;
  // Taken out of both places before the object can be deleted, so CurrentConsole cannot return it
  // any more.
  if (g_console.current == w) g_console.current = nullptr;
  g_console.all.erase(std::remove(g_console.all.begin(), g_console.all.end(), w), g_console.all.end());
  --g_console.open;
  if (g_console.open <= 0) {
    g_console.open = 0;
    g_console.closed = true;
    PostQuitMessage(0);
  }
  if (w->busy)
    w->gone = true;
  else
    delete w;
}

// Makes a console on first use. Once the last one has been closed it gives null instead of opening
// another, until ResetConsoleState clears the flag.
WIO* CurrentConsole() {
  if (g_console.current) return g_console.current;
  // None had the focus yet: the first one made.
  if (!g_console.all.empty()) return g_console.all.front();
  if (g_console.closed) return nullptr;
  g_console.current = WIO::Create(8192);
  return g_console.current;
}

WIO* CreateConsoleWindow(uint32_t bufferSize) { return WIO::Create(bufferSize); }

void ConsoleWrite(WIO* console, const char* text, size_t length) {
  if (console) console->Write(text, length);
}

void ConsoleReset(WIO* console) {
  if (!console) return;
  console->Reset();
  console->UpdateScrollBars();
  if (console->hwnd) InvalidateRect(console->hwnd, nullptr, TRUE);
}

int OpenConsoleCount() { return g_console.open; }
bool RunFinished() { return g_console.finished; }

void ResetConsoleState() {
  g_console.closed = false;
  g_console.finished = false;
}

// DestroyWindow runs the window procedure before it returns, and ConsoleClosed takes the object
// off the list there, which lets the loop end. The final pump also discards the quit message
// posted for the last window.
void CloseAllConsoles() {
  while (!g_console.all.empty()) {
    WIO* w = g_console.all.back();
    if (w->hwnd)
      DestroyWindow(w->hwnd);
    else
      g_console.all.pop_back();
  }
  PumpMessages();
}

void FinishRunAndWait() {
  // From here on Escape closes a console window, and the loop below runs until none is open.
  g_console.finished = true;
  for (WIO* w : g_console.all)
    if (w->scrollStale) w->UpdateScrollBars();
  if (WIO* w = g_console.current ? g_console.current : (g_console.all.empty() ? nullptr : g_console.all.front())) {
    if (w->hwnd) {
      char title[1024] = "";
      GetWindowTextA(w->hwnd, title, sizeof title);
      std::string inactive = "Inactive: ";
      inactive += title;
      SetWindowTextA(w->hwnd, inactive.c_str());
    }
  }
  MSG msg;
  while (g_console.open > 0 && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Dropped, as this pump only empties the queue; callers learn of a closed console from its
    // gone mark or from CurrentConsole giving null.
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

namespace {

class WindowSink : public ConsoleSink {
public:
  void Write(const char* text, size_t length) override {
    WIO* w = CurrentConsole();
    // Relies on EndProgram not returning, since w is used right after it.
    if (!w) EndProgram(-1);  // the last console was closed
    w->Write(text, length);
  }
};

}  // namespace

ConsoleSink& WindowConsoleSink() {
  static WindowSink sink;
  return sink;
}
