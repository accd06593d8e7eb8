// Messages that the hook tests send to the window of their helper process.
#pragma once
#include <windows.h>

#define HELPER_CLASS "QlHookHelper"
// wParam = message number below 0x400 -> how often the window received it.
#define HM_COUNT (WM_APP + 1)
// Forgets every count.
#define HM_RESET (WM_APP + 2)
// Creates another visible top-level window of the helper -> its handle.
#define HM_CREATE_WINDOW (WM_APP + 3)
// lParam = a window made by HM_CREATE_WINDOW -> destroys it.
#define HM_DESTROY_WINDOW (WM_APP + 4)
// -> the priority of the window's thread (GetThreadPriority).
#define HM_THREAD_PRIORITY (WM_APP + 5)
// Adds a mouse callback entry from the helper's process: wParam msgFilter,
// lParam key1 -> the result of _SetHookCallbackFn (key2 is HELPER_KEY2).
#define HM_ADD_MOUSE_ENTRY (WM_APP + 6)
#define HELPER_KEY2 0x5eed
// -> 1 when the hook library is loaded in the helper's process.
#define HM_LIBRARY_LOADED (WM_APP + 8)
// -> the process's priority class.
#define HM_PRIORITY_CLASS (WM_APP + 9)
