// qlmx32.exe: the program entry.
#include <windows.h>
#include "app/Application.h"

// Leaves the whole run to AppWinMain and returns its result as the exit code; the unnamed second
// parameter is always null in Win32.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  return AppWinMain(instance, commandLine, showCommand);
}
