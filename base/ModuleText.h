// Loading a text of a module's string table by numeric id.
#pragma once
#include <windows.h>

// The text of id in module's string table, copied into buf; a failed load
// (or no module) leaves the empty string. Answers buf, or "" without one.
const char* LoadModuleText(HMODULE module, UINT id, char* buf, int size);
