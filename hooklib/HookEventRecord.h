// The record through which the hook library hands an event to the main
// program. It lives in the main program's memory and is written from other
// processes, so its layout is fixed-width and the same for both sides.
#pragma once
#include <cstdint>

#pragma pack(push, 8)
struct HookMouseEvent {      // hook type 7 (WH_MOUSE)
  int32_t x, y;              // cursor position on the screen
  uint64_t window;           // window the mouse message is for
  int32_t hitTest;           // hit-test code
  uint32_t reserved0;
  uint64_t extraInfo;        // extra information of the mouse message
  uint32_t message;          // mouse message number (low 16 bits)
  uint32_t reserved1;
};
struct HookKeyboardEvent {   // hook type 2 (WH_KEYBOARD)
  uint32_t virtualKey;       // low 16 bits of the hook's key argument
  uint32_t keyFlags;         // repeat count, scan code, transition bits
};
struct HookCallWndEvent {    // hook type 4 (WH_CALLWNDPROC)
  uint64_t lParam;
  uint64_t wParam;
  uint32_t message;
  uint32_t reserved0;
  uint64_t window;
};
union HookEvent {
  HookMouseEvent mouse;
  HookKeyboardEvent keyboard;
  HookCallWndEvent callWnd;
  uint8_t raw[40];
};

struct HookEventRecord {
  uint64_t callback;         // the matched entry's callback; 0 = ignore the event
  uint64_t object;           // the matched entry's object, the callback's last argument
  HookEvent event;           // the event, by hook type
  uint8_t reserved[264 - 16 - sizeof(HookEvent)];
};
#pragma pack(pop)
static_assert(sizeof(HookEventRecord) == 264, "event record size is part of the interface");
static_assert(offsetof(HookEventRecord, event) == 16, "event offset");

// The callback contract: called on the main program's UI thread as
// callback(hook type, 0, event, object); a nonzero answer swallows the event.
typedef uint32_t (*HookCallbackFn)(uint32_t hookType, uintptr_t zero, HookEvent* event, uintptr_t object);
