// The program's start-up in its fixed order, shutdown in its fixed order,
// and the program's entry.
#include "app/Application.h"
#include "app/AppConfig.h"
#include "base/Debug.h"
#include "app/CallServer.h"
#include "app/InputEmulation.h"
#include "app/Intl.h"
#include "app/MouseHookManager.h"
#include "app/Splash.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "program/CommandLine.h"
#include "program/MessageWindow.h"
#include "app/window/WindowFrame.h"
#include "commands/ContextCommands.h"
#include "commands/ItemClipboard.h"
#include "hooklib/qlhc32.h"
#include "items/DragState.h"
#include "items/FileOperationSession.h"
#include "items/ItemClipboardExit.h"
#include "items/MenuFileCache.h"
#include "items/TriggerMenus.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemColumns.h"
#include "draw/DrawRoutines.h"
#include "resources/ProgramStrings.h"
#include "shell/DesktopItems.h"
#include "shell/FileTypes.h"
#include "shell/IconDatabase.h"
#include "archive/ArchiveAccess.h"
#include "winmgr/DeskBar.h"
#include "winmgr/Pager.h"
#include <cstdlib>

namespace {
int g_shutdownGuard = 0;
ShutdownStepObserver g_stepObserver = nullptr;

// Whether the hook library may write the event record through its address
// from inside a hooked program: only where every process sees this
// program's memory at that address, which the system's own report decides,
// never the environment. On an NT-kind system each process has memory of
// its own, and so has each process of Windows 95 below its shared arena,
// where the record does not lie; there the library writes across processes.
int32_t DirectWriteOfEventRecord(const ApplicationObject* app) {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return 0;
  return app->osKind == 0 && info.dwPlatformId == VER_PLATFORM_WIN32s ? 1 : 0;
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

void SetShutdownStepObserver(ShutdownStepObserver observer) { g_stepObserver = observer; }
void ReportShutdownStep(const char* step) {
  if (g_stepObserver) g_stepObserver(step);
}

void ApplicationObject::ReleaseResources() {
  DestroyIconDatabases(this);
  delete GlobalDrawStyle;
  GlobalDrawStyle = nullptr;
  // The header widths were measured with that style.
  ColumnCaptionTable::Clear();
  ClearItemClipboardAtExit();
  DragState::Current.Clear();
  FreeResourceLibrary(this);
  ExitControls();
  ReleaseIconBitsCache();
  ItemClipboardClear();
  SetPendingShortcutDirectory(nullptr);
  RemoveShellHereFolder();
}

// The databases hold pixels of the depth they were made for: a new depth
// makes new ones, on files of their own.
void ApplicationObject::OnDisplayChange(int bitsPerPixel, int, int) {
  const bool sameDepth = iconCache16 && iconCache24 && iconCache32 && iconCache16->ColorDepth() == bitsPerPixel &&
                         iconCache24->ColorDepth() == bitsPerPixel && iconCache32->ColorDepth() == bitsPerPixel;
  if (!sameDepth) {
    ReleaseIconBitsCache();
    CreateIconDatabases(this);
  }
  if (Pager) Pager->UpdateScale();
  CacheFrameMetrics();
  RestartDeskBar();
}

void AppStartup(ApplicationObject* app, HINSTANCE instance) {
  app->hInstance = instance;
  app->DetectOS();
  InitInputEmulation();
  app->isShell = IsThisProgramTheShell(app);
  app->FindDesktopListView();
  static int32_t directWrite;
  directWrite = DirectWriteOfEventRecord(app);
  _RegisterSysInfoInDLL(&directWrite);
  ReadIntlSettings(Intl);
  ReadConfig(Config);
  // The triggers' menus: read by the item model, held by the record.
  LoadTriggerMenuItems(Config);
  SharedFrameMetrics.Fill();
  GlobalDrawStyle = CreateDrawStyle(Config.DrawStyle, Config);
  if (GlobalDrawStyle) GlobalDrawStyle->installed = 1;
  AppHookEventRecord = static_cast<HookEventRecord*>(std::calloc(1, sizeof(HookEventRecord)));
  CreateDLLMsgWindow(app);
  // The program's file operations answer the archiver kit's progress.
  SetArchiveProgressHandler(FileOperationSession::ArchiveCallback);
  if (!app->hResourceLibrary) {
    char stem[16];
    app->hResourceLibrary = LoadLibraryA(ResourceLibraryName(LoadProgramTextOr(IDS_QLRC, "QLRC", stem, sizeof stem)));
  }
  CreateIconDatabases(app);
  BuildFileTypeTable(app->fileTypes);
  app->InitControls();
  HookManager.Start();
  if (IsThisProgramTheShell(app) || Config.LaunchStartup == 1) RunStartupItems(app);
  StartupInProgress = 0;
  CloseSplash();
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
  ReleaseTriggerMenuItems(Config);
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
  // The call server starts while the program does, so that the first menu
  // need not wait for it.
  LaunchHelperServer();
  AppStartup(&App, instance);
  int code = RunMessageLoop(&App);
  StopHelperServer();
  return code;
}
