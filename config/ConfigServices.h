// Services of the configuration dialogs that the framework calls.
#pragma once
#include <cstddef>

// 1 when the network user name of the current user is known (in buffer).
int GetNetworkUserName(char* buffer, size_t size);

#include <windows.h>
class GItem;
// The item property sheets of a program entry and of a menu-file submenu:
// edit the item in place and answer it; cancelled is set when the sheet
// was cancelled.
GItem* EditINIItemProperties(GItem* item, HWND parent, int* cancelled);
GItem* EditSubINIItemProperties(GItem* item, HWND parent, int* cancelled);

// The target of a shortcut file as item execution uses it.
struct ShortcutInfo {
  char target[260];
  char arguments[260];
  char workingDirectory[260];
};
// 1 when the link was read and has a target (the record is then filled).
int ReadShortcut(ShortcutInfo* info, const char* linkPath);
// The modal run dialog on the item (command, parameters, working directory,
// position), which it edits in place; 1 when it ended with OK.
int ShowRunDialog(GItem* item);
