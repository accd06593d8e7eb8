// The definitions of the installation procedures and the library's state.
#include "base/OsVersion.h"
#include "setuplib/SetupLib.h"
#include <cstring>
#include <memory>

// Keeps the named values that installation texts refer to as %NAME%, in one state object shared by
// the library. EnsureDefinitions fills the table once: first with values taken from the running
// system, then with the Defines section of the INI file, whose path is one of those first values.
// Expand then replaces references in a text, matching names without regard to case.
void DefinitionTable::Set(const std::string& name, const std::string& value) {
  for (auto& e : entries_)
    if (lstrcmpiA(e.first.c_str(), name.c_str()) == 0) {
      e.second = value;
      return;
    }
  entries_.insert(entries_.begin(), {name, value});
}

bool DefinitionTable::Has(const std::string& name) const {
  for (const auto& e : entries_)
    if (lstrcmpiA(e.first.c_str(), name.c_str()) == 0) return true;
  return false;
}

std::string DefinitionTable::Get(const std::string& name) const {
  for (const auto& e : entries_)
    if (lstrcmpiA(e.first.c_str(), name.c_str()) == 0) return e.second;
  return std::string();
}

// Each pass replaces the first %NAME% and searches again from the start, so references inside
// values are expanded too: with A=%B% and B=x, %A% becomes %B% and then x. An unknown or empty
// name ends the work and leaves the rest unchanged. kMaxExpansions stops a value that refers to
// itself.
std::string ExpandDefinitions(const DefinitionTable& table, const std::string& text) {
  std::string out = text;
  for (int replaced = 0; replaced < kMaxExpansions; ++replaced) {
    const size_t open = out.find('%');
    if (open == std::string::npos) break;
    const size_t close = out.find('%', open + 1);
    if (close == std::string::npos) break;
    const std::string name = out.substr(open + 1, close - open - 1);
    if (name.empty() || !table.Has(name)) break;
    out.replace(open, close - open + 1, table.Get(name));
  }
  return out;
}

SetupState& Setup() {
  static SetupState state;
  return state;
}

// Only the module instance outlives the reset; the dialogs load their templates from it.
void ResetSetupState() {
  HINSTANCE instance = Setup().instance;
  Setup() = SetupState();
  Setup().instance = instance;
}

std::string Expand(const std::string& text) { return ExpandDefinitions(Setup().definitions, text); }
std::string Definition(const char* name) { return Setup().definitions.Get(name); }

namespace {

std::string DirectoryPart(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return slash ? std::string(path, slash - path) : std::string();
}

const char* PlatformName() {
  OSVERSIONINFOA info;
  QueryOsVersion(info);
  if (info.dwPlatformId == VER_PLATFORM_WIN32s) return "WIN31";
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return "WIN95";
  return info.dwMajorVersion < 4 ? "NT3" : "NT4";
}

void Preset(DefinitionTable& table) {
  char path[MAX_PATH];
  // These calls return 0 on failure and at least the buffer size when the path does not fit;
  // either way the value becomes empty.
  DWORD n = GetCurrentDirectoryA(sizeof path, path);
  table.Set("TARGETDIR", n && n < sizeof path ? path : "");
  HMODULE setup16 = GetModuleHandleA("SETUP16");
  // When no SETUP16 module is loaded the handle is null, and this call gives the path of the
  // running program.
  n = GetModuleFileNameA(setup16, path, sizeof path);
  const std::string source = n && n < sizeof path ? DirectoryPart(path) : std::string();
  table.Set("SOURCEDIR", source);
  table.Set("INSTALL_INI", source + "\\INSTALL.INI");
  table.Set("FLAT", "1");
  n = GetTempPathA(sizeof path, path);
  std::string temp = n && n < sizeof path ? path : "";
  if (temp.size() > 3 && temp.back() == '\\') temp.pop_back();
  table.Set("TEMPDIR", temp);
  n = GetWindowsDirectoryA(path, sizeof path);
  table.Set("WINDIR", n && n < sizeof path ? path : "");
  n = GetSystemDirectoryA(path, sizeof path);
  table.Set("SYSDIR", n && n < sizeof path ? path : "");
  table.Set("PLATFORM", PlatformName());
}

}  // namespace

void ReadDefinesSection() {
  DefinitionTable& table = Setup().definitions;
  const std::string ini = table.Get("INSTALL_INI");
  std::unique_ptr<char[]> keys(new char[8192]);
  DWORD n = GetPrivateProfileStringA("Defines", nullptr, "", keys.get(), 8192, ini.c_str());
  for (const char* key = keys.get(); key < keys.get() + n && *key; key += std::strlen(key) + 1) {
    char value[1024];
    GetPrivateProfileStringA("Defines", key, "", value, sizeof value, ini.c_str());
    // Expanding at once lets a line use the presets and the lines before it, and a key may replace
    // a preset.
    table.Set(ExpandDefinitions(table, key), ExpandDefinitions(table, value));
  }
}

void EnsureDefinitions() {
  SetupState& s = Setup();
  if (s.definitionsSetUp) return;
  s.definitionsSetUp = true;
  Preset(s.definitions);
  ReadDefinesSection();
}
