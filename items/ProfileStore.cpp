// INI files through the system's private-profile calls; the REGDAT store as
// one registry subkey per value (its default value) under the record key.
#include "items/ProfileStore.h"
#include "base/Handles.h"
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const char kStoreRoot[] = "zelvorra\\QLMX\\";
ProfileSectionScope* g_scopes = nullptr;  // innermost first
bool g_wholeSections = true;
long g_sectionWrites = 0;
long g_writeFailures = 0;

// Counts the system's refusals of a write.
int Counted(int result) {
  if (!result) ++g_writeFailures;
  return result;
}

std::string Lower(const char* s) {
  std::string out(s ? s : "");
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Key name of a file record: the decimal record index followed by the key.
std::string FileKeyName(const char* key, int recordIndex) {
  if (recordIndex == kPlainKey) return key;
  return std::to_string(recordIndex) + key;
}

std::string SectionKey(const char* section) { return std::string(kStoreRoot) + section; }

std::string RecordKey(const char* section, int recordIndex) {
  std::string k = SectionKey(section);
  if (recordIndex != kPlainKey) k += "\\" + std::to_string(recordIndex);
  return k;
}

void CopyDefault(const char* def, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  lstrcpynA(buffer, def ? def : "", size);
}

// Whether the system gives a value back as it was handed over, on reading
// and on writing: no quote at its start (a pair of quotes is taken off) and
// no blank, control or non-ASCII character at either end (blanks are taken
// off). Any other value is left to the system, which alone knows its rules.
bool IsPlainValue(const char* v) {
  if (!v || !*v) return true;
  auto inner = [](unsigned char c) { return c > 0x20 && c < 0x7f; };
  const size_t n = std::strlen(v);
  return v[0] != '"' && v[0] != '\'' && inner(static_cast<unsigned char>(v[0])) &&
         inner(static_cast<unsigned char>(v[n - 1]));
}

// The registry records listed for the live RegistryRecordReads scopes, by
// record key (lower case): whether the key could be listed, and its
// subkeys' values by lower-case name.
struct ListedRecord {
  bool listed = false;
  std::unordered_map<std::string, std::string> values;
};
int g_recordReadScopes = 0;
std::unordered_map<std::string, ListedRecord>& ListedRecords() {
  static std::unordered_map<std::string, ListedRecord> records;
  return records;
}
void ForgetListedRecords() { ListedRecords().clear(); }

// The value of subkey key of an open record key, as RegQueryValueA gives it.
bool QuerySubkeyValue(HKEY record, const char* key, std::string& value) {
  // Most values fit a small buffer: one call; a longer one is asked its size.
  char small[512];
  LONG got = sizeof small;
  const LONG first = RegQueryValueA(record, key, small, &got);
  if (first == ERROR_SUCCESS && got >= 0 && got < static_cast<LONG>(sizeof small)) {
    small[got] = 0;
    value = small;
    return true;
  }
  if (first != ERROR_SUCCESS && first != ERROR_MORE_DATA) return false;
  LONG needed = 0;
  if (RegQueryValueA(record, key, nullptr, &needed) != ERROR_SUCCESS) return false;
  std::vector<char> data(static_cast<size_t>(needed > 0 ? needed : 0) + 1, 0);
  LONG n = static_cast<LONG>(data.size());
  if (RegQueryValueA(record, key, data.data(), &n) != ERROR_SUCCESS) return false;
  value = data.data();
  return true;
}

// Whether a key name is matched by the listed names as the registry matches
// it: a plain ASCII name of one component.
bool IsListableName(const char* key) {
  if (!key || !*key) return false;
  for (const char* p = key; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c >= 0x7f || c == '\\') return false;
  }
  return true;
}

// The listed record of a record key, listed now when it is not yet; null
// when it cannot be listed whole (the caller then reads key by key).
const ListedRecord* ListRecord(const std::string& recordKey) {
  const std::string lower = Lower(recordKey.c_str());
  auto& records = ListedRecords();
  auto found = records.find(lower);
  if (found != records.end()) return found->second.listed ? &found->second : nullptr;
  ListedRecord& record = records[lower];
  RegistryKey hkey;
  const LONG opened = RegOpenKeyExA(HKEY_CLASSES_ROOT, recordKey.c_str(), 0, KEY_READ, hkey.put());
  if (opened == ERROR_FILE_NOT_FOUND) {
    record.listed = true;  // no record: every key is missing
    return &record;
  }
  if (opened != ERROR_SUCCESS) return nullptr;
  char name[MAX_PATH + 1];
  for (DWORD i = 0;; ++i) {
    const LONG r = RegEnumKeyA(hkey.get(), i, name, sizeof name);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS || !IsListableName(name)) {
      record.values.clear();
      return nullptr;
    }
    std::string value;
    if (QuerySubkeyValue(hkey.get(), name, value)) record.values[Lower(name)] = value;
  }
  record.listed = true;
  return &record;
}

