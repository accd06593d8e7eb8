// Rewriting a file without ever losing it: the changes go into a copy made
// beside the file, which is flushed and then takes the file's place in one
// rename. Until that rename the file stays as it was; a failure removes the
// copy and leaves the file whole.
#pragma once
#include <windows.h>
#include <map>
#include <string>

class StagedFile {
public:
  StagedFile() = default;
  // Removes a copy that was not committed.
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Why a step failed.
  enum Fault { kNone, kReadOnly, kNoTemporary, kWriteFailed, kReplaceFailed, kNotReadBack };

  // Makes the copy of target (an empty file when target does not exist) in
  // target's directory. Refuses a read-only target. 1 on success; else 0,
  // with fault and error set.
  int Begin(const char* target);
  // The copy, to be written with the profile functions or otherwise.
  const char* Path() const { return staged_.c_str(); }
  const char* Target() const { return target_.c_str(); }
  // Writes one value into the copy with the profile functions (a null
  // value deletes the key) and keeps it for ReadBack. 1 on success.
  int WriteProfileValue(const char* section, const char* key, const char* value);
  // Flushes the copy to the disk. 1 on success.
  int Flush();
  // After Flush: reads every value that WriteProfileValue wrote back from
  // the copy as the disk holds it (the last write of a key counts). 1 when
  // each key gives back its value and each deleted one is gone; else 0,
  // with fault kNotReadBack and the section in failedSection.
  int ReadBack();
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
  std::string failedSection;

private:
  int Fail(Fault f, DWORD e);
  struct Written {
    std::string section, key;
    bool deleted;
    std::string value;
  };
  std::string target_, staged_, backup_;
  std::map<std::string, Written> written_;  // by lower-case section and key
  bool existed_ = false;
  bool committed_ = false;
};

// Drops what the profile functions hold of a file, so that the next read
// sees the file as it is on the disk.
void FlushProfileCache(const char* file);
// A value as the profile functions give it back: without the blanks around
// it and without one pair of double quotes that encloses it.
std::string ProfileValueAsReadBack(const std::string& value);
