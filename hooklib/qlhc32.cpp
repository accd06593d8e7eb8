// The hook library QLHC32: the shared record, the registration exports that
// the main program calls at start-up, and helpers of every hook service.
#define QLHC32_BUILD
#include "hooklib/qlhc32.h"
#include "hooklib/SharedData.h"

// The one record shared by every process that maps the library. It must be
// initialised here: only initialised data goes into the shared section.
SHARDATA Shared __attribute__((section(".shared"), shared, used)) = SHARDATA();

HINSTANCE LibraryModule = nullptr;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    LibraryModule = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

HHOOK SetLibraryHook(int type, HOOKPROC proc, DWORD threadId) {
  return SetWindowsHookExA(type, proc, LibraryModule, threadId);
}

void UnhookField(uint64_t* field) {
  uint64_t value = *field;
  *field = 0;
  if (value) UnhookWindowsHookEx(AsHook(value));
}

HWND TopLevelAncestor(HWND window) {
  HWND desktop = GetDesktopWindow();
  for (;;) {
    HWND parent = GetParent(window);
    if (!parent || !IsWindow(parent) || parent == desktop) return window;
    window = parent;
  }
}

int HasClassName(HWND window, const char* name, int capacity) {
  char buffer[256];
  if (capacity > static_cast<int>(sizeof buffer)) capacity = sizeof buffer;
  if (!GetClassNameA(window, buffer, capacity)) return 0;
  const char* a = buffer;
  while (*a && *a == *name) ++a, ++name;
  return *a == *name ? 1 : 0;
}

QLHC32_API HWND _RegisterDLLMsghWnd(HWND window, int value) {
  Shared.messageWindow = HandleValue(window);
  Shared.registerValue = value;
  return window;
}

QLHC32_API HWND _InitCallBackHooks(HWND window, HookEventRecord* record) {
  Shared.mainProcessId = GetCurrentProcessId();
  Shared.mainProcessHandle = HandleValue(GetCurrentProcess());
  Shared.eventRecord = HandleValue(record);
  Shared.messageWindow = HandleValue(window);
  return window;
}

QLHC32_API void _RegisterSysInfoInDLL(int32_t* directWrite) {
  if (directWrite) Shared.directWrite = *directWrite;
}