int RegistryWrite(const char* section, const char* key, int recordIndex, const char* value) {
  ForgetListedRecords();
  if (!key) return DeleteRegistryTree(HKEY_CLASSES_ROOT, SectionKey(section).c_str()) == ERROR_SUCCESS;
  std::string recordKey = RecordKey(section, recordIndex);
  RegistryKey hkey;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, recordKey.c_str(), 0, KEY_ALL_ACCESS, hkey.put()) != ERROR_SUCCESS &&
      RegCreateKeyExA(HKEY_CLASSES_ROOT, recordKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, hkey.put(),
                      nullptr) != ERROR_SUCCESS)
    return 0;
  LONG r;
  if (value) r = RegSetValueA(hkey.get(), key, REG_SZ, value, static_cast<DWORD>(std::strlen(value)));
  else r = DeleteRegistryTree(hkey.get(), key);
  return r == ERROR_SUCCESS;
}

// The whole value of a registry key; false when it cannot be read.
bool RegistryReadWhole(const char* section, const char* key, int recordIndex, std::string& value) {
  value.clear();
  if (!key) return false;
  const std::string recordKey = RecordKey(section, recordIndex);
  if (g_recordReadScopes > 0 && IsListableName(key)) {
    if (const ListedRecord* record = ListRecord(recordKey)) {
      auto found = record->values.find(Lower(key));
      if (found == record->values.end()) return false;
      value = found->second;
      return true;
    }
  }
  RegistryKey hkey;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, recordKey.c_str(), 0, KEY_READ, hkey.put()) != ERROR_SUCCESS) return false;
  return QuerySubkeyValue(hkey.get(), key, value);
}

// The whole value of a key of an INI file through the system; its answer.
int SystemReadWhole(const char* section, const char* name, const char* def, std::string& value, const char* file) {
  std::vector<char> data(1024);
  for (;;) {
    const DWORD n = GetPrivateProfileStringA(section, name, def ? def : "", data.data(),
                                             static_cast<DWORD>(data.size()), file);
    // A full buffer may have cut the value: read again with more room.
    if (n + 1 < data.size() || data.size() >= (16u << 20)) {
      value.assign(data.data(), n);
      return static_cast<int>(n);
    }
    data.resize(data.size() * 4);
  }
}

// The keys of a section as the system lists them, "name=value" each.
bool ReadSectionText(const std::string& section, const std::string& file, std::vector<char>& data) {
  data.assign(64 * 1024, 0);
  for (;;) {
    const DWORD n = GetPrivateProfileSectionA(section.c_str(), data.data(), static_cast<DWORD>(data.size()),
                                              file.c_str());
    if (n + 2 < data.size()) return true;
    if (data.size() >= (64u << 20)) return false;  // absurdly large: stay with key-by-key calls
    data.resize(data.size() * 4);
  }
}

bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1a; }

// Whether writing the section as one gives the file that writing its keys
// one at a time gives: the file is read as it lies on disk, and the section
// must occur once, each of its lines a "name=value" line without blanks
// around the name. Anything the check does not know answers no.
bool SectionWritesAsOne(const std::string& section, const std::string& file) {
  KernelHandle h(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h.get(), &size) || size.QuadPart > (64 << 20)) return false;
  std::string text(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  if (!text.empty() && (!ReadFile(h.get(), &text[0], static_cast<DWORD>(text.size()), &got, nullptr) ||
                        got != text.size()))
    return false;
  // A file with a byte-order mark is read by the system in a Unicode form.
  static const char* const kMarks[] = {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"};
  for (const char* mark : kMarks)
    if (text.compare(0, std::strlen(mark), mark) == 0) return false;
  int headers = 0;
  bool inside = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\r') != std::string::npos || line.find('\0') != std::string::npos) return false;
    size_t a = 0;
    while (a < line.size() && IsLineBlank(line[a])) ++a;
    if (a == line.size()) continue;
    if (static_cast<unsigned char>(line[a]) >= 0x80) return false;
    if (line[a] == '[') {
      const size_t close = line.rfind(']');
      if (close == std::string::npos || close < a) return false;
      std::string name = line.substr(a + 1, close - a - 1);
      size_t b = 0, e = name.size();
      while (b < e && IsLineBlank(name[b])) ++b;
      while (e > b && IsLineBlank(name[e - 1])) --e;
      const std::string trimmed = name.substr(b, e - b);
      const bool ours =
          lstrcmpiA(trimmed.c_str(), section.c_str()) == 0 || Lower(trimmed.c_str()) == Lower(section.c_str());
      if (ours && trimmed != name) return false;  // blanks inside the brackets: leave it to the system
      inside = ours;
      if (ours) ++headers;
      continue;
    }
    if (!inside) continue;
    const size_t eq = line.find('=', a);
    if (line[a] == ';' || eq == std::string::npos || eq == a || IsLineBlank(line[eq - 1])) return false;
  }
  return headers == 1;
}

}  // namespace

