// Path tests of the engine: absolute paths, directories, archive files and
// archive members, and the resolution of relative paths.
#include <cstring>
#include "fileops/FopInternal.h"
#include "archive/ArchiveAccess.h"

namespace fop {

bool IsAbsolutePath(const char* text) {
  if (!text || std::strlen(text) < 3) return false;
  return text[1] == ':' || std::strstr(text, "\\\\") != nullptr;
}

bool HasAbsoluteDirectory(const char* path) {
  if (!path) return false;
  const char* last = std::strrchr(path, '\\');
  if (!last) return false;
  std::string head(path, static_cast<size_t>(last - path) + 1);
  return IsAbsolutePath(head.c_str());
}

bool FopDirectoryExists(const char* path) {
  if (!path || !*path) return false;
  std::string pattern(path);
  if (pattern.back() == '\\') pattern.pop_back();
  // An ordinary path is asked for its attributes; only a drive ("C:") is
  // looked into, since its attributes are those of the drive's current
  // directory.
  if (!(pattern.size() == 2 && pattern[1] == ':')) {
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    DWORD a = GetFileAttributesA(pattern.c_str());
    SetErrorMode(oldMode);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }
  pattern += "\\*.*";
  WIN32_FIND_DATAA fd;
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  HANDLE f = FindFirstFileA(pattern.c_str(), &fd);
  SetErrorMode(oldMode);
  if (f == INVALID_HANDLE_VALUE) return false;
  FindClose(f);
  return true;
}

bool IsArchiveFile(const char* path) {
  if (!path) return false;
  const char* dot = std::strrchr(path, '.');
  if (!dot) return false;
  static const char* const kKinds[] = {"ZIP", "ARJ", "ARC", "LZH", "ZOO", "TAR", "RAR"};
  for (const char* kind : kKinds)
    if (lstrcmpiA(dot + 1, kind) == 0) return true;
  return false;
}

bool IsArchiveMemberPath(const char* path) {
  if (!path) return false;
  const char* slash = std::strchr(path, '/');
  if (!slash) return false;
  std::string archive(path, static_cast<size_t>(slash - path));
  return !FopDirectoryExists(archive.c_str()) && IsArchiveFile(archive.c_str());
}

bool IsArchiveContainer(const FOP_FILELIB* h, const char* path) {
  return h->flags.bNoArchives != 1 && IsArchiveFile(path) && !FopDirectoryExists(path);
}

bool PathExists(const char* path) {
  if (!path || !*path) return false;
  if (IsArchiveMemberPath(path)) return ArchiveMemberExists(path) != 0;
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  DWORD a = GetFileAttributesA(path);
  SetErrorMode(oldMode);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CombinePath(const char* base, const char* relative, std::string& out) {
  std::string b = base ? base : "";
  const char* rel = relative ? relative : "";
  if (*rel != '\\') {
    out = b;
    if (!out.empty() && out.back() == '\\') out.pop_back();
  } else if (b.size() >= 2 && b[1] == ':') {
    out = b.substr(0, 2);
  } else {
    size_t dbl = b.find("\\\\");
    if (dbl == std::string::npos) return false;
    out = b.substr(0, dbl + 2);
  }
  const char* p = rel;
  for (;;) {
    const char* end = std::strchr(p, '\\');
    std::string part = end ? std::string(p, static_cast<size_t>(end - p)) : std::string(p);
    if (part == ".") {
      // stays
    } else if (part == "..") {
      size_t cut = out.rfind('\\');
      if (cut != std::string::npos) out.erase(cut);
    } else {
      out += '\\';
      out += part;
    }
    if (!end) break;
    p = end + 1;
  }
  return true;
}

std::string FopResolvePath(const FOP_FILELIB* h, const char* path) {
  if (HasAbsoluteDirectory(path)) return path;
  // An existing directory is taken as it stands when it names its drive
  // ("C:" and the like); a relative name counts from the handle's directory,
  // not from the process's.
  if (FopDirectoryExists(path) && (IsAbsolutePath(path) || (path[0] && path[1] == ':'))) return path;
  std::string out;
  if (!CombinePath(h->currentDir.c_str(), path, out)) return path;
  return out;
}

bool FopHasWildcard(const char* text) { return text && std::strpbrk(text, "*?") != nullptr; }

}  // namespace fop
