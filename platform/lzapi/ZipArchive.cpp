/*
 * Reads ZIP archives, unpacks members and writes changed archives. ReadDirectory turns the central
 * directory near the end of the file into ZipEntry records, and ExtractEntry and
 * ArchiveWriter::CopyEntry find a member's bytes through the record's localOffset. A change runs
 * through Begin, then CopyEntry and AddFile, then Commit, which writes a directory from the
 * entries gathered on the way. Extraction and writing both work in a temporary file beside the
 * target and move it into place last, so a failure or cancel before that leaves the target as it
 * was. The copying loops report to Progress and stop when it answers false.
 */
#include "platform/lzapi/ZipArchive.h"
#include <zlib.h>
#include <algorithm>
#include <cstring>
#include <memory>

namespace lz {

namespace {

constexpr uint32_t kLocalSig = 0x04034b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr uint32_t kDescriptorSig = 0x08074b50;
// Size of the copy buffers, and so also the most data that passes between two progress reports.
constexpr uint32_t kBlock = 256 * 1024;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Low byte first, as ZIP stores its numbers: 0x0403 is appended as 03 04.
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Only ASCII letters are folded. Other bytes, accented letters among them, must match exactly.
char Fold(char c) {
  if (c == '\\') return '/';
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

std::string DirectoryOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return ".";
  // "C:\a.zip" has to give "C:\", because a bare "C:" means the current folder of that drive.
  if (cut == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, cut);
}

// A new empty file beside target, for writing before the final move.
bool MakeTempBeside(const std::string& target, std::string& temp) {
  char buf[MAX_PATH];
  // With 0 as the number, the call creates the file as well as choosing its name, so the caller
  // owns an empty file and has to delete it on failure. Lying in the target's folder, it can later
  // take the target's place by a rename.
  if (!GetTempFileNameA(DirectoryOf(target).c_str(), "lza", 0, buf)) return false;
  temp = buf;
  return true;
}

void FileTimeToDos(const FILETIME& ft, uint16_t& date, uint16_t& time) {
  FILETIME local;
  WORD d = 0x21, t = 0;  // 1 Jan 1980 when the time cannot be converted
  if (FileTimeToLocalFileTime(&ft, &local)) FileTimeToDosDateTime(&local, &d, &t);
  date = d;
  time = t;
}

// The fields the local and the central header share, from the version
// needed to extract up to the uncompressed size, in their order.
void PutSharedHeaderFields(std::string& h, const ZipEntry& e) {
  Put16(h, e.versionNeeded);
  Put16(h, e.flags);
  Put16(h, e.method);
  Put16(h, e.dosTime);
  Put16(h, e.dosDate);
  Put32(h, e.crc);
  Put32(h, e.packedSize);
  Put32(h, e.size);
}

// Comes to 30 bytes plus the name, whatever the sizes and checksum are. AddFile relies on this
// when it writes the final header over its first one. The extra field is left empty.
std::string LocalHeader(const ZipEntry& e) {
  std::string h;
  Put32(h, kLocalSig);
  PutSharedHeaderFields(h, e);
  Put16(h, static_cast<uint16_t>(e.name.size()));
  Put16(h, 0);
  h += e.name;
  return h;
}

}  // namespace

// ---- File

bool File::OpenRead(const char* path) {
  Close();
  // Sharing for writing admits files that another program still has open for writing, so the
  // length can change during reading; AddFile checks for that. Sharing for deletion is not
  // granted, so the file cannot be replaced while this handle is open.
  h_ = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  return IsOpen();
}

bool File::Create(const char* path) {
  Close();
  // Without sharing, the file can be neither moved nor deleted until Close, so callers close it
  // before either step.
  h_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return IsOpen();
}

void File::Close() {
  if (IsOpen()) CloseHandle(h_);
  h_ = INVALID_HANDLE_VALUE;
}

bool File::ReadExact(void* buffer, uint32_t count) {
  DWORD got = 0;
  // ReadFile also succeeds with fewer bytes at the end of a file; here that counts as a failure.
  return ReadFile(h_, buffer, count, &got, nullptr) && got == count;
}

uint32_t File::ReadSome(void* buffer, uint32_t count) {
  DWORD got = 0;
  if (!ReadFile(h_, buffer, count, &got, nullptr)) return 0;
  return got;
}

bool File::Write(const void* buffer, uint32_t count) {
  DWORD put = 0;
  return WriteFile(h_, buffer, count, &put, nullptr) && put == count;
}

bool File::Seek(uint64_t position) {
  LARGE_INTEGER li;
  li.QuadPart = static_cast<LONGLONG>(position);
  // Seeking past the end succeeds. A wrong offset shows up only in the read that follows.
  return SetFilePointerEx(h_, li, nullptr, FILE_BEGIN) != 0;
}

uint64_t File::Position() const {
  LARGE_INTEGER zero{}, now{};
  SetFilePointerEx(h_, zero, &now, FILE_CURRENT);
  return static_cast<uint64_t>(now.QuadPart);
}

uint64_t File::Size() const {
  LARGE_INTEGER li{};
  if (!GetFileSizeEx(h_, &li)) return 0;
  return static_cast<uint64_t>(li.QuadPart);
}

// ---- Names

bool SameMemberName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// ---- Reading

int CheckArchiveKind(const char* path, bool mustExist) {
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '\\');
  // The dot must come after the last backslash: in "C:\old.zip\data" the extension belongs to the
  // folder, so this is no ZIP name.
  bool zipName = dot && (!slash || dot > slash) && lstrcmpiA(dot, ".ZIP") == 0;
  File f;
  if (!f.OpenRead(path)) {
    // A file that is there but will not open is an error in either mode. A missing one passes only
    // when the caller may create it, and then the extension alone decides.
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES || mustExist) return kLaCannotOpen;
    return zipName ? kLaOk : kLaKindNotSupported;
  }
  uint8_t head[4] = {};
  uint32_t got = f.ReadSome(head, 4);
  if (got == 0) return zipName ? kLaOk : kLaKindNotSupported;
  // An archive without members starts directly with the end record, hence the second signature.
  if (got == 4 && head[0] == 'P' && head[1] == 'K' && (Get32(head) == kLocalSig || Get32(head) == kEndSig))
    return kLaOk;
  // Content that is not ZIP counts as damage under a .ZIP name and as another kind of archive
  // under a different name.
  return zipName ? kLaDamaged : kLaKindNotSupported;
}

