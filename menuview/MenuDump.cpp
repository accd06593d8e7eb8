/*
 * Opens and closes the file anew for each line, so no handle is kept between calls, and a failure
 * passes silently.
 */
#include "menuview/MenuDump.h"
#include <windows.h>

void AppendMenuDumpLine(const std::string& line) {
  char path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QLMX_MENU_DUMP", path, sizeof path);
  // At sizeof path or above the value did not fit.
  if (!n || n >= sizeof path) return;
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\r\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}
