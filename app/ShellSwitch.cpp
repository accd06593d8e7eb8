#include "app/ShellSwitch.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/ExitWindows.h"
#include "app/HandlerSlots.h"
#include "app/StagedFile.h"
#include "app/Texts.h"
#include "base/Debug.h"
#include "base/MsgBox.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

namespace {

int g_writeFault = 0;
int g_writes = 0;

std::string ProgramText(UINT id) {
  char text[MAX_PATH];
  return LoadProgramText(id, text, sizeof text);
}

Char WindowsDirectoryFile(UINT nameId) {
  char dir[MAX_PATH];
  UINT n = GetWindowsDirectoryA(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return Char();
  std::string path(dir);
  if (path.back() != '\\') path += '\\';
  return Char((path + ProgramText(nameId)).c_str());
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string ReadWholeFile(const char* path, bool& exists) {
  exists = false;
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  exists = true;
  std::string text;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) text.append(buf, n);
  CloseHandle(h);
  return text;
}

// The content of a profile file as the profile functions see it, one
// entry per line that holds something: the section (lower case) and the
// line with blanks around the text, the key and the value taken off.
// Without the shell keys of [boot]. Two files that give the same entries
// differ only in their layout and in those keys.
std::vector<std::string> ProfileEntriesWithoutShellKeys(const char* path) {
  bool exists = false;
  const std::string text = ReadWholeFile(path, exists);
  const std::string boot = Lower(ProgramText(IDS_BOOT));
  const std::string keys[] = {Lower(ProgramText(IDS_SHELL)), Lower(ProgramText(IDS_OLDSHELL)),
                              Lower(ProgramText(IDS_SHELL_PARAMS))};
  std::vector<std::string> entries;
  std::string section;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    if (line.empty()) continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      section = Lower(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      continue;
    }
    const size_t eq = line.find('=');
    if (eq != std::string::npos) {
      const std::string key = Trim(line.substr(0, eq));
      if (section == boot) {
        bool shellKey = false;
        for (const std::string& k : keys) shellKey = shellKey || Lower(key) == k;
        if (shellKey) continue;
      }
      line = key + "=" + Trim(line.substr(eq + 1));
    }
    entries.push_back(section + "\n" + line);
  }
  return entries;
}

// One [boot] key to write; a null value deletes it.
struct BootKey {
  UINT key;
  const char* value;
};

// A [boot] value of a file; false when the key is missing.
bool ReadBootKey(const char* file, UINT key, std::string& value) {
  static const char kMissing[] = "\x01";
  char buf[MAX_PATH];
  GetPrivateProfileStringA(ProgramText(IDS_BOOT).c_str(), ProgramText(key).c_str(), kMissing, buf, MAX_PATH, file);
  if (std::strcmp(buf, kMissing) == 0) return false;
  value = buf;
  return true;
}

// A box of the program's title with a language text, formatted with the
// arguments.
void ShowBox(UINT textId, UINT flags, ...) {
  char format[1024], text[2048], title[260];
  LoadLanguageText(textId, format, sizeof format);
  va_list args;
  va_start(args, flags);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  LoadLanguageText(IDL_TITLE, title, sizeof title);
  AppMessageBox(nullptr, text, title, flags);
}

constexpr UINT kFailureBox = MB_OK | MB_ICONHAND | MB_TOPMOST;

// Every change of SYSTEM.INI is made in a copy beside it, which takes the
// file's place in one rename once it holds the change: a write that fails
// leaves the file as it was. The copy is the saved file (SYSTEM.QLB) when
// one is given, else the file itself; then the keys are written into it.
bool RewriteSystemIni(const char* file, const char* from, const std::vector<BootKey>& keys, StagedFile& staged) {
  if (!staged.Begin(file)) return false;
  if (from && !CopyFileA(from, staged.Path(), FALSE)) {
    staged.fault = StagedFile::kWriteFailed;
    staged.error = GetLastError();
    return false;
  }
  for (const BootKey& k : keys) {
    ++g_writes;
    if (g_writeFault && g_writes == g_writeFault) {
      staged.fault = StagedFile::kWriteFailed;
      staged.error = ERROR_WRITE_FAULT;
      return false;
    }
    if (!staged.WriteProfileValue(ProgramText(IDS_BOOT).c_str(), ProgramText(k.key).c_str(), k.value)) return false;
  }
  return staged.Flush() && staged.ReadBack() && staged.Commit();
}

// The box of a change that was not made: the file is as it was.
void ReportUnchanged(const char* file, const StagedFile& staged, UINT failedText, const char* copy = nullptr) {
  DebugPrint("qlmx32: SYSTEM.INI not changed (step %d, error %lu)\n", static_cast<int>(staged.fault), staged.error);
  if (staged.fault == StagedFile::kReadOnly) ShowBox(IDL_SHELL_READ_ONLY, kFailureBox, file);
  else if (copy) ShowBox(failedText, kFailureBox, file, static_cast<unsigned long>(staged.error), copy);
  else ShowBox(failedText, kFailureBox, file, static_cast<unsigned long>(staged.error));
}

// Makes the program the shell: the saved copy first, then the three keys.
// A failure leaves the file as it was and removes the saved copy.
bool MakeShell(const char* file, const char* copy, const std::string& shell) {
  DWORD attributes = GetFileAttributesA(file);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    ShowBox(IDL_SHELL_READ_ONLY, kFailureBox, file);
    return false;
  }
  FlushProfileCache(file);
  bool copied;
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // No SYSTEM.INI yet: the copy of nothing is an empty file.
    HANDLE h = CreateFileA(copy, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    copied = h != INVALID_HANDLE_VALUE;
    if (copied) CloseHandle(h);
  } else {
    copied = CopyFileA(file, copy, FALSE) != 0;
  }
  if (!copied) {
    ShowBox(IDL_SHELL_BACKUP_FAILED, kFailureBox, copy, static_cast<unsigned long>(GetLastError()));
    return false;
  }
  char module[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  Char params(AppCommandLine ? AppCommandLine : "");
  ExpandProgramDirPrefix(params);
  StagedFile staged;
  if (RewriteSystemIni(file, nullptr,
                       {{IDS_OLDSHELL, shell.c_str()}, {IDS_SHELL, module}, {IDS_SHELL_PARAMS, params.c_str()}},
                       staged))
    return true;
  DeleteFileA(copy);
  ReportUnchanged(file, staged, IDL_SHELL_WRITE_FAILED);
  return false;
}

// Gives the shell back: from the copy when there is one (the whole file
// when nothing else changed since, else the three keys), else the shell
// that was set before. A failure leaves the file and the saved copy as
// they were.
bool GiveShellBack(const char* file, const char* copy, const std::string& oldShell) {
  StagedFile staged;
  if (GetFileAttributesA(copy) == INVALID_FILE_ATTRIBUTES) {
    if (RewriteSystemIni(file, nullptr, {{IDS_SHELL, oldShell.c_str()}, {IDS_SHELL_PARAMS, ""}}, staged)) return true;
    ReportUnchanged(file, staged, IDL_SHELL_GIVE_BACK_FAILED);
    return false;
  }
  bool ok;
  if (ProfileEntriesWithoutShellKeys(file) == ProfileEntriesWithoutShellKeys(copy)) {
    ok = RewriteSystemIni(file, copy, {}, staged);
  } else {
    std::vector<std::string> values(3);
    std::vector<BootKey> keys;
    int i = 0;
    for (UINT key : {IDS_SHELL, IDS_OLDSHELL, IDS_SHELL_PARAMS}) {
      const bool present = ReadBootKey(copy, key, values[static_cast<size_t>(i)]);
      keys.push_back({key, present ? values[static_cast<size_t>(i)].c_str() : nullptr});
      ++i;
    }
    ok = RewriteSystemIni(file, nullptr, keys, staged);
  }
  if (!ok) {
    ReportUnchanged(file, staged, IDL_SHELL_RESTORE_FAILED, copy);
    return false;
  }
  DeleteFileA(copy);
  return true;
}

}  // namespace