// On failure, out may already hold the comment and the entries read so far, so callers have to go
// by the status.
int ReadDirectory(File& archive, ZipDirectory& out) {
  out.entries.clear();
  out.comment.clear();
  uint64_t size = archive.Size();
  if (size == 0) return kLaOk;
  if (size < 22) return kLaDamaged;
  // The end record takes 22 bytes and its comment at most 65535, so the record must start within
  // the last 65557 bytes.
  uint32_t tail = static_cast<uint32_t>(std::min<uint64_t>(size, 22 + 65535));
  std::vector<uint8_t> buf(tail);
  if (!archive.Seek(size - tail) || !archive.ReadExact(buf.data(), tail)) return kLaCannotOpen;
  int end = -1;
  // Searches backwards, since the record stands at the end. A signature counts only if the comment
  // length behind it fits in the file; bytes after the comment are tolerated.
  for (int i = static_cast<int>(tail) - 22; i >= 0; --i) {
    if (Get32(&buf[i]) == kEndSig && i + 22 + Get16(&buf[i + 20]) <= static_cast<int>(tail)) {
      end = i;
      break;
    }
  }
  if (end < 0) return kLaDamaged;
  const uint8_t* e = &buf[end];
  uint32_t count = Get16(e + 10);
  uint32_t cdSize = Get32(e + 12);
  uint32_t cdOffset = Get32(e + 16);
  out.comment.assign(reinterpret_cast<const char*>(e + 22), Get16(e + 20));
  uint64_t endPos = size - tail + static_cast<uint64_t>(end);
  if (count == 0xFFFF || cdOffset == 0xFFFFFFFF) return kLaTooLarge;  // ZIP64
  // The directory must end before the end record. The sum is made in 64 bits so it cannot wrap,
  // and the test also keeps the allocation below within the size of the file.
  if (static_cast<uint64_t>(cdOffset) + cdSize > endPos) return kLaDamaged;
  std::vector<uint8_t> cd(cdSize);
  if (cdSize && (!archive.Seek(cdOffset) || !archive.ReadExact(cd.data(), cdSize))) return kLaDamaged;
  size_t pos = 0;
  for (uint32_t n = 0; n < count; ++n) {
    // 46 bytes is the fixed part of a central header. The test comes before the fields are read,
    // so a count that is too high ends here instead of reading past the buffer.
    if (pos + 46 > cd.size() || Get32(&cd[pos]) != kCentralSig) return kLaDamaged;
    const uint8_t* c = &cd[pos];
    ZipEntry z;
    z.versionMade = Get16(c + 4);
    z.versionNeeded = Get16(c + 6);
    z.flags = Get16(c + 8);
    z.method = Get16(c + 10);
    z.dosTime = Get16(c + 12);
    z.dosDate = Get16(c + 14);
    z.crc = Get32(c + 16);
    z.packedSize = Get32(c + 20);
    z.size = Get32(c + 24);
    uint16_t nameLen = Get16(c + 28), extraLen = Get16(c + 30), commentLen = Get16(c + 32);
    z.internalAttributes = Get16(c + 36);
    z.externalAttributes = Get32(c + 38);
    z.localOffset = Get32(c + 42);
    // The three variable parts are checked together before they are copied. A 5-byte name with no
    // extra field or comment makes the record 51 bytes long, and the next one starts there.
    if (pos + 46 + nameLen + extraLen + commentLen > cd.size()) return kLaDamaged;
    const char* v = reinterpret_cast<const char*>(c + 46);
    z.name.assign(v, nameLen);
    z.extra.assign(v + nameLen, extraLen);
    z.comment.assign(v + nameLen + extraLen, commentLen);
    // These values mark sizes or offsets moved to ZIP64 fields, which are not read here.
    if (z.size == 0xFFFFFFFF || z.packedSize == 0xFFFFFFFF || z.localOffset == 0xFFFFFFFF) return kLaTooLarge;
    if (z.localOffset >= endPos) return kLaDamaged;
    out.entries.push_back(std::move(z));
    pos += 46u + nameLen + extraLen + commentLen;
  }
  return kLaOk;
}

