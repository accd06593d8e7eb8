// The console window's input: characters into the key ring, keys that
// scroll, copy and paste, the mouse selection, and the waits for a key or
// an edited line.
#include "interp/ConsoleState.h"
#include "interp/ConsoleWindow.h"
#include "interp/Errors.h"
#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

// One place stays free, since equal read and write positions mean an empty ring: it holds 255
// characters.
const int kKeyRingSize = 256;

}  // namespace

void WIO::OnChar(int c) {
  // A wait for a key takes the character directly, control codes included, and it never enters the
  // ring.
  if (waitingForKey) {
    receivedKey = c;
    waitingForKey = false;
    return;
  }
  if (c <= 3 || c == 22) return;  // Ctrl+V arrives as a key
  int next = (keyWrite + 1) % kKeyRingSize;
  if (next == keyRead) {
    MessageBeep(0);  // the ring is full
    return;
  }
  keys[keyWrite] = static_cast<char>(c);
  keyWrite = next;
}

void WIO::OnKeyDown(UINT message, int key) {
  if (message != WM_KEYDOWN) return;
  // Once the run has ended nothing reads keys any more, so Escape closes the window.
  if (g_console.finished && (key == VK_ESCAPE || key == VK_CANCEL)) {
    DestroyWindow(hwnd);
    return;
  }
  // Tested before the scroll and clipboard keys, so a script waiting for a key gets an arrow
  // instead of the window scrolling. Multiplying by 256 leaves the low byte 0, which tells such
  // keys from characters: Left is 37 * 256 = 9472.
  if (waitingForKey && (key < 48 || (key >= 96 && key <= 145))) {
    receivedKey = key * 256;
    waitingForKey = false;
    return;
  }
  if (ControlDown() && key == 'V') {
    PasteClipboard();
    return;
  }
  if (ControlDown() && key == 'C') {
    CopySelection();
    return;
  }
  switch (key) {
    case VK_PRIOR: OnVerticalScroll(SB_LINEUP, 0); break;
    case VK_NEXT: OnVerticalScroll(SB_LINEDOWN, 0); break;
    case VK_HOME:
      OnHorizontalScroll(SB_TOP, 0);
      OnVerticalScroll(SB_LINEUP, 0);
      break;
    case VK_END:
      OnHorizontalScroll(SB_TOP, 0);
      OnVerticalScroll(SB_LINEDOWN, 0);
      break;
    case VK_LEFT: OnHorizontalScroll(SB_LINELEFT, 0); break;
    case VK_RIGHT: OnHorizontalScroll(SB_LINERIGHT, 0); break;
    case VK_UP: OnVerticalScroll(SB_LINEUP, 0); break;
    case VK_DOWN: OnVerticalScroll(SB_LINEDOWN, 0); break;
    default: break;
  }
}

