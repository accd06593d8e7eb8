// The spine of the program: entry, single instance, start-up in its fixed
// order, the message loop, the timed pump and shutdown in its fixed order.
#include "app/Application.h"
#include "app/AppConfig.h"
#include "app/CommandLine.h"
#include "app/Debug.h"
#include "app/InputEmulation.h"
#include "app/Intl.h"
#include "app/MessageWindow.h"
#include "app/MouseHookManager.h"
#include "app/MsgBox.h"
#include "app/Splash.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "commands/CommandServices.h"
#include "hooklib/qlhc32.h"
#include "items/ItemServices.h"
#include "menuview/DrawStyle.h"
#include "winmgr/WinMgrServices.h"
#include <commctrl.h>
#include <ole2.h>
#include <cstdlib>
#include <cstring>
#include <new>

ApplicationObject App;
const char* AppCommandLine = nullptr;
HookEventRecord* AppHookEventRecord = nullptr;
int StartupInProgress = 1;

namespace {
int g_shutdownGuard = 0;
int g_osKindOverride = -1;
ShutdownStepObserver g_stepObserver = nullptr;

// String ids of the program's own string table.
enum : UINT {
  IDS_PROGMAN_CLASS = 2078,
  IDS_LISTVIEW_CLASS = 2079,
  IDS_QLRC = 2080,
  IDS_WINBOOTDIR = 2081,
  IDS_SYSTEM_INI = 2095,
  IDS_PROGMAN_EXE = 2096,
  IDS_EXPLORER_EXE = 2097,
  IDS_BOOT = 2098,
  IDS_SHELL = 2099,
  IDS_WINDIR = 2104,
};

// The text of id, or fallback when the string table does not have it.
const char* ProgramText(UINT id, const char* fallback, char* buf, int size) {
  LoadProgramText(id, buf, size);
  if (!buf[0]) lstrcpynA(buf, fallback, size);
  return buf;
}

// Bounded: a window that ignores WM_CLOSE must not hang shutdown.
void CloseAppWindows(ApplicationObject* app) {
  for (int round = 0; round < 64; ++round) {
    HWND w = HookManager.FindOpenAppWindow();
    if (!w || !IsWindow(w)) return;
    SendMessageA(w, WM_CLOSE, 0, 0);
    PumpMessages(app, 100);
  }
}
}  // namespace

void SetOSKindOverride(int osKind) { g_osKindOverride = osKind; }
void SetShutdownStepObserver(ShutdownStepObserver observer) { g_stepObserver = observer; }
void ReportShutdownStep(const char* step) {
  if (g_stepObserver) g_stepObserver(step);
}