// ---- Progress

int Progress::Call(int code) {
  // Without a callback the answer is 0, which neither stops nor skips anything.
  if (!request_->Callback) return 0;
  return request_->Callback(code, request_);
}

void Progress::Working() { Call(1); }

int Progress::StartMember(const std::string& name) {
  lastPercent_ = -1;
  // The request points into this object's own buffer, so CurrentFile must not be used after the
  // Progress is gone. Longer names are cut to MAX_PATH - 1 characters.
  lstrcpynA(current_, name.c_str(), MAX_PATH);
  request_->CurrentFile = current_;
  request_->Percent = 0;
  int answer = Call(2);
  // The callback can also answer through CurrentFile: a null pointer stops the operation just as 2
  // does, and an empty text skips the member.
  if (answer == 2 || !request_->CurrentFile) return -1;
  if (!request_->CurrentFile[0]) return 0;
  return 1;
}

bool Progress::Advance(uint64_t done, uint64_t total) {
  // A total of 0 counts as finished. With 256 KB done of 1 MB, percent is 25.
  int percent = total ? static_cast<int>(done * 100 / total) : 100;
  // Code 3 goes out only when the whole percentage changes, code 4 on each call. StartMember sets
  // lastPercent_ to -1, so a new member's first value is reported even if it is 0.
  if (percent != lastPercent_) {
    lastPercent_ = percent;
    request_->Percent = percent;
    if (Call(3) == 2) return false;
  }
  return Call(4) != 2;
}

// ---- Extracting

