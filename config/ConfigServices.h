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
