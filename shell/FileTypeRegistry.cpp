/*
 * Reads text values and key names below HKEY_CLASSES_ROOT, and adds or removes file extensions
 * there and in WIN.INI [Extensions]. Registration checks both arguments before it writes, then
 * sets the WIN.INI line, then the registry, and broadcasts last. With a description it walks the
 * class keys, querying their default values, to find the class to link to; without one it writes
 * an open command under the extension's own key. Removal treats the two places independently, so
 * an entry in just one still counts.
 */
#include "shell/FileTypeRegistry.h"
#include <windows.h>
#include <shlwapi.h>
#include <cstring>
#include <vector>
#include "base/Handles.h"
#include "shell/FileTypes.h"

namespace {
const DWORD kValueSize = 1024;
const char kExtensionsSection[] = "Extensions";
}  // namespace

bool QueryClassesDefault(const std::string& keyName, std::string& value) {
  value.clear();
  RegistryKey key;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return false;
  char data[kValueSize + 1];
  DWORD type = 0;
  DWORD size = kValueSize;
  if (RegQueryValueExA(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
    return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  // RegQueryValueExA need not return a terminated string, so a zero is put after the data; the
  // array's spare byte takes it when the value fills all 1024. A longer value has already failed
  // the query.
  data[size < kValueSize ? size : kValueSize] = 0;
  if (type == REG_EXPAND_SZ) {
    char expanded[kValueSize];
    const DWORD n = ExpandEnvironmentStringsA(data, expanded, sizeof expanded);
    // The count includes the terminator and exceeds the buffer size when the text does not fit;
    // then, as on 0, the unexpanded text is used.
    value = n > 0 && n <= sizeof expanded ? expanded : data;
  } else {
    value = data;
  }
  return true;
}

void ForEachClassesKey(unsigned nameSize, const std::function<bool(const char* name)>& visit) {
  DWORD count = 0;
  const bool counted = RegQueryInfoKeyA(HKEY_CLASSES_ROOT, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  // Without a count, a key that keeps failing must still end the walk.
  const DWORD end = counted ? count : 0x100000;
  std::vector<char> name(nameSize + 1);
  for (DWORD i = 0; i < end; ++i) {
    // Set again for each key, since the call overwrites it with the length read. It counts the
    // terminator: 260 admits names of up to 259 characters.
    DWORD length = nameSize;
    const LONG r = RegEnumKeyExA(HKEY_CLASSES_ROOT, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS) continue;
    if (!visit(name.data())) break;
  }
}

// ------------------------------------------------------------ registration

namespace {

// An extension names a registry key and a profile key: one that could
// reach another key or break the profile line is refused.
bool UsableExtension(const char* extension) {
  if (!extension || !*extension) return false;
  // The cast keeps characters from 0x80 up from counting as control characters where char is
  // signed.
  for (const char* p = extension; *p; ++p)
    if (std::strchr("\\=[]; \t", *p) || static_cast<unsigned char>(*p) < 0x20) return false;
  return std::strlen(extension) < 250;
}

bool UsableCommand(const char* command) {
  if (!command || !*command) return false;
  // A ')' must follow the first '(': RegisterExtension uses the closing one without testing for
  // null.
  const char* open = std::strchr(command, '(');
  return !open || std::strchr(open, ')');
}

// Tells the top-level windows that [Extensions] changed. A window that
// does not answer holds the broadcast up for about a second at most.
void BroadcastExtensionsChange() {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(kExtensionsSection),
                      SMTO_ABORTIFHUNG, 1000, &result);
}

bool SetClassesDefault(const std::string& keyName, const std::string& value) {
  RegistryKey key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, keyName.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                      nullptr) != ERROR_SUCCESS)
    return false;
  return RegSetValueExA(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace

int RegisterExtension(const char* extension, const char* command) {
  if (!UsableExtension(extension) || !UsableCommand(command)) return 0;
  const std::string dotted = std::string(".") + extension;
  std::string program, description;
  // "Text File (edit.exe %1)" gives the program "edit.exe %1" and the description "Text File"; a
  // plain "edit.exe" becomes "edit.exe %1". For txt, WIN.INI then holds txt=edit.exe %1 ^.txt.
  const char* open = std::strchr(command, '(');
  if (open) {
    const char* close = std::strchr(open, ')');
    program.assign(open + 1, close);
    description.assign(command, open);
    if (!description.empty() && description.back() == ' ') description.pop_back();
  } else {
    program = std::string(command) + " %1";
  }
  WriteProfileStringA(kExtensionsSection, extension, (program + " ^" + dotted).c_str());
  if (description.empty()) {
    if (!SetClassesDefault(dotted + "\\shell\\open\\command", program)) return 0;
  } else {
    std::string className;
    ForEachClassesKey(MAX_PATH - 1, [&](const char* name) {
      std::string value;
      // Keys with a leading dot are extensions: their default value names a class and is no
      // description.
      if (name[0] == '.' || !QueryClassesDefault(name, value)) return true;
      if (lstrcmpiA(value.c_str(), description.c_str()) != 0) return true;
      className = name;
      return false;
    });
    if (!className.empty() && !SetClassesDefault(dotted, className)) return 0;
  }
  BroadcastExtensionsChange();
  return 1;
}

int UnregisterExtension(const char* extension) {
  if (!UsableExtension(extension)) return 0;
  int removed = 0;
  // The key is removed with its subkeys: on NT a key with subkeys cannot
  // be deleted by itself.
  if (SHDeleteKeyA(HKEY_CLASSES_ROOT, (std::string(".") + extension).c_str()) == ERROR_SUCCESS) removed = 1;
  char value[MAX_PATH];
  // Returned only when the entry does not exist, so an entry with an empty value is still found
  // and removed.
  const char* absent = "\x01";
  GetProfileStringA(kExtensionsSection, extension, absent, value, sizeof value);
  if (std::strcmp(value, absent) != 0) {
    removed = 1;
    WriteProfileStringA(kExtensionsSection, extension, nullptr);
  }
  BroadcastExtensionsChange();
  return removed;
}
