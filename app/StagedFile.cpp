#include "app/StagedFile.h"
#include <cstring>
#include "base/Debug.h"
#include "base/Handles.h"

namespace {
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  if (slash == std::string::npos) return ".";
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);  // a drive root keeps its backslash
  return path.substr(0, slash);
}

// A new empty file of a unique name in dir; its path, or "" (error set).
std::string MakeTemporaryFile(const std::string& dir, DWORD& error) {
  static LONG serial = 0;
  const DWORD process = GetCurrentProcessId();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    wsprintfA(name, "\\~qlm%lx-%lx.tmp", process, static_cast<unsigned long>(InterlockedIncrement(&serial)));
    const std::string path = dir + name;
    if (path.size() >= MAX_PATH) {
      error = ERROR_FILENAME_EXCED_RANGE;
      return "";
    }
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
}  // namespace

void FlushProfileCache(const char* file) {
  // The documented flush of the profile functions; it answers 0 always.
  if (file && *file) WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}

StagedFile::~StagedFile() { Discard(); }

int StagedFile::Fail(Fault f, DWORD e) {
  fault = f;
  error = e;
  DebugPrint("qlmx32: %s not rewritten (step %d, error %lu)\n", target_.c_str(), static_cast<int>(f), e);
  return 0;
}

int StagedFile::Begin(const char* target) {
  Discard();
  fault = kNone;
  error = 0;
  committed_ = false;
  target_ = target ? target : "";
  if (target_.empty()) return Fail(kWriteFailed, ERROR_INVALID_NAME);
  const DWORD attributes = GetFileAttributesA(target_.c_str());
  existed_ = attributes != INVALID_FILE_ATTRIBUTES;
  if (existed_ && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Fail(kWriteFailed, ERROR_DIRECTORY);
  // A read-only file is one that is not to be changed: the rename would
  // replace it all the same on some systems.
  if (existed_ && (attributes & FILE_ATTRIBUTE_READONLY)) return Fail(kReadOnly, ERROR_ACCESS_DENIED);
  DWORD e = 0;
  staged_ = MakeTemporaryFile(DirectoryOf(target_), e);
  if (staged_.empty()) return Fail(kNoTemporary, e);
  if (existed_ && !CopyFileA(target_.c_str(), staged_.c_str(), FALSE)) {
    e = GetLastError();
    Discard();
    return Fail(kWriteFailed, e);
  }
  return 1;
}

int StagedFile::Flush() {
  FlushProfileCache(staged_.c_str());
  KernelHandle h(CreateFileA(staged_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h || !FlushFileBuffers(h.get())) return Fail(kWriteFailed, GetLastError());
  return 1;
}

int StagedFile::KeepBackup() {
  if (!existed_) return 1;
  DWORD e = 0;
  backup_ = MakeTemporaryFile(DirectoryOf(target_), e);
  if (backup_.empty()) return Fail(kNoTemporary, e);
  if (!CopyFileA(target_.c_str(), backup_.c_str(), FALSE)) {
    e = GetLastError();
    DeleteFileA(backup_.c_str());
    backup_.clear();
    return Fail(kWriteFailed, e);
  }
  return 1;
}

int StagedFile::Commit() {
  FlushProfileCache(target_.c_str());
  const BOOL moved =
      MoveFileExA(staged_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  const DWORD e = moved ? 0 : GetLastError();
  FlushProfileCache(target_.c_str());
  if (!moved) return Fail(kReplaceFailed, e);
  staged_.clear();
  committed_ = true;
  return 1;
}

int StagedFile::Rollback() {
  if (!committed_) return 1;
  BOOL ok;
  if (existed_) {
    ok = !backup_.empty() &&
         MoveFileExA(backup_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (ok) backup_.clear();
  } else {
    ok = DeleteFileA(target_.c_str());
  }
  FlushProfileCache(target_.c_str());
  if (ok) committed_ = false;
  return ok ? 1 : 0;
}

void StagedFile::Discard() {
  if (!staged_.empty()) {
    FlushProfileCache(staged_.c_str());
    SetFileAttributesA(staged_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(staged_.c_str());
    staged_.clear();
  }
  if (!backup_.empty()) {
    SetFileAttributesA(backup_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(backup_.c_str());
    backup_.clear();
  }
}
