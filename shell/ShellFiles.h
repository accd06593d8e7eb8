// File operations done by the shell itself (SHFileOperationA: the recycle
// bin, copies, moves and renames with the shell's own progress and undo),
// and the icons of the notification area.
#pragma once
#include <windows.h>
#include <vector>

class GItem;

// The file paths of the items of a sibling chain, each with its NUL, and
// one more NUL at the end; items without a path are left out.
std::vector<char> MakeItemPathList(GItem* chain);
// Deletes the files of the chain to the recycle bin without asking; each
// item's origin (the menu it was listed in) is then queued as changed,
// whatever the result. True when the shell reported success.
bool DeleteItemsToRecycleBin(GItem* chain);
// Deletes one path (at most 1022 characters) to the recycle bin; the shell
// asks for confirmation.
bool DeletePathToRecycleBin(const char* path);
// Copy, move and rename by the shell, which renames on a collision.
bool ShellCopyPath(const char* source, const char* destination);
bool ShellMovePath(const char* source, const char* destination);
bool ShellRenamePath(const char* source, const char* destination);

// The record of one notification-area icon in its first layout: the tip
// holds 63 characters and its NUL.
struct TrayIconRecord {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  CHAR szTip[64];
};
// Fills the record for a window, an icon id, an icon and a tip (null: no tip).
void FillTrayIconRecord(TrayIconRecord& record, HWND window, UINT id, HICON icon, const char* tip);
// Adds, changes or removes an icon; the result of Shell_NotifyIconA. The
// icon handle is handed over and destroyed once the shell has its copy.
BOOL AddTrayIcon(HWND window, UINT id, HICON icon, const char* tip);
BOOL ModifyTrayIcon(HWND window, UINT id, HICON icon, const char* tip);
BOOL DeleteTrayIcon(HWND window, UINT id);
BOOL NotifyTrayIcon(HWND window, DWORD message, UINT id, HICON icon, const char* tip);
