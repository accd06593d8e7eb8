// The version the operating system reports, behind one seam: tests set the
// platform and version that the code paths for older systems need.
#pragma once
#include <windows.h>

// GetVersionExA's answer, or the one a test set.
bool QueryOsVersion(OSVERSIONINFOA& info);
// Test seam: answers platform (VER_PLATFORM_*), major and minor version in
// place of the system; a platform of -1 restores the real query.
void SetOsVersionOverride(int platform, int major = 0, int minor = 0);
// Whether a test set the version: the program then takes the kind of
// system from the version alone, not from the environment.
bool OsVersionOverridden();
