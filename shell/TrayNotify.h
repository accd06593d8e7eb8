// The notification-area icons of the shell: add, change and remove one
// icon of a window. Each hands the caller's icon to the shell and destroys
// it afterwards (the shell keeps its own copy), and answers the shell's
// result.
#pragma once
#include <windows.h>
#include <shellapi.h>

BOOL AddTrayIcon(HWND window, UINT id, HICON icon, const char* tip);
BOOL ModifyTrayIcon(HWND window, UINT id, HICON icon, const char* tip);
BOOL DeleteTrayIcon(HWND window, UINT id);
// The record of the three: the window, the id, the icon, the tip (at most
// 63 characters) and WM_TRAYICONNOTIFY as the callback message.
BOOL NotifyTrayIcon(HWND window, DWORD message, UINT id, HICON icon, const char* tip);

// Test seam: the function that takes the record in place of
// Shell_NotifyIconA; null restores the shell's.
typedef BOOL (*TrayNotifier)(DWORD message, NOTIFYICONDATAA* data);
void SetTrayNotifier(TrayNotifier notifier);
