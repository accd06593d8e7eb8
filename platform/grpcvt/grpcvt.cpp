// GRPCVT32.EXE: the program group converter of qlmx32.
//
//   GRPCVT32.EXE -w "<dir>"   writes <dir>\PROGMAN.MNU: one section per
//                             folder of the Start menu's Programs (the
//                             user's and the common one), named "Programs"
//                             for the folder itself and by the path below
//                             it for a subfolder; one program record per
//                             shortcut (Type, Label, Cmd, Params, WorkDir,
//                             IconUp).
//
// The file is written beside the old one and takes its place only when it
// is complete: when anything fails, the old PROGMAN.MNU stays as it was.
// Exit codes: 0 written, 1 failed (nothing replaced), 2 a command line it
// does not understand.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <algorithm>
#include <cstring>
#include "base/Handles.h"
#include <map>
#include <string>
#include <vector>

namespace {

// ---- command line ------------------------------------------------------------

// The directory after "-w" (or "/w"), quoted or not; false when missing.
bool ParseCommandLine(const char* line, std::string& dir) {
  const char* p = line;
  auto blanks = [&] {
    while (*p == ' ' || *p == '\t') ++p;
  };
  blanks();
  if ((p[0] != '-' && p[0] != '/') || (p[1] != 'w' && p[1] != 'W')) return false;
  p += 2;
  if (*p && *p != ' ' && *p != '\t' && *p != '"') return false;
  blanks();
  if (*p == '"') {
    const char* end = std::strchr(p + 1, '"');
    if (!end) return false;
    dir.assign(p + 1, end);
    p = end + 1;
  } else {
    const char* end = p;
    while (*end && *end != ' ' && *end != '\t') ++end;
    dir.assign(p, end);
    p = end;
  }
  blanks();
  if (*p || dir.empty()) return false;
  while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return true;
}

// ---- reading the folders -----------------------------------------------------

struct Record {
  std::string label, cmd, params, workDir, icon;
};

// A value on one line of the file: line ends become blanks.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

bool EndsWithNoCase(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && lstrcmpiA(s.c_str() + s.size() - n, tail) == 0;
}

bool ReadShortcut(const std::string& path, Record& r) {
  TComRef<IShellLinkA> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.OutVoid())))
    return false;
  TComRef<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.OutVoid()))) return false;
  wchar_t wide[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) || FAILED(file->Load(wide, STGM_READ)))
    return false;
  char text[1024] = "";
  if (FAILED(link->GetPath(text, MAX_PATH, nullptr, 0)) || !text[0]) return false;
  r.cmd = OneLine(text);
  text[0] = 0;
  link->GetArguments(text, sizeof text);
  r.params = OneLine(text);
  text[0] = 0;
  link->GetWorkingDirectory(text, MAX_PATH);
  r.workDir = OneLine(text);
  text[0] = 0;
  int index = 0;
  if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &index)) && text[0])
    r.icon = OneLine(text) + "," + std::to_string(index);
  return true;
}

// Sections by name in the order first met, each with its records.
struct Groups {
  std::vector<std::string> order;
  std::map<std::string, std::vector<Record>> records;
  std::vector<Record>& Section(const std::string& name) {
    if (!records.count(name)) order.push_back(name);
    return records[name];
  }
};

void ReadFolder(const std::string& dir, const std::string& section, Groups& groups) {
  std::vector<Record>& records = groups.Section(section);
  std::vector<std::string> files, folders;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(name);
    else if (EndsWithNoCase(name, ".lnk")) files.push_back(name);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  auto byName = [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; };
  std::sort(files.begin(), files.end(), byName);
  std::sort(folders.begin(), folders.end(), byName);
  for (const std::string& name : files) {
    Record r;
    r.label = name.substr(0, name.size() - 4);
    if (ReadShortcut(dir + "\\" + name, r)) records.push_back(r);
  }
  for (const std::string& name : folders)
    ReadFolder(dir + "\\" + name, section == "Programs" ? name : section + "\\" + name, groups);
}

// ---- writing -----------------------------------------------------------------

// A value as the file must hold it to be read back as it is: the profile
// reader takes blanks off both ends and a pair of quotes off a value that
// starts and ends with one, so arguments such as "my notes.txt" would lose
// their quotes. Such a value is wrapped in one more pair, which the reader
// takes off again.
std::string ProfileValue(const std::string& v) {
  if (v.empty()) return v;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (v[0] == '"' || v[0] == '\'' || blank(v[0]) || blank(v.back())) return "\"" + v + "\"";
  return v;
}

std::string MenuText(const Groups& groups) {
  std::string text = "; The program groups of the Start menu, written by GRPCVT32.EXE.\r\n";
  for (const std::string& section : groups.order) {
    text += "\r\n[" + section + "]\r\n";
    int n = 0;
    for (const Record& r : groups.records.at(section)) {
      const std::string k = std::to_string(++n);
      text += k + "Type=0\r\n" + k + "Label=" + ProfileValue(r.label) + "\r\n" + k + "Cmd=" + ProfileValue(r.cmd) +
              "\r\n";
      if (!r.params.empty()) text += k + "Params=" + ProfileValue(r.params) + "\r\n";
      if (!r.workDir.empty()) text += k + "WorkDir=" + ProfileValue(r.workDir) + "\r\n";
      if (!r.icon.empty()) text += k + "IconUp=" + ProfileValue(r.icon) + "\r\n";
    }
  }
  return text;
}

// Writes the text beside the target and moves it into its place; on any
// failure the partial file goes and the target is untouched.
bool ReplaceFile(const std::string& target, const std::string& text) {
  const std::string partial = target + ".new";
  HANDLE file = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool complete = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                        written == text.size() && FlushFileBuffers(file);
  CloseHandle(file);
  if (complete && MoveFileExA(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileA(partial.c_str());
  return false;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  std::string dir;
  if (!ParseCommandLine(commandLine ? commandLine : "", dir)) return 2;
  if (FAILED(CoInitialize(nullptr))) return 1;
  Groups groups;
  for (int folder : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
    char path[MAX_PATH];
    if (SHGetSpecialFolderPathA(nullptr, path, folder, FALSE)) ReadFolder(path, "Programs", groups);
  }
  CoUninitialize();
  return ReplaceFile(dir + "\\PROGMAN.MNU", MenuText(groups)) ? 0 : 1;
}
