#include "shell/IconDatabase.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "base/Debug.h"
#include "draw/DrawRoutines.h"
#include "resources/ProgramStrings.h"

namespace {

const char kLastSize[] = "LastSize";  // the section and the key of the data file's length
const int kMaxKeyLength = 259;

int g_depthOverride = 0;
int g_writesPaused = 0;  // live IconCacheWritesPaused scopes
// The databases made together report at most one file they cannot make:
// without a writable directory all six files fail alike.
bool g_fileErrorShown = false;

HANDLE AsHandle(void* h) { return static_cast<HANDLE>(h); }
bool Valid(void* h) { return h && h != INVALID_HANDLE_VALUE; }

void ReportFileError(const char* path, UINT mode, DWORD error) {
  DebugPrint("icon database: %s cannot be made (error %lu)\n", path, static_cast<unsigned long>(error));
  if (g_fileErrorShown) return;
  g_fileErrorShown = true;
  OFSTRUCT of = {};
  of.cBytes = sizeof of;
  of.nErrCode = static_cast<WORD>(error);
  lstrcpynA(of.szPathName, path, sizeof of.szPathName);
  ShowFileError(path, mode, &of, nullptr);
}

int64_t FileLength(HANDLE file) {
  LARGE_INTEGER size;
  return GetFileSizeEx(file, &size) ? size.QuadPart : -1;
}

std::string Decimal(int64_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(n));
  return text;
}

std::string PositionsSection() {
  char text[64];
  return LoadProgramText(IDS_ICN_POSITIONS, text, sizeof text);
}

// The profile functions may keep a file's content in memory: it is let go
// before the file itself is deleted, so that no stale copy is written back.
void ForgetProfile(const char* path) { WritePrivateProfileStringA(nullptr, nullptr, nullptr, path); }

// The path of one of the two files; "" when no icon cache directory is
// set: an empty directory is not the root of the current drive.
std::string FilePath(UINT nameId, int depth, int iconSize) {
  std::string dir = Config.IconCacheDir.c_str();
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();  // the name brings its own backslash
  if (dir.empty()) return "";
  char name[32];
  LoadProgramText(nameId, name, sizeof name);
  return dir + name + IconDatabaseSuffix(depth, iconSize);
}

std::string HeaderText() {
  char header[64];
  return LoadProgramText(IDS_ICNDB_HEADER, header, sizeof header);
}

// Whether the data file begins with the header.
bool HasHeader(HANDLE file, const std::string& header) {
  LARGE_INTEGER start = {};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
  std::string read(header.size(), '\0');
  DWORD got = 0;
  return ReadFile(file, &read[0], static_cast<DWORD>(read.size()), &got, nullptr) && got == read.size() &&
         read == header;
}

// A character of a key that the index, a profile file, cannot give back as
// written: the first '=' of a line ends its key. The escape character is
// one that no file name holds; it is escaped itself, so that two keys stay
// two.
bool Escaped(char c) { return c == '=' || c == '|'; }

int CurrentDepth() { return g_depthOverride > 0 ? g_depthOverride : GetDisplayColorFormat(nullptr, nullptr); }

}  // namespace

// ------------------------------------------------------------ index entries

int IconIndexEntry::Compare(const KeyedTreeNode& other) const {
  const IconIndexEntry* o = const_cast<KeyedTreeNode&>(other).AsIconIndexEntry();
  return CompareKeyBytes(key.c_str(), o ? o->key.c_str() : "");
}

KeyedTreeNode* IconIndexEntry::CreateEmpty() const { return new (std::nothrow) IconIndexEntry; }

std::string IconKey(const char* source, int index) {
  std::string key;
  for (const char* p = source ? source : ""; *p; ++p) {
    if (!Escaped(*p)) {
      key += *p;
      continue;
    }
    char escape[4];
    std::snprintf(escape, sizeof escape, "|%02X", static_cast<unsigned char>(*p));
    key += escape;
  }
  return key + "," + Decimal(index);
}

std::string IconDatabaseSuffix(int depth, int iconSize) {
  char text[24];
  std::snprintf(text, sizeof text, "%02d%c", depth, iconSize < 20 ? '1' : iconSize < 30 ? '2' : '3');
  return text;
}

void SetIconDatabaseDepthOverride(int bitsPerPixel) { g_depthOverride = bitsPerPixel; }

// ------------------------------------------------------------ the database

IconDatabase::IconDatabase(int iconSize) {
  Reset();
  size_ = iconSize;
  Open();
}

IconDatabase::~IconDatabase() { CloseDataFile(); }

void IconDatabase::Reset() {
  size_ = depth_ = headerLength_ = 0;
  pixels_.clear();
  dataPath_.Clear();
  indexPath_.Clear();
  data_ = nullptr;
}

