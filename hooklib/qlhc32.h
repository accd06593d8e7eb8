// Exports of the hook library QLHC32 that the main program imports by name.
// Hook procedures have the system's hook procedure form; a function that
// returns a hook gives 0 when the hook could not be set.
#pragma once
#include <windows.h>
#include <cstdint>
#include "hooklib/HookEventRecord.h"

#ifdef QLHC32_BUILD
#define QLHC32_API extern "C" __declspec(dllexport)
#else
#define QLHC32_API extern "C" __declspec(dllimport)
#endif

// Hook types of the callback tables (the system's hook type numbers).
enum HookCallbackType : int {
  kHookTypeKeyboard = 2,   // WH_KEYBOARD
  kHookTypeCallWnd = 4,    // WH_CALLWNDPROC
  kHookTypeMouse = 7,      // WH_MOUSE
};

// Keyboard filters: the bit of the high word that takes first presses only.
constexpr uint32_t kKeyFilterPressesOnly = 8;

// Registration of the main program.
QLHC32_API HWND _RegisterDLLMsghWnd(HWND window, int value);
QLHC32_API HWND _InitCallBackHooks(HWND window, HookEventRecord* record);
QLHC32_API void _RegisterSysInfoInDLL(int32_t* directWrite);

// Callback tables: up to 20 entries per hook type. key1 is the callback
// handed back in the event record, key2 the object handed to it. msgFilter
// 0 takes every event; else the mouse message, the window message or, for
// the keyboard, the virtual key in the low word and, in the high word, the
// modifiers (Shift 1, Ctrl 2, Alt 4) that must be held with it, exactly
// these; a high word of 0 takes the key with any modifiers. The bit
// kKeyFilterPressesOnly (8) of the high word takes first presses only:
// neither releases nor repeats of the key.
QLHC32_API int _SetHookCallbackFn(int type, HWND window, UINT msgFilter, uintptr_t key1,
                                  uintptr_t key2, int callNextFirst);
QLHC32_API int _RemoveHookCallbackFn(int type, HWND window, UINT msgFilter, uintptr_t key1);
QLHC32_API int _RemoveAllHooks(void);
QLHC32_API int _CallNextDllHook(void);   // the same as _RemoveAllHooks
QLHC32_API LRESULT CALLBACK _MouseHookProc(int code, WPARAM wParam, LPARAM lParam);
QLHC32_API LRESULT CALLBACK _KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);

// Virtual-desktop watcher.
QLHC32_API HHOOK _StartVWMHKSProc(void);
QLHC32_API void _StopVWMHKSProc(void);
QLHC32_API LRESULT CALLBACK _VWMHKSProc(int code, WPARAM wParam, LPARAM lParam);
QLHC32_API int _SetVWMHSMessages(int postChange, int postWindowMsg);
QLHC32_API int _IsVScreenDirty(void);

// Old menu mode.
QLHC32_API int _START_OLDMENUMENUHANDLER(int first, int second);
QLHC32_API int _STOP_OLDMENUMODEHANDLER(void);

// Left-button releases inside a rectangle; placing the next popup menu.
QLHC32_API HHOOK _START_SMBA_SETLBUTTONUPHOOKRECT(const RECT* rect, int oneShot);
QLHC32_API void _STOP_SMBA_SETLBUTTONUPHOOKRECT(void);
QLHC32_API void _START_SMBAHOOK(const RECT* rect, UINT flags);
QLHC32_API void _STOP_SMBAHOOK(void);

// Work area for maximized and minimized windows; the virtual screen rectangle.
QLHC32_API int _QLMXSetDesktopRect(const RECT* workArea, const POINT* minimizedPos);
QLHC32_API BOOL _QLMXSetVCDesktopRect(const RECT* rect);

// Tooltip cancel; deskbar auto-hide.
QLHC32_API HHOOK _START_TOOLTIPHOOK(HWND toolTip, const RECT* rect);
QLHC32_API void _STOP_TOOLTIPHOOK(void);
// Returns the bar window when the hook already runs, else the start tick count.
QLHC32_API uintptr_t _START_DESKBARMHOOK(HWND bar, int edge);
QLHC32_API BOOL _STOP_DESKBARMHOOK(void);

// XMouse, the shell hook, ending or re-prioritising another program.
QLHC32_API int _SetXMouse(int flags, int delay);
QLHC32_API int _SetShellHook(void);
QLHC32_API void _ReleaseShellHook(void);
QLHC32_API int _KillhWndProcess(HWND window);
QLHC32_API int _SethWndProcessPriority(HWND window, int raise);

// Calling a library function from a text. Status 0 called (result stored),
// 1 library not loaded, 2 no such function, 3 the call raised an exception.
QLHC32_API int _CallDLLFunctionText(int32_t* result, const char* library, const char* function,
                                    const char* arguments);
QLHC32_API void* _GetBufferAddress(void);
QLHC32_API int _GetBufferSize(void);
