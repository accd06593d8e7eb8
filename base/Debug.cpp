// Developer diagnostics: the debugger output and the "DBWin" edit window.
#include "base/Debug.h"
#include "base/OsVersion.h"
#include <cstdarg>
#include <cstdio>
#include <new>

namespace {
// wvsprintf writes at most 1024 characters and the terminating zero.
const int kDebugTextMax = 1025;

// Absence is a state of its own, so a failed search is remembered and not repeated on each append.
enum LookupState { kNotLookedUp, kFound, kAbsent };
LookupState g_dbwinState = kNotLookedUp;
HWND g_dbwinEdit = nullptr;

// buf must hold kDebugTextMax bytes. A null format gives the empty text.
void FormatDebugText(char* buf, const char* format, va_list ap) {
  buf[0] = 0;
  // USER32's wvsprintf, so that a program linking the base (the script
  // interpreter) imports nothing beyond KERNEL32, USER32 and GDI32.
  if (format) wvsprintfA(buf, format, ap);
  buf[kDebugTextMax - 1] = 0;
}
}  // namespace

void DebugPrint(const char* format, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  // Longer output is cut to 1023 characters plus the terminator.
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  OutputDebugStringA(buf);
}

void DebugPrintf(const char* format, ...) {
  char buf[kDebugTextMax];
  va_list ap;
  va_start(ap, format);
  FormatDebugText(buf, format, ap);
  va_end(ap);
  OutputDebugStringA(buf);
}

// A failed version query counts as not NT, which sends DebugWindowPrintf to the edit window.
int IsWindowsNT() {
  OSVERSIONINFOA info;
  return QueryOsVersion(info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0;
}

void ResetDebugWindowLookup() {
  g_dbwinState = kNotLookedUp;
  g_dbwinEdit = nullptr;
}

// Reads the control's whole text, adds the new line in memory and writes everything back, so the
// cost grows with the text already there.
void DebugWindowAppend(const char* text) {
  if (!text) return;
  if (g_dbwinState == kNotLookedUp) {
    HWND dbwin = FindWindowA("DBWin", nullptr);
    g_dbwinEdit = dbwin ? GetWindow(dbwin, GW_CHILD) : nullptr;
    g_dbwinState = g_dbwinEdit ? kFound : kAbsent;
  }
  // The window may have been closed since the lookup. The state stays kFound then, so nothing is
  // written until ResetDebugWindowLookup.
  if (g_dbwinState != kFound || !IsWindow(g_dbwinEdit)) return;
  LRESULT length = SendMessageA(g_dbwinEdit, WM_GETTEXTLENGTH, 0, 0);
  if (length < 0) length = 0;
  size_t add = lstrlenA(text);
  // The 10 spare bytes cover CR, LF and the terminator: 20 characters present and 5 added allocate
  // 35 bytes, of which 28 are used.
  size_t size = static_cast<size_t>(length) + add + 10;
  char* buf = new (std::nothrow) char[size];
  if (!buf) return;
  buf[0] = 0;
  SendMessageA(g_dbwinEdit, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(buf));
  buf[length] = 0;
  // Counted again because the control may deliver fewer characters than it announced; the new text
  // must follow directly on what arrived.
  size_t have = lstrlenA(buf);
  CopyMemory(buf + have, text, add);
  buf[have + add] = '\r';
  buf[have + add + 1] = '\n';
  buf[have + add + 2] = 0;
  SendMessageA(g_dbwinEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(buf));
  delete[] buf;
}

void DebugWindowPrintf(const char* format, ...) {
  char buf[kDebugTextMax];
  va_list ap;
  va_start(ap, format);
  FormatDebugText(buf, format, ap);
  va_end(ap);
  if (IsWindowsNT())
    OutputDebugStringA(buf);
  else
    DebugWindowAppend(buf);
}
