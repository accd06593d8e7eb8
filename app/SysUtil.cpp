#include "app/SysUtil.h"
#include "app/AppConfig.h"
#include <cstring>

char* FindEnvironmentEntry(const char* name, char* out, size_t outSize) {
  if (!name || !out || !outSize) return nullptr;
  size_t n = std::strlen(name);
  char* block = GetEnvironmentStringsA();
  char* found = nullptr;
  for (char* p = block; p && *p; p += std::strlen(p) + 1) {
    if (std::strncmp(p, name, n) == 0 && p[n] == '=') {
      lstrcpynA(out, p, static_cast<int>(outSize));
      found = out;
      break;
    }
  }
  if (block) FreeEnvironmentStringsA(block);
  return found;
}

const char* ResourceLibraryName(const char* stem) {
  static char name[MAX_PATH];
  wsprintfA(name, "%s32%s.DLL", stem, Config.DLLExtension.c_str());
  return name;
}

void SetupCtl3d(HINSTANCE) {}
void Ctl3dUnregisterApp(HINSTANCE) {}
