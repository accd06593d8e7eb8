// Private window messages of the program. Each number has one meaning.
#pragma once
#include <windows.h>
// The notices of the hook library (WM_USER + 41, 42, 44, 47, 49).
#include "hooklib/HookMessages.h"

// Sent by a pinned menu list to its window after an in-place refresh.
#define WM_LISTREFRESHED    (WM_USER + 43)
// wParam: 1 at the cursor, 0 at the stored position; lParam: the item.
#define WM_POPUPITEM        (WM_USER + 45)
// wParam: icon id; lParam: mouse message.
#define WM_TRAYICONNOTIFY   (WM_USER + 46)
// wParam, lParam: unused. Answered by owners of tooltips with a ToolTipInfo.
#define WM_GETTOOLTIPINFO   (WM_USER + 85)
// The exit command: wParam, lParam 0.
#define WM_QUITAPP          (WM_USER + 100)
// Ends the open modal dialogs one by one: wParam, lParam 0.
#define WM_CANCELDIALOGS    (WM_USER + 101)
// Runs the items of the global hotkeys pressed since the last one: wParam,
// lParam 0.
#define WM_RUNHOTKEYS       (WM_USER + 102)
// wParam 0; lParam: pointer to the MSG. A nonzero answer consumes the message.
#define WM_PRETRANSLATEMSG  (WM_USER + 117)
// Posted to a new pinned menu window after its first paint: take the item's
// icon. wParam, lParam 0.
#define WM_SHOWWINDOWICON   (WM_USER + 121)

// WM_COPYDATA dwData of a command line handed to the running program.
#define COPYDATA_COMMANDLINE 1
// WM_COPYDATA dwData of a request to the call server.
#define COPYDATA_SERVERREQUEST 0
