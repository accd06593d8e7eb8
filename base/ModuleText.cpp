/*
 * The loaders all end in LoadModuleText, which clears the buffer before loading, so a failed load
 * reads as an empty text.
 */
#include "base/ModuleText.h"

const char* LoadModuleText(HMODULE module, UINT id, char* buf, int size) {
  if (!buf || size <= 0) return "";
  buf[0] = 0;
  if (module && LoadStringA(module, id, buf, size) <= 0) buf[0] = 0;
  return buf;
}

char TextBuffer[260];

const char* LoadProgramText(UINT id, char* buf, int size) {
  return LoadModuleText(GetModuleHandleA(nullptr), id, buf, size);
}

const char* LoadProgramTextOr(UINT id, const char* fallback, char* buf, int size) {
  LoadProgramText(id, buf, size);
  // A missing text and a blank one look alike here; both take the fallback.
  if (buf && size > 0 && !buf[0]) lstrcpynA(buf, fallback, size);
  return buf;
}
