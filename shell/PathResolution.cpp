#include "shell/PathResolution.h"
#include <windows.h>
#include <cstring>
#include <string>
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "base/FileBasics.h"
#include "items/GItem.h"
#include "resources/ProgramStrings.h"
#include "shell/Shortcuts.h"

namespace {

// The target of the shortcut file at path, or false.
bool ShortcutTarget(const char* path, std::string& target) {
  ShortcutInfo info = {};
  if (!ReadShortcut(&info, path)) return false;
  target = info.target;
  return true;
}

}  // namespace

int QueryShellFolderPath(Char& result, const char* name) {
  char keyName[MAX_PATH];
  LoadProgramTextOr(IDS_SHELL_FOLDERS_KEY, "software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                    keyName, sizeof keyName);
  HKEY key;
  if (RegOpenKeyA(HKEY_CURRENT_USER, keyName, &key) != ERROR_SUCCESS) return 0;
  char value[MAX_PATH + 1] = "";
  DWORD size = MAX_PATH;
  const LONG r = RegQueryValueExA(key, name ? name : "", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) return 0;
  value[size < MAX_PATH ? size : MAX_PATH] = 0;
  result = value;
  return 1;
}

int ResolveShellDirName(Char& path) {
  char marker[32];
  LoadProgramTextOr(IDS_MNU_SHELLDIR_BLANK, "MNU_SHELLDIR ", marker, sizeof marker);
  const char* found = std::strstr(path.c_str(), marker);
  if (!found) return 0;
  const char* name = found + std::strlen(marker);
  if (!*name) return 0;
  Char folder;
  if (!QueryShellFolderPath(folder, name)) return 0;
  path = folder;
  return 1;
}

void ExpandEnvironmentRefs(Char& path) {
  // Each round replaces the first reference; a value that refers to itself
  // would never end, so the rounds are bounded.
  for (int round = 0; round < 64; ++round) {
    std::string s = path.c_str();
    const size_t open = s.find('%');
    if (open == std::string::npos) return;
    const size_t close = s.find('%', open + 1);
    if (close == std::string::npos) return;
    const std::string name = s.substr(open + 1, close - open - 1);
    if (name.empty() || name.find('\\') != std::string::npos) return;
    // The name is matched exactly: the system's own lookup ignores case.
    std::string value(32768, '\0');
    if (!GetEnvironmentValue(name.c_str(), &value[0], value.size())) return;
    value.resize(std::strlen(value.c_str()));
    s.replace(open, close - open + 1, value);
    path = s.c_str();
  }
}

Char ResolvedCommand(const GItem* item) {
  Char path = item->Cmd;
  ResolveItemPath(path);
  return path;
}

void ResolveItemPath(Char& path, ShortcutStep step) {
  ResolveShellDirName(path);
  ExpandEnvironmentRefs(path);
  if (!App.isWindows4) return;
  if (step == ShortcutStep::Follow && NamesShortcut(path.c_str())) {
    std::string target;
    if (ShortcutTarget(path.c_str(), target)) {
      path = target.c_str();
      return;
    }
  }
  // A shortcut that names the directory on the way: its target takes the
  // place of the directory part.
  const char* text = path.c_str();
  const char* slash = std::strrchr(text, '\\');
  if (!slash || slash == text) return;
  const std::string directory(text, slash);
  if (!NamesShortcut(directory.c_str())) return;
  std::string target;
  if (!ShortcutTarget(directory.c_str(), target)) return;
  const std::string name = slash + 1;
  std::string rebuilt = target;
  if (!name.empty()) rebuilt += "\\" + name;
  path = rebuilt.c_str();
}

char* CollapseDotSegments(char* text) {
  if (!text) return text;
  auto isSep = [](char c) { return c == '\\'; };
  for (;;) {
    const size_t n = std::strlen(text);
    // The first ".." that is a whole component.
    size_t dots = std::string::npos;
    for (size_t i = 0; i + 1 < n; ++i) {
      if (text[i] != '.' || text[i + 1] != '.') continue;
      const bool startsComponent = i == 0 || isSep(text[i - 1]);
      const bool endsComponent = i + 2 == n || isSep(text[i + 2]);
      if (startsComponent && endsComponent) {
        dots = i;
        break;
      }
    }
    if (dots != std::string::npos) {
      // Nothing before it, or only a drive: the text stays as it is.
      if (dots < 2) return text;
      const size_t slash = dots - 1;  // the backslash before ".."
      size_t begin = slash;
      while (begin > 0 && !isSep(text[begin - 1])) --begin;
      const std::string component(text + begin, slash - begin);
      if (component.empty() || (component.size() == 2 && component[1] == ':')) return text;
      // begin - 1 is the backslash before the component (there is one,
      // since a component that starts the text is a drive or a name
      // without a root; such a name goes with its backslash too).
      const size_t cut = begin > 0 ? begin - 1 : begin;
      std::memmove(text + cut, text + dots + 2, n - (dots + 2) + 1);
      if (cut == 0 && text[0] == '\\' && begin == 0) std::memmove(text, text + 1, std::strlen(text));
      continue;
    }
    // The first "." component followed by a backslash.
    size_t dot = std::string::npos;
    for (size_t i = 0; i + 1 < n; ++i) {
      if (text[i] == '.' && isSep(text[i + 1]) && (i == 0 || isSep(text[i - 1]))) {
        dot = i;
        break;
      }
    }
    if (dot == std::string::npos) return text;
    std::memmove(text + dot, text + dot + 2, n - (dot + 2) + 1);
  }
}
