// What setup32 hands to scripts: its declaration text and the exported
// functions' work.
#include "base/Handles.h"
#include "base/OsVersion.h"
#include "setuplib/SetupLib.h"
#include <cstring>

// Gives scripts their declaration text and does the work behind the functions it declares. A
// section install stores the window handles and install type in the state shared through Setup(),
// then runs the named procedure, whose commands read that state. Setting and getting a definition
// go to the table in the same state, so both call EnsureDefinitions first. The other functions
// answer questions about the system and the disk or make a directory, and a null path counts as
// empty text.
const char kSetupDeclarations[] =
    "declare function TestFunc lib \"setup32.dll\" (byval message as string) as integer\n"
    "declare function SelectDir lib \"setup32.dll\" (hwnd as integer, titel$, buffer$) as integer\n"
    "declare function IsAlreadyInstalled lib \"setup32.dll\" (instdir$) as integer\n"
    "declare function SetInstDef lib \"setup32.dll\" (byval name$, byval value$) as void\n"
    "declare function GetInstDef lib \"setup32.dll\" (byval name$, value$) as void\n"
    "declare function InstallSection lib \"setup32.dll\" (byval name$, installtype as integer) as integer\n"
    "#const INSTCRATCH = 0\n"
    "#const INSTDEINSTALLOLD = 1 \n"
    "#const INSTUPDATE = 2\n"
    "#const INSTREINSTALL = 3\n"
    "type TInstFileOpt\n"
    "\tsection as string * 128\n"
    "\tinstopt as integer\n"
    "\thwndparent as integer\n"
    "\thwndto as integer\n"
    "\thwndfrom as integer\n"
    "\thwndcomment as integer\n"
    "end type\n"
    "declare function DoInstallSection lib \"setup32.dll\" (byval inf as TInstFileOpt) as integer\n"
    "declare function GetOperatingSystem lib \"setup32.dll\" () as integer\n"
    "#const OS_WIN30  =\t1\n"
    "#const OS_WIN31  = \t2\n"
    "#const OS_WFW31  =\t3\n"
    "#const OS_WIN95  =   4\n"
    "#const OS_NT31\t  =   5\n"
    "#const OS_NT35   =   6\n"
    "#const OS_NT4\t  =   7\n"
    "#const OS_WIN32s =\t  8\n"
    "declare function IsDirEmpty lib \"setup32.dll\" (dir as string) as integer\n"
    "declare function DoFileExist lib \"setup32.dll\" (dir as string) as integer\n";

const char* SetupGetSource() { return kSetupDeclarations; }

namespace {
// Returns 0 only when the procedure aborts. One that cannot be read comes back from
// CallInstallProc as kContinue and so gives 1.
int RunSection(const std::string& name) {
  // Must come first: CallInstallProc finds its file through the INSTALL_INI definition.
  EnsureDefinitions();
  Setup().callDepth = 0;
  return CallInstallProc(name).code == kAbort ? 0 : 1;
}

// A handle that arrived as 32 bits, widened with its sign as the system
// widens handles.
HWND WidenHandle(INT32 value) { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(value)); }
}  // namespace

int SetupInstallSection(const char* name, int installType) {
  SetupState& s = Setup();
  // This entry receives no windows, so handles left from an earlier call are cleared and
  // ShowProgress does nothing.
  s.hwndParent = s.hwndTo = s.hwndFrom = s.hwndComment = nullptr;
  s.installType = installType;
  return RunSection(name ? name : "");
}

int SetupDoInstallSection(const TInstFileOpt* options) {
  if (!options) return 1;
  SetupState& s = Setup();
  s.hwndParent = WidenHandle(options->hwndparent);
  s.hwndTo = WidenHandle(options->hwndto);
  s.hwndFrom = WidenHandle(options->hwndfrom);
  s.hwndComment = WidenHandle(options->hwndcomment);
  s.installType = options->instopt;
  char section[129];
  // The field may use all 128 bytes without a terminator, so the copy has one byte more to end it.
  // A shorter name ends at its own zero.
  std::memcpy(section, options->section, 128);
  section[128] = '\0';
  return RunSection(section);
}

void SetupSetInstDef(const char* name, const char* value) {
  EnsureDefinitions();
  Setup().definitions.Set(name ? name : "", value ? value : "");
}

int SetupGetInstDef(const char* name, char* buffer) {
  EnsureDefinitions();
  const std::string value = Setup().definitions.Get(name ? name : "");
  // The caller's buffer must hold 4096 bytes. A value of 5000 characters is cut to 4095 and
  // returns 4096, counting the terminator; "abc" returns 4.
  const size_t n = value.size() < static_cast<size_t>(kMaxInstDef) ? value.size() : kMaxInstDef;
  if (!buffer) return 0;
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n + 1);
}

int SetupGetOperatingSystem() {
  OSVERSIONINFOA info;
  QueryOsVersion(info);
  if (info.dwPlatformId == VER_PLATFORM_WIN32s) return 8;
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return 4;
  // The results match the OS_ constants in the declaration text: 3.10 gives 5, 3.51 gives 6, and
  // other major versions give 7.
  if (info.dwMajorVersion == 3) return info.dwMinorVersion < 50 ? 5 : 6;
  return 7;
}

int SetupIsDirEmpty(const char* dir) {
  char pattern[MAX_PATH];
  const size_t n = dir ? std::strlen(dir) : 0;
  // The path, a backslash and "*.*" must fit; a longer one cannot be listed.
  if (n + 5 > sizeof pattern) return 1;
  std::memcpy(pattern, dir, n);
  size_t at = n;
  // "C:\DOS" becomes "C:\DOS\*.*", while "C:\" gets no second backslash.
  if (!n || pattern[n - 1] != '\\') pattern[at++] = '\\';
  std::memcpy(pattern + at, "*.*", 4);
  WIN32_FIND_DATAA fd;
  FindHandle find(FindFirstFileA(pattern, &fd));
  // A directory that cannot be listed counts as empty.
  if (!find) return 1;
  do {
    if (std::strcmp(fd.cFileName, ".") && std::strcmp(fd.cFileName, "..")) return 0;
  } while (FindNextFileA(find.get(), &fd));
  return 1;
}

int SetupDoFileExist(const char* path) { return FileExistsForScript(path ? path : "") ? 1 : 0; }

// Makes one level only; a missing parent or an existing directory gives 0.
int SetupCreateDir(const char* path) { return CreateDirectoryA(path ? path : "", nullptr) ? 1 : 0; }
