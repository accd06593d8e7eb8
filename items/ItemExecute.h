// Item execution: starts what a program, document or shortcut item stands
// for with its working directory, parameters and show command, and places
// the first captioned window of the started program by the item's window
// position. Holding Ctrl (or a caller's request) first shows the run dialog
// on a temporary copy of the item. A failed start is reported in one
// message box naming the file, the parameters, the directory and the reason.
#pragma once
#include <windows.h>
#include "base/Char.h"

struct ApplicationObject;
class GItem;

// The ShellExecute result of the start (above 32), or 0 when nothing was
// started, the run dialog was cancelled or no awaited window was found.
// extraItems: a sibling chain whose file paths become further arguments.
INT_PTR ExecuteFileItem(ApplicationObject* app, GItem* item, int alternate, GItem* extraItems);
// Appends the file path of each item of the chain that has one as an
// argument; 1 when at least one was appended.
int CollectItemPaths(GItem* chain, Char& out);
// Starts the file; the ShellExecute result (above 32) or 0 after the
// failure was reported.
INT_PTR StartProgram(const char* file, const char* parameters, const char* directory, int showCommand);
// ShellExecute with the failure message box.
INT_PTR StartProgramWithMessage(HWND window, const char* verb, const char* file, const char* parameters,
                                const char* directory, int showCommand);
// The text of the failure message of a ShellExecute result.
Char StartFailureText(const char* verb, const char* file, const char* parameters, const char* directory,
                      INT_PTR result);
// The first window of the slots (up to the first 0) that is a window, is
// visible, has a title and a system menu; null when none.
HWND FindWaitingWindow(HWND* slots);
// The working directory of a command without one: the text before its last
// backslash, the drive's root for a file in a root directory ("C:\X.EXE"
// gives "C:\"), empty without a backslash.
Char DefaultWorkingDirectory(const char* command);

// Item execution waits for the windows of a program it started: while set,
// the message window stores each created window in the slots (19 used, the
// 20th always 0).
extern int WaitingForWindows;
extern HWND* WaitingWindowSlots;

// Set while the item of a global hotkey runs: the hotkey's modifiers are
// still held then and ask for no run dialog.
extern int RunningHotkeyItem;

// Test seam: told of every item that execution records in the recent list.
typedef void (*RecentListObserver)(GItem* item);
void SetRecentListObserver(RecentListObserver observer);