namespace {

// Offset of an entry's data, after its local header.
int DataOffset(File& archive, const ZipEntry& entry, uint64_t& offset, uint32_t* localLength = nullptr) {
  uint8_t h[30];
  if (!archive.Seek(entry.localOffset) || !archive.ReadExact(h, 30) || Get32(h) != kLocalSig) return kLaDamaged;
  // The name and extra lengths come from the local header, because its extra field may differ in
  // length from the central one. A 5-byte name without extra field puts the data 35 bytes after
  // localOffset.
  offset = static_cast<uint64_t>(entry.localOffset) + 30 + Get16(h + 26) + Get16(h + 28);
  if (localLength) *localLength = 30u + Get16(h + 26) + Get16(h + 28);
  return kLaOk;
}

int Inflate(File& in, uint32_t packed, File& out, uint32_t& crc, uint64_t& written, uint32_t expected,
            Progress& progress) {
  std::unique_ptr<uint8_t[]> inBuf(new (std::nothrow) uint8_t[kBlock]);
  std::unique_ptr<uint8_t[]> outBuf(new (std::nothrow) uint8_t[kBlock]);
  if (!inBuf || !outBuf) return kLaNoMemory;
  z_stream zs{};
  // Negative window bits select raw deflate data: ZIP members carry no zlib header or trailer.
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return kLaNoMemory;
  uint32_t remaining = packed;
  int status = kLaOk;
  int ret = Z_OK;
  while (ret != Z_STREAM_END) {
    if (zs.avail_in == 0) {
      if (remaining == 0) { status = kLaDamaged; break; }
      uint32_t n = std::min(remaining, kBlock);
      if (!in.ReadExact(inBuf.get(), n)) { status = kLaDamaged; break; }
      remaining -= n;
      zs.next_in = inBuf.get();
      zs.avail_in = n;
    }
    zs.next_out = outBuf.get();
    zs.avail_out = kBlock;
    ret = inflate(&zs, Z_NO_FLUSH);
    if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) { status = kLaDamaged; break; }
    uint32_t produced = kBlock - zs.avail_out;
    if (produced) {
      crc = crc32(crc, outBuf.get(), produced);
      if (!out.Write(outBuf.get(), produced)) { status = kLaCannotWrite; break; }
      written += produced;
      // Data that unpacks to more than the directory announced is stopped here, at most one block
      // too late, instead of filling the disk.
      if (written > expected) { status = kLaDamaged; break; }
      if (!progress.Advance(written, expected)) { status = kLaCanceled; break; }
    }
  }
  // The loop is left by break, not return, so that zlib's state is freed on errors too.
  inflateEnd(&zs);
  return status;
}

// An empty member skips the loop and leaves an empty file, with no progress report.
int CopyStored(File& in, uint32_t size, File& out, uint32_t& crc, uint64_t& written, Progress& progress) {
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[kBlock]);
  if (!buf) return kLaNoMemory;
  uint32_t remaining = size;
  while (remaining) {
    uint32_t n = std::min(remaining, kBlock);
    if (!in.ReadExact(buf.get(), n)) return kLaDamaged;
    crc = crc32(crc, buf.get(), n);
    if (!out.Write(buf.get(), n)) return kLaCannotWrite;
    remaining -= n;
    written += n;
    if (!progress.Advance(written, size)) return kLaCanceled;
  }
  return kLaOk;
}

}  // namespace

