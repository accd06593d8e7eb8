// Rewriting a file without ever losing it: the changes go into a copy made
// beside the file, which is flushed and then takes the file's place in one
// rename. Until that rename the file stays as it was; a failure removes the
// copy and leaves the file whole.
#pragma once
#include <windows.h>
#include <string>

class StagedFile {
public:
  StagedFile() = default;
  // Removes a copy that was not committed.
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Why a step failed.
  enum Fault { kNone, kReadOnly, kNoTemporary, kWriteFailed, kReplaceFailed };

  // Makes the copy of target (an empty file when target does not exist) in
  // target's directory. Refuses a read-only target. 1 on success; else 0,
  // with fault and error set.
  int Begin(const char* target);
  // The copy, to be written with the profile functions or otherwise.
  const char* Path() const { return staged_.c_str(); }
  const char* Target() const { return target_.c_str(); }
  // Flushes the copy to the disk. 1 on success.
  int Flush();
  // Keeps a second, untouched copy of the file as it was, so that Rollback
  // can put it back after Commit. 1 on success.
  int KeepBackup();
  // The copy takes the file's place in one rename. 1 on success; the
  // profile functions' cache of the file is dropped either way.
  int Commit();
  // After Commit: puts the file back as it was before (from the backup kept
  // by KeepBackup; a file that did not exist is removed). 1 on success.
  int Rollback();
  // Removes the copy and the backup that are still there.
  void Discard();

  Fault fault = kNone;
  DWORD error = 0;

private:
  int Fail(Fault f, DWORD e);
  std::string target_, staged_, backup_;
  bool existed_ = false;
  bool committed_ = false;
};

// Drops what the profile functions hold of a file, so that the next read
// sees the file as it is on the disk.
void FlushProfileCache(const char* file);
