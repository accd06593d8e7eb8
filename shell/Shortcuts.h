// Shortcut files (links) as the shell part reads them.
#pragma once
#include <cstdint>

// The target of a shortcut file as item execution uses it, and the icon
// the link names (an empty icon file: the target's own icon).
struct ShortcutInfo {
  char target[260];
  char arguments[260];
  char workingDirectory[260];
  char iconFile[260];
  int32_t iconIndex;
};
// 1 when the link was read and has a target (the record is then filled).
int ReadShortcut(ShortcutInfo* info, const char* linkPath);
// Makes a shortcut to target in the directory; negative on failure.
int CreateShortcutFor(const char* target, const char* directory);