void IconDatabase::Open() {
  depth_ = CurrentDepth();
  const int length = RecordLength();
  pixels_.assign(length > 0 ? static_cast<size_t>(length) : 0, 0);
  headerLength_ = static_cast<int32_t>(HeaderText().size());
  dataPath_ = FilePath(IDS_ICNDB_NAME, depth_, size_).c_str();
  indexPath_ = FilePath(IDS_ICNIDX_NAME, depth_, size_).c_str();
  if (dataPath_.IsEmpty() || indexPath_.IsEmpty()) {
    // Without a directory the icons are drawn at every paint.
    DebugPrint("icon database: no icon cache directory, %d-pixel icons are not kept\n", size_);
    index_.Init(new (std::nothrow) IconIndexEntry);
    return;
  }
  Validate();
  LoadIndex();
}

bool IconDatabase::HasDataFile() const { return Valid(data_); }

void IconDatabase::CloseDataFile() {
  if (Valid(data_)) CloseHandle(AsHandle(data_));
  data_ = nullptr;
}

void IconDatabase::OpenDataFile() {
  CloseDataFile();
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = CreateFileA(DataPath(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    file = CreateFileA(DataPath(), GENERIC_READ | GENERIC_WRITE, share, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      ReportFileError(DataPath(), OF_CREATE | OF_READWRITE, GetLastError());
      return;
    }
    const std::string header = HeaderText();
    DWORD written = 0;
    if (!WriteFile(file, header.data(), static_cast<DWORD>(header.size()), &written, nullptr) ||
        written != header.size()) {
      // A data file without its header is no database: it is not left
      // behind for the next start to take.
      const DWORD error = GetLastError();
      CloseHandle(file);
      DeleteFileA(DataPath());
      ReportFileError(DataPath(), OF_CREATE | OF_READWRITE, error ? error : ERROR_WRITE_FAULT);
      return;
    }
    const std::string length = Decimal(FileLength(file));
    char start[32];
    LoadProgramText(IDS_ICN_START, start, sizeof start);
    WritePrivateProfileStringA(PositionsSection().c_str(), start, length.c_str(), IndexPath());
    WritePrivateProfileStringA(kLastSize, kLastSize, length.c_str(), IndexPath());
  }
  data_ = file;
}

void IconDatabase::Validate() {
  OpenDataFile();
  // One new start at most: when even the new index cannot be written the
  // two never agree, and the database works from the data file alone.
  // A data file must begin with its header: one that does not (an empty
  // file, another file of that name) would take records where none can be
  // read back, and every paint would draw and append again.
  const std::string header = HeaderText();
  for (int round = 0; round < 2 && HasDataFile(); ++round) {
    if (!HasHeader(AsHandle(data_), header)) {
      if (round == 1) {
        CloseDataFile();
        return;
      }
    } else {
      char text[33] = "";
      GetPrivateProfileStringA(kLastSize, kLastSize, "", text, sizeof text, IndexPath());
      if (FileLength(AsHandle(data_)) == std::strtoll(text, nullptr, 10)) return;
      if (round == 1) return;
    }
    DebugPrint("icon database: %s does not match its index, both start anew\n", DataPath());
    CloseDataFile();
    ForgetProfile(IndexPath());
    DeleteFileA(IndexPath());
    DeleteFileA(DataPath());
    OpenDataFile();
  }
}

void IconDatabase::LoadIndex() {
  IconIndexEntry* header = new (std::nothrow) IconIndexEntry;
  if (!index_.Init(header)) return;
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = CreateFileA(IndexPath(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ReportFileError(IndexPath(), OF_READWRITE, GetLastError());
    return;
  }
  const int64_t length = FileLength(file);
  std::vector<char> text(length > 0 && length < (64 << 20) ? static_cast<size_t>(length) : 0);
  DWORD got = 0;
  if (!text.empty() && !ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) got = 0;
  CloseHandle(file);
  text.resize(got);

  // Lines end in CR LF, or in LF alone; an empty line ends the index. Only
  // the lines of the positions section map keys: whatever a damaged file
  // holds before or after it cannot hide a key written there.
  const std::string positions = PositionsSection();
  bool inPositions = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (end == pos) break;
    std::string line(text.data() + pos, end - pos);
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      inPositions = close != std::string::npos && lstrcmpiA(line.substr(1, close - 1).c_str(), positions.c_str()) == 0;
      continue;
    }
    if (!inPositions || line.find('[') != std::string::npos) continue;  // a key that cannot be told from a section
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    IconIndexEntry* entry = new (std::nothrow) IconIndexEntry;
    if (!entry) break;
    entry->key = line.substr(0, equals < static_cast<size_t>(kMaxKeyLength) ? equals : kMaxKeyLength).c_str();
    entry->offset = static_cast<int32_t>(std::strtol(line.c_str() + equals + 1, nullptr, 10));
    index_.Insert(entry);
  }
}

IconIndexEntry* IconDatabase::FindEntry(const char* key) const {
  IconIndexEntry probe;
  probe.key = key;
  KeyedTreeNode* node = index_.Find(probe);
  return node && node != index_.Sentinel() ? node->AsIconIndexEntry() : nullptr;
}

