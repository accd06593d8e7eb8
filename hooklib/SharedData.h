// The data that every process loading the hook library shares: the shared
// record SHARDATA with the three callback tables, and the library's private
// helpers around it. Only the hook library's own sources include this file.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

// One registration of the main program in a callback table. Handles and the
// two keys are 64-bit so that every process reads the same layout.
struct HookCallbackEntry {
  uint32_t msgFilter;      // 0 any; mouse message, virtual key or window message
  uint32_t reserved0;
  uint64_t key2;           // second value handed back (the registering object)
  uint64_t key1;           // first value handed back (the callback); 0 = free entry
  int32_t callNextFirst;   // nonzero: the next hook runs first and the scan ends here
  uint32_t reserved1;
  uint64_t hwnd;           // 0 any; else the window the event must concern
};
static_assert(sizeof(HookCallbackEntry) == 40, "callback entry layout");

constexpr int kHookCallbackEntries = 20;

struct HookCallbackTable {
  uint64_t hook;           // the table's hook handle, 0 while unhooked
  HookCallbackEntry entries[kHookCallbackEntries];  // used ones form a run from the first
};
static_assert(sizeof(HookCallbackTable) == 8 + 20 * 40, "callback table layout");

// The shared record. Field order and meaning follow the library's interface;
// every handle, window and address is a 64-bit field, every flag a 32-bit one.
struct SHARDATA {
  int32_t registerValue = 0;        // second argument of _RegisterDLLMsghWnd; stored only
  uint32_t reserved0 = 0;
  uint64_t messageWindow = 0;       // receives every notice of the library
  uint64_t mainProcessHandle = 0;   // pseudo handle of the registering process; stored only
  uint32_t mainProcessId = 0;       // process id of the main program
  uint32_t reserved1 = 0;
  uint64_t eventRecord = 0;         // address of the event record in the main program
  int32_t directWrite = 0;          // nonzero: write the event record through its address
  uint32_t reserved2 = 0;
  uint64_t vwmHook = 0;             // virtual-desktop watcher
  int32_t vscreenDirty = 0;
  int32_t vwmPostWindowMsg = 0;
  int32_t vwmPostChange = 0;
  uint32_t reserved3 = 0;
  uint64_t menuBarLoopWindow = 0;   // window whose menu-bar loop runs (old menu mode)
  uint64_t oldMenuMouseHook = 0;
  uint64_t oldMenuCallWndHook = 0;
  int32_t oldMenuArg1 = 0;          // stored only
  int32_t oldMenuArg2 = 0;          // stored only
  int32_t oldMenuNoArg1 = 0;        // stored only
  uint32_t reserved4 = 0;
  uint64_t pendingKey1 = 0;         // keys of the entry whose event is being written
  uint64_t pendingKey2 = 0;
  uint64_t oneShotHook = 0;         // message hook of the kill and priority services
  uint64_t shellHook = 0;
  int32_t vwmMoving = 0;            // watcher: a move or size is under way
  uint32_t reserved5 = 0;
  uint64_t menuPlacementHook = 0;
  RECT menuPlacementRect = {0, 0, 0, 0};
  uint32_t menuPlacementFlags = 0;
  uint32_t reserved6 = 0;
  RECT workArea = {0, 0, 0, 0};
  POINT minimizedPos = {0, 0};
  uint64_t desktopRectHook = 0;
  uint64_t toolTipHook = 0;
  RECT toolTipRect = {0, 0, 0, 0};
  uint64_t toolTipWindow = 0;
  uint64_t deskBarHook = 0;
  RECT vcDesktopRect = {0, 0, 0, 0};
  uint64_t deskBarWindow = 0;
  int32_t deskBarEdge = 0;          // 0 bottom, 1 top, other: no automatic showing
  uint32_t lastMouseTime = 0;       // tick count of the last mouse message or held button
  uint64_t deskBarTimer = 0;
  RECT lButtonUpRect = {0, 0, 0, 0};
  uint64_t lButtonUpHook = 0;
  int32_t lButtonUpOneShot = 0;
  uint32_t reserved7 = 0;
  uint64_t xmouseMouseHook = 0;
  uint64_t xmouseCallWndHook = 0;
  int32_t xmouseFlags = 0;
  uint32_t reserved8 = 0;
  uint64_t xmouseWindow = 0;        // window last seen under the cursor / last handled
  uint64_t xmouseTopLevel = 0;      // top-level window last handled
  int32_t xmouseTimerPending = 0;
  int32_t restackState = 1;         // 0, 1 or 2 while windows are restacked
  int32_t xmouseDelay = 750;        // ms
  uint32_t reserved9 = 0;
  HookCallbackTable mouseTable = {};
  HookCallbackTable keyboardTable = {};
  HookCallbackTable callWndTable = {};
  // Clicks on a desktop window that only a low-level hook sees (the virtual
  // desktop under Wine) are fed to the mouse table by this hook, which lives
  // in the thread that set the mouse table's hook.
  uint64_t desktopClickHook = 0;
  uint64_t desktopClickWindow = 0;  // that thread's desktop window
  // Changes of the callback tables: writers take tableLock; the version is odd
  // while a change is under way, so readers copy a table only between changes.
  volatile LONG tableLock = 0;
  volatile LONG tableVersion = 0;
};

extern SHARDATA Shared;

// Private to each process.
extern HINSTANCE LibraryModule;

inline HHOOK AsHook(uint64_t value) { return reinterpret_cast<HHOOK>(static_cast<uintptr_t>(value)); }
inline HWND AsWindow(uint64_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }
template <typename T>
inline uint64_t HandleValue(T handle) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)); }

// Sets a hook of the library on its own module; thread 0 means all threads.
HHOOK SetLibraryHook(int type, HOOKPROC proc, DWORD threadId);
// Unhooks the handle in a shared field when it is set, and clears the field.
void UnhookField(uint64_t* field);

// The window's top-level ancestor: GetParent is followed while the parent
// exists, is a window and is not the desktop window.
HWND TopLevelAncestor(HWND window);
// 1 when the window's class name (read into capacity characters) equals name exactly.
int HasClassName(HWND window, const char* name, int capacity);
