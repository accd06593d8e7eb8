#include "shell/DirTransfer.h"
#include <windows.h>
#include <cstring>
#include <string>
#include "app/SysUtil.h"
#include "base/FileBasics.h"
#include "app/Texts.h"
#include "items/FileOperationSession.h"
#include "resources/LanguageStrings.h"

namespace {

struct Snapshot {
  bool exists = false;
  bool directory = false;
  uint64_t size = 0;
  FILETIME written = {0, 0};
};

Snapshot Take(const char* path) {
  Snapshot s;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return s;
  s.exists = true;
  s.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  s.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  s.written = data.ftLastWriteTime;
  return s;
}

// Whether anything, file or directory, is still at path: one query (an
// archive member through its archive).
bool StillThere(const char* path) {
  if (std::strchr(path, '/')) return FileOrMemberExists(path) || DirectoryExists(path);
  return EntryExists(path);
}

// The file arrived when the target now is what the source was: the
// library keeps the times of what it copies.
bool Arrived(const Snapshot& source, const char* target) {
  const Snapshot now = Take(target);
  if (!now.exists) return false;
  if (!source.exists) return true;  // an archive member: no snapshot to compare
  if (source.directory) return now.directory;
  return !now.directory && now.size == source.size && CompareFileTime(&now.written, &source.written) == 0;
}

// Gives the file the spelling of target, which names the same file in
// another case. Some systems take a rename onto the same name for done
// without changing it: the file goes to a free name of the directory first,
// and back to its old name when the second step fails.
bool RenameCaseOnly(const char* source, const char* target) {
  std::string directory = source;
  const size_t cut = directory.rfind('\\');
  directory = cut == std::string::npos ? std::string(".") : directory.substr(0, cut);
  char step[MAX_PATH];
  if (!GetTempFileNameA(directory.c_str(), "qlr", 0, step)) return false;
  // The free name exists now as an empty file of its own.
  DeleteFileA(step);
  if (!MoveFileA(source, step)) return false;
  if (MoveFileA(step, target)) return true;
  MoveFileA(step, source);
  return false;
}

std::string FullPath(const std::string& path) {
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  std::string text = n && n < sizeof full ? full : path;
  while (text.size() > 3 && text.back() == '\\') text.pop_back();
  return text;
}

// Whether inner is outer or lies below it.
bool IsWithin(const std::string& inner, const std::string& outer) {
  const std::string a = FullPath(inner), b = FullPath(outer);
  if (a.size() < b.size() || lstrcmpiA(a.substr(0, b.size()).c_str(), b.c_str()) != 0) return false;
  return a.size() == b.size() || a[b.size()] == '\\' || b.back() == '\\';
}

void ReportDeleteFailure(const char* path, const char* reason) {
  std::string text = LoadLanguageText(IDL_DELETE_FAILED);
  text += "\r\r";
  text += path ? path : "";
  if (reason && *reason) {
    text += "\r\r";
    text += reason;
  }
  ShowFileError(text.c_str());
}

// Whether the directory holds nothing but "." and "..".
bool IsEmptyDirectory(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  bool empty = true;
  do {
    if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0) empty = false;
  } while (empty && FindNextFileA(search, &found));
  FindClose(search);
  return empty;
}

void ReportIntoItself(const char* source, const char* destination) {
  ReportFileOperationFailure(source, destination, LoadLanguageText(IDL_DIRECTORY_INTO_ITSELF));
}

// A directory's tree copied or moved to target (the directory's new path):
// the target directory is made, the content goes through the library in one
// walk, and a moved directory goes when nothing is left in it.
bool TransferTree(FileOperationSession& session, const char* source, const std::string& target, bool move) {
  if (IsWithin(target, source)) {
    ReportIntoItself(source, target.c_str());
    return false;
  }
  if (!DirectoryExists(target.c_str())) {
    if (FileOrMemberExists(target.c_str()) || !CreateDirectoryA(target.c_str(), nullptr)) {
      ReportFileOperationFailure(source, target.c_str(), nullptr);
      return false;
    }
  }
  std::string pattern = std::string(source) + "\\*.*";
  std::string element, targetElement;
  if (!SinglePathElement(source, element) || !FopListElement(pattern.c_str(), element) ||
      !SinglePathElement(target.c_str(), targetElement)) {
    ReportBadFileName(source);
    return false;
  }
  session.Recursive = 1;
  const int result = session.CopyOrMove(element.c_str(), targetElement.c_str(), move ? 1 : 0);
  session.Recursive = 0;
  if (result == 0 && !session.Cancelled) session.ReportFailure(source, target.c_str());
  if (result != 1) return false;
  if (!move) return true;
  RemoveDirectoryA(source);
  return !DirectoryExists(source);
}

}  // namespace

