// Developer diagnostics and the client of the 16-bit call server.
#pragma once
#include <windows.h>

void DebugPrint(const char* format, ...);
void StopHelperServer();
