/*
 * Passes a second start's command line to the running program through WM_COPYDATA, and checks and
 * runs it on the receiving side.
 */
#include "program/CommandLine.h"
#include "base/Debug.h"
#include "base/Messages.h"
#include "commands/CommandExecute.h"
#include "items/CommandLineItem.h"
#include <cstring>

static CommandLineObserver g_observer = nullptr;
void SetCommandLineObserver(CommandLineObserver observer) { g_observer = observer; }

int HandOverCommandLine(HWND runningWindow, const char* commandLine) {
  if (!runningWindow || !commandLine || std::strncmp(commandLine, "/CMD ", 5) != 0) return 0;
  const char* text = commandLine + 5;
  COPYDATASTRUCT cds;
  cds.dwData = COPYDATA_COMMANDLINE;
  // Counts the terminating zero, which IsValidCommandLinePayload looks for on the other side.
  cds.cbData = static_cast<DWORD>(std::strlen(text) + 1);
  cds.lpData = const_cast<char*>(text);
  DWORD_PTR result = 0;
  SendMessageTimeoutA(runningWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 30000, &result);
  return 1;
}

bool IsValidCommandLinePayload(const COPYDATASTRUCT* cds) {
  if (!cds || cds->dwData != COPYDATA_COMMANDLINE || !cds->lpData) return false;
  if (cds->cbData == 0 || cds->cbData > kMaxCommandLineBytes) return false;
  // ExecuteCommandLine reads the text as a C string, so a zero must lie within the bytes received.
  return std::memchr(cds->lpData, 0, cds->cbData) != nullptr;
}

LRESULT ExecuteCommandLine(const char* text) {
  DebugPrint("qlmx32: command line received: %s\n", text);
  if (g_observer) g_observer(text);
  // Any local process may send this: the commands that would let it run
  // code in this process or change its environment refuse.
  ForeignCommandScope foreign;
  // The result is computed before foreign is destroyed, so the restriction covers the whole run.
  return RunCommandLineItem(text);
}
