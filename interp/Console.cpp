/*
 * Passes console text to the installed sink or, without one, to the console window's sink. The
 * choice is made anew at each write, so a sink can be changed between writes.
 */
#include "interp/Console.h"
#include "interp/ConsoleWindow.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
ConsoleSink* g_sink = nullptr;
}  // namespace

void SetConsoleSink(ConsoleSink* sink) { g_sink = sink; }
ConsoleSink* InstalledConsoleSink() { return g_sink; }

void ConsoleWriteText(const char* text, size_t length) {
  if (!text) return;
  if (g_sink)
    g_sink->Write(text, length);
  else
    WindowConsoleSink().Write(text, length);
}

void ConsoleWriteText(const char* text) {
  if (text) ConsoleWriteText(text, std::strlen(text));
}

int ConsolePrintf(const char* format, ...) {
  char buf[4096];
  va_list ap;
  va_start(ap, format);
  // The first vsnprintf uses up its argument list, so formatting a long text a second time needs a
  // copy, and both lists must be ended on every path.
  va_list again;
  va_copy(again, ap);
  int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (n < 0) {
    va_end(again);
    return 0;
  }
  if (static_cast<size_t>(n) < sizeof buf) {
    va_end(again);
    ConsoleWriteText(buf, static_cast<size_t>(n));
    return n;
  }
  // Longer than the buffer: the whole text is written all the same.
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, again);
  va_end(again);
  ConsoleWriteText(big.data(), static_cast<size_t>(n));
  return n;
}
