// The operation engine: path lists, the preparation of one operation, the
// wildcard walk, the per-item step and the directory operations.
#include <cstring>
#include "base/Handles.h"
#include "base/Wildcard.h"
#include "fileops/FopInternal.h"
#include "archive/ArchiveAccess.h"

namespace fop {

namespace {

std::string JoinPath(const char* dir, const char* name, char separator = '\\') {
  std::string s = dir ? dir : "";
  s += separator;
  s += name ? name : "";
  return s;
}

// The first element of a list into element, the rest after its ";" into
// rest; false when nothing is left. An element that begins with a double
// quote runs to the closing one, ";" included, and the quotes are not part
// of it; an opening quote without a closing one is taken as it stands.
bool SplitPathList(std::string& rest, std::string& element) {
  if (rest.empty()) return false;
  size_t from = 0;
  element.clear();
  if (rest[0] == '"') {
    const size_t close = rest.find('"', 1);
    if (close != std::string::npos) {
      element = rest.substr(1, close - 1);
      from = close + 1;
    }
  }
  const size_t cut = rest.find(';', from);
  if (cut == std::string::npos) {
    element += rest.substr(from);
    rest.clear();
  } else {
    element += rest.substr(from, cut - from);
    rest.erase(0, cut + 1);
  }
  return true;
}

bool Matches(const char* name, const char* pattern) { return MatchWildcard(name, pattern, 1) == 1; }

// Whether a directory holds anything besides "." and "..".
bool DirectoryHasEntries(const char* dir) {
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA(JoinPath(dir, "*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return false;
  bool any = false;
  do {
    if (std::strcmp(fd.cFileName, ".") && std::strcmp(fd.cFileName, "..")) any = true;
  } while (!any && FindNextFileA(f, &fd));
  FindClose(f);
  return any;
}

// The identity of an existing directory: its volume and its file index.
bool DirectoryIdentity(const char* dir, BY_HANDLE_FILE_INFORMATION& id) {
  KernelHandle f(CreateFileA(dir, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return f && GetFileInformationByHandle(f.get(), &id);
}

// The directory a copy or a move writes into. When it lies inside the source
// tree, the walk would meet the directories it is creating and copy them into
// themselves again, deeper each time; the walk keeps out of it instead. The
// directory is known by its identity, so that any spelling of its path (case,
// "." and "..", short names, links) is caught.
class OwnTarget {
public:
  explicit OwnTarget(const char* dir) : dir_(dir ? dir : "") {}
  bool Is(const char* dir) {
    if (dir_.empty()) return false;
    // A target that is not there yet may be created during the walk.
    if (!known_) known_ = DirectoryIdentity(dir_.c_str(), id_);
    BY_HANDLE_FILE_INFORMATION other;
    return known_ && DirectoryIdentity(dir, other) && other.dwVolumeSerialNumber == id_.dwVolumeSerialNumber &&
           other.nFileIndexHigh == id_.nFileIndexHigh && other.nFileIndexLow == id_.nFileIndexLow;
  }

private:
  std::string dir_;
  bool known_ = false;
  BY_HANDLE_FILE_INFORMATION id_{};
};

FOP_STATUS FopDoItem(FOP_FILELIB* h, const FopOperation& op, const char* name) {
  if (op.kind == FopOperation::kDelete) {
    char sep = IsArchiveContainer(h, op.sourceDir.c_str()) ? '/' : '\\';
    return DeleteOneFile(h, JoinPath(op.sourceDir.c_str(), name, sep).c_str());
  }
  if (op.kind != FopOperation::kCopy && op.kind != FopOperation::kMove) {
    FopRecord(h, FOPE_UNKNOWN);
    return FOPE_UNKNOWN;
  }
  char sourceSep = IsArchiveContainer(h, op.sourceDir.c_str()) ? '/' : '\\';
  std::string source = JoinPath(op.sourceDir.c_str(), name, sourceSep);
  std::string targetName = op.targetPattern.IsEmpty() ? std::string(name) : std::string(op.targetPattern.c_str());
  if (op.targetPattern.IsEmpty() && h->flags.bNoArchives != 1) {
    // A member taken out of an archive keeps its own file name, without the
    // archive's name and the member's folders in front of it.
    std::string sourcePath = JoinPath(op.sourceDir.c_str(), name);
    if (IsArchiveMemberPath(sourcePath.c_str())) {
      size_t cut = targetName.find_last_of('/');
      targetName.erase(0, cut + 1);
    }
  }
  char targetSep = IsArchiveContainer(h, op.targetDir.c_str()) ? '/' : '\\';
  std::string target = JoinPath(op.targetDir.c_str(), targetName.c_str(), targetSep);
  bool copied = false;
  FOP_STATUS r = CopyOneFile(h, source.c_str(), target.c_str(), copied);
  // A move takes the source away only once its content reached the target.
  if (r == FOP_OK && op.kind == FopOperation::kMove && copied) return DeleteOneFile(h, source.c_str());
  return r;
}

FOP_STATUS FopVisitEntry(FOP_FILELIB* h, const FopOperation& op, const char* name) {
  if (op.kind == FopOperation::kList) {
    FopNotify(h, FOPN_DIRENTRY, name, nullptr);  // a cancel here is not looked at
    return FOP_OK;
  }
  return FopDoItem(h, op, name);
}

// The operation for a subdirectory of a walk.
void FopSubOperation(const FOP_FILELIB* h, const FopOperation& op, const char* name, FopOperation& sub) {
  sub.kind = op.kind;
  sub.sourcePattern = op.sourcePattern;
  sub.sourceDir = JoinPath(op.sourceDir.c_str(), name).c_str();
  if (!IsArchiveContainer(h, op.targetDir.c_str())) {
    sub.targetDir = JoinPath(op.targetDir.c_str(), name).c_str();
    sub.targetPattern = op.targetPattern;
  } else {
    sub.targetDir = op.targetDir;
    std::string pattern = op.targetPattern.c_str();
    size_t cut = pattern.rfind('/');
    if (cut == std::string::npos) {
      pattern += '/';
      pattern += name;
    } else {
      pattern.insert(cut, std::string("/") + name);
    }
    sub.targetPattern = pattern.c_str();
  }
}

// ownTarget: the directory the operation writes into, for a copy or a move
// into a directory; null otherwise.
FOP_STATUS WalkWildcard(FOP_FILELIB* h, const FopOperation& op, OwnTarget* ownTarget) {
  WIN32_FIND_DATAA fd;
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  HANDLE f = FindFirstFileA(JoinPath(op.sourceDir.c_str(), "*.*").c_str(), &fd);
  SetErrorMode(oldMode);
  if (f == INVALID_HANDLE_VALUE) return FOP_OK;
  FOP_STATUS result = FOP_OK;
  FOP_STATUS deferred = FOP_OK;  // a failure that lets the walk go on
  const bool recursive = h->flags.bRecursive == 1;
  do {
    const char* name = fd.cFileName;
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      if (Matches(name, op.sourcePattern.c_str())) {
        result = FopVisitEntry(h, op, name);
        if (result != FOP_OK) break;
      }
      continue;
    }
    if (op.kind == FopOperation::kList && (recursive || Matches(name, op.sourcePattern.c_str())))
      FopVisitEntry(h, op, name);
    if (!recursive) continue;
    if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
    FopOperation sub;
    FopSubOperation(h, op, name, sub);
    if (ownTarget && ownTarget->Is(sub.sourceDir.c_str())) continue;
    if ((op.kind == FopOperation::kCopy || op.kind == FopOperation::kMove) &&
        (h->flags.bNoArchives == 1 || !IsArchiveContainer(h, sub.targetDir.c_str()))) {
      // A target directory that is there already is used as it is.
      if (!CreateDirectoryA(sub.targetDir.c_str(), nullptr) && !FopDirectoryExists(sub.targetDir.c_str())) {
        FopRecord(h, FOPE_MKDIR, sub.targetDir.c_str());
        result = FOPE_MKDIR;
        break;
      }
    }
    result = WalkWildcard(h, sub, ownTarget);
    if (result != FOP_OK) break;
    if ((op.kind == FopOperation::kMove || op.kind == FopOperation::kDelete) &&
        (h->flags.bNoArchives == 1 || !IsArchiveContainer(h, sub.sourceDir.c_str()))) {
      // A subdirectory that still holds files the pattern left alone (or
      // files that were skipped) stays; the walk goes on with the others.
      if (!RemoveDirectoryA(sub.sourceDir.c_str()) && !DirectoryHasEntries(sub.sourceDir.c_str())) {
        FopRecord(h, FOPE_RMDIR, sub.sourceDir.c_str());
        deferred = FOPE_RMDIR;
      }
    }
  } while (FindNextFileA(f, &fd));
  FindClose(f);
  return result != FOP_OK ? result : deferred;
}

// Runs one list element: resolves, prepares, runs, and leaves the archive
// treatment of the handle as the caller set it.
FOP_STATUS RunElement(FOP_FILELIB* h, int kind, const std::string& source, const std::string* target) {
  const uint8_t noArchives = h->flags.bNoArchives;
  std::string resolvedSource = FopResolvePath(h, source.c_str());
  std::string resolvedTarget = target ? FopResolvePath(h, target->c_str()) : std::string();
  FopOperation op;
  FopPrepareOperation(op, kind, h, resolvedSource.c_str(), target ? resolvedTarget.c_str() : nullptr);
  FOP_STATUS r = FopRunOperation(h, op);
  h->flags.bNoArchives = noArchives;
  return r;
}

}  // namespace

void FopPrepareOperation(FopOperation& op, int kind, FOP_FILELIB* h, const char* source, const char* target) {
  op.kind = kind;
  bool sourceArchive = IsArchiveFile(source) || IsArchiveMemberPath(source);
  bool targetArchive = target && (IsArchiveFile(target) || IsArchiveMemberPath(target));
  if (!sourceArchive && !targetArchive) h->flags.bNoArchives = 1;
  const char* cut = std::strrchr(source, '\\');
  if (!cut) return;  // all four texts stay empty
  op.sourceDir = std::string(source, static_cast<size_t>(cut - source)).c_str();
  op.sourcePattern = cut + 1;
  if (!target) return;
  if (!FopDirectoryExists(target) && !IsArchiveFile(target) && std::strchr(target, '.')) {
    const char* tcut = std::strrchr(target, '\\');
    if (tcut) {
      op.targetDir = std::string(target, static_cast<size_t>(tcut - target)).c_str();
      op.targetPattern = tcut + 1;
    }
  } else {
    op.targetDir = target;
  }
}

FOP_STATUS FopRunOperation(FOP_FILELIB* h, FopOperation& op) {
  if (FopHasWildcard(op.sourcePattern.c_str()) || FopHasWildcard(op.targetPattern.c_str())) {
    const bool writesDirectory = (op.kind == FopOperation::kCopy || op.kind == FopOperation::kMove) &&
                                 !IsArchiveContainer(h, op.targetDir.c_str());
    OwnTarget ownTarget(writesDirectory ? op.targetDir.c_str() : nullptr);
    return WalkWildcard(h, op, &ownTarget);
  }
  if (op.kind == FopOperation::kList) {
    // A listing of an exact name: a directory lists its entries, a file is
    // reported as the one entry.
    std::string full = JoinPath(op.sourceDir.c_str(), op.sourcePattern.c_str());
    if (FopDirectoryExists(full.c_str())) {
      FopOperation all;
      all.kind = FopOperation::kList;
      all.sourceDir = full.c_str();
      all.sourcePattern = "*.*";
      return WalkWildcard(h, all, nullptr);
    }
    if (PathExists(full.c_str())) {
      FopNotify(h, FOPN_DIRENTRY, op.sourcePattern.c_str(), nullptr);
      return FOP_OK;
    }
    FopRecord(h, FOPE_NOFILES, full.c_str());
    return FOPE_NOFILES;
  }
  return FopDoItem(h, op, op.sourcePattern.c_str());
}

FOP_STATUS FopCopyDriver(FOP_FILELIB* h, const char* sources, const char* targets, int kind) {
  std::string sourceRest = sources, targetRest = targets;
  std::string source, target;
  FOP_STATUS result = FOP_OK;
  SplitPathList(sourceRest, source);
  SplitPathList(targetRest, target);
  for (;;) {
    result = RunElement(h, kind, source, &target);
    if (sourceRest.empty() && targetRest.empty()) break;
    // A list that is used up goes on with its last element.
    SplitPathList(sourceRest, source);
    SplitPathList(targetRest, target);
  }
  return result;
}

FOP_STATUS FopMoveDriver(FOP_FILELIB* h, const char* sources, const char* targets) {
  return FopCopyDriver(h, sources, targets, FopOperation::kMove);
}

FOP_STATUS FopDeleteDriver(FOP_FILELIB* h, const char* sources) {
  std::string rest = sources, source;
  FOP_STATUS result = FOP_OK;
  while (SplitPathList(rest, source)) result = RunElement(h, FopOperation::kDelete, source, nullptr);
  return result;
}

namespace {

// A listing inside an archive ("archive/pattern"): one notice per member
// whose name matches the pattern.
FOP_STATUS ListArchiveMembers(FOP_FILELIB* h, const std::string& path) {
  char archive[MAX_PATH], pattern[MAX_PATH];
  if (!SplitArchivePath(path.c_str(), archive, pattern)) {
    FopRecord(h, FOPE_READ, path.c_str());
    return FOPE_READ;
  }
  if (!*pattern) lstrcpyA(pattern, "*");
  ArchiveEntryInfo info{};
  ArchiveListing* listing = ListArchive(archive, &info);
  if (!listing) {
    if (info.status == 0) return FOP_OK;  // an archive without members
    FopRecord(h, FOPE_READ, archive);
    return FOPE_READ;
  }
  do {
    if (Matches(info.name, pattern)) FopNotify(h, FOPN_DIRENTRY, info.name, nullptr);
  } while (NextArchiveEntry(listing, &info));
  FreeArchiveListing(listing);
  return FOP_OK;
}

}  // namespace

FOP_STATUS FopDoDirDriver(FOP_FILELIB* h, const char* pattern) {
  std::string what = pattern && *pattern ? pattern : JoinPath(h->currentDir.c_str(), "*.*");
  if (h->flags.bNoArchives != 1) {
    std::string resolved = FopResolvePath(h, what.c_str());
    if (IsArchiveMemberPath(resolved.c_str())) return ListArchiveMembers(h, resolved);
  }
  return RunElement(h, FopOperation::kList, what, nullptr);
}

FOP_STATUS FopCreateDirectory(FOP_FILELIB* h, const char* directory) {
  std::string path = FopResolvePath(h, directory);
  if (FopDirectoryExists(path.c_str())) {
    FopRecord(h, FOPE_DIREXISTS, path.c_str());
    return FOPE_DIREXISTS;
  }
  if (!CreateDirectoryA(path.c_str(), nullptr)) {
    FopRecord(h, FOPE_MKDIR, path.c_str());
    return FOPE_MKDIR;
  }
  return FOP_OK;
}

FOP_STATUS FopRemoveDirectory(FOP_FILELIB* h, const char* directory) {
  std::string path = FopResolvePath(h, directory);
  if (!FopDirectoryExists(path.c_str())) {
    FopRecord(h, FOPE_NODIR, path.c_str());
    return FOPE_NODIR;
  }
  if (!RemoveDirectoryA(path.c_str())) {
    FopRecord(h, FOPE_RMDIR, path.c_str());
    return FOPE_RMDIR;
  }
  return FOP_OK;
}

FOP_STATUS FopChangeDirectory(FOP_FILELIB* h, const char* directory) {
  std::string path;
  bool ok;
  if (IsAbsolutePath(directory)) {
    path = directory;
    ok = true;
  } else {
    ok = CombinePath(h->currentDir.c_str(), directory, path);
    if (!ok) path.clear();
  }
  // The current directory always fits the callers' buffers of MAX_PATH.
  if (ok && path.size() < MAX_PATH && FopDirectoryExists(path.c_str())) {
    h->currentDir = path.c_str();
    return FOP_OK;
  }
  FopRecord(h, FOPE_NODIR, path.c_str());
  return FOPE_NODIR;
}

}  // namespace fop
