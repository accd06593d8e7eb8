// Icons extracted from files: the icon of an icon location, as items and
// windows name their icons.
#pragma once
#include <windows.h>

// The icon of an icon location: for "INTERNAL_ICON" the program's own icon
// resource numbered by the low 16 bits of the index (shared, not to be
// destroyed), else the icon of that index extracted from the file (owned).
HICON LoadIconFromLocation(const char* file, int index);
// An icon the caller owns and destroys, or null.
HICON LoadFileIcon(const char* file, int iconIndex);