void SetShellSwitchWriteFault(int write) { g_writeFault = write; }

Char SystemIniPath() { return WindowsDirectoryFile(IDS_SYSTEM_INI); }
Char SystemIniCopyPath() { return WindowsDirectoryFile(IDS_SYSTEM_QLB); }

char* ReadShellParams(char* buffer, int size) {
  if (!buffer || size <= 0) return buffer;
  buffer[0] = 0;
  Char ini = SystemIniPath();
  if (ini.IsEmpty()) return buffer;
  GetPrivateProfileStringA(ProgramText(IDS_BOOT).c_str(), ProgramText(IDS_SHELL_PARAMS).c_str(), "", buffer,
                           static_cast<DWORD>(size), ini.c_str());
  return buffer;
}

void ExpandProgramDirPrefix(Char& text) {
  const std::string source = text.c_str();
  const std::string dir = ConfigProgramDirectory().c_str();
  std::string out;
  for (size_t i = 0; i < source.size();) {
    // Only where a path begins: a ".\" inside a path ("C:\a\.\b", the
    // second "..\" of "..\..\x") is the path's own.
    const char before = i ? source[i - 1] : ' ';
    const bool afterOption = i >= 2 && (source[i - 2] == '-' || source[i - 2] == '/') &&
                             (before == 'd' || before == 'D' || before == 'i' || before == 'I');
    const bool pathStart = before == ' ' || before == '\t' || before == '"' || before == '=' || afterOption;
    if (!pathStart) {
      out += source[i++];
    } else if (source.compare(i, 3, "..\\") == 0) {
      out += dir + "\\..\\";
      i += 3;
    } else if (source.compare(i, 2, ".\\") == 0) {
      out += dir + "\\";
      i += 2;
    } else {
      out += source[i++];
    }
  }
  text = out.c_str();
}

