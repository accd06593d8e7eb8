// Where the configuration lives: the -d/-i options of the command line, a
// directory per network user below the program directory (filled with the
// default files at the user's first start), or the program directory.
#include "app/AppConfig.h"
#include "app/Application.h"
#include "base/MsgBox.h"
#include "app/Texts.h"
#include "app/NetworkUser.h"
#include "app/ShellSwitch.h"
#include "app/SysUtil.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include <cstring>
#include <string>
#include <vector>

namespace {

// The flag keeps a replacement by empty text apart from no replacement at all. An empty user name
// set this way means "no network user" and stops the real lookup.
struct SeamValue {
  bool set = false;
  std::string value;
  void Take(const char* v) {
    set = v != nullptr;
    value = v ? v : "";
  }
};
SeamValue g_programDir, g_commandLine, g_userName;

std::string ProgramText(UINT id) {
  char buf[MAX_PATH];
  LoadProgramText(id, buf, sizeof buf);
  return buf;
}

// No separator is put in between, so the program text has to begin with its own backslash wherever
// the directory ends without one.
std::string Join(const Char& dir, UINT id) { return std::string(dir.c_str()) + ProgramText(id); }

// Whether two paths name the same directory: by the file system's identity
// when both exist, else by their full path names ignoring case.
bool SameDirectory(const std::string& a, const std::string& b) {
  auto identity = [](const std::string& p, BY_HANDLE_FILE_INFORMATION& info) {
    // Access 0 is enough to read the identity, and a directory can only be opened with
    // FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE h = CreateFileA(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    return ok;
  };
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (identity(a, ia) && identity(b, ib))
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
  // The fallback drops trailing backslashes but spares a root: "C:\CFG\" becomes "C:\CFG", while
  // "C:\" with its three characters stays. A path that cannot be expanded within the buffer is
  // compared as given.
  auto full = [](const std::string& p) {
    char buf[MAX_PATH];
    DWORD n = GetFullPathNameA(p.c_str(), MAX_PATH, buf, nullptr);
    std::string s = (n && n < MAX_PATH) ? std::string(buf, n) : p;
    while (s.size() > 3 && s.back() == '\\') s.pop_back();
    return s;
  };
  return lstrcmpiA(full(a).c_str(), full(b).c_str()) == 0;
}

std::string CommandLineText() {
  if (g_commandLine.set) return g_commandLine.value;
  return AppCommandLine ? AppCommandLine : "";
}

bool NetworkUser(char* buffer, size_t size) {
  if (g_userName.set) {
    lstrcpynA(buffer, g_userName.value.c_str(), static_cast<int>(size));
    return !g_userName.value.empty();
  }
  return GetNetworkUserName(buffer, size) != 0;
}

// The user name becomes a path component: a name that could leave the cfg
// directory or name another drive is not used.
bool UsableUserName(const char* user) {
  if (!user[0]) return false;
  // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
  return !std::strpbrk(user, "\\/:") && !std::strstr(user, "..");
}

// An option value given in double quotes is taken without them.
const char* Unquote(char* value) {
  // Works inside the caller's buffer: the closing quote is overwritten with a zero and the answer
  // points past the opening one. A missing closing quote is accepted.
  if (*value != '"') return value;
  ++value;
  size_t n = std::strlen(value);
  if (n && value[n - 1] == '"') value[n - 1] = 0;
  return value;
}

}  // namespace

// A null seam, or a null member of it, brings back the real source for that value.
void SetConfigLocatorSeam(const ConfigLocatorSeam* seam) {
  g_programDir.Take(seam ? seam->programDir : nullptr);
  g_commandLine.Take(seam ? seam->commandLine : nullptr);
  g_userName.Take(seam ? seam->userName : nullptr);
}

Char ConfigProgramDirectory() {
  if (g_programDir.set) return Char(g_programDir.value.c_str());
  std::vector<char> path(32768);
  DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A length that fills the buffer means the path was cut, so it is treated like a failure and the
  // answer is empty.
  if (n == 0 || n >= path.size()) return Char();
  char* slash = std::strrchr(path.data(), '\\');
  if (slash) *slash = 0;
  return Char(path.data());
}

// Three forms are told apart. "cfg" has no backslash and goes below the program directory, ".\cfg"
// goes below the current directory, and other values with a backslash stay as they are. An empty
// value ends up as the program directory itself, because the added backslash is removed again at
// the end.
int MakeProgramRelativePath(Char& path) {
  std::string value = path.c_str();
  std::string result;
  if (value.find('\\') == std::string::npos) {
    result = std::string(ConfigProgramDirectory().c_str()) + "\\" + value;
  } else if (value.size() >= 2 && value[0] == '.' && value[1] == '\\') {
    char cur[MAX_PATH] = "";
    DWORD n = GetCurrentDirectoryA(MAX_PATH, cur);
    if (n >= MAX_PATH) cur[0] = 0;
    result = cur;
    // A root such as "C:\" already ends in a backslash; a longer current directory does not.
    if (result.size() > 3) result += '\\';
    result += value.substr(2);
  } else {
    result = value;
  }
  if (!result.empty() && result.back() == '\\') result.pop_back();
  path = result.c_str();
  return 1;
}

