// The client of the call server BRG16DLL.EXE: free system resources and
// bringing a window to the front where the 32-bit calls cannot do the job.
// The server is started with the program (or on first use) and stopped
// among the exit routines.
#pragma once
#include <windows.h>
#include "base/CallServerProtocol.h"

// Starts the server in the background, without waiting for its window:
// the program calls it as it starts, so that the first request finds the
// server ready. Nothing happens when a server runs or a start failed.
void LaunchHelperServer();
// 1 when the server window is known afterwards; a server launched and not
// yet ready is waited for, up to a second from its launch. After a failed start no
// further start is tried for the rest of the run.
int StartHelperServer();
// Sends a request (starting the server when needed) and writes the server's
// results back into the record; the answer of the server, 0 without one.
LRESULT SendHelperRequest(HelperServerRequest* record);
// Function 2: 1 and the three free-resource values, or 0 (outputs untouched).
int GetFreeResources16(int* first, int* second, int* third);
// Function 5: asks the server to activate the window; the server's 32-bit
// result, 0 when there is no server.
int HelperActivateWindow(HWND window);
// Function 9999 when the server window is known; then forgets the window.
void StopHelperServer();

// The remembered server window, or null.
HWND HelperServerWindow();

// Test seams. ResetHelperServerClient forgets the window and the failed
// flag. SetHelperServerCommandLine replaces the command line that starts
// the server (null restores the program's own).
void ResetHelperServerClient();
void SetHelperServerCommandLine(const char* commandLine);
