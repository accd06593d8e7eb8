/*
 * Ends the Windows session and reports whether the system accepted the request. The command saves
 * the desktop, then either logs off directly or passes its flags on, with the privilege step where
 * the system has one. Each path ends in CallExitWindows, so a test seam set beforehand catches
 * them all.
 */
#include "app/ExitWindows.h"
#include <cstdlib>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/HandlerSlots.h"
#include "app/Texts.h"
#include "base/Debug.h"
#include "base/Handles.h"
#include "resources/ProgramStrings.h"

int ExitWindowsResult = 0;

namespace {
ExitWindowsSeam g_seam = nullptr;

BOOL CallExitWindows(UINT flags, DWORD reserved) {
  if (g_seam) return g_seam(flags, reserved);
  return ExitWindowsEx(flags, reserved);
}

// Windows NT ends the session only for a process that holds the shutdown
// privilege enabled.
void EnableShutdownPrivilege() {
  KernelHandle token;
  // A failure here is not reported; the caller still tries ExitWindowsEx, whose result then tells.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put())) return;
  char name[64];
  LoadProgramTextOr(IDS_SHUTDOWN_PRIVILEGE, SE_SHUTDOWN_NAME, name, sizeof name);
  TOKEN_PRIVILEGES privileges = {};
  if (!LookupPrivilegeValueA(nullptr, name, &privileges.Privileges[0].Luid)) return;
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr))
    DebugPrint("qlmx32: the shutdown privilege could not be enabled (%lu)\n", GetLastError());
}
}  // namespace

void SetExitWindowsSeam(ExitWindowsSeam seam) { g_seam = seam; }

int ExitWindowsWithPrivilege(UINT flags) {
  // The high bit of the version is clear on Windows NT.
  if ((GetVersion() & 0x80000000u) == 0) EnableShutdownPrivilege();
  return CallExitWindows(flags, 0) ? 1 : 0;
}

int ExitWindowsCommand(ApplicationObject* app, const char* flags, int logoffOnly) {
  if (Config.SavePrivateDesktop && FrameworkSlots.saveDesktop) FrameworkSlots.saveDesktop();
  if (logoffOnly) return CallExitWindows(EWX_LOGOFF, static_cast<DWORD>(-1)) ? 1 : 0;
  // "6" gives EWX_REBOOT (2) plus EWX_FORCE (4). A null or non-numeric text gives 0, which is
  // EWX_LOGOFF.
  const UINT value = static_cast<UINT>(std::atoi(flags ? flags : ""));
  if (app && app->osKind == 0) ExitWindowsResult = CallExitWindows(value, 0) ? 1 : 0;
  else ExitWindowsResult = ExitWindowsWithPrivilege(value);
  return ExitWindowsResult;
}
