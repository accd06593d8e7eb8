/*
 * Formats printf-style text for the debugger output, cut to 1023 characters per call.
 */
#include "app/Debug.h"
#include <cstdarg>
#include <cstdio>

void DebugPrint(const char* format, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  OutputDebugStringA(buf);
}

void StopHelperServer() {}
