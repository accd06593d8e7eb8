// The application object and the program's spine: start-up, message loop,
// timed message pump and shutdown.
#pragma once
#include <windows.h>
#include "hooklib/HookEventRecord.h"
#include "shell/FileTypes.h"

class IconDatabase;

struct ApplicationObject {
  HINSTANCE hInstance = nullptr;         // texts of the own string table come from here
  HMODULE hResourceLibrary = nullptr;    // the language resource library, or null
  HWND hMessageWindow = nullptr;         // the ZDLLMSG window
  HWND hDesktopListView = nullptr;       // the desktop's icon list view, or null
  int osKind = 0;                        // 0 other, 1 Windows 95, 2 Windows NT
  int isWindows4 = 0;                    // Windows 4.x or later
  IconDatabase* iconCache16 = nullptr;
  IconDatabase* iconCache24 = nullptr;
  IconDatabase* iconCache32 = nullptr;
  FileTypeTable fileTypes;
  int isShell = 0;                       // this program is the Windows shell

  void DetectOS();
  void FindDesktopListView();
  void InitControls();
  void ExitControls();
  void ReleaseResources();
  void OnDisplayChange(int bitsPerPixel, int width, int height);
};

extern ApplicationObject App;
extern const char* AppCommandLine;         // the command line handed to WinMain
extern HookEventRecord* AppHookEventRecord; // owned by start-up and shutdown
extern int StartupInProgress;              // 1 from load until start-up ends

int CheckWindowsVersion();
HWND FindRunningInstance();
void AppStartup(ApplicationObject* app, HINSTANCE instance);
void AppShutdown(ApplicationObject* app);
int RunMessageLoop(ApplicationObject* app);
void PumpMessages(ApplicationObject* app, DWORD milliseconds, int messageLimit = 0);
// Handles the messages waiting in the queue now (at most about 50 ms of
// them) through the main loop's filter, without waiting for more; WM_QUIT
// stays for the main loop as in PumpMessages.
void HandleWaitingMessages(ApplicationObject* app);
// As HandleWaitingMessages, but only when at least interval milliseconds
// passed since messages were last handled that way; else it returns at
// once. A loop of many short steps calls it between steps: each look at
// the queue is a round trip to the window system, and a look every few
// milliseconds keeps the windows painted and a Cancel click seen at once.
void HandleWaitingMessagesEvery(ApplicationObject* app, DWORD interval);
// Handles the waiting messages as PumpMessages does (through the main
// loop's filter, WM_QUIT left for the main loop), then sleeps until another
// message arrives or timeout milliseconds pass, without using the processor
// meanwhile.
void WaitForMessages(ApplicationObject* app, DWORD timeout);
int IsThisProgramTheShell(ApplicationObject* app);
// The shell that Windows starts when SYSTEM.INI names none: Explorer.exe on
// Windows 95 and NT, Progman.exe before.
const char* DefaultWindowsShell(ApplicationObject* app, char* buffer, int size);
HMODULE LoadResourceLibrary(ApplicationObject* app);
void FreeResourceLibrary(ApplicationObject* app);
int AppWinMain(HINSTANCE instance, const char* commandLine, int showCommand);

// Observers of the shutdown sequence (tests record the order of its steps).
typedef void (*ShutdownStepObserver)(const char* step);
void SetShutdownStepObserver(ShutdownStepObserver observer);
void ReportShutdownStep(const char* step);
