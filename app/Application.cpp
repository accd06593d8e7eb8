// The application object: the operating-system kind, the desktop's list
// view, the controls libraries, the language resource library, the single
// instance, the message loop and the timed pump.
#include "app/Application.h"
#include "app/HandlerSlots.h"
#include "app/AppConfig.h"
#include "app/MouseHookManager.h"
#include "base/MsgBox.h"
#include "base/OsVersion.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "resources/ProgramStrings.h"
#include "winmgr/Pager.h"
#include <commctrl.h>
#include <ole2.h>
#include <cstring>

ApplicationObject App;
const char* AppCommandLine = nullptr;
HookEventRecord* AppHookEventRecord = nullptr;
int StartupInProgress = 1;

// Global objects of the subsystems that the window library reads: the draw
// style of menus and frames, the popup menu being tracked and the pager.
// Their storage lives here, below the subsystems that fill them, so that
// the window library works without them.
MenuDrawStyle* GlobalDrawStyle = nullptr;
PopupMenuModel* CurrentPopup = nullptr;
DesktopPager* Pager = nullptr;
HandlerSlots FrameworkSlots = {};

// The kind of system: Windows NT sets OS, Windows 95 runs from its boot
// directory, anything else is older. With the version set by a test the
// version alone decides, so that one seam reaches every branch.
void ApplicationObject::DetectOS() {
  OSVERSIONINFOA version;
  QueryOsVersion(version);
  isWindows4 = version.dwMajorVersion > 3 ? 1 : 0;
  if (OsVersionOverridden()) {
    osKind = version.dwPlatformId == VER_PLATFORM_WIN32_NT        ? 2
             : version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? 1
                                                                  : 0;
    if (osKind == 1) isWindows4 = 1;
    return;
  }
  char entry[1024];
  if (FindEnvironmentEntry("OS", entry, sizeof entry)) {
    osKind = 2;
    return;
  }
  char name[64];
  char boot[1024], win[1024];
  if (!FindEnvironmentEntry(LoadProgramTextOr(IDS_WINBOOTDIR, "winbootdir", name, sizeof name), boot, sizeof boot)) {
    osKind = 0;
    return;
  }
  const char* winEntry = FindEnvironmentEntry(LoadProgramTextOr(IDS_WINDIR, "windir", name, sizeof name), win, sizeof win);
  const char* a = std::strchr(boot, '=');
  const char* b = winEntry ? std::strchr(win, '=') : nullptr;
  if (!a || !b || lstrcmpiA(a, b) == 0) {
    osKind = 1;
    isWindows4 = 1;
  } else {
    osKind = 0;
  }
}

void ApplicationObject::FindDesktopListView() {
  char cls[64];
  hDesktopListView = nullptr;
  HWND progman = FindWindowA(LoadProgramTextOr(IDS_PROGMAN_CLASS, "Progman", cls, sizeof cls), nullptr);
  if (!progman) return;
  HWND child = GetWindow(progman, GW_CHILD);
  HWND list = child ? GetWindow(child, GW_CHILD) : nullptr;
  char name[64] = "";
  if (list && GetClassNameA(list, name, sizeof name) &&
      std::strcmp(name, LoadProgramTextOr(IDS_LISTVIEW_CLASS, "SysListView32", cls, sizeof cls)) == 0)
    hDesktopListView = list;
}

void ApplicationObject::InitControls() {
  if (!isWindows4) SetupCtl3d(hInstance);
  OleInitialize(nullptr);
  InitCommonControls();
}

void ApplicationObject::ExitControls() {
  OleUninitialize();
  if (!isWindows4) Ctl3dUnregisterApp(hInstance);
}

int CheckWindowsVersion() {
  OSVERSIONINFOA info;
  QueryOsVersion(info);
  if (info.dwPlatformId == VER_PLATFORM_WIN32s) {
    AppMessageBox(nullptr,
                  "Sorry, you need Windows 95 or Windows NT to run the 32bit Edition.\n"
                  "Run the 16bit Edition \"qlmx16.EXE\" for the Windows 3.x platform.",
                  "QLMX32.EXE", MB_ICONHAND | MB_TOPMOST);
    return 0;
  }
  return 1;
}

HWND FindRunningInstance() { return FindWindowA("ZDLLMSG", nullptr); }

const char* DefaultWindowsShell(ApplicationObject* app, char* buffer, int size) {
  return LoadProgramTextOr(app->osKind ? IDS_EXPLORER_EXE : IDS_PROGMAN_EXE, app->osKind ? "Explorer.exe" : "Progman.exe",
                           buffer, size);
}

