// INI files through the system's private-profile calls; the REGDAT store as
// one registry subkey per value (its default value) under the record key.
#include "items/ProfileStore.h"
#include "app/base/Handles.h"
#include <cstring>
#include <vector>

namespace {

const char kStoreRoot[] = "zelvorra\\QLMX\\";
ProfileSectionSnapshot* g_snapshots = nullptr;  // innermost first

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

int RegistryWrite(const char* section, const char* key, int recordIndex, const char* value) {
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

int RegistryRead(const char* section, const char* key, int recordIndex, const char* def, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  RegistryKey hkey;
  int found = 0;
  if (key && RegOpenKeyExA(HKEY_CLASSES_ROOT, RecordKey(section, recordIndex).c_str(), 0, KEY_READ, hkey.put()) ==
                 ERROR_SUCCESS) {
    LONG length = size;
    LONG r = RegQueryValueA(hkey.get(), key, buffer, &length);
    if (r == ERROR_SUCCESS) {
      found = 1;
    } else if (r == ERROR_MORE_DATA) {
      // A value longer than the buffer is cut, as the INI store cuts it.
      LONG needed = 0;
      if (RegQueryValueA(hkey.get(), key, nullptr, &needed) == ERROR_SUCCESS && needed > 0) {
        std::vector<char> big(static_cast<size_t>(needed) + 1);
        LONG n = needed;
        if (RegQueryValueA(hkey.get(), key, big.data(), &n) == ERROR_SUCCESS) {
          lstrcpynA(buffer, big.data(), size);
          found = 1;
        }
      }
    }
  }
  if (!found) CopyDefault(def, buffer, size);
  return found;
}

}  // namespace

int IsRegistryStoreName(const char* file) {
  if (!file) return 0;
  const char* slash = std::strrchr(file, '\\');
  return std::strcmp(slash ? slash + 1 : file, "REGDAT") == 0;
}

int IsValidRegistrySection(const char* section) {
  return section && *section && !std::strchr(section, '\\');
}

void InvalidateProfileSnapshots(const char* file) {
  for (ProfileSectionSnapshot* s = g_snapshots; s; s = s->previous_)
    if (!file || lstrcmpiA(s->file_.c_str(), file) == 0) s->valid = false;
}

const ProfileSectionSnapshot* FindProfileSnapshot(const char* section, const char* file) {
  for (ProfileSectionSnapshot* s = g_snapshots; s; s = s->previous_)
    if (s->valid && s->Matches(section, file)) return s;
  return nullptr;
}

int WriteProfileEntry(const char* section, const char* key, int recordIndex, const char* value, const char* file) {
  // No file name: the profile calls would fall back to WIN.INI.
  if (!file || !*file) return 0;
  if (IsRegistryStoreName(file)) {
    if (!IsValidRegistrySection(section)) return 0;
    return RegistryWrite(section, key, recordIndex, value);
  }
  InvalidateProfileSnapshots(file);
  if (!key) return WritePrivateProfileStringA(section ? section : "", nullptr, nullptr, file);
  std::string name = FileKeyName(key, recordIndex);
  return WritePrivateProfileStringA(section ? section : "", name.c_str(), value, file);
}

int ReadProfileEntry(const char* section, const char* key, int recordIndex, const char* def, char* buffer, int size,
                     const char* file) {
  if (!buffer || size <= 0) return 0;
  if (!file || !*file) {
    CopyDefault(def, buffer, size);
    return 0;
  }
  if (IsRegistryStoreName(file)) {
    if (!IsValidRegistrySection(section)) {
      CopyDefault(def, buffer, size);
      return 0;
    }
    return RegistryRead(section, key, recordIndex, def, buffer, size);
  }
  std::string name = key ? FileKeyName(key, recordIndex) : std::string();
  if (key) {
    if (const ProfileSectionSnapshot* snap = FindProfileSnapshot(section ? section : "", file)) {
      const std::string* v = snap->Find(name.c_str());
      lstrcpynA(buffer, v ? v->c_str() : (def ? def : ""), size);
      return static_cast<int>(std::strlen(buffer));
    }
  }
  return static_cast<int>(
      GetPrivateProfileStringA(section ? section : "", key ? name.c_str() : nullptr, def ? def : "", buffer,
                               static_cast<DWORD>(size), file));
}

LONG DeleteRegistryTree(HKEY root, const char* name) {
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

// ---- whole-section reads ----

ProfileSectionSnapshot::ProfileSectionSnapshot(const char* section, const char* file)
    : section_(section ? section : ""), file_(file ? file : "") {
  previous_ = g_snapshots;
  g_snapshots = this;
  if (!file || !*file || IsRegistryStoreName(file)) return;
  std::vector<char> data(64 * 1024);
  for (;;) {
    DWORD n = GetPrivateProfileSectionA(section_.c_str(), data.data(), static_cast<DWORD>(data.size()), file);
    if (n + 2 < data.size()) break;
    if (data.size() >= (64u << 20)) return;  // absurdly large: keep reading key by key
    data.resize(data.size() * 4);
  }
  for (const char* p = data.data(); *p; p += std::strlen(p) + 1) {
    const char* eq = std::strchr(p, '=');
    if (!eq) continue;
    std::string k(p, eq);
    std::string v(eq + 1);
    // Trim as the key-by-key read does: blanks around both, one pair of
    // matching quotes around the value.
    auto trim = [](std::string& s) {
      size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
      s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    trim(k);
    trim(v);
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    values_.emplace(Lower(k.c_str()), v);  // the first of two equal keys wins
  }
  valid = true;
}

ProfileSectionSnapshot::~ProfileSectionSnapshot() {
  // Snapshots end in the reverse order of their start.
  if (g_snapshots == this) g_snapshots = previous_;
}

bool ProfileSectionSnapshot::Matches(const char* section, const char* file) const {
  return lstrcmpiA(section_.c_str(), section ? section : "") == 0 && lstrcmpiA(file_.c_str(), file ? file : "") == 0;
}

const std::string* ProfileSectionSnapshot::Find(const char* key) const {
  auto it = values_.find(Lower(key));
  return it == values_.end() ? nullptr : &it->second;
}
