// Ending the Windows session on the user's command: log off, shut down or
// restart, with the desktop's windows saved first when that is configured.
#pragma once
#include <windows.h>

struct ApplicationObject;

// Saves the desktop windows first when SavePrivateDesktop is set, then ends
// the session with the flags text read as a decimal number (on Windows NT
// after enabling the shutdown privilege). Whether ExitWindowsEx succeeded
// is kept in ExitWindowsResult and answered. With logoffOnly set it only
// logs off (flags 0, reserved -1) and keeps no result.
int ExitWindowsCommand(ApplicationObject* app, const char* flags, int logoffOnly);
// Whether the last ExitWindowsEx of ExitWindowsCommand succeeded.
extern int ExitWindowsResult;

// Test seam: while set, the seam is called in place of ExitWindowsEx (a
// real call would end the whole Wine prefix) and its answer is taken.
typedef BOOL (*ExitWindowsSeam)(UINT flags, DWORD reserved);
void SetExitWindowsSeam(ExitWindowsSeam seam);