int InstallAsShell(ApplicationObject* app, int makeShell) {
  makeShell = makeShell ? 1 : 0;
  if (IsThisProgramTheShell(app) == makeShell) return 0;
  if (makeShell && (app->osKind == 2 || app->osKind == 0)) {
    ShowBox(app->osKind == 2 ? IDL_SHELL_REFUSED_NT : IDL_SHELL_REFUSED_OLD, kFailureBox);
    return 0;
  }
  const Char file = SystemIniPath();
  const Char copy = SystemIniCopyPath();
  if (file.IsEmpty() || copy.IsEmpty()) return 0;
  // What Windows starts when the file names no shell.
  char def[MAX_PATH];
  DefaultWindowsShell(app, def, sizeof def);
  char oldShell[MAX_PATH], shell[MAX_PATH];
  GetPrivateProfileStringA(ProgramText(IDS_BOOT).c_str(), ProgramText(IDS_OLDSHELL).c_str(), def, oldShell, MAX_PATH,
                           file.c_str());
  GetPrivateProfileStringA(ProgramText(IDS_BOOT).c_str(), ProgramText(IDS_SHELL).c_str(), def, shell, MAX_PATH,
                           file.c_str());
  g_writes = 0;
  const bool changed = makeShell ? MakeShell(file.c_str(), copy.c_str(), shell)
                                 : GiveShellBack(file.c_str(), copy.c_str(), oldShell);
  if (!changed) return 0;
  char text[1024], title[260];
  LoadLanguageText(IDL_SHELL_REBOOT_QUERY, text, sizeof text);
  LoadLanguageText(IDL_SHELL_REBOOT_TITLE, title, sizeof title);
  if (AppMessageBox(nullptr, text, title, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES) {
    if (app->osKind == 0) {
      ExitWindowsCommand(app, "02", 0);
    } else if (ExitWindowsCommand(app, "2", 0)) {
      // Only a session that really ends takes the program with it.
      if (FrameworkSlots.shutdown) FrameworkSlots.shutdown(app);
    }
  }
  return 1;
}
