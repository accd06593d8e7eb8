// Path helpers of the item stores (over the system utilities): where a
// menu file lies, whether two spellings name the same file, whether a
// command names something on disk.
#pragma once
#include "base/Char.h"

// A name without a backslash lies in the configuration directory; one that
// begins with ".\" is taken relative to it; any other name is unchanged.
Char ResolveMenuFilePath(const char* name);
// Equal ignoring case; or exactly one of them has a directory part and its
// file-name part equals the other, ignoring case.
int IsSameMenuFileName(const char* a, const char* b);
// Both names resolved in the configuration directory and compared ignoring case.
int IsSameResolvedFile(const char* a, const char* b);
// Whether path names an existing file or directory.
int PathExistsOnDisk(const char* path);
