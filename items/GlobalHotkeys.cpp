// Until the hotkey file is read, the table exists but holds no hotkeys:
// nothing is registered with the system.
#include "items/GlobalHotkeys.h"

namespace {
int g_table = 0;
}

void CreateGlobalHotkeyTable() {
  DestroyGlobalHotkeyTable();
  g_table = 1;
}
void DestroyGlobalHotkeyTable() { g_table = 0; }
int GlobalHotkeyTableExists() { return g_table; }
