// Window-free file basics shared by every deliverable: the directory test
// and the lookup of one directory entry.
#pragma once
#include <windows.h>

// Whether path names an existing directory (relative paths count from the
// current directory); a drive text such as "C:" or "C:\" and the drives menu
// count as existing, a path ending in a backslash does not.
bool DirectoryExists(const char* path);
// The directory entry of path; false when there is none.
bool FindFileEntry(const char* path, WIN32_FIND_DATAA& fd);