void WIO::PasteClipboard() {
  if (!OpenClipboard(hwnd)) return;
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      // Bounded by the block's size, in case the text in it has no terminator.
      text.assign(p, strnlen(p, GlobalSize(data)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  TypePasted(text.data(), text.size());
}

void WIO::TypePasted(const char* text, size_t size) {
  const size_t n = text ? strnlen(text, size) : 0;
  // As if typed: a line break is the one Enter key.
  for (size_t i = 0; i < n; ++i) {
    // Of a CR LF pair only the CR is typed; a lone LF goes through and ends a line as well.
    if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') continue;
    OnChar(static_cast<unsigned char>(text[i]));
  }
}

void WIO::CopySelection() {
  if (selectionStart < 0 || selectionEnd < 0) return;
  int64_t from = std::min(selectionStart, selectionEnd), to = std::max(selectionStart, selectionEnd);
  // Both ends are inclusive, so a plain click marks one character and copies nothing.
  if (to - from + 1 < 2) return;
  std::string text(buffer + from, static_cast<size_t>(to - from + 1));
  // In the buffer a zero separates lines.
  for (char& c : text)
    if (!c) c = '\n';
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!data) return;
  char* p = static_cast<char*>(GlobalLock(data));
  std::memcpy(p, text.c_str(), text.size() + 1);
  GlobalUnlock(data);
  if (!OpenClipboard(hwnd)) {
    GlobalFree(data);
    return;
  }
  EmptyClipboard();
  // Once the call succeeds the system owns the block; it may be freed here only on failure.
  if (!SetClipboardData(CF_TEXT, data)) GlobalFree(data);
  CloseClipboard();
}

void WIO::OnLeftButtonDown(int x, int y) {
  selectionStart = selectionEnd = CharAt(x, y);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void WIO::OnMouseMove(WPARAM buttons, int x, int y) {
  if (!(buttons & MK_LBUTTON) || selectionStart < 0) return;
  int64_t at = CharAt(x, y);
  if (at < selectionStart)
    selectionStart = at;
  else
    selectionEnd = at;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// --- waiting for input --------------------------------------------------------

namespace {

// Serves one message, waiting for it; false when the thread was told to end.
bool ServeOneMessage() {
  MSG msg;
  // 0 stands for WM_QUIT and -1 for an error; both must end the wait.
  if (GetMessageA(&msg, nullptr, 0, 0) <= 0) return false;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return true;
}

}  // namespace

// Ignores characters already in the ring. Messages are served while waiting, so the user can close
// the window meanwhile; the busy count then keeps the object alive until the last busy call
// deletes it.
int ConsoleWaitKey() {
  WIO* w = CurrentConsole();
  if (!w) return 0;
  ++w->busy;
  if (w->scrollStale) w->UpdateScrollBars();
  w->waitingForKey = true;
  w->receivedKey = 0;
  while (!w->gone && w->waitingForKey)
    if (!ServeOneMessage()) break;
  int key = w->gone ? 0 : w->receivedKey;
  w->waitingForKey = false;
  if (--w->busy == 0 && w->gone) delete w;
  return key;
}

int ConsoleNextKey() {
  WIO* w = CurrentConsole();
  if (w && w->keyRead != w->keyWrite) {
    int c = static_cast<unsigned char>(w->keys[w->keyRead]);
    w->keyRead = (w->keyRead + 1) % kKeyRingSize;
    // Enter gets the code a wait for a key gives it, 13 * 256 = 3328.
    return c == 13 ? VK_RETURN * 256 : c;
  }
  return ConsoleWaitKey();
}

int ConsoleReadChar() {
  WIO* w = CurrentConsole();
  if (!w) EndProgram(-1);
  ++w->busy;
  if (w->scrollStale) w->UpdateScrollBars();
  // Takes in keystrokes already queued before deciding whether to wait.
  PumpMessages();
  while (!w->gone && w->keyRead == w->keyWrite)
    if (!ServeOneMessage()) break;
  // Remembered here because the object may be deleted before the test below.
  bool gone = w->gone;
  int c = -1;
  if (!gone && w->keyRead != w->keyWrite) {
    c = static_cast<unsigned char>(w->keys[w->keyRead]);
    w->keyRead = (w->keyRead + 1) % kKeyRingSize;
  }
  if (--w->busy == 0 && w->gone) delete w;
  if (gone) EndProgram(-1);
  // 26 is Ctrl+Z and ends the input, as does a wait that broke off without a character.
  if (c == 26) return -1;
  if (c == 13) return 10;
  return c;
}

char* ConsoleGetLine(char* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return nullptr;
  // Marks where the typed text begins, so that echoed Backspace and Escape cannot erase a prompt
  // in front of it.
  if (WIO* w = CurrentConsole()) w->inputStart = w->writePos;
  size_t n = 0;
  for (;;) {
    int c = ConsoleReadChar();
    if (c < 0) return nullptr;
    // Fetched again for each character, since serving messages can change the current console or
    // delete one.
    WIO* w = CurrentConsole();
    bool echo = w && w->echo;
    char ch = static_cast<char>(c);
    if (c == '\n') {
      if (echo) ConsoleWrite(w, "\n", 1);
      break;
    }
    if (c == 8) {
      if (n > 0) {
        --n;
        if (echo) ConsoleWrite(w, &ch, 1);
      }
      continue;
    }
    if (c == 27) {
      n = 0;
      if (echo) ConsoleWrite(w, &ch, 1);
      continue;
    }
    // One place is kept for the terminator: a capacity of 10 takes 9 characters. Backspace, Escape
    // and Enter are handled above and still work when the buffer is full.
    if (n + 1 >= capacity) {
      MessageBeep(0);  // no room: dropped until the line ends
      continue;
    }
    buffer[n++] = ch;
    if (echo) ConsoleWrite(w, &ch, 1);
  }
  buffer[n] = 0;
  return buffer;
}