int ExtractEntry(File& archive, const ZipEntry& entry, const char* targetPath, Progress& progress) {
  // Tested before a temporary file exists, so an unsupported member leaves nothing to clear up.
  if (entry.flags & 1) return kLaMethod;  // encrypted
  if (entry.method != 0 && entry.method != 8) return kLaMethod;
  uint64_t offset = 0;
  int status = DataOffset(archive, entry, offset);
  if (status != kLaOk) return status;
  if (!archive.Seek(offset)) return kLaDamaged;
  std::string temp;
  if (!MakeTempBeside(targetPath, temp)) return kLaCannotWrite;
  File out;
  if (!out.Create(temp.c_str())) {
    DeleteFileA(temp.c_str());
    return kLaCannotWrite;
  }
  uint32_t crc = crc32(0, nullptr, 0);
  uint64_t written = 0;
  if (entry.method == 0) {
    status = entry.packedSize == entry.size ? CopyStored(archive, entry.size, out, crc, written, progress) : kLaDamaged;
  } else {
    // Sizes and checksum come from the central directory, since the local header may hold zeros
    // when a data descriptor follows the data.
    status = Inflate(archive, entry.packedSize, out, crc, written, entry.size, progress);
  }
  // Catches data that ended short of the announced size as well as wrong content.
  if (status == kLaOk && (written != entry.size || crc != entry.crc)) status = kLaChecksum;
  if (status == kLaOk) {
    FILETIME local, utc;
    // DOS times are local time, while file times are UTC. This has to follow the last write, which
    // would otherwise set the time again; if a conversion fails, the time of extraction stays.
    if (DosDateTimeToFileTime(entry.dosDate, entry.dosTime, &local) && LocalFileTimeToFileTime(&local, &utc))
      SetFileTime(out.Handle(), nullptr, nullptr, &utc);
  }
  // The handle allows no sharing, so the move and the delete below need it closed.
  out.Close();
  if (status == kLaOk && !MoveFileExA(temp.c_str(), targetPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
    status = kLaCannotWrite;
  if (status != kLaOk) DeleteFileA(temp.c_str());
  return status;
}

// ---- Writing

ArchiveWriter::ArchiveWriter(const char* archivePath) : archivePath_(archivePath) {}

// Without a successful Commit, tempPath_ is still set and the unfinished file is deleted, after
// its handle is closed.
ArchiveWriter::~ArchiveWriter() {
  out_.Close();
  if (!tempPath_.empty()) DeleteFileA(tempPath_.c_str());
}

int ArchiveWriter::Begin() {
  if (!MakeTempBeside(archivePath_, tempPath_)) {
    tempPath_.clear();
    return kLaCannotWrite;
  }
  // If this fails, tempPath_ stays set so that the destructor removes the file already created.
  return out_.Create(tempPath_.c_str()) ? kLaOk : kLaCannotWrite;
}

// Copies the member's bytes unchanged, local header included, without unpacking. Members that
// ExtractEntry refuses, such as encrypted ones, are therefore kept intact.
int ArchiveWriter::CopyEntry(File& source, const ZipEntry& entry, Progress& progress) {
  uint64_t dataOffset = 0;
  uint32_t localLength = 0;
  int status = DataOffset(source, entry, dataOffset, &localLength);
  if (status != kLaOk) return status;
  uint64_t length = static_cast<uint64_t>(localLength) + entry.packedSize;
  if (entry.flags & 8) {  // a data descriptor follows the data, with or without its signature
    uint8_t sig[4];
    if (!source.Seek(dataOffset + entry.packedSize) || !source.ReadExact(sig, 4)) return kLaDamaged;
    // The descriptor holds a checksum and two sizes, 12 bytes, or 16 with the signature. A local
    // header of 35 bytes and 100 packed bytes thus make 151 with a signed descriptor.
    length += Get32(sig) == kDescriptorSig ? 16 : 12;
  }
  uint64_t newOffset = out_.Position();
  if (newOffset + length > 0xFFFFFFFFull) return kLaTooLarge;
  if (!source.Seek(entry.localOffset)) return kLaDamaged;
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[kBlock]);
  if (!buf) return kLaNoMemory;
  uint64_t remaining = length;
  while (remaining) {
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(remaining, kBlock));
    if (!source.ReadExact(buf.get(), n)) return kLaDamaged;
    if (!out_.Write(buf.get(), n)) return kLaCannotWrite;
    remaining -= n;
    if (!progress.Advance(length - remaining, length)) return kLaCanceled;
  }
  ZipEntry copy = entry;
  // The position in the new file is the one field that changes; the rest goes into the new
  // directory as it was read.
  copy.localOffset = static_cast<uint32_t>(newOffset);
  written_.push_back(std::move(copy));
  return kLaOk;
}

