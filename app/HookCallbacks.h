// The hook callbacks that this program registered with the hook library.
// The event record names its callback as a number written by another
// process; only a number found here is ever called.
#pragma once
#include "hooklib/HookEventRecord.h"

void AddOwnHookCallback(HookCallbackFn fn);
void RemoveOwnHookCallback(HookCallbackFn fn);
HookCallbackFn FindOwnHookCallback(uint64_t value);
