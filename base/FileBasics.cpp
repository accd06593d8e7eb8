/*
 * Answers questions about paths and creates uniquely named files and directories. DirectoryExists
 * settles what it can from the text, then asks for attributes, and falls back on FindFileEntry for
 * the forms that need a search. MakeTemporaryFile and MakeFreshDirectory follow one pattern: build
 * a name from process id and counter, create it only if it is new, and try the next number when it
 * is taken, up to 100 times. Both report failure as an empty path with a code in error.
 */
#include "base/FileBasics.h"
#include <cstring>
#include <vector>
#include "base/Handles.h"
#include "base/ModuleText.h"
#include "resources/ProgramStrings.h"

// The search handle closes on return while fd stays filled. With wildcards, fd describes the first
// match.
bool FindFileEntry(const char* path, WIN32_FIND_DATAA& fd) {
  FindHandle find(FindFirstFileA(path, &fd));
  return static_cast<bool>(find);
}

bool EntryExists(const char* path) { return path && *path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool NamesShortcut(const char* text) {
  if (!text) return false;
  // The tests run left to right, so reading stops at the terminator. Setting bit 0x20 folds
  // capitals to small letters; the match may stand anywhere, so "a.LNK,0" counts.
  for (const char* c = text; c[0] && c[1] && c[2] && c[3]; ++c)
    if (c[0] == '.' && (c[1] | 0x20) == 'l' && (c[2] | 0x20) == 'n' && (c[3] | 0x20) == 'k') return true;
  return false;
}

bool DirectoryExists(const char* path) {
  if (!path || !*path) return false;
  size_t n = std::strlen(path);
  if (n == 2 || n == 3) return path[1] == ':';  // a drive root is taken to exist without looking
  // The drives menu's command text, from the string table of the program
  // module of the process.
  char drives[32];
  LoadModuleText(GetModuleHandleA(nullptr), IDS_MNU_DRIVES, drives, sizeof drives);
  // An empty menu text would be found in every path, hence the check of its first character.
  if (drives[0] && std::strstr(path, drives)) return true;
  // A plain path is one attribute query, far cheaper than a directory
  // search (which opens the parent and reads it). Wildcards, a trailing
  // separator and network names keep the search's answer: the first match,
  // no directory, no share root.
  const char last = path[n - 1];
  if (!std::strpbrk(path, "*?") && last != '\\' && last != '/' && !(path[0] == '\\' && path[1] == '\\')) {
    const DWORD attributes = GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it must be ruled
    // out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  WIN32_FIND_DATAA fd;
  return FindFileEntry(path, fd) && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "C:\dir\a.txt" gives "C:\dir", while "C:\a.txt" gives "C:\", because "C:" alone would mean the
// drive's current directory.
std::string DirectoryOfPath(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);  // a drive root keeps its backslash
  return path.substr(0, slash);
}

// Read error only when the result is empty: a retry that succeeds leaves the code of the earlier
// collision in it.
std::string MakeTemporaryFile(const std::string& dir, DWORD& error) {
  static LONG serial = 0;
  const DWORD process = GetCurrentProcessId();
  const std::string base = dir.empty() || dir.back() == '\\' ? dir : dir + "\\";
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    // The interlocked counter gives threads of this process different names.
    wsprintfA(name, "~qlm%lx-%lx.tmp", process, static_cast<unsigned long>(InterlockedIncrement(&serial)));
    const std::string path = base + name;
    // MAX_PATH includes the terminator, so 259 characters are the longest path accepted.
    if (path.size() >= MAX_PATH) {
      error = ERROR_FILENAME_EXCED_RANGE;
      return "";
    }
    // CREATE_NEW checks and creates in one step, so no other process can slip in between.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return path;
    }
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return "";
  }
  return "";
}

std::string MakeFreshDirectory(const std::string& dir, const char* prefix, DWORD& error) {
  static LONG serial = 0;
  const DWORD process = GetCurrentProcessId();
  const std::string base = dir.empty() || dir.back() == '\\' ? dir : dir + "\\";
  error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    // Two hexadecimal numbers, the hyphen and the terminator take up to 18 bytes, which leaves 46
    // characters for prefix.
    wsprintfA(name, "%s%lx-%lx", prefix ? prefix : "", process,
              static_cast<unsigned long>(InterlockedIncrement(&serial)));
    const std::string path = base + name;
    if (path.size() >= MAX_PATH) {
      error = ERROR_FILENAME_EXCED_RANGE;
      return "";
    }
    if (CreateDirectoryA(path.c_str(), nullptr)) return path;
    error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return "";
  }
  return "";
}

std::string CommandInterpreterOr(const char* variable, const char* fallback) {
  std::vector<char> value(32768);
  const DWORD n = variable ? GetEnvironmentVariableA(variable, value.data(), static_cast<DWORD>(value.size())) : 0;
  // n is the length when the value fits and the required size when it does not; the upper bound
  // rejects both an overlong value and an unfilled buffer.
  if (n > 0 && n < MAX_PATH) return value.data();
  return fallback ? fallback : "";
}
