// File and drive utilities: memory and disk sizes, drive kinds, directory
// tests and creation, file-name kinds, archive paths, directory sizes and
// the file information line.
#include "app/SysUtil.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Intl.h"
#include "app/Texts.h"
#include "base/Handles.h"
#include "resources/LanguageStrings.h"
#include "archive/ArchiveAccess.h"
#include <direct.h>
#include <cstdio>
#include <cstring>

namespace {

// Holds large values at the 32-bit limit instead of letting them wrap: 5 GB becomes 4294967295,
// where a plain cast would leave 1 GB.
DWORD Saturate32(ULONGLONG value) { return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(value); }

// The text after the last "." of name, or null when there is none.
const char* Extension(const char* name) {
  if (!name) return nullptr;
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : nullptr;
}

// The list must end with a null pointer. Case is ignored, and a name without a dot matches
// nothing.
bool ExtensionIn(const char* name, const char* const* list) {
  const char* ext = Extension(name);
  if (!ext) return false;
  for (; *list; ++list)
    if (lstrcmpiA(ext, *list) == 0) return true;
  return false;
}

// The file-name part of a path: after its last backslash, slash or colon.
const char* FileNamePart(const char* path) {
  // Without a separator the answer is the pointer passed in, which IsSameFileName uses to see
  // whether a path has a directory part.
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

// The error mode belongs to the whole process, so the previous one is put back when the scope
// ends, on early returns too. A copy would restore it a second time, hence the deleted copy
// operations.
class ErrorModeScope {
public:
  ErrorModeScope() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
  ~ErrorModeScope() { SetErrorMode(previous_); }
  ErrorModeScope(const ErrorModeScope&) = delete;
  ErrorModeScope& operator=(const ErrorModeScope&) = delete;
private:
  UINT previous_;
};

}  // namespace

// ---- memory and drives ----

int GetMemoryTotals64(uint64_t* total, uint64_t* free) {
  MEMORYSTATUSEX ms = {};
  // The call fails unless the structure's size is filled in first.
  ms.dwLength = sizeof ms;
  if (!GlobalMemoryStatusEx(&ms)) return 0;
  if (total) *total = ms.ullTotalPhys + ms.ullTotalPageFile;
  if (free) *free = ms.ullAvailPhys + ms.ullAvailPageFile;
  return 1;
}

int GetMemoryTotals(DWORD* total, DWORD* free) {
  // The zeros stand when the query fails: the caller then gets 0 for both values and still the
  // answer 1. GetDriveSpace differs, answering 0 and leaving its outputs untouched.
  uint64_t t = 0, f = 0;
  GetMemoryTotals64(&t, &f);
  if (total) *total = Saturate32(t);
  if (free) *free = Saturate32(f);
  return 1;
}

int GetDriveSpace64(char letter, uint64_t* total, uint64_t* free) {
  char root[4] = {letter, ':', '\\', '\0'};
  ULARGE_INTEGER avail, bytes, freeBytes;
  if (!GetDiskFreeSpaceExA(root, &avail, &bytes, &freeBytes)) return 0;
  if (total) *total = bytes.QuadPart;
  // This is the free space of the whole volume, not the share a disk quota leaves to the user.
  if (free) *free = freeBytes.QuadPart;
  return 1;
}

int GetDriveSpace(char letter, DWORD* total, DWORD* free) {
  uint64_t t = 0, f = 0;
  if (!GetDriveSpace64(letter, &t, &f)) return 0;
  if (total) *total = Saturate32(t);
  if (free) *free = Saturate32(f);
  return 1;
}

int64_t GetDriveFreeBytes(const char* path) {
  // Needs a path with a drive letter; a network path such as "\\server\share" gives -1. A full
  // disk gives 0, so callers can tell the two apart.
  if (!path || !path[0] || path[1] != ':') return -1;
  char root[4] = {path[0], ':', '\\', '\0'};
  ULARGE_INTEGER avail, bytes, freeBytes;
  if (!GetDiskFreeSpaceExA(root, &avail, &bytes, &freeBytes)) return -1;
  return static_cast<int64_t>(freeBytes.QuadPart);
}

int64_t GetDiskTotalBytes(const char* root) {
  if (!root || !*root) return -1;
  ULARGE_INTEGER avail, bytes, freeBytes;
  if (!GetDiskFreeSpaceExA(root, &avail, &bytes, &freeBytes)) return -1;
  return static_cast<int64_t>(bytes.QuadPart);
}

UINT GetDriveTypeAndLabel(int, const char* root, char* label, int labelSize) {
  UINT type = GetDriveTypeA(root);
  if (label && labelSize > 0) {
    // The label is empty whenever the volume cannot be read, while the drive type is still
    // answered.
    label[0] = '\0';
    ErrorModeScope quiet;  // an empty floppy or CD drive must not ask the user
    if (!GetVolumeInformationA(root, label, static_cast<DWORD>(labelSize), nullptr, nullptr, nullptr, nullptr, 0))
      label[0] = '\0';
  }
  return type;
}

int IsFixedDrive(const char* path) {
  if (!path || !*path) return 0;
  char letter = path[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  // A and B count as floppy drives and are answered without asking the system.
  if (letter == 'A' || letter == 'B') return 0;
  char root[4] = {letter, ':', '\\', '\0'};
  return GetDriveTypeA(root) == DRIVE_FIXED ? 1 : 0;
}

int IsFixedDriveRoot(const char* path) { return path && std::strlen(path) <= 3 && IsFixedDrive(path) ? 1 : 0; }

int IsDriveRootPath(const char* path) {
  if (!path || !*path) return 0;
  // Only the length is looked at: "C:\" has three characters and passes, "C:\A" has four and does
  // not.
  return std::strlen(path) < 4 ? 1 : 0;
}

int IsNonEmptyString(const char* text) { return text && *text ? 1 : 0; }

// ---- directories ----

int CreateDirectoryPath(const char* path) {
  if (!path || !*path) return 0;
  // "C:\a\b\" names the same directory as "C:\a\b".
  char dir[MAX_PATH];
  lstrcpynA(dir, path, sizeof dir);
  size_t n = std::strlen(dir);
  while (n > 3 && dir[n - 1] == '\\') dir[--n] = '\0';
  // A file that already has this name rules the directory out.
  if (FileOrMemberExists(dir) && !DirectoryExists(dir)) return 0;
  if (DirectoryExists(dir)) return 1;
  // Parents are made first by recursion. For "C:\A\B\C" with only "C:\A" present, the cut leaves
  // "C:\A\B", whose own call finds "C:\A" and makes B; then C is made here. The backslash is put
  // back after the call because the full name is needed again.
  char* cut = std::strrchr(dir, '\\');
  if (!cut || cut == dir) return 0;
  *cut = '\0';
  int parent = CreateDirectoryPath(dir);
  *cut = '\\';
  if (!parent) return 0;
  return _mkdir(dir) == 0 ? 1 : 0;
}

int FileOrMemberExists(const char* path) {
  if (!path || !*path) return 0;
  // Archive members come first, since the file system knows nothing of a path that continues
  // inside an archive.
  if (IsArchivePath(path)) return ArchiveMemberExists(path) ? 1 : 0;
  // Attributes rather than OpenFile, whose record cannot hold paths of more
  // than 127 characters. A directory is not a file.
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int IsDirectoryWritable(const char* dir) {
  if (!dir || !*dir) return 0;
  // A missing directory is created, so asking this question can change the disk. A name that
  // belongs to a file is left alone, and the probe below then fails on it.
  if (!DirectoryExists(dir) && !FileOrMemberExists(dir) && !CreateDirectoryPath(dir)) return 0;
  char probe[MAX_PATH * 2];
  int n = std::snprintf(probe, sizeof probe, "%s%sPWZ~TMP.~~~", dir, dir[std::strlen(dir) - 1] == '\\' ? "" : "\\");
  if (n < 0 || static_cast<size_t>(n) >= sizeof probe) return 0;
  ErrorModeScope quiet;
  // Really creating a file is the test, because attributes do not show access rights or a
  // write-protected medium.
  KernelHandle file(CreateFileA(probe, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return 0;
  // The file was opened without sharing, so it must be closed before it can be deleted.
  file.reset();
  DeleteFileA(probe);
  return 1;
}

int GetTempDirectory(char* buffer, size_t size) {
  if (!buffer || !size) return 0;
  buffer[0] = '\0';
  DWORD n = GetTempPathA(static_cast<DWORD>(size), buffer);
  // A result of size or more is the length needed, not the length written, so the buffer holds no
  // usable path.
  if (n == 0 || n >= size) {
    buffer[0] = '\0';
    return 0;
  }
  if (n > 0 && buffer[n - 1] == '\\') buffer[n - 1] = '\0';
  return 1;
}

int HasProtectedAttributes(const char* path) {
  if (!path || !*path) return 0;
  WIN32_FIND_DATAA fd;
  if (!FindFileEntry(path, fd)) return 0;
  return fd.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) ? 1 : 0;
}

int ClearProtectedAttributes(const char* path) {
  if (!path || !*path) return 0;
  DWORD a = GetFileAttributesA(path);
  if (a == INVALID_FILE_ATTRIBUTES) return 0;
  a &= ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // FILE_ATTRIBUTE_NORMAL is the value for a file without other attributes. A file that was only
  // read-only and hidden (1 + 2) is left with 0 and gets it.
  if (a == 0) a = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesA(path, a) ? 1 : 0;
}

// ---- kinds of file names ----

int IsMenuFile(const char* name) {
  static const char* const kinds[] = {"MNU", nullptr};
  return ExtensionIn(name, kinds) ? 1 : 0;
}

int IsProgramFile(const char* name) {
  static const char* const kinds[] = {"EXE", "COM", "BAT", "CMD", "PIF", nullptr};
  static const char* const shortcut[] = {"LNK", nullptr};
  if (ExtensionIn(name, kinds)) return 1;
  return App.isWindows4 == 1 && ExtensionIn(name, shortcut) ? 1 : 0;
}

int IsArchiveFile(const char* name) {
  static const char* const kinds[] = {"ZIP", "ARJ", "ARC", "LZH", "ZOO", "TAR", "RAR", nullptr};
  // Switching the setting off also makes IsArchivePath answer 0, and FileOrMemberExists then
  // treats such paths as ordinary files.
  if (!Config.ShowZipAsDir) return 0;
  return ExtensionIn(name, kinds) ? 1 : 0;
}

int IsArchivePath(const char* path) {
  if (!path) return 0;
  // The first slash parts the archive from its member: "C:\A.ZIP/DOC.TXT" is tested as "C:\A.ZIP".
  // A directory that merely has such a name is excluded below.
  const char* slash = std::strchr(path, '/');
  if (!slash) return 0;
  size_t n = static_cast<size_t>(slash - path);
  char archive[MAX_PATH];
  if (n == 0 || n >= sizeof archive) return 0;
  std::memcpy(archive, path, n);
  archive[n] = '\0';
  if (DirectoryExists(archive)) return 0;
  return IsArchiveFile(archive);
}

int LookupFileType(const char* name) {
  const char* ext = Extension(name);
  if (!ext || !*ext) return 0;
  char upper[MAX_PATH];
  lstrcpynA(upper, ext, sizeof upper);
  // The table is asked with the extension in capitals, so "txt" and "TXT" find the same entry.
  CharUpperA(upper);
  return App.fileTypes.Find(upper) ? 1 : 0;
}

int IsSameDrive(const char* a, const char* b) {
  if (!a || !b || !*a || !*b) return 0;
  char x[2] = {a[0], '\0'}, y[2] = {b[0], '\0'};
  return lstrcmpiA(x, y) == 0 ? 1 : 0;
}

int IsSameFileName(const char* a, const char* b) {
  if (!a || !b) return 0;
  if (lstrcmpiA(a, b) == 0) return 1;
  const char* nameA = FileNamePart(a);
  const char* nameB = FileNamePart(b);
  const bool dirA = nameA != a, dirB = nameB != b;
  // Two full paths, or two bare names, were already compared whole. Only a mixed pair goes on, by
  // name alone: "C:\A\X.TXT" equals "x.txt", but never "D:\X.TXT".
  if (dirA == dirB) return 0;
  return lstrcmpiA(dirA ? nameA : a, dirA ? b : nameB) == 0 ? 1 : 0;
}

// ---- sizes and the file information line ----

int64_t GetOpenFileSize(HANDLE file) {
  if (!file || file == INVALID_HANDLE_VALUE) return -1;
  LARGE_INTEGER zero = {}, here, end;
  // The current position is remembered and restored after the seek to the end, so the caller's
  // reading or writing goes on where it was.
  if (!SetFilePointerEx(file, zero, &here, FILE_CURRENT)) return -1;
  if (!SetFilePointerEx(file, zero, &end, FILE_END)) return -1;
  SetFilePointerEx(file, here, nullptr, FILE_BEGIN);
  return end.QuadPart;
}

// Looks at one level only: a subdirectory raises the count but adds no size. Two files of 100 and
// 50 bytes beside one subdirectory give 150 and a count of 3.
uint64_t GetDirectorySize(const char* dir, int* count) {
  if (count) *count = 0;
  if (!dir) return 0;
  char search[MAX_PATH * 2];
  size_t n = std::strlen(dir);
  // One trailing backslash is left out before the pattern is added, so "C:\" and "C:" both search
  // "C:\*.*".
  int len = std::snprintf(search, sizeof search, "%.*s\\*.*", static_cast<int>(n && dir[n - 1] == '\\' ? n - 1 : n), dir);
  if (len < 0 || static_cast<size_t>(len) >= sizeof search) return 0;
  WIN32_FIND_DATAA fd;
  FindHandle find(FindFirstFileA(search, &fd));
  if (!find) return 0;
  uint64_t sum = 0;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (std::strcmp(fd.cFileName, ".") != 0 && std::strcmp(fd.cFileName, "..") != 0 && count) ++*count;
    } else {
      // The size comes in two halves: a high part of 1 and a low part of 0 mean 4294967296 bytes.
      sum += (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
      if (count) ++*count;
    }
  } while (FindNextFileA(find.get(), &fd));
  return sum;
}

int FormatFileInfoLine(const char* path, char* out, size_t outSize) {
  if (!out || !outSize) return 0;
  // Emptied first, so the caller has a valid empty text when the file is not found.
  out[0] = '\0';
  WIN32_FIND_DATAA fd;
  if (!path || !*path || !FindFileEntry(path, fd)) return 0;
  char size[kThousandsTextSize], time[kTimeTextSize], attrs[kAttributeTextSize], separator[64];
  FormatThousands(static_cast<int64_t>((static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow), size);
  FILETIME local;
  WORD dosDate = 0, dosTime = 0;
  // File times are stored in UTC, so the conversion to local time has to come before the one to
  // DOS format. The date is produced along with the time but does not enter the line.
  FileTimeToLocalFileTime(&fd.ftLastWriteTime, &local);
  FileTimeToDosDateTime(&local, &dosDate, &dosTime);
  FormatDosTime(dosTime, time);
  FormatAttributeLetters(fd.dwFileAttributes, attrs);
  LoadLanguageText(IDL_SIZE_SEPARATOR, separator, sizeof separator);
  std::snprintf(out, outSize, "%s%s%s  %s", size, separator, time, attrs);
  return 1;
}
