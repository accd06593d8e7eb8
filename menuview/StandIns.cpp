// Stand-ins of the menu views, each kept until the capability named above
// it replaces it.
#include <windows.h>
#include "app/NotYet.h"
#include "app/WinUtil.h"
#include "menuview/History.h"
#include "resources/ProgramStrings.h"
#include "menuview/ListWindows.h"

// Replaced by the command line of the list windows: its button opens the
// pane where a command is typed. Meanwhile the button says so.
void OpenCommandLinePane(HWND) { ShowNotYetAvailable(IDS_CAP_COMMAND_LINE); }
