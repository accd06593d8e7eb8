/*
 * Turns each archive operation into one request record that is handed to an entry point of the kit
 * library, which is loaded and freed around every call. Listing has the kit fill a text buffer,
 * parses it line by line into a heap chain and walks that chain with a cursor; the caller releases
 * it with FreeArchiveListing. Extract, delete and append split their paths into local buffers that
 * the request only points to, and reduce the kit's status to 1 or 0. The owner window, progress
 * handler and library name are shared by all calls, so they are set beforehand.
 */
#include "archive/ArchiveAccess.h"
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

HWND OwnerWindow = nullptr;
ArchiveHandlerProc ProgressHandler = nullptr;
char KitLibraryName[MAX_PATH] = "LZAPI32.DLL";

bool FileExists(const char* path) {
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A missing path is neither file nor directory here, so AppendToArchive handles a source that does
// not exist as a single file and leaves the failure to the kit.
bool IsDirectory(const char* path) {
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Loads the kit for one call, calls the entry with the request and frees the
// kit again. A failed extract, delete or append lets the kit report itself.
int CallKit(const char* entry, ArchiveRequest* request, bool reportFailure) {
  HMODULE kit = LoadLibraryA(KitLibraryName);
  if (!kit) return kArchiveStatusNoKit;
  auto proc = reinterpret_cast<LAOperationProc>(GetProcAddress(kit, entry));
  int status = proc ? proc(request) : kArchiveStatusNoKit;
  // Only a status that the kit itself returned is reported; a missing entry point is not. The
  // report has to come before FreeLibrary, which may unload the code that errMsg points to.
  if (status != 0 && proc && reportFailure) {
    if (auto errMsg = reinterpret_cast<LAErrMsgProc>(GetProcAddress(kit, "LAErrMsg"))) errMsg(status, request);
  }
  FreeLibrary(kit);
  return status;
}

// Leaves info->status alone, so the status set by ListArchive survives later steps through the
// chain.
void CopyEntry(const ArchiveEntry* e, ArchiveEntryInfo* info) {
  info->size = e->size;
  info->type = e->type;
  info->packedSize = e->packedSize;
  info->ratio = e->ratio;
  info->day = e->day;
  info->month = e->month;
  info->year = e->year;
  info->hour = e->hour;
  info->minute = e->minute;
  info->attributes = e->attributes;
  std::memcpy(info->name, e->name, sizeof info->name);
}

// Reads a decimal number at p (a leading "-" allowed when sign is set) and
// steps over it; false when there is none.
bool ReadNumber(const char*& p, long long& value, bool sign) {
  bool negative = false;
  if (sign && *p == '-') {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return false;
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    // Further digits are stepped over but dropped once the value reaches 100000000000. The result
    // therefore stays below 10^12 and cannot overflow, while p still ends up behind the whole
    // number.
    if (v < 100000000000LL) v = v * 10 + (*p - '0');
    ++p;
  }
  value = negative ? -v : v;
  return true;
}

bool Expect(const char*& p, char c) {
  if (*p != c) return false;
  ++p;
  return true;
}

// One listing line: name, size, packed size, ratio "%", day.month.year,
// hour:minute, separated by tabs. The name runs to the first tab, so a name
// with blanks stays whole; a name too long for an entry skips the line.
bool ParseListingLine(const char* line, ArchiveEntry* e) {
  const char* tab = std::strchr(line, '\t');
  // A name has at most MAX_PATH - 1 characters, which leaves room for the NUL written below.
  if (!tab || tab == line || tab - line >= MAX_PATH) return false;
  std::memcpy(e->name, line, static_cast<size_t>(tab - line));
  e->name[tab - line] = 0;
  const char* p = tab + 1;
  long long size, packed, ratio, day, month, year, hour, minute;
  // The checks run left to right and each moves p, so their order is the column order. "a.txt",
  // 1200, 600, "50%", "3.4.21" and "9:05" between tabs give ratio 50, day 3, month 4, year 21,
  // hour 9 and minute 5. Text after the minute is not looked at.
  if (!ReadNumber(p, size, false) || !Expect(p, '\t') || !ReadNumber(p, packed, false) || !Expect(p, '\t') ||
      !ReadNumber(p, ratio, true) || !Expect(p, '%') || !Expect(p, '\t') || !ReadNumber(p, day, true) ||
      !Expect(p, '.') || !ReadNumber(p, month, true) || !Expect(p, '.') || !ReadNumber(p, year, true) ||
      !Expect(p, '\t') || !ReadNumber(p, hour, true) || !Expect(p, ':') || !ReadNumber(p, minute, true))
    return false;
  e->size = static_cast<uint32_t>(size);
  e->packedSize = static_cast<uint32_t>(packed);
  e->ratio = static_cast<uint16_t>(ratio);
  e->day = static_cast<int8_t>(day);
  e->month = static_cast<int8_t>(month);
  e->year = static_cast<int8_t>(year);
  e->hour = static_cast<int8_t>(hour);
  e->minute = static_cast<int8_t>(minute);
  e->type = -1;
  e->attributes = 0;
  return true;
}

}  // namespace

void SetArchiveOwnerWindow(HWND owner) { OwnerWindow = owner; }
void SetArchiveProgressHandler(ArchiveHandlerProc handler) { ProgressHandler = handler; }
void SetArchiveKitLibraryName(const char* name) {
  lstrcpynA(KitLibraryName, name && *name ? name : "LZAPI32.DLL", MAX_PATH);
}

// Zeroing first leaves every field that an operation does not set null or 0. The path fields are
// plain pointers, so their buffers must live until the kit call returns.
void InitArchiveRequest(ArchiveRequest* request) {
  std::memset(request, 0, sizeof *request);
  request->RecordSize = sizeof *request;
  request->OwnerWindow = OwnerWindow;
  request->Options = kArchiveOptDefault;
  request->Callback = ArchiveProgress;
}

int WINAPI ArchiveProgress(int code, ArchiveRequest* request) {
  // Without an operation or a handler the answer is 0, which lets the kit go on.
  if (!request || !request->OwnerObject || !ProgressHandler) return 0;
  return ProgressHandler(request->OwnerObject, code, request);
}

ArchiveListing* ListArchive(const char* archive, ArchiveEntryInfo* info) {
  ArchiveEntryInfo scratch;
  // A caller that needs no entry data may pass null; the status is then lost as well.
  if (!info) info = &scratch;
  if (!archive || !FileExists(archive)) {
    info->status = -1;
    return nullptr;
  }
  ArchiveRequest request;
  InitArchiveRequest(&request);
  // Listing runs without a parent window, and OwnerObject stays null, so ArchiveProgress answers 0
  // throughout.
  request.OwnerWindow = nullptr;
  request.Archive = archive;
  request.Options = kArchiveOptDefault;
  // The zeroed buffer reads as an empty listing if the kit succeeds without writing anything.
  char* buffer = static_cast<char*>(std::calloc(kArchiveListingSize, 1));
  if (!buffer) {
    info->status = -1;
    return nullptr;
  }
  request.Listing = buffer;
  request.ListingSize = kArchiveListingSize;
  info->status = CallKit("LAList", &request, false);
  if (info->status != 0) {
    std::free(buffer);
    return nullptr;
  }
  // Forces an end on a completely filled buffer, so the string searches below stay inside it.
  buffer[kArchiveListingSize - 1] = 0;

  ArchiveListing* listing = new (std::nothrow) ArchiveListing{nullptr, nullptr};
  if (!listing) {
    std::free(buffer);
    info->status = -1;
    return nullptr;
  }
  char* line = buffer;
  while (*line) {
    char* end = std::strchr(line, '\n');
    if (end) *end = 0;
    // Cuts the CR of a CR LF pair; the end > line test keeps an empty line from reading the byte
    // before it.
    if (end && end > line && end[-1] == '\r') end[-1] = 0;
    ArchiveEntry* e = new (std::nothrow) ArchiveEntry{};
    if (e && ParseListingLine(line, e)) {
      e->next = listing->first;  // pushed at the head: the chain runs backwards
      listing->first = e;
    } else {
      // Reached for an unparsable line, which is skipped, and for a failed allocation, where
      // deleting null does nothing.
      delete e;
    }
    if (!end) break;
    line = end + 1;
  }
  std::free(buffer);
  if (!listing->first) {
    delete listing;
    return nullptr;  // no members: status 0
  }
  listing->cursor = listing->first;
  CopyEntry(listing->first, info);
  return listing;
}

int NextArchiveEntry(ArchiveListing* listing, ArchiveEntryInfo* info) {
  // On the last entry the cursor and info stay as they are, so repeated calls keep returning 0.
  if (!listing || !info || !listing->cursor || !listing->cursor->next) return 0;
  listing->cursor = listing->cursor->next;
  CopyEntry(listing->cursor, info);
  return 1;
}

int FirstArchiveEntry(ArchiveListing* listing, ArchiveEntryInfo* info) {
  if (!listing || !info || !listing->first) return 0;
  listing->cursor = listing->first;
  CopyEntry(listing->first, info);
  return 1;
}

int FreeArchiveListing(ArchiveListing* listing) {
  if (!listing) return 0;
  ArchiveEntry* e = listing->first;
  while (e) {
    // The link is read before the entry that holds it is deleted.
    ArchiveEntry* next = e->next;
    delete e;
    e = next;
  }
  delete listing;
  return 1;
}

int SplitArchivePath(const char* path, char* archive, char* member) {
  if (!path) return 0;
  // Only the first "/" divides, so "C:\a.lza/docs/x.txt" gives "C:\a.lza" and the member
  // "docs/x.txt".
  const char* slash = std::strchr(path, '/');
  if (!slash) return 0;
  size_t head = static_cast<size_t>(slash - path);
  size_t tail = std::strlen(slash + 1);
  // Both lengths are checked before anything is written, so a refused path leaves both buffers
  // untouched.
  if (head >= MAX_PATH || tail >= MAX_PATH) return 0;
  std::memcpy(archive, path, head);
  archive[head] = 0;
  std::memcpy(member, slash + 1, tail + 1);
  return 1;
}

int SplitDirAndName(const char* path, char* directory, char* name) {
  const char* cut = std::strrchr(path, '\\');
  if (!cut) {
    lstrcpynA(directory, path, MAX_PATH);
    name[0] = 0;
    return 0;
  }
  size_t head = static_cast<size_t>(cut - path);
  if (head >= MAX_PATH) head = MAX_PATH - 1;
  std::memcpy(directory, path, head);
  directory[head] = 0;
  lstrcpynA(name, cut + 1, MAX_PATH);
  return 1;
}

int ArchiveMemberExists(const char* memberPath) {
  char archive[MAX_PATH], member[MAX_PATH];
  if (!SplitArchivePath(memberPath, archive, member)) return 0;
  ArchiveEntryInfo info;
  ArchiveListing* listing = ListArchive(archive, &info);
  if (!listing) return 0;
  int found = 0;
  // The whole name must match, ignoring case; a folder that occurs only as part of longer member
  // names is not found.
  for (ArchiveEntry* e = listing->first; e && !found; e = e->next)
    if (lstrcmpiA(e->name, member) == 0) found = 1;
  FreeArchiveListing(listing);
  return found;
}

int ExtractArchiveMember(void* operation, const char* memberPath, const char* target, int move) {
  ArchiveRequest request;
  InitArchiveRequest(&request);
  request.OwnerObject = operation;
  char archive[MAX_PATH], member[MAX_PATH];
  if (!SplitArchivePath(memberPath, archive, member)) return 0;
  request.Archive = archive;
  request.Member = member;
  request.Directory = target;
  if (CallKit("LAExtract", &request, true) != 0) return 0;
  // The member is deleted only after a successful extract. The result is then that of the
  // deletion, so 0 can also mean that the target was written but the member is still in the
  // archive.
  if (move) return DeleteArchiveMember(operation, memberPath);
  return 1;
}

int DeleteArchiveMember(void* operation, const char* memberPath) {
  ArchiveRequest request;
  InitArchiveRequest(&request);
  request.OwnerObject = operation;
  // The spare byte in front lets the "\" be added without moving the name: "docs/x.txt" is sent as
  // "\docs/x.txt", while "x.txt" is sent from member + 1 unchanged.
  char archive[MAX_PATH], member[MAX_PATH + 1];
  if (!SplitArchivePath(memberPath, archive, member + 1)) return 0;
  // A member inside a folder of the archive is named with a leading "\".
  const char* name = std::strchr(member + 1, '/') ? (member[0] = '\\', member) : member + 1;
  request.Archive = archive;
  request.Member = name;
  return CallKit("LADelete", &request, true) == 0 ? 1 : 0;
}

int AppendToArchive(void* operation, const char* source, const char* archive) {
  ArchiveRequest request;
  InitArchiveRequest(&request);
  request.OwnerObject = operation;
  request.Archive = archive;
  char directory[MAX_PATH], name[MAX_PATH];
  if (!IsDirectory(source)) {
    // "C:\data\x.txt" becomes directory "C:\data" and name "x.txt". For a bare name the split puts
    // the whole path into directory, so both buffers are rewritten.
    if (!SplitDirAndName(source, directory, name)) {
      // A bare file name lies in the current directory.
      lstrcpynA(name, source, MAX_PATH);
      lstrcpyA(directory, ".");
    }
    request.Directory = directory;
    request.Member = name;
    request.Options |= kArchiveOptOneFile;
  } else {
    request.Directory = source;
    request.Member = "*.*";
    // A directory replaces the default bit, giving 0xC00, whereas a single file keeps it and gets
    // 0x600.
    request.Options = (request.Options & ~kArchiveOptDefault) | kArchiveOptOneFile | kArchiveOptWholeDir;
  }
  return CallKit("LAAppend", &request, true) == 0 ? 1 : 0;
}