int CopyDefaultConfigFiles(const char* target) {
  std::string dir = target ? target : "";
  // The target is created before the comparison below, since SameDirectory can read an identity
  // only from directories that exist.
  if (!CreateDirectoryPath(dir.c_str())) return 0;
  std::string program = ConfigProgramDirectory().c_str();
  // The program directory already holds the default files: copying them onto
  // themselves would truncate them.
  if (SameDirectory(dir, program)) return 1;
  if (!ExpandFiles(program.c_str(), ProgramText(IDS_INI_PATTERN).c_str(), dir.c_str())) return 0;
  return ExpandFiles(program.c_str(), ProgramText(IDS_MNU_PATTERN).c_str(), dir.c_str());
}

// On 0 the caller falls back to the program directory. ConfigDir is written only on success, but
// UserName is already set when a later step fails.
int ResolveUserConfigDir(AppConfig& cfg) {
  Char program = ConfigProgramDirectory();
  std::string programIni = Join(program, IDS_PROGRAM_QLMX_INI);
  if (GetPrivateProfileIntA(ProgramText(IDS_LANGUAGE).c_str(), ProgramText(IDS_IGNORE_NET_LOGIN_NAME).c_str(), 0,
                            programIni.c_str()) != 0)
    return 0;
  char user[MAX_PATH] = "";
  if (!NetworkUser(user, sizeof user) || !UsableUserName(user)) return 0;
  cfg.UserName = user;
  std::string userDir = Join(program, IDS_CFG_USER) + user;
  // The user's own INI file marks that the first start is over. Copying without this test would
  // put the defaults over the user's settings at each start.
  if (!FileOrMemberExists((userDir + ProgramText(IDS_QLMX_INI)).c_str())) {
    if (!CreateDirectoryPath(Join(program, IDS_CFG).c_str())) return 0;
    if (!CopyDefaultConfigFiles(userDir.c_str())) return 0;
  }
  cfg.ConfigDir = userDir.c_str();
  return 1;
}

// Settles the directories in order: options first, then the network user's directory, then the
// program directory. The icon cache follows ConfigDir unless it was given, so it can only be
// filled in afterwards. The answer is 1 even when the default files could not be copied.
int LocateConfigFile(AppConfig& cfg) {
  std::string line = CommandLineText();
  if (line.empty() && IsThisProgramTheShell(&App)) {
    char params[MAX_PATH];
    line = ReadShellParams(params, sizeof params);
  }
  // The parser writes zeros into the text to end the values, so it works on a copy of its own.
  std::vector<char> copy(line.begin(), line.end());
  copy.push_back(0);

  // The locator's results are worked out anew from the command line.
  cfg.ConfigDir.Clear();
  cfg.IconCacheDir.Clear();
  char* p = copy.data();
  while (*p) {
    bool dash = *p == '-' || *p == '/';
    char letter = dash ? p[1] : 0;
    if (letter == 'd' || letter == 'D' || letter == 'i' || letter == 'I') {
      char* value = SkipBlanks(p + 2);
      char* blank = std::strchr(value, ' ');
      if (blank) *blank = 0;
      // Both options share the steps below and differ only in the field they fill.
      Char& field = (letter == 'd' || letter == 'D') ? cfg.ConfigDir : cfg.IconCacheDir;
      field = Unquote(value);
      MakeProgramRelativePath(field);
      if (!blank) break;
      p = blank + 1;
      if (*p && *p != '-' && *p != '/') ++p;
    } else if (dash) {
      ++p;                 // the dash, then the letter that starts no option
      if (*p) ++p;
    } else {
      ++p;
    }
  }

  if (cfg.ConfigDir.IsEmpty() && !ResolveUserConfigDir(cfg)) cfg.ConfigDir = ConfigProgramDirectory();
  if (cfg.IconCacheDir.IsEmpty()) cfg.IconCacheDir = cfg.ConfigDir;
  // The test also tries to create a missing directory, so the temporary directory is taken only
  // when that or the writing fails.
  if (!IsDirectoryWritable(cfg.IconCacheDir.c_str())) {
    char temp[MAX_PATH];
    GetTempDirectory(temp, sizeof temp);
    cfg.IconCacheDir = temp;
  }
  cfg.IniPath = Join(cfg.ConfigDir, IDS_QLMX_INI).c_str();
  // When ConfigDir is the program directory, this call copies nothing, because
  // CopyDefaultConfigFiles recognizes its own source.
  if (!FileOrMemberExists(cfg.IniPath.c_str())) CopyDefaultConfigFiles(cfg.ConfigDir.c_str());
  return 1;
}

// Meant for the time after LocateConfigFile has filled ConfigDir. The test tries to create the
// directory, so one that is merely missing and can be made brings no message.
void WarnMissingConfigDir(const AppConfig& cfg) {
  if (IsDirectoryWritable(cfg.ConfigDir.c_str())) return;
  char first[1024], second[1024], title[260];
  LoadLanguageText(IDL_CONFIG_DIR_READONLY, first, sizeof first);
  LoadLanguageText(IDL_CONFIG_DIR_READONLY2, second, sizeof second);
  LoadLanguageText(IDL_TITLE, title, sizeof title);
  std::string text = std::string(first) + second;
  AppMessageBox(nullptr, text.c_str(), title, MB_ICONHAND | MB_TOPMOST);
}