// ---- scopes ----

ProfileSectionScope::ProfileSectionScope(const char* section, const char* file, bool editing)
    : section_(section ? section : ""), file_(file ? file : ""), editing_(editing) {
  // What another scope of the file gathered goes to the file first, so
  // that this one reads the file as it is meant to be.
  EndProfileScopes(file_.c_str(), true);
  previous_ = g_scopes;
  g_scopes = this;
  if (!g_wholeSections || file_.empty() || IsRegistryStoreName(file_.c_str())) return;
  if (editing_ && !SectionWritesAsOne(section_, file_)) return;
  std::vector<char> data;
  if (!ReadSectionText(section_, file_, data)) return;
  for (const char* p = data.data(); *p; p += std::strlen(p) + 1) {
    const char* eq = std::strchr(p, '=');
    if (!eq) {
      if (editing_) return;  // a line the section write would lose
      continue;
    }
    entries_.push_back({std::string(p, eq), std::string(eq + 1)});
    index_[Lower(entries_.back().name.c_str())].push_back(std::prev(entries_.end()));
  }
  valid = true;
}

ProfileSectionScope::~ProfileSectionScope() {
  Settle();
  for (ProfileSectionScope** p = &g_scopes; *p; p = &(*p)->previous_) {
    if (*p == this) {
      *p = previous_;
      break;
    }
  }
}

bool ProfileSectionScope::Matches(const char* section, const char* file) const {
  return lstrcmpiA(section_.c_str(), section ? section : "") == 0 && lstrcmpiA(file_.c_str(), file ? file : "") == 0;
}

const ProfileSectionScope::Entry* ProfileSectionScope::Find(const std::string& lowerName) const {
  auto it = index_.find(lowerName);
  if (it == index_.end() || it->second.empty()) return nullptr;
  return &*it->second.front();
}

bool ProfileSectionScope::Answer(const std::string& name, const char* def, std::string& out) {
  if (!valid) return false;
  const std::string lower = Lower(name.c_str());
  if (editing_ && touched_.count(lower)) {
    // A key written here is read back the way the system stored it.
    Settle();
    return false;
  }
  const Entry* e = Find(lower);
  const char* value = e ? e->value.c_str() : (def ? def : "");
  if (!IsPlainValue(value)) return false;
  out = value;
  return true;
}

int ProfileSectionScope::Write(const std::string& name, const char* value) {
  const std::string lower = Lower(name.c_str());
  touched_.insert(lower);
  dirty_ = true;
  auto& same = index_[lower];
  if (!value) {
    if (!same.empty()) {
      entries_.erase(same.front());
      same.erase(same.begin());
    }
    return 1;
  }
  if (same.empty()) {
    entries_.push_back({name, value});
    same.push_back(std::prev(entries_.end()));
  } else {
    same.front()->value = value;
  }
  return 1;
}

int ProfileSectionScope::Settle() {
  if (!valid) return 1;
  valid = false;  // from here on every call goes to the system
  if (!editing_ || !dirty_) return 1;
  dirty_ = false;
  std::string text;
  for (const Entry& e : entries_) {
    text += e.name;
    text += '=';
    text += e.value;
    text += '\0';
  }
  text += '\0';
  ++g_sectionWrites;
  return Counted(WritePrivateProfileSectionA(section_.c_str(), text.c_str(), file_.c_str()));
}

ProfileSectionScope* FindProfileScope(const char* section, const char* file, bool editing) {
  for (ProfileSectionScope* s = g_scopes; s; s = s->previous_)
    if (s->valid && s->editing_ == editing && s->Matches(section, file)) return s;
  return nullptr;
}

void EndProfileScopes(const char* file, bool editing) {
  for (ProfileSectionScope* s = g_scopes; s; s = s->previous_)
    if (s->valid && s->editing_ == editing && (!file || lstrcmpiA(s->file_.c_str(), file) == 0)) s->Settle();
}

long WholeSectionWrites() { return g_sectionWrites; }

void SetWholeSectionAccess(bool on) {
  EndProfileScopes(nullptr, true);
  EndProfileScopes(nullptr, false);
  g_wholeSections = on;
}

// ---- the store ----

int IsRegistryStoreName(const char* file) {
  if (!file) return 0;
  const char* slash = std::strrchr(file, '\\');
  return std::strcmp(slash ? slash + 1 : file, "REGDAT") == 0;
}

namespace {
int g_nestedSections = 0;
}  // namespace

