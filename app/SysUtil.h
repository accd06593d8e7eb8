// Free functions shared by the program: environment, paths, files, drives,
// the wildcard matcher, CTL3D set-up and the file error boxes.
#pragma once
#include <windows.h>
#include "app/Char.h"

// The whole entry (name=value) of the process environment whose beginning
// equals name followed by "=" (case-sensitive), copied into out; null when none.
char* FindEnvironmentEntry(const char* name, char* out, size_t outSize);
// The name of a resource library: stem, "32", the DLLExtension value, ".DLL".
const char* ResourceLibraryName(const char* stem);
// CTL3D set-up for systems before Windows 4.x.
void SetupCtl3d(HINSTANCE instance);
void Ctl3dUnregisterApp(HINSTANCE instance);
