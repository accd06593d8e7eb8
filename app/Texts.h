// Texts loaded by numeric id: from the program's own string table or from the
// language resource library. A failed load leaves the empty string.
#pragma once
#include <windows.h>

extern char TextBuffer[260];       // the short shared buffer
extern char TextBufferLong[1024];  // the long shared buffer

// Loads a text of the program's own string table into buf (TextBuffer by default).
const char* LoadProgramText(UINT id, char* buf = TextBuffer, int size = sizeof(TextBuffer));
// Loads a text of the language resource library into buf (TextBufferLong by default).
const char* LoadLanguageText(UINT id, char* buf = TextBufferLong, int size = sizeof(TextBufferLong));
// LoadProgramText, with fallback copied into buf when the table has no text.
const char* LoadProgramTextOr(UINT id, const char* fallback, char* buf, int size);
