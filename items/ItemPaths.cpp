/*
 * Wraps the system path utilities for callers that may hold a null name: null is passed on as an
 * empty string, and the existence test answers 0 for null or empty.
 */
#include "items/ItemPaths.h"
#include <windows.h>
#include "app/SysUtil.h"

Char ResolveMenuFilePath(const char* name) {
  char out[MAX_PATH * 2];
  ResolveConfigPath(name ? name : "", out, sizeof out);
  return Char(out);
}

int IsSameMenuFileName(const char* a, const char* b) { return IsSameFileName(a ? a : "", b ? b : ""); }

int IsSameResolvedFile(const char* a, const char* b) {
  Char ra = ResolveMenuFilePath(a), rb = ResolveMenuFilePath(b);
  return lstrcmpiA(ra.c_str(), rb.c_str()) == 0;
}

int PathExistsOnDisk(const char* path) {
  if (!path || !*path) return 0;
  return FileOrMemberExists(path) || DirectoryExists(path);
}
