// The items of the shell namespace (shell items and shell folders) as the
// rest of the program asks them.
#pragma once
#include <windows.h>

class GItem;

// The attributes (SFGAO_...) of the shell object behind a shell item or
// shell folder; 0 for any other item.
DWORD ShellObjectAttributes(GItem* item);

struct IContextMenu;
// The shell's popup menu of a shell item or shell folder, with its
// IContextMenu (one reference for the caller) in contextMenu; null on
// failure, when contextMenu may still hold the menu the shell gave.
HMENU GetShellItemContextMenu(GItem* item, IContextMenu** contextMenu);
