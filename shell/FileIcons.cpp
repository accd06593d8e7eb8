#include "shell/FileIcons.h"
#include <shellapi.h>
#include <cstring>
#include "app/Application.h"

HICON LoadIconFromLocation(const char* file, int index) {
  if (!file || !file[0]) return nullptr;
  if (std::strcmp(file, "INTERNAL_ICON") == 0)
    return LoadIconA(App.hInstance, MAKEINTRESOURCEA(static_cast<WORD>(index & 0xFFFF)));
  HICON icon = ExtractIconA(App.hInstance, file, static_cast<UINT>(index));
  // 1 means the file holds no icons at all.
  if (reinterpret_cast<UINT_PTR>(icon) == 1) return nullptr;
  return icon;
}

// The caller owns the icon: the program's own icons, which the system
// shares, are handed out as copies. A shortcut is asked for its icon as any
// file is: the link reader of the shell part will lead it to its target's.
HICON LoadFileIcon(const char* file, int index) {
  HICON icon = LoadIconFromLocation(file, index);
  if (icon && file && std::strcmp(file, "INTERNAL_ICON") == 0) icon = CopyIcon(icon);
  return icon;
}
