#include "base/ModuleText.h"

const char* LoadModuleText(HMODULE module, UINT id, char* buf, int size) {
  if (!buf || size <= 0) return "";
  buf[0] = 0;
  if (module && LoadStringA(module, id, buf, size) <= 0) buf[0] = 0;
  return buf;
}