RegistryRecordReads::RegistryRecordReads() { ++g_recordReadScopes; }
RegistryRecordReads::~RegistryRecordReads() {
  if (--g_recordReadScopes == 0) ForgetListedRecords();
}

NestedRegistrySections::NestedRegistrySections() { ++g_nestedSections; }
NestedRegistrySections::~NestedRegistrySections() { --g_nestedSections; }

int IsValidRegistrySection(const char* section) {
  if (!section || !*section) return 0;
  if (!std::strchr(section, '\\')) return 1;
  if (!g_nestedSections) return 0;
  // A key path of its own: every component a name, none "." or "..".
  const char* p = section;
  for (;;) {
    const char* end = std::strchr(p, '\\');
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (n == 0 || (n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.')) return 0;
    if (!end) return 1;
    p = end + 1;
  }
}

int WriteProfileEntry(const char* section, const char* key, int recordIndex, const char* value, const char* file) {
  // No file name: the profile calls would fall back to WIN.INI.
  if (!file || !*file) return 0;
  if (IsRegistryStoreName(file)) {
    if (!IsValidRegistrySection(section)) return Counted(0);
    return Counted(RegistryWrite(section, key, recordIndex, value));
  }
  const char* sec = section ? section : "";
  EndProfileScopes(file, false);
  ProfileSectionScope* edit = FindProfileScope(sec, file, true);
  if (!key) {
    if (edit) edit->Settle();
    return Counted(WritePrivateProfileStringA(sec, nullptr, nullptr, file));
  }
  std::string name = FileKeyName(key, recordIndex);
  if (edit) {
    if (IsPlainValue(value)) return edit->Write(name, value);
    // The system's own form of this value is known only to the system.
    edit->Settle();
  }
  return Counted(WritePrivateProfileStringA(sec, name.c_str(), value, file));
}

long ProfileWriteFailures() { return g_writeFailures; }

namespace {
// Where an INI read is answered: a live scope of its section, else the
// system. The value in out; the system's answer.
int ReadIniValue(const char* section, const char* key, int recordIndex, const char* def, std::string& out,
                 const char* file) {
  const char* sec = section ? section : "";
  std::string name = FileKeyName(key, recordIndex);
  for (bool editing : {true, false}) {
    ProfileSectionScope* scope = FindProfileScope(sec, file, editing);
    if (scope && scope->Answer(name, def, out)) return static_cast<int>(out.size());
  }
  return SystemReadWhole(sec, name.c_str(), def, out, file);
}
}  // namespace

int ReadProfileEntry(const char* section, const char* key, int recordIndex, const char* def, char* buffer, int size,
                     const char* file) {
  if (!buffer || size <= 0) return 0;
  if (!file || !*file) {
    CopyDefault(def, buffer, size);
    return 0;
  }
  if (IsRegistryStoreName(file)) {
    buffer[0] = 0;
    std::string value;
    if (!IsValidRegistrySection(section) || !RegistryReadWhole(section, key, recordIndex, value)) {
      CopyDefault(def, buffer, size);
      return 0;
    }
    // A value longer than the buffer is cut, as the file store cuts it.
    lstrcpynA(buffer, value.c_str(), size);
    return 1;
  }
  if (!key) {
    const char* sec = section ? section : "";
    if (ProfileSectionScope* edit = FindProfileScope(sec, file, true)) edit->Settle();
    return static_cast<int>(
        GetPrivateProfileStringA(sec, nullptr, def ? def : "", buffer, static_cast<DWORD>(size), file));
  }
  std::string value;
  ReadIniValue(section, key, recordIndex, def, value, file);
  lstrcpynA(buffer, value.c_str(), size);
  return static_cast<int>(std::strlen(buffer));
}

int ReadProfileValue(const char* section, const char* key, int recordIndex, const char* def, std::string& value,
                     const char* file) {
  value.clear();
  if (!file || !*file || !key) {
    value = def ? def : "";
    return 0;
  }
  if (IsRegistryStoreName(file)) {
    if (IsValidRegistrySection(section) && RegistryReadWhole(section, key, recordIndex, value)) return 1;
    value = def ? def : "";
    return 0;
  }
  return ReadIniValue(section, key, recordIndex, def, value, file);
}

LONG DeleteRegistryTree(HKEY root, const char* name) {
  ForgetListedRecords();
  {
    RegistryKey hkey;
    if (RegOpenKeyExA(root, name, 0, KEY_ALL_ACCESS, hkey.put()) != ERROR_SUCCESS) return ERROR_SUCCESS;
    char sub[MAX_PATH + 1];
    for (;;) {
      if (RegEnumKeyA(hkey.get(), 0, sub, sizeof sub) != ERROR_SUCCESS) break;
      if (DeleteRegistryTree(hkey.get(), sub) != ERROR_SUCCESS) break;
    }
  }
  return RegDeleteKeyA(root, name);
}
