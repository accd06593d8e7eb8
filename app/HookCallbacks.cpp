#include "app/HookCallbacks.h"
#include "hooklib/qlhc32.h"

namespace {
constexpr int kMax = 64;
HookCallbackFn g_own[kMax];
int g_refs[kMax];
}  // namespace

void AddOwnHookCallback(HookCallbackFn fn) {
  if (!fn) return;
  int freeSlot = -1;
  for (int i = 0; i < kMax; ++i) {
    if (g_own[i] == fn) {
      ++g_refs[i];
      return;
    }
    if (!g_own[i] && freeSlot < 0) freeSlot = i;
  }
  if (freeSlot >= 0) {
    g_own[freeSlot] = fn;
    g_refs[freeSlot] = 1;
  }
}

void RemoveOwnHookCallback(HookCallbackFn fn) {
  for (int i = 0; i < kMax; ++i)
    if (g_own[i] == fn && --g_refs[i] <= 0) {
      g_own[i] = nullptr;
      g_refs[i] = 0;
    }
}

HookCallbackFn FindOwnHookCallback(uint64_t value) {
  if (!value) return nullptr;
  for (int i = 0; i < kMax; ++i)
    if (g_own[i] && reinterpret_cast<uint64_t>(g_own[i]) == value) return g_own[i];
  return nullptr;
}

int RegisterHookCallback(int type, HWND window, UINT msgFilter, HookCallbackFn fn, void* object,
                         int callNextFirst) {
  if (!fn) return 0;
  // Known before the entry exists, so that an event arriving at once is taken.
  AddOwnHookCallback(fn);
  int added = _SetHookCallbackFn(type, window, msgFilter, reinterpret_cast<uintptr_t>(fn),
                                 reinterpret_cast<uintptr_t>(object), callNextFirst);
  if (!added) RemoveOwnHookCallback(fn);
  return added;
}

int UnregisterHookCallback(int type, HWND window, UINT msgFilter, HookCallbackFn fn) {
  int removed = _RemoveHookCallbackFn(type, window, msgFilter, reinterpret_cast<uintptr_t>(fn));
  if (removed) RemoveOwnHookCallback(fn);
  return removed;
}