int ArchiveWriter::AddFile(const char* sourcePath, const std::string& memberName, Progress& progress) {
  if (memberName.size() > 0xFFFF) return kLaBadRequest;
  File in;
  if (!in.OpenRead(sourcePath)) return kLaCannotRead;
  uint64_t size = in.Size();
  // 0xFFFFFFFF itself is excluded because ReadDirectory takes that size as the ZIP64 mark.
  if (size > 0xFFFFFFFEull) return kLaTooLarge;
  ZipEntry e;
  e.name = memberName;
  e.method = 8;
  e.size = static_cast<uint32_t>(size);
  FILETIME written{};
  GetFileTime(in.Handle(), nullptr, nullptr, &written);
  FileTimeToDos(written, e.dosDate, e.dosTime);
  DWORD attributes = GetFileAttributesA(sourcePath);
  // The low byte holds the DOS attributes: read-only, hidden, system, folder and archive.
  e.externalAttributes = attributes == INVALID_FILE_ATTRIBUTES ? 0 : (attributes & 0xFF);
  uint64_t headerOffset = out_.Position();
  if (headerOffset > 0xFFFFFFFFull) return kLaTooLarge;
  e.localOffset = static_cast<uint32_t>(headerOffset);
  std::string header = LocalHeader(e);  // sizes and checksum are filled in after the data
  if (!out_.Write(header.data(), static_cast<uint32_t>(header.size()))) return kLaCannotWrite;

  std::unique_ptr<uint8_t[]> inBuf(new (std::nothrow) uint8_t[kBlock]);
  std::unique_ptr<uint8_t[]> outBuf(new (std::nothrow) uint8_t[kBlock]);
  if (!inBuf || !outBuf) return kLaNoMemory;
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return kLaNoMemory;
  uint32_t crc = crc32(0, nullptr, 0);
  uint64_t done = 0, packed = 0;
  int status = kLaOk;
  int flush = Z_NO_FLUSH;
  while (status == kLaOk && flush != Z_FINISH) {
    uint32_t n = in.ReadSome(inBuf.get(), kBlock);
    // ReadSome answers 0 for both end and failure, so the bytes still missing tell them apart. An
    // empty file passes with 0 of 0 and goes through one round that finishes an empty deflate
    // stream.
    if (n == 0 && done < size) { status = kLaCannotRead; break; }
    crc = crc32(crc, inBuf.get(), n);
    done += n;
    flush = done >= size ? Z_FINISH : Z_NO_FLUSH;
    zs.next_in = inBuf.get();
    zs.avail_in = n;
    do {
      zs.next_out = outBuf.get();
      zs.avail_out = kBlock;
      deflate(&zs, flush);
      uint32_t produced = kBlock - zs.avail_out;
      if (produced && !out_.Write(outBuf.get(), produced)) { status = kLaCannotWrite; break; }
      // A full output buffer may mean that deflate has more to give, so it is called again with
      // the same flush until space is left over.
      packed += produced;
    } while (zs.avail_out == 0);
    if (status == kLaOk && !progress.Advance(done, size)) status = kLaCanceled;
  }
  deflateEnd(&zs);
  if (status != kLaOk) return status;
  if (done != size) return kLaCannotRead;  // the file changed while it was read
  if (headerOffset + header.size() + packed > 0xFFFFFFFFull) return kLaTooLarge;
  e.crc = crc;
  e.packedSize = static_cast<uint32_t>(packed);
  uint64_t end = out_.Position();
  header = LocalHeader(e);
  // Writes the final header over the first one, then returns to the end: the next member and
  // Commit take the current position as their offset.
  if (!out_.Seek(headerOffset) || !out_.Write(header.data(), static_cast<uint32_t>(header.size())) || !out_.Seek(end))
    return kLaCannotWrite;
  written_.push_back(std::move(e));
  return kLaOk;
}

// The old archive must be closed by now. A File opened with OpenRead does not share deletion, so
// the final move would fail while it is open.
int ArchiveWriter::Commit(const std::string& comment) {
  if (written_.size() > 0xFFFF) return kLaTooLarge;
  uint64_t cdOffset = out_.Position();
  std::string cd;
  for (const ZipEntry& e : written_) {
    Put32(cd, kCentralSig);
    Put16(cd, e.versionMade);
    PutSharedHeaderFields(cd, e);
    Put16(cd, static_cast<uint16_t>(e.name.size()));
    Put16(cd, static_cast<uint16_t>(e.extra.size()));
    Put16(cd, static_cast<uint16_t>(e.comment.size()));
    Put16(cd, 0);
    Put16(cd, e.internalAttributes);
    Put32(cd, e.externalAttributes);
    Put32(cd, e.localOffset);
    cd += e.name;
    cd += e.extra;
    cd += e.comment;
  }
  if (cdOffset + cd.size() > 0xFFFFFFFFull) return kLaTooLarge;
  // Taken before the end record is appended to the same string, because the size must cover the
  // central headers alone.
  uint32_t cdSize = static_cast<uint32_t>(cd.size());
  Put32(cd, kEndSig);
  Put16(cd, 0);
  Put16(cd, 0);
  Put16(cd, static_cast<uint16_t>(written_.size()));
  Put16(cd, static_cast<uint16_t>(written_.size()));
  Put32(cd, cdSize);
  Put32(cd, static_cast<uint32_t>(cdOffset));
  // The length field has 16 bits, so a longer comment is cut to 65535 bytes here and in the
  // append.
  Put16(cd, static_cast<uint16_t>(std::min<size_t>(comment.size(), 0xFFFF)));
  cd.append(comment, 0, std::min<size_t>(comment.size(), 0xFFFF));
  if (!out_.Write(cd.data(), static_cast<uint32_t>(cd.size()))) return kLaCannotWrite;
  out_.Close();
  if (!MoveFileExA(tempPath_.c_str(), archivePath_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
    return kLaCannotWrite;
  // The name now belongs to no file of ours; clearing it keeps the destructor from deleting
  // anything. After a failed move it stays set and the temporary file is removed.
  tempPath_.clear();
  return kLaOk;
}

}  // namespace lz
