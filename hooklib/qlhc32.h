// Exports of the hook library QLHC32 that the main program imports by name.
#pragma once
#include <windows.h>
#include <cstdint>
#include "hooklib/HookEventRecord.h"

#ifdef QLHC32_BUILD
#define QLHC32_API extern "C" __declspec(dllexport)
#else
#define QLHC32_API extern "C" __declspec(dllimport)
#endif

QLHC32_API HWND _RegisterDLLMsghWnd(HWND window, int value);
QLHC32_API HWND _InitCallBackHooks(HWND window, HookEventRecord* record);
QLHC32_API void _RegisterSysInfoInDLL(int32_t* directWrite);
QLHC32_API int _RemoveAllHooks(void);
QLHC32_API void _QLMXSetDesktopRect(RECT* workArea, POINT* minimizedPos);
