// Client side of the call server: start on first use, requests through
// WM_COPYDATA, stop at exit.
#include "app/CallServer.h"
#include "app/Application.h"
#include "base/Messages.h"
#include "app/Texts.h"
#include "resources/ProgramStrings.h"

namespace {
// A server that stopped answering must not freeze the program's one
// user-interface thread.
const UINT kRequestTimeout = 5000;

HWND g_serverWindow = nullptr;
int g_startFailed = 0;
char g_commandOverride[MAX_PATH + 64];
int g_hasCommandOverride = 0;

HWND FindServerWindow() {
  char cls[64];
  return FindWindowA(LoadProgramTextOr(IDS_HELPER_SERVER_CLASS, HELPER_SERVER_CLASS, cls, sizeof cls), nullptr);
}

// The remembered window still exists and is still a server window (a freed
// handle may have been given to another window meanwhile).
bool ServerWindowAlive() {
  if (!g_serverWindow || !IsWindow(g_serverWindow)) return false;
  char cls[64], name[64];
  LoadProgramTextOr(IDS_HELPER_SERVER_CLASS, HELPER_SERVER_CLASS, cls, sizeof cls);
  if (!GetClassNameA(g_serverWindow, name, sizeof name)) return false;
  return lstrcmpiA(name, cls) == 0;
}

LRESULT Send(HWND server, HelperServerRequest* record) {
  COPYDATASTRUCT data;
  data.dwData = COPYDATA_SERVERREQUEST;
  data.cbData = sizeof(HelperServerRequest);
  data.lpData = record;
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(server, WM_COPYDATA, reinterpret_cast<WPARAM>(App.hMessageWindow),
                           reinterpret_cast<LPARAM>(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG, kRequestTimeout,
                           &answer))
    return 0;
  return static_cast<LRESULT>(answer);
}
}  // namespace

int StartHelperServer() {
  if (g_startFailed) return 0;
  if (HWND w = FindServerWindow()) {
    g_serverWindow = w;
    return 1;
  }
  char command[MAX_PATH + 64];
  if (g_hasCommandOverride)
    lstrcpynA(command, g_commandOverride, sizeof command);
  else
    LoadProgramTextOr(IDS_HELPER_SERVER_START, "BRG16DLL.EXE InstallServer", command, sizeof command);
  if (WinExec(command, SW_HIDE) < 32) {
    g_startFailed = 1;
    return 0;
  }
  // The server gets up to a second to show its window; the messages that
  // arrive meanwhile are handled, and the wait ends as soon as it is there
  // (the first menu of a session waits for it).
  const DWORD start = GetTickCount();
  do {
    PumpMessages(&App, 10);
    if (HWND w = FindServerWindow()) {
      g_serverWindow = w;
      return 1;
    }
  } while (GetTickCount() - start < 1000);
  g_startFailed = 1;
  return 0;
}

LRESULT SendHelperRequest(HelperServerRequest* record) {
  if (!record) return 0;
  if (!ServerWindowAlive()) {
    g_serverWindow = nullptr;
    StartHelperServer();
  }
  if (!g_serverWindow) return 0;
  LRESULT answer = Send(g_serverWindow, record);
  // The server's copy of the record does not come back; its results do,
  // packed into the answer.
  HelperReplyDecode(answer, *record);
  return answer;
}

int GetFreeResources16(int* first, int* second, int* third) {
  HelperServerRequest r = HelperRequest(HELPER_FN_FREE_RESOURCES);
  if (!SendHelperRequest(&r)) return 0;
  if (first) *first = r.result1;
  if (second) *second = r.result2;
  if (third) *third = r.result3;
  return 1;
}

int HelperActivateWindow(HWND window) {
  HelperServerRequest r = HelperRequest(HELPER_FN_ACTIVATE_WINDOW);
  HelperRequestSetWindow(r, window);
  if (!SendHelperRequest(&r)) return 0;
  return static_cast<int>(r.argument);
}

void StopHelperServer() {
  if (ServerWindowAlive()) {
    HelperServerRequest r = HelperRequest(HELPER_FN_END_SERVER);
    Send(g_serverWindow, &r);
  }
  g_serverWindow = nullptr;
}

HWND HelperServerWindow() { return g_serverWindow; }

void ResetHelperServerClient() {
  g_serverWindow = nullptr;
  g_startFailed = 0;
}

void SetHelperServerCommandLine(const char* commandLine) {
  g_hasCommandOverride = commandLine ? 1 : 0;
  lstrcpynA(g_commandOverride, commandLine ? commandLine : "", sizeof g_commandOverride);
}
