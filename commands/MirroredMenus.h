// Mirrored menus: the menu bar or system menu of another program's window
// shown as a submenu whose entries send that window its commands.
#pragma once

class GItem;

// The submenu item of MNU_TEST, the mirrored menu of the test window,
// holding one reference for the caller, or null.
GItem* CreateTestWindowMenu();
