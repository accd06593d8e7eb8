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

// Escape letter after a backslash in a pattern: n, r, t give line feed,
// carriage return and tab; any other character stands for itself.
char DecodeEscapeChar(char c);
// Matches text against a pattern of "*", "?", "[set]" and "\x" escapes.
// With fold, pattern letters and the text are compared in lower case (the
// characters of a set are taken as written). Answers 1 for a match, 0 for no
// match, -1 for a malformed pattern (an unclosed set or a trailing backslash).
int MatchWildcard(const char* text, const char* pattern, int fold);
// MatchWildcard with fold; 1 only for a match (a malformed pattern gives 0).
int MatchWildcardNoCase(const char* text, const char* pattern);
