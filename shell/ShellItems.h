// The items of the shell namespace (shell items and shell folders) as the
// rest of the program asks them.
#pragma once
#include <windows.h>
#include "app/base/Handles.h"

class GItem;

// The attributes (SFGAO_...) of the shell object behind a shell item or
// shell folder; 0 for any other item.
DWORD ShellObjectAttributes(GItem* item);
// The absolute item ID list of the shell object behind a shell item or
// shell folder; empty for any other item.
TPidl ShellObjectPidl(GItem* item);
