// What the console window's files share: the process's consoles.
#pragma once
#include "interp/ConsoleWindow.h"
#include <vector>

struct ConsoleGlobals {
  int open = 0;            // console windows open
  std::vector<WIO*> all;   // their objects, in the order they were made
  WIO* current = nullptr;  // the one that last got the keyboard focus
  WIO* creating = nullptr; // the object whose window is being created
  bool closed = false;     // the last console has been closed
  bool finished = false;   // the script's run has ended
};
extern ConsoleGlobals g_console;

// A console's window is gone: the object goes (now, or when its busy call
// returns) and, with the last one, the closed flag is set and the thread's
// message loop told to end.
void ConsoleClosed(WIO* w);
