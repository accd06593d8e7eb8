#include "app/Texts.h"
#include "app/Application.h"

char TextBuffer[260];
char TextBufferLong[1024];

static const char* LoadFrom(HINSTANCE module, UINT id, char* buf, int size) {
  if (!buf || size <= 0) return "";
  buf[0] = 0;
  if (module && LoadStringA(module, id, buf, size) <= 0) buf[0] = 0;
  return buf;
}

const char* LoadProgramText(UINT id, char* buf, int size) {
  return LoadFrom(App.hInstance ? App.hInstance : GetModuleHandleA(nullptr), id, buf, size);
}

const char* LoadLanguageText(UINT id, char* buf, int size) {
  return LoadFrom(App.hResourceLibrary, id, buf, size);
}
