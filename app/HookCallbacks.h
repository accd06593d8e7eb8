// The hook callbacks that this program registered with the hook library.
// The event record names its callback as a number written by another
// process; only a number found here is ever called.
#pragma once
#include <windows.h>
#include "hooklib/HookEventRecord.h"

void AddOwnHookCallback(HookCallbackFn fn);
void RemoveOwnHookCallback(HookCallbackFn fn);
HookCallbackFn FindOwnHookCallback(uint64_t value);

// Registers a callback in the hook library's table of the hook type (7
// mouse, 2 keyboard, 4 call-window) and in this program's own list; returns
// 1 when the entry was added, 0 when the table is full or the type unknown.
int RegisterHookCallback(int type, HWND window, UINT msgFilter, HookCallbackFn fn, void* object,
                         int callNextFirst);
// Removes an entry added by RegisterHookCallback; returns 1 when it was there.
int UnregisterHookCallback(int type, HWND window, UINT msgFilter, HookCallbackFn fn);