const unsigned char* IconDatabase::FindRecord(const char* key) {
  const IconIndexEntry* entry = FindEntry(key);
  return entry ? ReadIconRecord(entry->offset) : nullptr;
}

const unsigned char* IconDatabase::ReadIconRecord(int32_t offset) {
  if (!HasDataFile() || pixels_.empty()) return nullptr;
  // Records follow the header one after another: any other offset comes
  // from a damaged index and would read a mix of two icons.
  if (offset < headerLength_ || (offset - headerLength_) % static_cast<int32_t>(pixels_.size()) != 0) return nullptr;
  LARGE_INTEGER at;
  at.QuadPart = offset;
  if (!SetFilePointerEx(AsHandle(data_), at, nullptr, FILE_BEGIN)) return nullptr;
  DWORD got = 0;
  if (!ReadFile(AsHandle(data_), pixels_.data(), static_cast<DWORD>(pixels_.size()), &got, nullptr)) return nullptr;
  return got == pixels_.size() ? pixels_.data() : nullptr;
}

void IconDatabase::ForgetAppend(const std::string& key, const std::string& length) {
  // The key would name the next record appended, whatever icon that is.
  WritePrivateProfileStringA(PositionsSection().c_str(), key.c_str(), nullptr, IndexPath());
  WritePrivateProfileStringA(kLastSize, kLastSize, length.c_str(), IndexPath());
}

IconCacheWritesPaused::IconCacheWritesPaused() { ++g_writesPaused; }
IconCacheWritesPaused::~IconCacheWritesPaused() { --g_writesPaused; }

int IconDatabase::AppendIconRecord(const char* source, int index) {
  if (g_writesPaused > 0 || !HasDataFile() || pixels_.empty()) return 0;
  const std::string key = IconKey(source, index);
  const int64_t offset = FileLength(AsHandle(data_));
  if (offset < 0 || offset > INT32_MAX - static_cast<int64_t>(pixels_.size())) return 0;
  // The index first: a crash between the two writes leaves the lengths
  // disagreeing, and the next start begins both files anew.
  const std::string section = PositionsSection();
  const std::string oldLength = Decimal(offset);
  if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), oldLength.c_str(), IndexPath()) ||
      !WritePrivateProfileStringA(kLastSize, kLastSize, Decimal(offset + static_cast<int64_t>(pixels_.size())).c_str(),
                                  IndexPath())) {
    DebugPrint("icon database: %s cannot be written (error %lu)\n", IndexPath(), GetLastError());
    ForgetAppend(key, oldLength);
    return 0;
  }
  LARGE_INTEGER end = {};
  end.QuadPart = offset;
  DWORD written = 0;
  const bool stored = SetFilePointerEx(AsHandle(data_), end, nullptr, FILE_BEGIN) &&
                      WriteFile(AsHandle(data_), pixels_.data(), static_cast<DWORD>(pixels_.size()), &written, nullptr) &&
                      written == pixels_.size();
  if (!stored) {
    // What reached the data file goes, and the index forgets the key: the
    // two agree again.
    DebugPrint("icon database: %s cannot be written (error %lu)\n", DataPath(), GetLastError());
    if (SetFilePointerEx(AsHandle(data_), end, nullptr, FILE_BEGIN)) SetEndOfFile(AsHandle(data_));
    ForgetAppend(key, oldLength);
    return 0;
  }
  OpenDataFile();  // closed and opened again, so that the record reaches the disk
  // A key whose old record could not be read takes the new one.
  if (IconIndexEntry* entry = FindEntry(key.c_str())) {
    entry->offset = static_cast<int32_t>(offset);
  } else if (IconIndexEntry* added = new (std::nothrow) IconIndexEntry) {
    added->key = key.c_str();
    added->offset = static_cast<int32_t>(offset);
    index_.Insert(added);
  }
  return 1;
}

// ------------------------------------------------------------ the application's three

void DestroyIconDatabases(ApplicationObject* app) {
  if (!app) return;
  delete app->iconCache16;
  delete app->iconCache24;
  delete app->iconCache32;
  app->iconCache16 = app->iconCache24 = app->iconCache32 = nullptr;
}

void CreateIconDatabases(ApplicationObject* app) {
  if (!app) return;
  DestroyIconDatabases(app);
  g_fileErrorShown = false;
  app->iconCache16 = new (std::nothrow) IconDatabase(16);
  app->iconCache24 = new (std::nothrow) IconDatabase(24);
  app->iconCache32 = new (std::nothrow) IconDatabase(32);
}

void ResetIconCache(ApplicationObject* app) {
  if (!app) return;
  DestroyIconDatabases(app);
  const int depth = CurrentDepth();
  for (int size : {16, 24, 32}) {
    const std::string index = FilePath(IDS_ICNIDX_NAME, depth, size);
    if (index.empty()) continue;
    ForgetProfile(index.c_str());
    DeleteFileA(index.c_str());
    DeleteFileA(FilePath(IDS_ICNDB_NAME, depth, size).c_str());
  }
  CreateIconDatabases(app);
}
