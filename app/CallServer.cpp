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

namespace {
// The server started by this client and not yet seen with its window: its
// process and the tick of its start.
HANDLE g_launchedProcess = nullptr;
DWORD g_launchTick = 0;

void ForgetLaunch() {
  if (g_launchedProcess) CloseHandle(g_launchedProcess);
  g_launchedProcess = nullptr;
}

// Starts the server's process without waiting for it (the system's WinExec
// waits until the new program is idle); false when it cannot be started.
bool Launch() {
  char command[MAX_PATH + 64];
  if (g_hasCommandOverride)
    lstrcpynA(command, g_commandOverride, sizeof command);
  else
    LoadProgramTextOr(IDS_HELPER_SERVER_START, "BRG16DLL.EXE InstallServer", command, sizeof command);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  ForgetLaunch();
  g_launchedProcess = process.hProcess;
  g_launchTick = GetTickCount();
  return true;
}
}  // namespace

namespace {
// Starting a process takes the system a good tenth of a second: the launch
// at the program's start runs on a thread of its own. Its results are read
// only once the thread has ended.
HANDLE g_launchThread = nullptr;
int g_launchFailed = 0;

DWORD WINAPI LaunchThread(void*) {
  g_launchFailed = Launch() ? 0 : 1;
  return 0;
}

// Waits (handling messages) for the launching thread and takes its result.
void JoinLaunch() {
  if (!g_launchThread) return;
  while (MsgWaitForMultipleObjects(1, &g_launchThread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
    WaitForMessages(&App, 0);
  CloseHandle(g_launchThread);
  g_launchThread = nullptr;
  if (g_launchFailed) g_startFailed = 1;
}
}  // namespace

void LaunchHelperServer() {
  if (g_startFailed || g_launchThread || g_launchedProcess || ServerWindowAlive()) return;
  if (HWND w = FindServerWindow()) {
    g_serverWindow = w;
    return;
  }
  g_launchFailed = 0;
  g_launchThread = CreateThread(nullptr, 0, LaunchThread, nullptr, 0, nullptr);
  if (!g_launchThread && !Launch()) g_startFailed = 1;
}

int StartHelperServer() {
  JoinLaunch();
  if (g_startFailed) return 0;
  if (HWND w = FindServerWindow()) {
    g_serverWindow = w;
    ForgetLaunch();
    return 1;
  }
  if (!g_launchedProcess && !Launch()) {
    g_startFailed = 1;
    return 0;
  }
  // The server gets up to a second from its start to show its window; the
  // messages that arrive meanwhile are handled, and the wait ends as soon
  // as it is there. Started with the program, it is there long before the
  // first request.
  do {
    if (HWND w = FindServerWindow()) {
      g_serverWindow = w;
      ForgetLaunch();
      return 1;
    }
    WaitForMessages(&App, 10);
  } while (GetTickCount() - g_launchTick < 1000);
  if (HWND w = FindServerWindow()) {
    g_serverWindow = w;
    ForgetLaunch();
    return 1;
  }
  ForgetLaunch();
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
  // A server started moments ago is waited for, so that it does not stay
  // behind the program.
  if ((g_launchThread || g_launchedProcess) && !ServerWindowAlive()) StartHelperServer();
  if (ServerWindowAlive()) {
    HelperServerRequest r = HelperRequest(HELPER_FN_END_SERVER);
    Send(g_serverWindow, &r);
  }
  g_serverWindow = nullptr;
}

HWND HelperServerWindow() { return g_serverWindow; }

void ResetHelperServerClient() {
  JoinLaunch();
  ForgetLaunch();
  g_serverWindow = nullptr;
  g_startFailed = 0;
}

void SetHelperServerCommandLine(const char* commandLine) {
  g_hasCommandOverride = commandLine ? 1 : 0;
  lstrcpynA(g_commandOverride, commandLine ? commandLine : "", sizeof g_commandOverride);
}
