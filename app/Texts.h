// Texts loaded by numeric id: from the program's own string table or from the
// language resource library. A failed load leaves the empty string.
#pragma once
#include <windows.h>
#include "base/ModuleText.h"

extern char TextBufferLong[1024];  // the long shared buffer

// Loads a text of the language resource library into buf (TextBufferLong by default).
const char* LoadLanguageText(UINT id, char* buf = TextBufferLong, int size = sizeof(TextBufferLong));
