// The ZIP side of the archiver kit: reading the central directory, and
// writing a new archive beside the old one that replaces it when complete.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/lzapi/LzApi.h"

namespace lz {

// A Win32 file handle that closes itself.
class File {
public:
  File() = default;
  explicit File(HANDLE h) : h_(h) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Close(); }
  bool OpenRead(const char* path);
  bool Create(const char* path);  // replaces an existing file
  bool IsOpen() const { return h_ != INVALID_HANDLE_VALUE; }
  void Close();
  bool ReadExact(void* buffer, uint32_t count);
  uint32_t ReadSome(void* buffer, uint32_t count);  // 0 at the end or on failure
  bool Write(const void* buffer, uint32_t count);
  bool Seek(uint64_t position);
  uint64_t Position() const;
  uint64_t Size() const;
  HANDLE Handle() const { return h_; }
private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

struct ZipEntry {
  std::string name;  // as stored, with "/" between folders
  uint16_t versionMade = 20, versionNeeded = 20, flags = 0, method = 0;
  uint16_t dosTime = 0, dosDate = 0;
  uint32_t crc = 0, packedSize = 0, size = 0;
  uint16_t internalAttributes = 0;
  uint32_t externalAttributes = 0;
  uint32_t localOffset = 0;
  std::string extra, comment;  // central directory fields, kept as they are
  bool IsFolder() const { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }
};

struct ZipDirectory {
  std::vector<ZipEntry> entries;
  std::string comment;
};

// Reads the central directory of an open archive. An empty file is an empty
// archive.
int ReadDirectory(File& archive, ZipDirectory& out);

// Whether the file starts like a ZIP archive (or is empty); kLaOk, or the
// status for a file of another kind.
int CheckArchiveKind(const char* path, bool mustExist);

// Member names compare without regard to case, "/" and "\" alike.
bool SameMemberName(const std::string& a, const std::string& b);

// Reporting to the caller's progress callback for one operation.
class Progress {
public:
  explicit Progress(ArchiveRequest* request) : request_(request) {}
  void Working();
  // Code 2: 1 go on, 0 skip this member, -1 stop.
  int StartMember(const std::string& name);
  // Codes 3 and 4 after a block: false when the caller wants to stop.
  bool Advance(uint64_t done, uint64_t total);
private:
  int Call(int code);
  ArchiveRequest* request_;
  int lastPercent_ = -1;
  char current_[MAX_PATH] = {};
};

// Copies an entry's data into the named file (written beside it first and
// then moved in place, so an existing file survives a failed extraction).
int ExtractEntry(File& archive, const ZipEntry& entry, const char* targetPath, Progress& progress);

// Builds the new form of an archive: kept entries of the old one, then new
// files, then the central directory. Commit replaces the archive.
class ArchiveWriter {
public:
  explicit ArchiveWriter(const char* archivePath);
  ~ArchiveWriter();
  int Begin();
  int CopyEntry(File& source, const ZipEntry& entry, Progress& progress);
  int AddFile(const char* sourcePath, const std::string& memberName, Progress& progress);
  int Commit(const std::string& comment);
private:
  std::string archivePath_;
  std::string tempPath_;
  File out_;
  std::vector<ZipEntry> written_;
};

}  // namespace lz
