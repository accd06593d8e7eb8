// The hook library QLHC32: shared data and the registration exports that the
// main program calls at start-up and shutdown. The hook procedures themselves
// come with the hook services.
#define QLHC32_BUILD
#include "hooklib/qlhc32.h"

// Data shared by every process that loads the library.
#define SHARED __attribute__((section(".shared"), shared, used))
static HWND g_messageWindow SHARED = nullptr;
static int g_registerValue SHARED = 0;
static DWORD g_mainProcessId SHARED = 0;
static uint64_t g_eventRecord SHARED = 0;
static int32_t g_directWrite SHARED = 0;
static RECT g_workArea SHARED = {0, 0, 0, 0};
static POINT g_minimizedPos SHARED = {0, 0};
static int32_t g_hasWorkArea SHARED = 0;

QLHC32_API HWND _RegisterDLLMsghWnd(HWND window, int value) {
  g_messageWindow = window;
  g_registerValue = value;
  return window;
}

QLHC32_API HWND _InitCallBackHooks(HWND window, HookEventRecord* record) {
  g_mainProcessId = GetCurrentProcessId();
  g_eventRecord = reinterpret_cast<uint64_t>(record);
  g_messageWindow = window;
  return window;
}

QLHC32_API void _RegisterSysInfoInDLL(int32_t* directWrite) {
  if (directWrite) g_directWrite = *directWrite;
}

QLHC32_API int _RemoveAllHooks(void) { return 0; }

QLHC32_API void _QLMXSetDesktopRect(RECT* workArea, POINT* minimizedPos) {
  g_hasWorkArea = workArea != nullptr;
  if (workArea) g_workArea = *workArea;
  if (minimizedPos) g_minimizedPos = *minimizedPos;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
