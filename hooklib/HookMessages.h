/* The notices that the hook library sends or posts to the main program's
   message window. Plain C: the hook library, the program and the hook tests
   include it. Each number has one meaning. */
#ifndef QLMX_HOOK_MESSAGES_H
#define QLMX_HOOK_MESSAGES_H
#include <windows.h>

/* Posted. wParam: notice value (WM_ACTIVATEAPP or WM_WINDOWPOSCHANGED);
   lParam: the window. */
#define WM_VWMCHANGE        (WM_USER + 41)
/* Sent. wParam: hook type 7, 2 or 4; lParam: 0. The event waits in the
   program's hook event record. */
#define WM_HOOKEVENT        (WM_USER + 42)
/* Posted in old menu mode: the mouse is over a menu window. No parameters. */
#define WM_MENUHOVER        (WM_USER + 44)
/* Posted. wParam: 1 window created, 2 destroyed; lParam: the window. */
#define WM_SHELLWINDOW      (WM_USER + 47)
/* Posted. wParam: the watched message; lParam: the window. */
#define WM_VWMWINDOWMSG     (WM_USER + 49)

#endif
