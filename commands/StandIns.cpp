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
#include "commands/NotYetEntry.h"
#include "app/window/DebugHostWindow.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "resources/ProgramStrings.h"

