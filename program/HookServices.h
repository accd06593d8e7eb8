// The hook services of the mouse and hook manager: started in a fixed order
// at start-up and stopped in a fixed order at shutdown. The mouse triggers
// are callbacks of the hook library that decide, inside a hook event,
// whether a click opens a trigger menu; they only post the click to the
// hidden trigger window and swallow it. They are paused while a popup is
// tracked, through the popup's trigger host that the services set.
#pragma once
#include <windows.h>
#include <cstdint>
#include "hooklib/HookEventRecord.h"

class MouseHookManager;

void StartHookServices(MouseHookManager& manager);
// The stop sequence up to old menu mode; the manager then releases its
// queue of changed items and the monitor item's font.
void StopHookServices(MouseHookManager& manager);
// After the configuration dialog closed with changes.
void ApplyHookSettings(MouseHookManager& manager);

void InstallMouseTriggers(MouseHookManager& manager);
void RemoveMouseTriggers(MouseHookManager& manager);

// Hook callbacks (hook type, 0, event, object); nonzero swallows the click.
uint32_t RightButtonTrigger(uint32_t type, uintptr_t zero, HookEvent* event, uintptr_t object);
uint32_t MiddleButtonTrigger(uint32_t type, uintptr_t zero, HookEvent* event, uintptr_t object);
uint32_t LeftDoubleClickTrigger(uint32_t type, uintptr_t zero, HookEvent* event, uintptr_t object);
// On Windows 4.x the next right button-up anywhere is swallowed.
void SwallowNextRButtonUp();

// Shift held, or a window of this program (class not beginning with "#")
// under the cursor.
int IgnoreMouseTrigger();
int IsShiftDown();
// The desktop's list view (or, without one, the desktop window) is under
// the cursor.
int IsCursorOverDesktop();
// The desktop window that the triggers treat as the desktop: the list view
// when known, else the window of the desktop.
int IsDesktopWindow(HWND window);

// HKEY_CLASSES_ROOT\zelvorra\QLMX\RunningInstance = the module path.
void RegisterRunningInstance();
void UnregisterRunningInstance();

