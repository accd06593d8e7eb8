/*
 * Builds the shell's notification record and sends it through one replaceable function pointer.
 * Adding and changing an icon share a path that uses up the icon handle; removal builds a smaller
 * record of its own.
 */
#include "shell/TrayNotify.h"
#include "base/Messages.h"

namespace {
// Shell_NotifyIconA has the system's calling convention, so this wrapper gives it the type
// TrayNotifier expects.
BOOL SystemNotifier(DWORD message, NOTIFYICONDATAA* data) { return Shell_NotifyIconA(message, data); }
TrayNotifier Notifier = SystemNotifier;
}  // namespace

void SetTrayNotifier(TrayNotifier notifier) { Notifier = notifier ? notifier : SystemNotifier; }

BOOL NotifyTrayIcon(HWND window, DWORD message, UINT id, HICON icon, const char* tip) {
  NOTIFYICONDATAA data = {};
  // The first version of the record: every shell takes it.
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = window;
  data.uID = id;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = WM_TRAYICONNOTIFY;
  data.hIcon = icon;
  // The 64 includes the terminating zero.
  if (tip) lstrcpynA(data.szTip, tip, 64);
  const BOOL result = Notifier(message, &data);
  // Happens after a failed call too, so the caller must not use the handle again.
  if (icon) DestroyIcon(icon);
  return result;
}

BOOL AddTrayIcon(HWND window, UINT id, HICON icon, const char* tip) {
  return NotifyTrayIcon(window, NIM_ADD, id, icon, tip);
}

BOOL ModifyTrayIcon(HWND window, UINT id, HICON icon, const char* tip) {
  return NotifyTrayIcon(window, NIM_MODIFY, id, icon, tip);
}

BOOL DeleteTrayIcon(HWND window, UINT id) {
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = window;
  data.uID = id;
  // Window and id are enough to find the icon; no flags are set.
  return Notifier(NIM_DELETE, &data);
}
