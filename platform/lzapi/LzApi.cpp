// The entry points of the archiver kit LZAPI32.DLL over ZIP archives.
#include "platform/lzapi/LzApi.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "base/MemberNames.h"
#include "platform/lzapi/ZipArchive.h"

using lz::ArchiveWriter;
using lz::File;
using lz::Progress;
using lz::ZipDirectory;
using lz::ZipEntry;

namespace {

// A record shorter than the fields read here is refused, a longer one accepted. Archive may still
// be an empty string.
bool ValidRequest(const ArchiveRequest* r) { return r && r->RecordSize >= sizeof(ArchiveRequest) && r->Archive; }

bool IsDirectory(const char* path) {
  DWORD a = GetFileAttributesA(path);
  // The failure value has all bits set, so without the first test a missing path would pass as a
  // directory.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) return dir + name;
  return dir + "\\" + name;
}

std::string FullPath(const char* path) {
  char buf[MAX_PATH];
  DWORD n = GetFullPathNameA(path, MAX_PATH, buf, nullptr);
  // When the buffer is too small the call returns the size it needs, not zero; the path is then
  // used as given.
  return n && n < MAX_PATH ? std::string(buf) : std::string(path);
}

// The member as the callers name it: a leading "\" marks a member inside a
// folder of the archive and is not part of the name.
std::string MemberName(const char* member) {
  // Only one backslash is dropped: "\docs/a.txt" becomes "docs/a.txt".
  if (member[0] == '\\') ++member;
  return member;
}

// Returns the first match, skipping folder entries. The pointer leads into dir.entries, so it
// holds only while that directory lives unchanged.
const ZipEntry* FindEntry(const ZipDirectory& dir, const std::string& name) {
  for (const ZipEntry& e : dir.entries)
    if (!e.IsFolder() && lz::SameMemberName(e.name, name)) return &e;
  return nullptr;
}

// Opens an existing archive and reads its directory.
int OpenArchive(const char* path, File& file, ZipDirectory& dir) {
  int status = lz::CheckArchiveKind(path, true);
  if (status != kLaOk) return status;
  if (!file.OpenRead(path)) return kLaCannotOpen;
  return lz::ReadDirectory(file, dir);
}

struct NewFile {
  std::string path;    // on disk
  std::string member;  // name in the archive
};

// Walks a folder in two passes: files that match the pattern, then the subfolders by "*", since a
// folder "docs" would not match "*.txt" although files inside it may. A pass that finds nothing is
// no error; LAAppend checks for an empty result.
void CollectFiles(const std::string& dir, const std::string& prefix, const char* pattern, bool recurse,
                  const std::string& skip, std::vector<NewFile>& out) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(Join(dir, pattern).c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      std::string path = Join(dir, fd.cFileName);
      if (lstrcmpiA(FullPath(path.c_str()).c_str(), skip.c_str()) == 0) continue;  // the archive itself
      out.push_back({path, prefix + fd.cFileName});
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  if (!recurse) return;
  h = FindFirstFileA(Join(dir, "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (!std::strcmp(fd.cFileName, ".") || !std::strcmp(fd.cFileName, "..")) continue;
    // Member names take "/" between folders while the disk path takes "\", so a.txt in docs is
    // stored as "docs/a.txt".
    CollectFiles(Join(dir, fd.cFileName), prefix + fd.cFileName + "/", pattern, true, skip, out);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
}

struct StatusText {
  int status;
  const char* text;
};

// A status without a row here gets a numbered text from LAErrMsg, which then returns 0 instead of
// 1.
const StatusText kStatusTexts[] = {
    {kLaBadRequest, "The archiver was called with an incomplete request."},
    {kLaCannotOpen, "The archive cannot be opened."},
    {kLaKindNotSupported, "This kind of archive is not supported. Only ZIP archives can be read and written."},
    {kLaDamaged, "The archive is damaged or is not a ZIP archive."},
    {kLaNoSuchMember, "The archive holds no member of that name."},
    {kLaUnsafeName, "The member name leads outside the target directory and was refused."},
    {kLaCannotWrite, "The file cannot be written."},
    {kLaCannotRead, "A file to be added cannot be read."},
    {kLaMethod, "The member is encrypted or uses an unsupported compression method."},
    {kLaChecksum, "The member's data is damaged (checksum error)."},
    {kLaCanceled, "The archive operation was canceled."},
    {kLaListingFull, "The archive holds too many members for the listing."},
    {kLaNoMemory, "Not enough memory for the archive operation."},
    {kLaTooLarge, "The archive or a file is too large for the ZIP format (4 GB)."},
    {kLaNoFiles, "No files were found to add to the archive."},
};

}  // namespace

extern "C" {

// Builds the listing in a string and copies it out only when complete. The buffer is emptied
// first, so a later failure leaves an empty text there, not half a list.
int WINAPI LAList(ArchiveRequest* r) {
  if (!ValidRequest(r) || !r->Listing) return kLaBadRequest;
  uint32_t size = r->ListingSize ? r->ListingSize : kArchiveListingSize;
  r->Listing[0] = 0;
  File file;
  ZipDirectory dir;
  int status = OpenArchive(r->Archive, file, dir);
  if (status != kLaOk) return status;
  Progress(r).Working();
  std::string text;
  for (const ZipEntry& e : dir.entries) {
    if (e.IsFolder()) continue;
    std::string name = e.name;
    for (char& c : name)
      if (c == '\t' || c == '\n' || c == '\r') c = '_';  // would break the line format
    // Packed size as a percentage of the full size: 250 of 1000 bytes gives 25. A 32-bit product
    // would overflow from about 43 MB, hence the cast; an empty member gives 0 rather than a
    // division by zero.
    unsigned ratio = e.size ? static_cast<unsigned>(static_cast<uint64_t>(e.packedSize) * 100 / e.size) : 0;
    char line[128];
    // A DOS date holds the day in the low 5 bits, the month in the next 4 and the years since 1980
    // in the top 7. 22629 is day 5, month 3, year 44, printed as "5.3.24". Seconds are left out.
    std::snprintf(line, sizeof line, "\t%lu\t%lu\t%u%%\t%d.%d.%d\t%d:%d\n", static_cast<unsigned long>(e.size),
                  static_cast<unsigned long>(e.packedSize), ratio, e.dosDate & 31, (e.dosDate >> 5) & 15,
                  ((e.dosDate >> 9) & 127) + 1980 - 2000, e.dosTime >> 11, (e.dosTime >> 5) & 63);
    text += name;
    text += line;
    // The extra byte is for the closing zero.
    if (text.size() + 1 > size) return kLaListingFull;
  }
  std::memcpy(r->Listing, text.c_str(), text.size() + 1);
  return kLaOk;
}

// Checks the requested name before the archive is opened, then writes the one member found under
// it.
int WINAPI LAExtract(ArchiveRequest* r) {
  if (!ValidRequest(r) || !r->Member || !r->Directory || !*r->Directory) return kLaBadRequest;
  std::string member = MemberName(r->Member);
  if (IsUnsafeMemberName(member.c_str())) return kLaUnsafeName;
  File file;
  ZipDirectory dir;
  int status = OpenArchive(r->Archive, file, dir);
  if (status != kLaOk) return status;
  const ZipEntry* entry = FindEntry(dir, member);
  if (!entry) return kLaNoSuchMember;
  // Into an existing directory under the member's own file name; any other
  // text is the full path of the file to write.
  std::string target = r->Directory;
  // With "docs/a.txt" and an existing "C:\out" the target is "C:\out\a.txt"; the member's folders
  // are not recreated.
  if (IsDirectory(r->Directory)) {
    size_t cut = entry->name.find_last_of("/\\");
    target = Join(target, cut == std::string::npos ? entry->name : entry->name.substr(cut + 1));
  }
  Progress progress(r);
  progress.Working();
  // Negative cancels, zero skips the member and still counts as success, a positive answer goes
  // on.
  int go = progress.StartMember(entry->name);
  if (go < 0) return kLaCanceled;
  if (go == 0) return kLaOk;
  return lz::ExtractEntry(file, *entry, target.c_str(), progress);
}

// Deletes by copying the other entries into a new archive and committing that. An error on the way
// returns before Commit.
int WINAPI LADelete(ArchiveRequest* r) {
  if (!ValidRequest(r) || !r->Member) return kLaBadRequest;
  std::string member = MemberName(r->Member);
  File file;
  ZipDirectory dir;
  int status = OpenArchive(r->Archive, file, dir);
  if (status != kLaOk) return status;
  const ZipEntry* gone = FindEntry(dir, member);
  if (!gone) return kLaNoSuchMember;
  Progress progress(r);
  progress.Working();
  ArchiveWriter writer(r->Archive);
  if ((status = writer.Begin()) != kLaOk) return status;
  for (const ZipEntry& e : dir.entries) {
    // Compared by address, so just the entry found is dropped, even if another has the same name.
    if (&e == gone) continue;
    if ((status = writer.CopyEntry(file, e, progress)) != kLaOk) return status;
  }
  // CopyEntry reads from this file, so it must stay open through the loop; closing it here means
  // this handle no longer holds the archive when Commit runs.
  file.Close();
  return writer.Commit(dir.comment);
}

// Adds files to an archive or starts a new one. Files are collected and their names checked before
// the writer begins, so an empty or refused selection ends the call with nothing written. Old
// entries are copied first, then the new files follow.
int WINAPI LAAppend(ArchiveRequest* r) {
  if (!ValidRequest(r) || !r->Directory || !*r->Directory) return kLaBadRequest;
  // Windows matches "*.*" against names without a dot too, so the default takes in all files of
  // the folder.
  const char* pattern = r->Member && *r->Member ? r->Member : "*.*";
  if (IsUnsafeMemberName(pattern)) return kLaUnsafeName;
  int status = lz::CheckArchiveKind(r->Archive, false);
  if (status != kLaOk) return status;
  std::vector<NewFile> files;
  CollectFiles(r->Directory, "", pattern, (r->Options & kArchiveOptWholeDir) != 0, FullPath(r->Archive), files);
  if (files.empty()) return kLaNoFiles;
  for (const NewFile& f : files)
    if (IsUnsafeMemberName(f.member.c_str())) return kLaUnsafeName;

  File file;
  ZipDirectory dir;
  // For a new archive the directory stays empty and the file unopened; the copy loop below then
  // has nothing to do.
  if (GetFileAttributesA(r->Archive) != INVALID_FILE_ATTRIBUTES) {
    if (!file.OpenRead(r->Archive)) return kLaCannotOpen;
    if ((status = lz::ReadDirectory(file, dir)) != kLaOk) return status;
  }
  Progress progress(r);
  progress.Working();
  ArchiveWriter writer(r->Archive);
  if ((status = writer.Begin()) != kLaOk) return status;
  // True when a new file takes the entry's name; copying that entry as well would put the name in
  // the archive twice.
  auto replaced = [&](const ZipEntry& e) {
    for (const NewFile& f : files)
      if (lz::SameMemberName(e.name, f.member)) return true;
    return false;
  };
  for (const ZipEntry& e : dir.entries)
    if (!replaced(e) && (status = writer.CopyEntry(file, e, progress)) != kLaOk) return status;
  for (const NewFile& f : files) {
    int go = progress.StartMember(f.member);
    if (go < 0) return kLaCanceled;
    if (go == 0) {  // skipped: an old member of that name stays as it was
      // The loop above left this member out because its name is among the new files, so it has to
      // be copied here or it would be lost. Without an old member, a skipped file adds nothing.
      if (const ZipEntry* old = FindEntry(dir, f.member))
        if ((status = writer.CopyEntry(file, *old, progress)) != kLaOk) return status;
      continue;
    }
    if ((status = writer.AddFile(f.path.c_str(), f.member, progress)) != kLaOk) return status;
  }
  file.Close();
  return writer.Commit(dir.comment);
}

// Reports a status as debug output and, if the request names a living owner window, in a message
// box. The request may be null or lack an archive, so its fields are tested one by one instead of
// through ValidRequest.
int WINAPI LAErrMsg(int status, ArchiveRequest* r) {
  const char* text = nullptr;
  for (const StatusText& s : kStatusTexts)
    if (s.status == status) text = s.text;
  char message[1024];
  if (text) {
    std::snprintf(message, sizeof message, "%s", text);
  } else {
    std::snprintf(message, sizeof message, "The archiver failed with status %d.", status);
  }
  bool valid = r && r->RecordSize >= sizeof(ArchiveRequest);
  if (valid && r->Archive) {
    size_t n = std::strlen(message);
    // Cutting both names to 300 characters keeps the whole text well below 1024, so the space left
    // after n never runs out.
    std::snprintf(message + n, sizeof message - n, "\n\nArchive: %.300s", r->Archive);
  }
  if (valid && r->Member && *r->Member) {
    size_t n = std::strlen(message);
    std::snprintf(message + n, sizeof message - n, "\nMember: %.300s", r->Member);
  }
  OutputDebugStringA(message);
  if (valid && r->OwnerWindow && IsWindow(r->OwnerWindow))
    MessageBoxA(r->OwnerWindow, message, "Archiver", MB_OK | MB_ICONHAND);
  return text ? 1 : 0;
}

}  // extern "C"
