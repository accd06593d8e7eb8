// Shortcut files (links) as the shell part reads them.
#pragma once

// The target of a shortcut file as item execution uses it.
struct ShortcutInfo {
  char target[260];
  char arguments[260];
  char workingDirectory[260];
};
// 1 when the link was read and has a target (the record is then filled).
int ReadShortcut(ShortcutInfo* info, const char* linkPath);
// Makes a shortcut to target in the directory; negative on failure.
int CreateShortcutFor(const char* target, const char* directory);
