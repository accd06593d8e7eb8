/*
 * Begin copies an existing target to a temporary file beside it, the edits go into that copy, and
 * Commit renames it over the target. The order is Begin, WriteProfileValue, Flush, ReadBack,
 * Commit, with KeepBackup before Commit if Rollback is to restore an existing file. The names are
 * also the state: a non-empty staged_ or backup_ is a file that Discard still has to delete. Steps
 * up to Commit report through Fail, which leaves the cause in fault and error.
 */
#include "app/StagedFile.h"
#include <cstring>
#include "base/Debug.h"
#include "base/FileBasics.h"
#include "base/Handles.h"

void FlushProfileCache(const char* file) {
  // The documented flush of the profile functions; it answers 0 always.
  if (file && *file) WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}

std::string ProfileValueAsReadBack(const std::string& value) {
  size_t b = 0, e = value.size();
  while (b < e && (value[b] == ' ' || value[b] == '\t')) ++b;
  while (e > b && (value[e - 1] == ' ' || value[e - 1] == '\t')) --e;
  // Needs two characters, so a lone quote stays as it is. Only one pair goes: ""a"" becomes "a"
  // with its inner quotes.
  if (e - b >= 2 && value[b] == '"' && value[e - 1] == '"') {
    ++b;
    --e;
  }
  return value.substr(b, e - b);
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
  failedSection.clear();
  written_.clear();
  target_ = target ? target : "";
  if (target_.empty()) return Fail(kWriteFailed, ERROR_INVALID_NAME);
  const DWORD attributes = GetFileAttributesA(target_.c_str());
  existed_ = attributes != INVALID_FILE_ATTRIBUTES;
  if (existed_ && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Fail(kWriteFailed, ERROR_DIRECTORY);
  // A read-only file is one that is not to be changed: the rename would
  // replace it all the same on some systems.
  if (existed_ && (attributes & FILE_ATTRIBUTE_READONLY)) return Fail(kReadOnly, ERROR_ACCESS_DENIED);
  DWORD e = 0;
  // The same directory means the same volume, which the rename in Commit needs.
  staged_ = MakeTemporaryFile(DirectoryOfPath(target_), e);
  if (staged_.empty()) return Fail(kNoTemporary, e);
  if (existed_ && !CopyFileA(target_.c_str(), staged_.c_str(), FALSE)) {
    // Read before Discard, whose own file calls would overwrite the last error.
    e = GetLastError();
    Discard();
    return Fail(kWriteFailed, e);
  }
  return 1;
}

int StagedFile::WriteProfileValue(const char* section, const char* key, const char* value) {
  // A null key would make the profile function delete the whole section, so it is refused; a null
  // value deletes just the key.
  if (staged_.empty() || !section || !key) return Fail(kWriteFailed, ERROR_INVALID_PARAMETER);
  if (!WritePrivateProfileStringA(section, key, value, staged_.c_str())) return Fail(kWriteFailed, GetLastError());
  std::string name = std::string(section) + "\n" + key;
  // Profile names ignore case, so "Boot" and "boot" share one entry and the later write replaces
  // the earlier one.
  CharLowerBuffA(&name[0], static_cast<DWORD>(name.size()));
  written_[name] = {section, key, value == nullptr, value ? value : ""};
  return 1;
}

int StagedFile::ReadBack() {
  static const char kMissing[] = "\x01";
  std::string value(32768, '\0');
  for (const auto& entry : written_) {
    const Written& w = entry.second;
    // The default "\x01" comes back only for a key that is not there, which tells a deleted key
    // from an empty value.
    const DWORD n = GetPrivateProfileStringA(w.section.c_str(), w.key.c_str(), kMissing, &value[0],
                                             static_cast<DWORD>(value.size()), staged_.c_str());
    const std::string back(value.data(), n);
    const bool same = w.deleted ? back == kMissing : back == ProfileValueAsReadBack(w.value);
    if (!same) {
      failedSection = w.section;
      return Fail(kNotReadBack, ERROR_INVALID_DATA);
    }
  }
  return 1;
}

int StagedFile::Flush() {
  // The cached profile writes must reach the file before its buffers are flushed to the disk.
  FlushProfileCache(staged_.c_str());
  KernelHandle h(CreateFileA(staged_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h || !FlushFileBuffers(h.get())) return Fail(kWriteFailed, GetLastError());
  return 1;
}

int StagedFile::KeepBackup() {
  // Nothing to copy: Rollback simply deletes a file that did not exist before.
  if (!existed_) return 1;
  DWORD e = 0;
  backup_ = MakeTemporaryFile(DirectoryOfPath(target_), e);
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
  // The temporary name is gone after the rename, so Discard has nothing left to delete.
  staged_.clear();
  committed_ = true;
  return 1;
}

int StagedFile::Rollback() {
  if (!committed_) return 1;
  BOOL ok;
  if (existed_) {
    // Without a kept backup an existing file cannot be put back, and the answer is 0.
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
    // Deleting a read-only file fails, so the attributes are reset first.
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
