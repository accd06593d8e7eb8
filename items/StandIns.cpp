// Stand-ins of the item model, each kept until the capability named above
// it replaces it.
#include "items/GItem.h"
#include "items/GlobalHotkeys.h"
#include "items/MoreItem.h"
#include "commands/NotYetEntry.h"
#include "resources/ProgramStrings.h"

// Replaced by the global hotkeys read from the hotkey file. Meanwhile the
// table exists but holds no hotkeys: nothing is registered with the system.
namespace {
int g_hotkeyTable = 0;
}
void CreateGlobalHotkeyTable() {
  DestroyGlobalHotkeyTable();
  g_hotkeyTable = 1;
}
void DestroyGlobalHotkeyTable() { g_hotkeyTable = 0; }
int GlobalHotkeyTableExists() { return g_hotkeyTable; }
// There is no hotkey to remove, and the list of hotkeys says that it is
// not there yet.
int RemoveGlobalHotkey(int) { return 1; }
void BuildHotkeyListMenu(GItem* submenu, GItem*) { AppendNotYetEntry(submenu, IDS_CAP_HOTKEY_LIST); }
