/*
 * Judges archive member names as plain text, without touching the disk, and finds where their last
 * component starts.
 */
#include "base/MemberNames.h"
#include <cstring>

bool IsUnsafeMemberName(const char* name) {
  if (!name || !*name) return true;
  if (name[0] == '/' || name[0] == '\\') return true;
  if (std::strchr(name, ':')) return true;
  const char* p = name;
  while (*p) {
    const char* end = p;
    while (*end && *end != '/' && *end != '\\') ++end;
    // Only a whole component of two dots counts: "a/../b" is refused, while "a..b" passes.
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return true;
    p = *end ? end + 1 : end;
  }
  return false;
}

const char* MemberLastComponent(const char* name) {
  if (!name) return "";
  const char* last = name;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\') last = p + 1;
  return last;
}
