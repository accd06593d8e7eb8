// Loading a text of a module's string table by numeric id, and the texts of
// the program's own string table (in the executable's module).
#pragma once
#include <windows.h>

// The text of id in module's string table, copied into buf; a failed load
// (or no module) leaves the empty string. Answers buf, or "" without one.
const char* LoadModuleText(HMODULE module, UINT id, char* buf, int size);

extern char TextBuffer[260];  // the short shared buffer

// Loads a text of the program's own string table into buf (TextBuffer by default).
const char* LoadProgramText(UINT id, char* buf = TextBuffer, int size = sizeof(TextBuffer));
// LoadProgramText, with fallback copied into buf when the table has no text.
const char* LoadProgramTextOr(UINT id, const char* fallback, char* buf, int size);
