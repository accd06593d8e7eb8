// The directory test that the string class needs, for dirops32 alone: the
// library carries the program's string class and wildcard matcher but none
// of the program's file utilities.
#include <windows.h>
#include "app/Char.h"

bool DirectoryExists(const char* path) {
  if (!path || !*path) return false;
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
