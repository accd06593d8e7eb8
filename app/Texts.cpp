#include "app/Texts.h"
#include "app/Application.h"
#include "base/ModuleText.h"

char TextBuffer[260];
char TextBufferLong[1024];

const char* LoadProgramText(UINT id, char* buf, int size) {
  return LoadModuleText(App.hInstance ? App.hInstance : GetModuleHandleA(nullptr), id, buf, size);
}

const char* LoadLanguageText(UINT id, char* buf, int size) {
  return LoadModuleText(App.hResourceLibrary, id, buf, size);
}

const char* LoadProgramTextOr(UINT id, const char* fallback, char* buf, int size) {
  LoadProgramText(id, buf, size);
  if (buf && size > 0 && !buf[0]) lstrcpynA(buf, fallback, size);
  return buf;
}
