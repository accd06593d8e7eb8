/*
 * Keeps a fixed table of counted (callback, object) pairs beside the hook library's own table.
 * Registering enters the pair here first and then in the library; removing goes the other way
 * round, so the pair can be found as long as the library holds its entry. The lookup turns the two
 * numbers of an event back into a function pointer taken from this table.
 */
#include "app/HookCallbacks.h"
#include "hooklib/qlhc32.h"

namespace {
struct OwnPair {
  HookCallbackFn fn;
  uintptr_t object;
  int refs;
};
constexpr int kMax = 64;
OwnPair g_own[kMax];
}  // namespace

void AddOwnHookCallback(HookCallbackFn fn, uintptr_t object) {
  if (!fn) return;
  OwnPair* freeSlot = nullptr;
  for (OwnPair& p : g_own) {
    if (p.fn == fn && p.object == object) {
      ++p.refs;
      return;
    }
    // Only remembered here: the same pair may sit in a later slot and must then be counted, not
    // entered twice.
    if (!p.fn && !freeSlot) freeSlot = &p;
  }
  if (freeSlot) *freeSlot = OwnPair{fn, object, 1};
}

void RemoveOwnHookCallback(HookCallbackFn fn, uintptr_t object) {
  for (OwnPair& p : g_own)
    if (p.fn == fn && p.object == object && --p.refs <= 0) p = OwnPair{};
}

HookCallbackFn FindOwnHookCallback(uint64_t callback, uint64_t object) {
  if (!callback) return nullptr;
  for (const OwnPair& p : g_own)
    if (p.fn && reinterpret_cast<uint64_t>(p.fn) == callback && static_cast<uint64_t>(p.object) == object)
      return p.fn;
  return nullptr;
}

int RegisterHookCallback(int type, HWND window, UINT msgFilter, HookCallbackFn fn, void* object,
                         int callNextFirst) {
  if (!fn) return 0;
  const uintptr_t key2 = reinterpret_cast<uintptr_t>(object);
  // Known before the entry exists, so that an event arriving at once is taken.
  AddOwnHookCallback(fn, key2);
  int added = _SetHookCallbackFn(type, window, msgFilter, reinterpret_cast<uintptr_t>(fn), key2, callNextFirst);
  // Gives back the reference taken above; a pair registered earlier keeps its own count.
  if (!added) RemoveOwnHookCallback(fn, key2);
  return added;
}

int UnregisterHookCallback(int type, HWND window, UINT msgFilter, HookCallbackFn fn, void* object) {
  int removed = _RemoveHookCallbackFn(type, window, msgFilter, reinterpret_cast<uintptr_t>(fn));
  if (removed) RemoveOwnHookCallback(fn, reinterpret_cast<uintptr_t>(object));
  return removed;
}
