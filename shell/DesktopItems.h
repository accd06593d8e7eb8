// The start-up items that the program runs when it starts as the shell (or
// is asked to), and the desktop windows it saves at shutdown and restores
// at start.
#pragma once

struct ApplicationObject;
class MouseHookManager;

// Runs the start-up items; holding Shift skips them.
void RunStartupItems(ApplicationObject* app);
void RestoreDesktopItems(MouseHookManager* manager);
void SaveDesktopItems(MouseHookManager* manager);

// The shell's handler slots of the framework.
struct HandlerSlots;
void FillShellSlots(HandlerSlots& slots);
