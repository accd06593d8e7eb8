/*
 * Recognises a directory that stands for a shell object and makes a shell folder item for it.
 * CreateJunctionFolderItem looks first for a class id in the directory's own name and, only when
 * the name has none, hands the path of its DESKTOP.INI to CreateJunctionFolder, which reads the id
 * from there. Either way the id must parse and have an in-process server key in the registry;
 * otherwise the answer is null.
 */
#include <windows.h>
#include <objbase.h>
#include <cstring>
#include <string>
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "items/ProfileStore.h"
#include "resources/ProgramStrings.h"
#include "shell/ShellFolders.h"

namespace {

// The longest class-id value read from a DESKTOP.INI.
constexpr int kClassTextSize = 1024;

// Parses a braced class id; a text without "{" at its start is refused,
// as the system's parser would look it up as a program id instead.
int ParseBracedClsid(const char* text, CLSID* out) {
  if (!text || text[0] != '{') return 0;
  wchar_t wide[kClassTextSize + 1];
  // A text too long for the buffer makes this return 0, so it is refused rather than cut.
  const int n = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, wide, kClassTextSize);
  if (n <= 0) return 0;
  wide[kClassTextSize] = L'\0';
  CLSID parsed;
  if (FAILED(CLSIDFromString(wide, &parsed))) return 0;
  *out = parsed;
  return 1;
}

std::string ProgramText(UINT id, const char* fallback) {
  char text[64];
  return LoadProgramTextOr(id, fallback, text, sizeof text);
}

}  // namespace

// Takes "{...}" or a name in front of it, as in "Name.{...}". The second form is cut at its first
// dot, so the caller's buffer changes. A refused text leaves GUID_NULL in out.
int ParseClsidText(char* text, CLSID* out) {
  if (!out) return 0;
  std::memset(out, 0, sizeof *out);
  if (!text) return 0;
  if (text[0] == '{') return ParseBracedClsid(text, out);
  char* dot = std::strchr(text, '.');
  if (!dot) return 0;
  *dot = '\0';
  return ParseBracedClsid(dot + 1, out);
}

int IsInProcClassRegistered(const CLSID& clsid) {
  if (clsid == GUID_NULL) return 0;
  wchar_t wide[40];
  if (!StringFromGUID2(clsid, wide, 40)) return 0;
  char name[40];
  WideCharToMultiByte(CP_ACP, 0, wide, -1, name, sizeof name, nullptr, nullptr);
  const std::string key = std::string("CLSID\\") + name + "\\InProcServer32";
  HKEY h = nullptr;
  // Opening the key shows only that it exists; the server it names is not loaded.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return 0;
  RegCloseKey(h);
  return 1;
}

GItem* CreateJunctionFolder(char* desktopIniPath) {
  if (!desktopIniPath) return nullptr;
  const std::string section = ProgramText(IDS_SHELL_CLASS_INFO, ".ShellClassInfo");
  char value[kClassTextSize + 1] = "";
  ReadProfileEntry(section.c_str(), ProgramText(IDS_KEY_CLSID, "CLSID").c_str(), kPlainKey, "", value, sizeof value,
                   desktopIniPath);
  // UICLSID counts only when CLSID is absent or empty; a CLSID that does not parse is not replaced
  // by it.
  if (!value[0])
    ReadProfileEntry(section.c_str(), ProgramText(IDS_KEY_UICLSID, "UICLSID").c_str(), kPlainKey, "", value,
                     sizeof value, desktopIniPath);
  if (!value[0]) return nullptr;
  CLSID clsid;
  if (!ParseClsidText(value, &clsid) || !IsInProcClassRegistered(clsid)) return nullptr;
  // Shortens the caller's buffer to the folder's path: "C:\Docs\Bin\DESKTOP.INI" becomes
  // "C:\Docs\Bin".
  char* slash = std::strrchr(desktopIniPath, '\\');
  if (!slash) return nullptr;
  *slash = '\0';
  return NewShellFolderItem(desktopIniPath);
}

GItem* CreateJunctionFolderItem(GItem*, const char* path) {
  if (!path || !*path) return nullptr;
  const char* slash = std::strrchr(path, '\\');
  const char* name = slash ? slash + 1 : path;
  if (const char* junction = std::strstr(name, ".{")) {
    // A name may hold ".{" more than once; the class id is the last one's.
    for (const char* next; (next = std::strstr(junction + 1, ".{"));) junction = next;
    CLSID clsid;
    if (ParseBracedClsid(junction + 1, &clsid) && IsInProcClassRegistered(clsid)) return NewShellFolderItem(path);
    return nullptr;
  }
  std::string ini = std::string(path) + ProgramText(IDS_DESKTOP_INI, "\\DESKTOP.INI");
  // At most 259 characters pass, so the copy below holds the whole path and its ending null.
  if (ini.size() >= MAX_PATH || !FileOrMemberExists(ini.c_str())) return nullptr;
  char buffer[MAX_PATH];
  lstrcpynA(buffer, ini.c_str(), sizeof buffer);
  return CreateJunctionFolder(buffer);
}
