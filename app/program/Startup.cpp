// The program's start-up in its fixed order, shutdown in its fixed order,
// and the program's entry.
#include "app/Application.h"
#include "app/AppConfig.h"
#include "app/base/Debug.h"
#include "app/CallServer.h"
#include "app/InputEmulation.h"
#include "app/Intl.h"
#include "app/MouseHookManager.h"
#include "app/Splash.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/program/CommandLine.h"
#include "app/program/MessageWindow.h"
#include "app/window/WindowFrame.h"
#include "commands/ItemClipboard.h"
#include "hooklib/qlhc32.h"
#include "items/ItemClipboardExit.h"
#include "items/MenuFileCache.h"
#include "menuview/DrawStyle.h"
#include "menuview/draw/DrawRoutines.h"
#include "resources/ProgramStrings.h"
#include "shell/DesktopItems.h"
#include "shell/FileTypes.h"
#include "shell/IconDatabase.h"
#include "winmgr/DeskBar.h"
#include "winmgr/Pager.h"
#include <cstdlib>
#include <new>

namespace {
int g_shutdownGuard = 0;
ShutdownStepObserver g_stepObserver = nullptr;

// Bounded: a window that ignores WM_CLOSE must not hang shutdown.
void CloseAppWindows(ApplicationObject* app) {
  // Each round asks the manager afresh, since closing one window can take others with it. No
  // window, or a handle already dead, ends the loop early.
  for (int round = 0; round < 64; ++round) {
    HWND w = HookManager.FindOpenAppWindow();
    if (!w || !IsWindow(w)) return;
    SendMessageA(w, WM_CLOSE, 0, 0);
    PumpMessages(app, 100);
  }
}
}  // namespace

void SetShutdownStepObserver(ShutdownStepObserver observer) { g_stepObserver = observer; }
void ReportShutdownStep(const char* step) {
  if (g_stepObserver) g_stepObserver(step);
}

void ApplicationObject::ReleaseResources() {
  delete iconCache16;
  delete iconCache24;
  delete iconCache32;
  // Nulled so that a second call deletes nothing twice.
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
  // For a 32-bit cache this gives 16 * 16 * 32 / 8 = 1024 bytes, / 256 = 4 bytes a pixel, * 8 =
  // 32. Without a cache the depth is -1, which matches no display, so the caches are built.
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
  // Done even when the depth is unchanged, because a new resolution alone also arrives here.
  if (Pager) Pager->UpdateScale();
  CacheFrameMetrics();
  RestartDeskBar();
}

// The order matters: DetectOS comes before osKind is read, ReadConfig before the draw style and
// the start-up choice that depend on Config, and the hook event record exists before HookManager
// starts.
void AppStartup(ApplicationObject* app, HINSTANCE instance) {
  app->hInstance = instance;
  app->DetectOS();
  InitInputEmulation();
  app->isShell = IsThisProgramTheShell(app);
  app->FindDesktopListView();
  // Static because its address goes to the hook library: it stays valid after this function
  // returns.
  static int32_t directWrite;
  directWrite = app->osKind == 0 ? 1 : 0;
  _RegisterSysInfoInDLL(&directWrite);
  ReadIntlSettings(Intl);
  ReadConfig(Config);
  SharedFrameMetrics.Fill();
  GlobalDrawStyle = CreateDrawStyle(Config.DrawStyle, Config);
  if (GlobalDrawStyle) GlobalDrawStyle->installed = 1;
  // Zeroed, and taken from calloc because AppShutdown gives it back with std::free.
  AppHookEventRecord = static_cast<HookEventRecord*>(std::calloc(1, sizeof(HookEventRecord)));
  CreateDLLMsgWindow(app);
  if (!app->hResourceLibrary) {
    char stem[16];
    app->hResourceLibrary = LoadLibraryA(ResourceLibraryName(LoadProgramTextOr(IDS_QLRC, "QLRC", stem, sizeof stem)));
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

void AppShutdown(ApplicationObject* app) {
  // The pumps below can dispatch a message that asks for shutdown again; while the guard is set,
  // such a nested call returns at once.
  if (g_shutdownGuard) return;
  g_shutdownGuard = 1;
  PumpMessages(app, 200);
  ReportShutdownStep("manager-stop");
  HookManager.Stop();
  ReportShutdownStep("remove-hooks");
  _RemoveAllHooks();
  ReportShutdownStep("close-windows");
  // Windows close before the file types and the configuration go, so code run by their WM_CLOSE
  // still finds both.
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
  // Posted last, so that none of the pumps above can meet WM_QUIT before the main message loop
  // does.
  PostQuitMessage(0);
}

int AppWinMain(HINSTANCE instance, const char* commandLine, int) {
  AppCommandLine = commandLine;
  // A second instance leaves before any start-up work. It passes its command line on only if there
  // is one, and exits with 0 in both cases.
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
