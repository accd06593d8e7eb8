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

