/*
 * Answers version queries from three stored numbers while an override is set, and from
 * GetVersionExA otherwise; a negative platform means no override.
 */
#include "base/OsVersion.h"
#include <cstring>

namespace {
int g_platform = -1;
int g_major = 0;
int g_minor = 0;
}  // namespace

void SetOsVersionOverride(int platform, int major, int minor) {
  g_platform = platform;
  g_major = major;
  g_minor = minor;
}

bool OsVersionOverridden() { return g_platform >= 0; }

bool QueryOsVersion(OSVERSIONINFOA& info) {
  std::memset(&info, 0, sizeof info);
  // GetVersionExA fails unless the size field is filled in beforehand.
  info.dwOSVersionInfoSize = sizeof info;
  if (g_platform >= 0) {
    info.dwPlatformId = static_cast<DWORD>(g_platform);
    info.dwMajorVersion = static_cast<DWORD>(g_major);
    info.dwMinorVersion = static_cast<DWORD>(g_minor);
    return true;
  }
  return GetVersionExA(&info) != FALSE;
}
