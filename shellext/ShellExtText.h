// The Explorer extension's own string table.
#pragma once

#define IDS_SX_SUBMENU 15011        // "New Container"
#define IDS_SX_MENU_FIRST 15020     // menu texts of the commands, offsets 0 to 6
#define IDS_SX_HELP_FIRST 15030     // help texts of the commands, offsets 0 to 6
#define IDS_SX_NOT_FOUND 15040      // "QLMX32.EXE cannot be found!"
#define IDS_SX_TITLE 15041          // "QL ShellExtention"
