// Stand-ins of the item kinds and commands still to come, each kept until
// the capability named above it replaces it. What a user can reach says
// that it is not there yet: a box, or the one disabled entry of a submenu.
#include <windows.h>
#include <shellapi.h>
#include <new>
#include "app/NotYet.h"
#include "commands/CommandExecute.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "commands/ItemContextMenu.h"
#include "commands/MirroredMenus.h"
#include "commands/NotYetEntry.h"
#include "app/window/DebugHostWindow.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "resources/ProgramStrings.h"

// Replaced by the item context menu: meanwhile a right click on a list
// entry only marks the entry. No window of the program shows a list yet.
GItem* NewItemContextSubMenu(ItemListModel*, GItem*) { return nullptr; }

// Replaced by the mirrored menus of other windows: MNU_TEST opens to an
// entry that says it is not there yet.
GItem* CreateTestWindowMenu() { return NewNotYetSubmenu(IDS_CAP_MENU_MIRROR, ItemTypeHMenuSubItem); }
