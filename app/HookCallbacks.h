// The hook callbacks that this program registered with the hook library.
// The event record names its callback and object as numbers written by
// another process; only a pair registered here is ever called.
#pragma once
#include <windows.h>
#include "hooklib/HookEventRecord.h"

// The list of (callback, object) pairs that events may name; each pair is
// counted, so that two registrations of it need two removals.
void AddOwnHookCallback(HookCallbackFn fn, uintptr_t object);
void RemoveOwnHookCallback(HookCallbackFn fn, uintptr_t object);
// The callback when the pair is on the list, else null.
HookCallbackFn FindOwnHookCallback(uint64_t callback, uint64_t object);

// Registers a callback with its object in the hook library's table of the
// hook type (7 mouse, 2 keyboard, 4 call-window) and on this program's own
// list; returns 1 when the entry was added, 0 when the table is full or
// the type unknown.
int RegisterHookCallback(int type, HWND window, UINT msgFilter, HookCallbackFn fn, void* object,
                         int callNextFirst);
// Removes an entry added by RegisterHookCallback with the same object;
// returns 1 when it was there.
int UnregisterHookCallback(int type, HWND window, UINT msgFilter, HookCallbackFn fn, void* object);
