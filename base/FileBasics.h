// Window-free file basics shared by every deliverable: the directory test,
// the lookup of one directory entry and the temporary files that stage a
// rewrite beside the file it replaces.
#pragma once
#include <windows.h>
#include <string>

// Whether path names an existing directory (relative paths count from the
// current directory); a drive text such as "C:" or "C:\" and the drives menu
// count as existing, a path ending in a backslash does not.
bool DirectoryExists(const char* path);
// The directory entry of path; false when there is none.
bool FindFileEntry(const char* path, WIN32_FIND_DATAA& fd);
// Whether a file or a directory of that path exists (a name is taken).
bool EntryExists(const char* path);
// Whether the text names a shortcut file: it holds ".LNK" in any case.
bool NamesShortcut(const char* text);
// The directory part of a path: the text before its last backslash or
// slash ("." when it has none; a drive root keeps its backslash).
std::string DirectoryOfPath(const std::string& path);
// Makes a new empty file of a unique name in dir; its path, or "" with
// error set. The name is made only of this process's id and a counter, so
// that a file of the same directory is never taken over.
std::string MakeTemporaryFile(const std::string& dir, DWORD& error);
// Makes a new empty directory of a unique name in dir; its path, or "" with
// error set. The name is prefix, this process's id and a counter, so that a
// directory of another opening or process is never taken over.
std::string MakeFreshDirectory(const std::string& dir, const char* prefix, DWORD& error);
// The command interpreter that the environment variable names, else
// fallback. A value empty or too long for a path counts as none: a cut path
// would name another program.
std::string CommandInterpreterOr(const char* variable, const char* fallback);
