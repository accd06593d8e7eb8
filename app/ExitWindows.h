// Ending the Windows session on the user's command: log off, shut down or
// restart, with the desktop's windows saved first when that is configured.
#pragma once
#include <windows.h>

struct ApplicationObject;

// Saves the desktop windows first when SavePrivateDesktop is set, then ends
// the session with the flags text read as a decimal number: through
// ExitWindowsWithPrivilege unless the system is of the kind before Windows
// 95 (osKind 0), which has no privileges. Whether ExitWindowsEx succeeded
// is kept in ExitWindowsResult and answered. With logoffOnly set it only
// logs off (EWX_LOGOFF, reserved -1) and keeps no result.
int ExitWindowsCommand(ApplicationObject* app, const char* flags, int logoffOnly);
// ExitWindowsEx with the flags; on Windows NT the process's shutdown
// privilege is enabled first. 1 when it succeeded.
int ExitWindowsWithPrivilege(UINT flags);
// Whether the last ExitWindowsEx of ExitWindowsCommand succeeded.
extern int ExitWindowsResult;

// Test seam: while set, the seam is called in place of ExitWindowsEx (a
// real call would end the whole Wine prefix) and its answer is taken.
typedef BOOL (*ExitWindowsSeam)(UINT flags, DWORD reserved);
void SetExitWindowsSeam(ExitWindowsSeam seam);
