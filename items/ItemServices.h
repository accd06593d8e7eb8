// Services of the item model that the framework calls.
#pragma once
#include <windows.h>

// Item execution waits for the windows of a program it started: while set,
// the message window stores each created window in the slots (19 used, the
// 20th always 0).
extern int WaitingForWindows;
extern HWND* WaitingWindowSlots;

void FlushMenuFileCache();
void ClearItemClipboardAtExit();
