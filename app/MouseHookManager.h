// The mouse and hook manager: starts and stops the hook services, filters the
// main loop's messages for modeless dialogs and tells views of changes.
// This is its start-up/shutdown surface; the window map, dialog lists and
// views come with the window library.
#pragma once
#include <windows.h>

class MouseHookManager {
public:
  void Start();
  void Stop();
  // Offers a message to the live modeless dialogs; nonzero consumes it.
  int PreTranslateMessage(MSG* msg);
  void NotifyClipboardChanged();
  void NotifyWindowListChanged();
  void PropagateChangedItems();
  // A registered top-level window of the program that is still open, or null.
  HWND FindOpenAppWindow();
  // The most recently registered modal dialog's window, or null when none.
  HWND TopModalDialog();
  bool started = false;
};

extern MouseHookManager HookManager;

// Sets timer 5 of the message window: changed items propagate a second later.
void ScheduleChangePropagation();
