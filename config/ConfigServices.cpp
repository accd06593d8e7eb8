#include "config/ConfigServices.h"
#include <windows.h>
#include <winnetwk.h>

int GetNetworkUserName(char* buffer, size_t size) {
  if (!buffer || !size) return 0;
  DWORD n = static_cast<DWORD>(size);
  buffer[0] = 0;
  return WNetGetUserA(nullptr, buffer, &n) == NO_ERROR ? 1 : 0;
}

// Until the property sheets exist, editing is reported as cancelled.
GItem* EditINIItemProperties(GItem* item, HWND, int* cancelled) {
  if (cancelled) *cancelled = 1;
  return item;
}
GItem* EditSubINIItemProperties(GItem* item, HWND, int* cancelled) {
  if (cancelled) *cancelled = 1;
  return item;
}

// Until the shortcut reader and the run dialog exist, no link is read and
// the dialog is reported as cancelled.
int ReadShortcut(ShortcutInfo*, const char*) { return 0; }
int ShowRunDialog(GItem*) { return 0; }
