// Command lines of a second start: handed to the running program as
// WM_COPYDATA and run there as a temporary item.
#pragma once
#include <windows.h>

// Sends a command line that begins with "/CMD " (without those five
// characters) to the running program's message window. Other lines send nothing.
int HandOverCommandLine(HWND runningWindow, const char* commandLine);
// Runs a command line received from a second start; answers the result.
LRESULT ExecuteCommandLine(const char* text);
// Whether a WM_COPYDATA payload is a well-formed command line: dwData 1,
// text terminated within cbData, within the size bound.
bool IsValidCommandLinePayload(const COPYDATASTRUCT* cds);

// Largest command line accepted from another process, in bytes.
constexpr DWORD kMaxCommandLineBytes = 32 * 1024;

// Observer of received command lines (tests).
typedef void (*CommandLineObserver)(const char* text);
void SetCommandLineObserver(CommandLineObserver observer);