int DeletePath(FileOperationSession& session, const char* path) {
  if (!session.Library.OpenFileLib || !session.Library.CloseFileLib) return -1;
  std::string element;
  if (!SinglePathElement(path, element)) {
    ReportBadFileName(path);
    return 0;
  }
  const bool tree = DirectoryExists(path) && !IsArchiveFile(path);
  if (tree) {
    const std::string pattern = std::string(path) + "\\*.*";
    if (!FopListElement(pattern.c_str(), element)) {
      ReportBadFileName(path);
      return 0;
    }
  }
  session.Recursive = tree ? 1 : 0;
  const int result = session.Delete(element.c_str());
  session.Recursive = 0;
  if (result == -1) return -1;
  if (result == 0) {
    if (!session.Cancelled) ReportDeleteFailure(path, session.LastError.text);
    return 0;
  }
  // A directory still holding what the user chose to keep stays without a
  // word; an emptied one that cannot go (in use) is a failure.
  if (tree && !RemoveDirectoryA(path)) {
    const DWORD error = GetLastError();
    if (!session.Cancelled && DirectoryExists(path) && IsEmptyDirectory(path)) {
      // The text is copied: the box's own texts share its buffer.
      const std::string reason = GetFileErrorText(static_cast<int>(error));
      ReportDeleteFailure(path, reason.c_str());
    }
    return 0;
  }
  // The library answers "done" also when the user kept a protected file.
  return StillThere(path) ? 0 : 1;
}

bool TransferPath(FileOperationSession& session, const char* source, const char* destination, bool move,
                  bool intoDirectory) {
  std::string sourceElement, destinationElement;
  if (!SinglePathElement(source, sourceElement) || !SinglePathElement(destination, destinationElement)) {
    ReportBadFileName(SinglePathElement(source, sourceElement) ? destination : source);
    return false;
  }
  // An archive shown as a directory takes files as members.
  const bool archive = intoDirectory && IsArchiveFile(destination);
  std::string target = destination;
  if (intoDirectory) {
    const char* name = std::strrchr(source, '\\');
    name = name ? name + 1 : source;
    if (const char* member = std::strrchr(name, '/')) name = member + 1;
    if (archive) target += '/';
    else if (!target.empty() && target.back() != '\\') target += '\\';
    target += name;
  }
  // The library would take a missing directory for the name of a file.
  if (intoDirectory && !archive && !DirectoryExists(destination)) {
    ReportFileOperationFailure(source, destination, nullptr);
    return false;
  }
  const Snapshot before = Take(source);
  // A rename that changes only the case names the same file: the library
  // refuses it as a copy onto itself, so the system renames it in place.
  const bool sameName = lstrcmpiA(source, target.c_str()) == 0;
  if (move && sameName && std::strcmp(source, target.c_str()) != 0) {
    if (RenameCaseOnly(source, target.c_str())) return true;
    ReportFileOperationFailure(source, destination, nullptr);
    return false;
  }
  // The one look at the source tells its kind too; a drive, a name ending
  // in a separator and a share root are judged as everywhere else.
  const size_t length = std::strlen(source);
  const bool plain = length > 3 && source[length - 1] != '\\' && source[length - 1] != '/' &&
                     !(source[0] == '\\' && source[1] == '\\');
  const bool sourceIsDirectory = plain && before.exists ? before.directory : DirectoryExists(source);
  if (sourceIsDirectory && !IsArchiveFile(source)) {
    if (archive) {
      ReportFileOperationFailure(source, destination, nullptr);
      return false;
    }
    // A directory renamed in place keeps its tree as it is.
    if (move && !intoDirectory && !IsWithin(target, source) && !FileOrMemberExists(target.c_str()) &&
        !DirectoryExists(target.c_str())) {
      if (MoveFileA(source, target.c_str())) return true;
    }
    return TransferTree(session, source, target, move);
  }
  const int result = session.CopyOrMove(sourceElement.c_str(), destinationElement.c_str(), move ? 1 : 0);
  if (result == 0 && !session.Cancelled) session.ReportFailure(source, destination);
  if (result != 1) return false;
  if (move && !sameName && StillThere(source)) return false;
  if (archive) return FileOrMemberExists(target.c_str()) != 0;
  return Arrived(before, target.c_str());
}