int IsThisProgramTheShell(ApplicationObject* app) {
  char path[MAX_PATH], buf[64];
  GetWindowsDirectoryA(path, MAX_PATH);
  size_t n = std::strlen(path);
  if (n && path[n - 1] != '\\') lstrcatA(path, "\\");
  lstrcatA(path, LoadProgramTextOr(IDS_SYSTEM_INI, "SYSTEM.INI", buf, sizeof buf));
  char def[64], section[32], key[32];
  DefaultWindowsShell(app, def, sizeof def);
  char shell[MAX_PATH];
  GetPrivateProfileStringA(LoadProgramTextOr(IDS_BOOT, "boot", section, sizeof section),
                           LoadProgramTextOr(IDS_SHELL, "shell", key, sizeof key), def, shell, MAX_PATH, path);
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  const char* file = std::strrchr(module, '\\');
  file = file ? file + 1 : module;
  char fileUpper[MAX_PATH];
  lstrcpynA(fileUpper, file, MAX_PATH);
  CharUpperA(fileUpper);
  CharUpperA(shell);
  return std::strstr(shell, fileUpper) ? 1 : 0;
}

HMODULE LoadResourceLibrary(ApplicationObject* app) {
  if (!app->hResourceLibrary) {
    char stem[16];
    LoadProgramTextOr(IDS_QLRC, "QLRC", stem, sizeof stem);
    app->hResourceLibrary = LoadLibraryA(ResourceLibraryName(stem));
    if (!app->hResourceLibrary) {
      Config.DLLExtension = "E";
      app->hResourceLibrary = LoadLibraryA(ResourceLibraryName(stem));
    }
  }
  return app->hResourceLibrary;
}

void FreeResourceLibrary(ApplicationObject* app) {
  if (app->hResourceLibrary) FreeLibrary(app->hResourceLibrary);
  app->hResourceLibrary = nullptr;
}

static void HandleMessage(MSG* msg) {
  if (HookManager.PreTranslateMessage(msg)) return;
  TranslateMessage(msg);
  DispatchMessageA(msg);
}

int RunMessageLoop(ApplicationObject*) {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) HandleMessage(&msg);
  return static_cast<int>(msg.wParam);
}

namespace {
// While the system moves or sizes a window of this thread in its own modal
// loop, the pump leaves mouse and key input to that loop: a button release
// taken here would never end the move.
bool NextPumpedMessage(MSG* msg) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetCurrentThreadId(), &info) || !(info.flags & GUI_INMOVESIZE))
    return PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
  const UINT ranges[][2] = {{0, WM_NCMOUSEMOVE - 1},
                            {WM_NCXBUTTONDBLCLK + 1, WM_KEYFIRST - 1},
                            {WM_KEYLAST + 1, WM_MOUSEFIRST - 1},
                            {WM_MOUSELAST + 1, 0xFFFFFFFF}};
  for (const auto& r : ranges)
    if (PeekMessageA(msg, nullptr, r[0], r[1], PM_REMOVE)) return true;
  return false;
}
}  // namespace

void PumpMessages(ApplicationObject*, DWORD milliseconds, int messageLimit) {
  if (milliseconds == 0) return;
  DWORD start = GetTickCount();
  int count = 0;
  bool quit = false;
  WPARAM quitCode = 0;
  MSG msg;
  while (GetTickCount() - start < milliseconds) {
    while (NextPumpedMessage(&msg)) {
      if (msg.message == WM_QUIT) {
        // Taken from the queue so the pump keeps running; posted again below
        // so that a shutdown inside a nested pump still ends the program.
        quit = true;
        quitCode = msg.wParam;
      } else {
        HandleMessage(&msg);
      }
      if (GetTickCount() - start > milliseconds || (messageLimit && ++count >= messageLimit)) goto done;
    }
  }
done:
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

void WaitForMessages(ApplicationObject*, DWORD timeout) {
  bool quit = false;
  WPARAM quitCode = 0;
  MSG msg;
  const DWORD tick = GetTickCount();
  bool drained = true;
  while (NextPumpedMessage(&msg)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      quitCode = msg.wParam;
    } else {
      HandleMessage(&msg);
    }
    // A flood of messages cannot hold the caller here: it looks at its
    // own state between turns.
    if (GetTickCount() - tick > 50) {
      drained = false;
      break;
    }
  }
  if (quit) {
    PostQuitMessage(static_cast<int>(quitCode));
    return;
  }
  // Every message in the queue has been seen: the wait ends with the next
  // one that arrives (input the system's move loop keeps is not handled
  // here and does not wake the wait either).
  if (drained) MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout, QS_ALLINPUT);
}

namespace {
DWORD g_lastLook = 0;
bool g_looked = false;
}  // namespace

void HandleWaitingMessagesEvery(ApplicationObject* app, DWORD interval) {
  if (g_looked && GetTickCount() - g_lastLook < interval) return;
  HandleWaitingMessages(app);
}

void HandleWaitingMessages(ApplicationObject*) {
  g_looked = true;
  g_lastLook = GetTickCount();
  bool quit = false;
  WPARAM quitCode = 0;
  MSG msg;
  // Bounded to about 50 ms, so that a flood of messages cannot hold the
  // caller here.
  const DWORD tick = GetTickCount();
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      quitCode = msg.wParam;
    } else {
      HandleMessage(&msg);
    }
    if (GetTickCount() - tick > 50) break;
  }
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

