// Copying and deleting one file: policies, questions, archive members, the
// three methods, and the library's own copy routine.
#include <windows.h>
#include <shellapi.h>
#include <cstring>
#include "fileops/FopInternal.h"
#include "archive/ArchiveAccess.h"
#include "base/FileBasics.h"

namespace fop {

int FopMajorVersionOverride = 0;

namespace {

// The own routine's block. Blocks of 60000 bytes made a large copy take
// about 1.8 times as long as CopyFileA: the calls per block cost more than
// the bytes moved. 256 KB copies as fast as CopyFileA or faster; larger
// blocks no longer fit the processor's cache and are slower again.
constexpr DWORD kCopyBlock = 256 * 1024;
constexpr DWORD kProtectedMask = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool SameText(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

// The archive that a target names: the text before its first "/" when that is
// an archive file, or the target itself when it is one.
bool ArchiveOfTarget(const FOP_FILELIB* h, const char* target, std::string& archive) {
  if (h->flags.bNoArchives == 1) return false;
  const char* slash = std::strchr(target, '/');
  if (slash) {
    archive.assign(target, static_cast<size_t>(slash - target));
    return IsArchiveContainer(h, archive.c_str());
  }
  archive = target;
  return IsArchiveContainer(h, target);
}

// A path in upper case, so that names the file system takes as one compare equal.
std::string TargetKey(const char* target) {
  std::string key = target;
  if (!key.empty())
    LCMapStringA(LOCALE_SYSTEM_DEFAULT, LCMAP_UPPERCASE, target, static_cast<int>(key.size()), &key[0],
                 static_cast<int>(key.size()));
  return key;
}

bool WrittenByThisCall(const FOP_FILELIB* h, const char* target) {
  return !h->writtenTargets.empty() && h->writtenTargets.count(TargetKey(target)) != 0;
}

void RememberTarget(FOP_FILELIB* h, const char* target) { h->writtenTargets.insert(TargetKey(target)); }

// A path in a zero-filled buffer of 1024 bytes, so that it ends with two NULs.
bool DoubleNulPath(const char* path, char (&buffer)[1024]) {
  std::memset(buffer, 0, sizeof buffer);
  size_t n = std::strlen(path);
  if (n + 2 > sizeof buffer) return false;
  std::memcpy(buffer, path, n);
  return true;
}

class ErrorModeScope {
public:
  explicit ErrorModeScope(UINT mode) : old_(SetErrorMode(mode)) {}
  ~ErrorModeScope() { SetErrorMode(old_); }
private:
  UINT old_;
};

// The file a copy writes. A target that exists is replaced only by a whole
// copy: the data goes into a new file beside it, which takes the target's
// name in one rename once it is complete, so that a copy that fails half
// way (a full disk, a source that cannot be read to its end, a cancel)
// leaves the old target as it was. A new target is written in place.
class TargetStage {
public:
  explicit TargetStage(const char* target) : target_(target) {}
  ~TargetStage() { Abandon(); }
  TargetStage(const TargetStage&) = delete;
  TargetStage& operator=(const TargetStage&) = delete;

  // false when the target cannot be replaced (read-only, a directory) or
  // no file can be made beside it.
  bool Begin() {
    const DWORD a = GetFileAttributesA(target_);
    if (a == INVALID_FILE_ATTRIBUTES) return true;
    if (a & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return false;
    DWORD error = 0;
    staged_ = MakeTemporaryFile(DirectoryOfPath(target_), error);
    return !staged_.empty();
  }
  const char* Path() const { return staged_.empty() ? target_ : staged_.c_str(); }
  // The whole copy takes the target's place; false (the copy removed) when
  // the target cannot be replaced.
  bool Commit() {
    if (staged_.empty()) return true;
    if (!MoveFileExA(staged_.c_str(), target_, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      Abandon();
      return false;
    }
    staged_.clear();
    return true;
  }
  void Abandon() {
    if (staged_.empty()) return;
    SetFileAttributesA(staged_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(staged_.c_str());
    staged_.clear();
  }

private:
  const char* target_;
  std::string staged_;
};

// A handle that an earlier item cancelled refuses the next one, unless the
// abort callback, asked again, clears the flag.
bool RefusedAfterCancel(FOP_FILELIB* h) {
  if (!h->cancelled) return false;
  FopPoll(h);
  if (!h->cancelled) return false;
  FopRecord(h, FOPN_CANCELED);
  return true;
}

}  // namespace

int FopWindowsMajorVersion() {
  if (FopMajorVersionOverride) return FopMajorVersionOverride;
  OSVERSIONINFOA vi{};
  vi.dwOSVersionInfoSize = sizeof vi;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&vi)) return 4;
#pragma GCC diagnostic pop
  return static_cast<int>(vi.dwMajorVersion);
}

bool ShellCopyFile(const char* source, const char* target) {
  char from[1024], to[1024];
  if (!DoubleNulPath(source, from) || !DoubleNulPath(target, to)) return false;
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_COPY;
  op.pFrom = from;
  op.pTo = to;
  // The library has asked about an existing target already: the shell
  // replaces it without a question of its own and without renaming the copy.
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
  return SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
}

bool ShellDeleteFile(const char* path) {
  char from[1024];
  if (!DoubleNulPath(path, from)) return false;
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from;
  op.fFlags = FOF_SILENT | FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  return SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
}

FOP_STATUS CopyOneFile(FOP_FILELIB* h, const char* source, const char* target, bool& copied) {
  copied = false;
  if (RefusedAfterCancel(h)) return FOPN_CANCELED;
  if (SameText(source, target)) {
    FopRecord(h, FOPE_IDENTICAL, source, target);
    return FOPE_IDENTICAL;
  }
  if (!PathExists(source)) {
    FopRecord(h, FOPE_SRCNOTFOUND, source);
    return FOPE_SRCNOTFOUND;
  }
  if (PathExists(target) && (h->flags.bNoArchives == 1 || !IsArchiveFile(target))) {
    if (WrittenByThisCall(h, target) && !h->overwriteOwnTargets) {
      // A file this call has just written is never replaced without a question.
      if (h->flags.iOverwritePolicy == 0 || !FopConfirm(h, FOPC_OVERWRITE, target, source)) return FOP_OK;
    } else if (h->flags.iOverwritePolicy == 0) {
      return FOP_OK;
    } else if (h->flags.iOverwritePolicy != 1 && !FopConfirm(h, FOPC_OVERWRITE, target, source)) {
      return FOP_OK;
    }
  }
  std::string archive;
  if (h->flags.bNoArchives != 1 && IsArchiveMemberPath(source)) {
    if (ArchiveOfTarget(h, target, archive)) {
      FopRecord(h, FOPE_NOTIMPL, source, target);
      return FOPE_NOTIMPL;
    }
    FopNotify(h, FOPN_COPYFILE, source, target);
    FopPoll(h);
    if (h->cancelled) {
      FopRecord(h, FOPN_CANCELED);
      return FOPN_CANCELED;
    }
    if (!ExtractArchiveMember(nullptr, source, target, 0)) {
      FopRecord(h, FOPE_READ, source, target);
      return FOPE_READ;
    }
    copied = true;
    RememberTarget(h, target);
    return FOP_OK;
  }
  if (ArchiveOfTarget(h, target, archive)) {
    if (SameText(source, archive.c_str())) return FOP_OK;
    // The kit stores a file under its own name: a second file of that name
    // in this call would replace the first one's member.
    const char* base = std::strrchr(source, '\\');
    std::string member = archive + "/" + (base ? base + 1 : source);
    if (WrittenByThisCall(h, member.c_str()) && !h->overwriteOwnTargets &&
        (h->flags.iOverwritePolicy == 0 || !FopConfirm(h, FOPC_OVERWRITE, member.c_str(), source)))
      return FOP_OK;
    FopNotify(h, FOPN_COPYFILE, source, target);
    FopPoll(h);
    if (h->cancelled) {
      FopRecord(h, FOPN_CANCELED);
      return FOPN_CANCELED;
    }
    if (!AppendToArchive(nullptr, source, archive.c_str())) {
      FopRecord(h, FOPE_UNKNOWN, source, archive.c_str());
      return FOPE_UNKNOWN;
    }
    copied = true;
    RememberTarget(h, member.c_str());
    return FOP_OK;
  }

  const char* sep = std::strrchr(target, '/');
  if (!sep) sep = std::strrchr(target, '\\');
  if (sep) {
    std::string dir(target, static_cast<size_t>(sep - target));
    if (!FopDirectoryExists(dir.c_str()) && h->flags.bRecursive == 1) {
      FOP_STATUS r = MakeDirectoryPath(h, dir.c_str());
      if (r != FOP_OK) return r;
    }
  }
  FopNotify(h, FOPN_COPYFILE, source, target);
  FopPoll(h);
  if (h->cancelled) {
    FopRecord(h, FOPN_CANCELED);
    return FOPN_CANCELED;
  }
  FOP_STATUS r;
  if (FopWindowsMajorVersion() > 3 && h->flags.iMethod == 3) {
    // The shell copies onto an existing target in a way of its own.
    r = ShellCopyFile(source, target) ? FOP_OK : FOPE_UNKNOWN;
  } else {
    const bool platform = h->flags.iMethod == 2;
    // The own routine first writes the target in place, opened so that it
    // is made only where no file of its name is: a new target costs no
    // further look at the disk. A target that is there (or has come since
    // it was looked for) goes the way through a whole copy beside it.
    bool staged = platform;
    r = FOP_OK;
    if (!platform) r = CopyFileData(h, source, target, h->flags.bKeepAttributes != 0, true, &staged);
    if (staged) {
      TargetStage stage(target);
      if (!stage.Begin()) {
        r = platform ? FOPE_UNKNOWN : FOPE_WRITE;
        if (!platform) FopRecord(h, FOPE_WRITE);
      } else if (platform) {
        r = CopyFileA(source, stage.Path(), FALSE) ? FOP_OK : FOPE_UNKNOWN;
      } else {
        r = CopyFileData(h, source, stage.Path(), h->flags.bKeepAttributes != 0);
      }
      if (r == FOP_OK && !stage.Commit()) {
        r = platform ? FOPE_UNKNOWN : FOPE_WRITE;
        if (!platform) FopRecord(h, FOPE_WRITE);
      }
    }
  }
  if (r == FOPE_UNKNOWN) FopRecord(h, FOPE_UNKNOWN, source, target);
  if (r == FOP_OK) {
    copied = true;
    RememberTarget(h, target);
  }
  return r;
}

FOP_STATUS DeleteOneFile(FOP_FILELIB* h, const char* path) {
  if (RefusedAfterCancel(h)) return FOPN_CANCELED;
  if (!PathExists(path)) {
    FopRecord(h, FOPE_NOFILES, path);
    return FOPE_NOFILES;
  }
  FopNotify(h, FOPN_DELETEFILE, path, nullptr);
  FopPoll(h);
  if (h->cancelled) {
    FopRecord(h, FOPN_CANCELED);
    return FOPN_CANCELED;
  }
  if (h->flags.bNoArchives != 1 && IsArchiveMemberPath(path)) {
    if (DeleteArchiveMember(nullptr, path)) return FOP_OK;
    FopRecord(h, FOPE_DELETE, path);
    return FOPE_DELETE;
  }
  if (h->flags.iProtectedPolicy != 1) {
    DWORD a = GetFileAttributesA(path);
    if (a != INVALID_FILE_ATTRIBUTES && (a & kProtectedMask)) {
      if (h->flags.iProtectedPolicy == 0) return FOP_OK;
      if (!FopConfirm(h, FOPC_PROTECTED, path, nullptr)) return FOP_OK;
    }
  }
  if (FopWindowsMajorVersion() > 3 && h->flags.iMethod == 3) {
    if (ShellDeleteFile(path)) return FOP_OK;
  } else if (h->flags.iMethod == 2) {
    if (DeleteFileA(path)) return FOP_OK;
  } else {
    return DeleteFileForced(h, path);
  }
  FopRecord(h, FOPE_UNKNOWN, path);
  return FOPE_UNKNOWN;
}

bool ClearProtectionAttributes(const char* path) {
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && SetFileAttributesA(path, a & ~kProtectedMask);
}

FOP_STATUS DeleteFileForced(FOP_FILELIB* h, const char* path) {
  if (DeleteFileA(path)) return FOP_OK;
  if (!ClearProtectionAttributes(path) || !DeleteFileA(path)) {
    FopRecord(h, FOPE_DELETE);
    return FOPE_DELETE;
  }
  return FOP_OK;
}

FOP_STATUS MakeDirectoryPath(FOP_FILELIB* h, const char* directory) {
  if (CreateDirectoryA(directory, nullptr) || FopDirectoryExists(directory)) return FOP_OK;
  const char* cut = std::strrchr(directory, '\\');
  if (!cut) {
    FopRecord(h, FOPE_MKDIR);
    return FOPE_MKDIR;
  }
  std::string parent(directory, static_cast<size_t>(cut - directory));
  FOP_STATUS r = MakeDirectoryPath(h, parent.c_str());
  if (r != FOP_OK) return r;
  if (!CreateDirectoryA(directory, nullptr)) {
    FopRecord(h, FOPE_MKDIR);
    return FOPE_MKDIR;
  }
  return FOP_OK;
}

FOP_STATUS CopyFileData(FOP_FILELIB* h, const char* source, const char* target, bool keep, bool newOnly,
                        bool* notOpened) {
  if (h->cancelled) return FOPN_CANCELED;
  ErrorModeScope errorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
  FOP_STATUS result = FOP_OK;
  bool stoppedEarly = false;
  HANDLE in = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  HANDLE out = INVALID_HANDLE_VALUE;
  LARGE_INTEGER size{};
  if (in == INVALID_HANDLE_VALUE) {
    FopRecord(h, FOPE_READ);
    result = FOPE_READ;
  } else {
    GetFileSizeEx(in, &size);
    out = CreateFileA(target, GENERIC_WRITE, 0, nullptr, newOnly ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
    if (out == INVALID_HANDLE_VALUE) {
      if (newOnly && notOpened)
        *notOpened = true;
      else
        FopRecord(h, FOPE_WRITE);
      result = FOPE_WRITE;
    }
  }
  // The block is no larger than the file: a fresh block of the full size
  // for every small file cost more than copying it (the system maps, zeroes
  // and unmaps a block that large each time).
  uint64_t remaining = static_cast<uint64_t>(size.QuadPart);
  const DWORD blockSize = remaining < kCopyBlock ? static_cast<DWORD>(remaining) : kCopyBlock;
  HGLOBAL block = nullptr;
  char* buffer = nullptr;
  if (result == FOP_OK && blockSize) {
    block = GlobalAlloc(GMEM_MOVEABLE, blockSize);
    buffer = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!buffer) {
      FopRecord(h, FOPE_NOMEMORY);
      result = FOPE_NOMEMORY;
      stoppedEarly = true;
    }
  }
  if (result == FOP_OK) {
    while (remaining) {
      if (h->cancelled) {
        stoppedEarly = true;
        FopRecord(h, FOPN_CANCELED);
        result = FOPN_CANCELED;
        break;
      }
      DWORD want = remaining < blockSize ? static_cast<DWORD>(remaining) : blockSize;
      DWORD got = 0, put = 0;
      if (!ReadFile(in, buffer, want, &got, nullptr) || got != want) {
        stoppedEarly = true;
        FopRecord(h, FOPE_READ);
        result = FOPE_READ;
        break;
      }
      if (!WriteFile(out, buffer, got, &put, nullptr) || put != got) {
        stoppedEarly = true;
        FopRecord(h, FOPE_WRITE);
        result = FOPE_WRITE;
        break;
      }
      remaining -= got;
      // The abort callback is asked at most about once a second.
      if (GetTickCount() - h->lastPollTick > 1000) FopPoll(h);
    }
    if (result == FOP_OK && keep) {
      // The times go onto the open target before the attributes, which may
      // make it read-only.
      FILETIME created, accessed, written;
      if (GetFileTime(in, &created, &accessed, &written)) SetFileTime(out, &created, &accessed, &written);
    }
  }
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (block) {
    if (buffer) GlobalUnlock(block);
    GlobalFree(block);
  }
  if (result == FOP_OK && keep) {
    DWORD a = GetFileAttributesA(source);
    if (a != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(target, a);
  }
  if (stoppedEarly) {
    // The partial target goes; the last error keeps the reason for stopping.
    FOP_ERROR* reason = h->lastError;
    h->lastError = nullptr;
    DeleteFileForced(h, target);
    FopResetLastError(h);
    h->lastError = reason;
  }
  return result;
}

}  // namespace fop
