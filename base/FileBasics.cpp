#include "base/FileBasics.h"
#include <cstring>
#include "base/Handles.h"
#include "base/ModuleText.h"
#include "resources/ProgramStrings.h"

bool FindFileEntry(const char* path, WIN32_FIND_DATAA& fd) {
  FindHandle find(FindFirstFileA(path, &fd));
  return static_cast<bool>(find);
}

bool DirectoryExists(const char* path) {
  if (!path || !*path) return false;
  size_t n = std::strlen(path);
  if (n == 2 || n == 3) return path[1] == ':';  // a drive root is taken to exist without looking
  // The drives menu's command text, from the string table of the program
  // module of the process.
  char drives[32];
  LoadModuleText(GetModuleHandleA(nullptr), IDS_MNU_DRIVES, drives, sizeof drives);
  if (drives[0] && std::strstr(path, drives)) return true;
  WIN32_FIND_DATAA fd;
  return FindFileEntry(path, fd) && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
