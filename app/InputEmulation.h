// Emulated mouse and keyboard input: the system's mouse_event and
// keybd_event, or, on systems of operating-system kind 0, the companion
// program BRG16DLL.EXE started with a command line describing the event.
#pragma once
#include <windows.h>

// Modifier bits of the key functions (those of a hotkey code).
enum : int { KEYMOD_SHIFT = 1, KEYMOD_CTRL = 2, KEYMOD_ALT = 4 };
// Key modes.
enum : int { KEYMODE_DOWN = 0, KEYMODE_UP = 1, KEYMODE_DOWNUP = 2 };

// USER32's EndMenu, bound by InitInputEmulation; null on systems without it.
typedef BOOL(WINAPI* EndMenuFunction)();
extern EndMenuFunction EndMenuAddress;

// Binds the optional USER32 entry points used for input emulation.
void InitInputEmulation();
// One mouse event with the system's MOUSEEVENTF_* flags and the movement.
void EmulateMouseEvent(DWORD flags, int dx, int dy);
// Ends every held mouse button: left, right, middle, in this order.
void ReleaseMouseButtons();
// A key event; modes and modifiers as above.
void EmulateKeyEvent(int key, int mode, int modifiers);
// The key with its modifier keys pressed around it.
void EmulateKeyWithModifiers(int key, int mode, int modifiers);

// Test seam: every emulated event is shown to the observer first; when the
// observer answers true, the event is not produced.
struct EmulatedInput {
  enum Kind { Mouse, Key, Companion } kind;
  DWORD flags;              // Mouse: MOUSEEVENTF_*; Key: KEYEVENTF_KEYUP or 0
  int dx, dy;               // Mouse
  BYTE key;                 // Key
  const char* commandLine;  // Companion: the whole command line started
};
typedef bool (*EmulatedInputObserver)(const EmulatedInput& event);
void SetEmulatedInputObserver(EmulatedInputObserver observer);