void ApplicationObject::DetectOS() {
  isWindows4 = (LOBYTE(LOWORD(GetVersion())) > 3) ? 1 : 0;
  if (g_osKindOverride >= 0) {
    osKind = g_osKindOverride;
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
  if (!FindEnvironmentEntry(ProgramText(IDS_WINBOOTDIR, "winbootdir", name, sizeof name), boot, sizeof boot)) {
    osKind = 0;
    return;
  }
  const char* winEntry = FindEnvironmentEntry(ProgramText(IDS_WINDIR, "windir", name, sizeof name), win, sizeof win);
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
  HWND progman = FindWindowA(ProgramText(IDS_PROGMAN_CLASS, "Progman", cls, sizeof cls), nullptr);
  if (!progman) return;
  HWND child = GetWindow(progman, GW_CHILD);
  HWND list = child ? GetWindow(child, GW_CHILD) : nullptr;
  char name[64] = "";
  if (list && GetClassNameA(list, name, sizeof name) &&
      std::strcmp(name, ProgramText(IDS_LISTVIEW_CLASS, "SysListView32", cls, sizeof cls)) == 0)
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

void ApplicationObject::ReleaseResources() {
  delete iconCache16;
  delete iconCache24;
  delete iconCache32;
  iconCache16 = iconCache24 = iconCache32 = nullptr;
  delete GlobalDrawStyle;
  GlobalDrawStyle = nullptr;
  ClearItemClipboardAtExit();
  FreeResourceLibrary(this);
  ExitControls();
  ReleaseIconBitsCache();
  ItemClipboardClear();
}

void ApplicationObject::OnDisplayChange(int bitsPerPixel, int, int) {
  int depth = iconCache16 ? (16 * 16 * iconCache16->ColorDepth() / 8 / 256) * 8 : -1;
  if (depth != bitsPerPixel) {
    ReleaseIconBitsCache();
    delete iconCache16;
    delete iconCache24;
    delete iconCache32;
    iconCache16 = new (std::nothrow) IconDatabase(16);
    iconCache24 = new (std::nothrow) IconDatabase(24);
    iconCache32 = new (std::nothrow) IconDatabase(32);
  }
  if (Pager) Pager->UpdateScale();
  RestartDeskBar();
}

int CheckWindowsVersion() {
  OSVERSIONINFOA info;
  std::memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExA(&info);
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

int IsThisProgramTheShell(ApplicationObject* app) {
  char path[MAX_PATH], buf[64];
  GetWindowsDirectoryA(path, MAX_PATH);
  size_t n = std::strlen(path);
  if (n && path[n - 1] != '\\') lstrcatA(path, "\\");
  lstrcatA(path, ProgramText(IDS_SYSTEM_INI, "SYSTEM.INI", buf, sizeof buf));
  char def[64], section[32], key[32];
  ProgramText(app->osKind ? IDS_EXPLORER_EXE : IDS_PROGMAN_EXE, app->osKind ? "Explorer.exe" : "Progman.exe", def,
              sizeof def);
  char shell[MAX_PATH];
  GetPrivateProfileStringA(ProgramText(IDS_BOOT, "boot", section, sizeof section),
                           ProgramText(IDS_SHELL, "shell", key, sizeof key), def, shell, MAX_PATH, path);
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
    ProgramText(IDS_QLRC, "QLRC", stem, sizeof stem);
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

void AppStartup(ApplicationObject* app, HINSTANCE instance) {
  app->hInstance = instance;
  app->DetectOS();
  InitInputEmulation();
  app->isShell = IsThisProgramTheShell(app);
  app->FindDesktopListView();
  static int32_t directWrite;
  directWrite = app->osKind == 0 ? 1 : 0;
  _RegisterSysInfoInDLL(&directWrite);
  ReadIntlSettings(Intl);
  ReadConfig(Config);
  GlobalDrawStyle = CreateDrawStyle(Config.DrawStyle, Config);
  if (GlobalDrawStyle) GlobalDrawStyle->installed = 1;
  AppHookEventRecord = static_cast<HookEventRecord*>(std::calloc(1, sizeof(HookEventRecord)));
  CreateDLLMsgWindow(app);
  if (!app->hResourceLibrary) {
    char stem[16];
    app->hResourceLibrary = LoadLibraryA(ResourceLibraryName(ProgramText(IDS_QLRC, "QLRC", stem, sizeof stem)));
  }
  app->iconCache16 = new (std::nothrow) IconDatabase(16);
  app->iconCache24 = new (std::nothrow) IconDatabase(24);
  app->iconCache32 = new (std::nothrow) IconDatabase(32);
  BuildFileTypeTable(app->fileTypes);
  app->InitControls();
  HookManager.Start();
  if (IsThisProgramTheShell(app) || Config.LaunchStartup == 1) RunStartupItems(app);
  StartupInProgress = 0;
  CloseSplash();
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

void PumpMessages(ApplicationObject*, DWORD milliseconds, int messageLimit) {
  if (milliseconds == 0) return;
  DWORD start = GetTickCount();
  int count = 0;
  bool quit = false;
  WPARAM quitCode = 0;
  MSG msg;
  while (GetTickCount() - start < milliseconds) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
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

void AppShutdown(ApplicationObject* app) {
  if (g_shutdownGuard) return;
  g_shutdownGuard = 1;
  PumpMessages(app, 200);
  ReportShutdownStep("manager-stop");
  HookManager.Stop();
  ReportShutdownStep("remove-hooks");
  _RemoveAllHooks();
  ReportShutdownStep("close-windows");
  CloseAppWindows(app);
  ReportShutdownStep("file-types");
  app->fileTypes.Clear();
  ReportShutdownStep("config");
  ReleaseConfigRecord(Config);
  ReportShutdownStep("event-record");
  // Cleared together with the free: a hook event handled in the pump below
  // must find no record rather than freed memory.
  std::free(AppHookEventRecord);
  AppHookEventRecord = nullptr;
  PumpMessages(app, 300);
  g_shutdownGuard = 0;
  ReportShutdownStep("menu-cache");
  FlushMenuFileCache();
  PumpMessages(app, 300);
  ReportShutdownStep("resources");
  app->ReleaseResources();
  ReportShutdownStep("desktop-rect");
  _QLMXSetDesktopRect(nullptr, nullptr);
  ReportShutdownStep("quit");
  PostQuitMessage(0);
}

int AppWinMain(HINSTANCE instance, const char* commandLine, int) {
  AppCommandLine = commandLine;
  if (HWND running = FindRunningInstance()) {
    if (commandLine && *commandLine) HandOverCommandLine(running, commandLine);
    return 0;
  }
  if (!CheckWindowsVersion()) return -1;
  AppStartup(&App, instance);
  int code = RunMessageLoop(&App);
  StopHelperServer();
  return code;
}
