/*
 * Language texts are read through App.hResourceLibrary.
 */
#include "app/Texts.h"
#include "app/Application.h"
#include "base/ModuleText.h"

// A later load into this default overwrites it.
char TextBufferLong[1024];

const char* LoadLanguageText(UINT id, char* buf, int size) {
  return LoadModuleText(App.hResourceLibrary, id, buf, size);
}
