// Application functions: list-box factories, resource library names,
// configuration paths, icon cache choice, menus, help, environment, CTL3D,
// LZ expansion and the file error boxes.
#include "app/SysUtil.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/InputEmulation.h"
#include "base/MsgBox.h"
#include "app/Texts.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include <lzexpand.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Appends src to a bounded buffer, cutting what does not fit.
void AppendBounded(char* buf, size_t size, const char* src) {
  // The size is that of the whole buffer, not of the free part. With size 8 and "abcde" in it, two
  // more characters and the terminator fit.
  size_t used = std::strlen(buf);
  if (!src || used + 1 >= size) return;
  lstrcpynA(buf + used, src, static_cast<int>(size - used));
}

// The program directory without a trailing backslash.
void ProgramDirectory(char* out, size_t size) {
  out[0] = '\0';
  DWORD n = GetModuleFileNameA(nullptr, out, static_cast<DWORD>(size));
  // A result that fills the buffer was cut, so it is dropped for an empty directory instead of a
  // wrong one.
  if (n == 0 || n >= size) {
    out[0] = '\0';
    return;
  }
  // "C:\APP\X.EXE" becomes "C:\APP", and "C:\X.EXE" becomes "C:"; callers add the separator
  // themselves.
  char* slash = std::strrchr(out, '\\');
  if (slash) *slash = '\0';
}

// CTL3D32.DLL, when it was loaded for a system before Windows 4.x.
HMODULE g_ctl3d = nullptr;
// One signature serves the register, subclass and unregister entries, which are looked up by name.
typedef BOOL(WINAPI* Ctl3dInstanceFunction)(HINSTANCE);

}  // namespace

// ---- list boxes ----

HWND CreateListBoxWindow(HINSTANCE instance, HWND parent, const RECT& rect, DWORD style, int acceptFiles, int id) {
  char cls[32], title[32];
  LoadProgramText(IDS_LISTBOX_CLASS, cls, sizeof cls);
  LoadProgramText(IDS_LISTBOX_TITLE, title, sizeof title);
  if (!cls[0]) lstrcpynA(cls, "LISTBOX", sizeof cls);  // the system class cannot be missing
  // The rectangle gives edges while the call wants a size, hence the differences. For a child
  // window the menu argument carries the control id.
  return CreateWindowExA(acceptFiles ? WS_EX_ACCEPTFILES : 0, cls, title, style, rect.left, rect.top,
                         rect.right - rect.left, rect.bottom - rect.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

HWND CreatePinnedListBox(HINSTANCE instance, HWND parent, const RECT& rect, int visible) {
  // Variable owner drawing makes the parent responsible for measuring and drawing each item.
  DWORD style = WS_CHILD | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE;
  if (visible) style |= WS_VISIBLE;
  return CreateListBoxWindow(instance, parent, rect, style, 1, 0);
}

HWND CreateHierListBox(HINSTANCE instance, HWND parent, const RECT& rect, int visible) {
  DWORD style = WS_CHILD | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_EXTENDEDSEL;
  if (visible) style |= WS_VISIBLE;
  HWND list = CreateListBoxWindow(instance, parent, rect, style, 1, 0);
  // The styles ask for no scroll bars, and this hides both explicitly once the window exists.
  if (list) ShowScrollBar(list, SB_BOTH, FALSE);
  return list;
}

// ---- names and paths ----

const char* ResourceLibraryName(const char* stem) {
  // The result lives in one static buffer that the next call overwrites, so use it or copy it
  // first. With the stem "QLRC" and the extension "E" it reads "QLRC32E.DLL".
  static char name[MAX_PATH];
  name[0] = '\0';
  AppendBounded(name, sizeof name, stem);
  AppendBounded(name, sizeof name, "32");
  AppendBounded(name, sizeof name, Config.DLLExtension.c_str());
  AppendBounded(name, sizeof name, ".DLL");
  return name;
}

HMODULE LoadDialogLibrary(const char* stem) {
  if (HMODULE library = LoadLibraryA(ResourceLibraryName(stem))) return library;
  // The configured language comes first; when its library does not load, the "32E.DLL" one is
  // tried. Null means that both failed.
  char english[MAX_PATH] = "";
  AppendBounded(english, sizeof english, stem);
  AppendBounded(english, sizeof english, "32E.DLL");
  return LoadLibraryA(english);
}

void ShowResourceErrorBox(HWND owner) {
  char text[512], title[256];
  LoadLanguageText(IDL_RESOURCE_ERROR, text, sizeof text);
  LoadLanguageText(IDL_RESOURCE_ERROR_TITLE, title, sizeof title);
  AppMessageBox(owner, text, title, MB_ICONHAND | MB_TOPMOST);
}

// With the configuration directory "C:\CFG", both "A.INI" and ".\A.INI" give "C:\CFG\A.INI", while
// "D:\X\A.INI" and "..\A.INI" are taken over unchanged. A null name counts as empty and gives
// "C:\CFG\". A result that is too long is cut to the buffer.
char* ResolveConfigPath(const char* name, char* out, size_t outSize) {
  if (!out || !outSize) return out;
  out[0] = '\0';
  if (!name) name = "";
  const char* dir = Config.ConfigDir.c_str();
  if (!std::strchr(name, '\\')) {
    AppendBounded(out, outSize, dir);
    AppendBounded(out, outSize, "\\");
    AppendBounded(out, outSize, name);
  } else if (name[0] == '.' && name[1] == '\\') {
    AppendBounded(out, outSize, dir);
    // Skips only the dot; the backslash after it becomes the separator.
    AppendBounded(out, outSize, name + 1);
  } else {
    AppendBounded(out, outSize, name);
  }
  return out;
}

IconDatabase* IconDatabaseForSize(ApplicationObject* app, int iconSize) {
  if (!app) return nullptr;
  // Sizes up to 19 use the 16 cache, 20 to 25 the 24 cache, and 26 upwards the 32 cache.
  if (iconSize < 20) return app->iconCache16;
  if (iconSize >= 26) return app->iconCache32;
  return app->iconCache24;
}

// ---- menus, settings and help ----

HWND FindVisibleMenuWindow() {
  // "#32768" is the window class of system menus. With isWindows4 set, a menu window that exists
  // but is hidden counts as no open menu.
  HWND menu = FindWindowA("#32768", nullptr);
  if (menu && App.isWindows4 && !IsWindowVisible(menu)) return nullptr;
  return menu;
}

void CloseMenus() {
  // EndMenu is called through a pointer that may be null; then a press and release of Alt ends the
  // menu mode instead.
  if (EndMenuAddress)
    EndMenuAddress();
  else
    EmulateKeyEvent(VK_MENU, KEYMODE_DOWNUP, 0);
}

int GetFullDrag() { return Config.FullDrag; }

// Joins the program directory, the stem, the language extension and ".HLP". No separator is put
// between the first two, so the stem text has to bring its own.
char* HelpFilePath(char* out, size_t outSize) {
  if (!out || !outSize) return out;
  char dir[MAX_PATH], stem[32];
  ProgramDirectory(dir, sizeof dir);
  LoadProgramText(IDS_QLMX_HELP_STEM, stem, sizeof stem);
  out[0] = '\0';
  AppendBounded(out, outSize, dir);
  AppendBounded(out, outSize, stem);
  AppendBounded(out, outSize, Config.DLLExtension.c_str());
  AppendBounded(out, outSize, ".HLP");
  return out;
}

BOOL ShowHelp(ApplicationObject*, HWND owner, DWORD contextId) {
  char file[MAX_PATH];
  HelpFilePath(file, sizeof file);
  // Context 0 stands for no particular topic and opens the help finder instead.
  if (contextId) return WinHelpA(owner, file, HELP_CONTEXT, contextId);
  return WinHelpA(owner, file, HELP_FINDER, 0);
}

// ---- environment ----

char* FindEnvironmentEntry(const char* name, char* out, size_t outSize) {
  if (!name || !out || !outSize) return nullptr;
  size_t n = std::strlen(name);
  char* block = GetEnvironmentStringsA();
  char* found = nullptr;
  // The block is a run of terminated strings closed by an empty one, so each step jumps over a
  // string and its terminator.
  for (char* p = block; p && *p; p += std::strlen(p) + 1) {
    // The "=" check makes the name match in full: "TEMP" does not find "TEMPDIR=C:\X". The
    // comparison is case-sensitive.
    if (std::strncmp(p, name, n) == 0 && p[n] == '=') {
      lstrcpynA(out, p, static_cast<int>(outSize));
      found = out;
      break;
    }
  }
  if (block) FreeEnvironmentStringsA(block);
  return found;
}

// Unlike FindEnvironmentEntry it copies only the part after "=", and empties out first. The answer
// 1 with an empty buffer means that the variable exists without a value.
int GetEnvironmentValue(const char* name, char* out, size_t outSize) {
  if (!name || !out || !outSize) return 0;
  out[0] = '\0';
  size_t n = std::strlen(name);
  char* block = GetEnvironmentStringsA();
  int found = 0;
  for (char* p = block; p && *p; p += std::strlen(p) + 1) {
    if (std::strncmp(p, name, n) == 0 && p[n] == '=') {
      lstrcpynA(out, p + n + 1, static_cast<int>(outSize));
      found = 1;
      break;
    }
  }
  if (block) FreeEnvironmentStringsA(block);
  return found;
}

int PutEnvironment(const Char& entry) {
  const char* text = entry.c_str();
  const char* eq = std::strchr(text, '=');
  // A text without "=" or with nothing before it names no variable and is refused.
  if (!eq || eq == text) return 0;
  // The run-time library keeps its own copy of the text.
  int accepted = _putenv(text) == 0;
  const std::string name(text, static_cast<size_t>(eq - text));
  // The lookups above read the process environment, so it is set here as well. "NAME=" passes null
  // and removes the variable. The answer still reflects only the run-time library's result.
  SetEnvironmentVariableA(name.c_str(), eq[1] ? eq + 1 : nullptr);
  return accepted;
}

// ---- CTL3D and LZ expansion ----

int LZCopyFile(const char* source, const char* target) {
  if (!source || !target || !*source || !*target) return 0;
  OFSTRUCT ofSource = {}, ofTarget = {};
  // The source is only read, so a read-only source (a CD, a protected file)
  // can be copied too.
  INT from = LZOpenFileA(const_cast<LPSTR>(source), &ofSource, OF_READ);
  if (from < 0) return 0;
  INT to = LZOpenFileA(const_cast<LPSTR>(target), &ofTarget, OF_CREATE);
  if (to < 0) {
    LZClose(from);
    return 0;
  }
  // Expands a compressed source and copies an ordinary one as it is. A negative result is an
  // error, while 0 bytes, an empty file, is a success.
  LONG copied = LZCopy(from, to);
  LZClose(from);
  LZClose(to);
  return copied >= 0 ? 1 : 0;
}

// Copies each matching file under the name it has in the source directory. No match at all counts
// as success; the first failure stops the run with 0 and leaves the files already copied in place.
int ExpandFiles(const char* sourceDir, const char* pattern, const char* targetDir) {
  if (!sourceDir || !pattern || !targetDir) return 0;
  char search[MAX_PATH * 2];
  std::snprintf(search, sizeof search, "%s\\%s", sourceDir, pattern);
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA(search, &fd);
  if (find == INVALID_HANDLE_VALUE) return 1;
  int result = 1;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;  // only files are copied
    char from[MAX_PATH * 2], to[MAX_PATH * 2];
    int a = std::snprintf(from, sizeof from, "%s\\%s", sourceDir, fd.cFileName);
    int b = std::snprintf(to, sizeof to, "%s\\%s", targetDir, fd.cFileName);
    // snprintf answers the length it needed, so a value of the buffer size or more means a cut
    // path, which must not be used.
    if (a < 0 || b < 0 || static_cast<size_t>(a) >= sizeof from || static_cast<size_t>(b) >= sizeof to ||
        !LZCopyFile(from, to)) {
      result = 0;
      break;
    }
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  return result;
}

int InstallCtl3dLibrary(const char* file) {
  if (!file || !*file) return 0;
  char system[MAX_PATH], installed[MAX_PATH * 2];
  UINT n = GetSystemDirectoryA(system, sizeof system);
  if (n == 0 || n >= sizeof system) return 0;
  std::snprintf(installed, sizeof installed, "%s%sCTL3D32.DLL", system, system[n - 1] == '\\' ? "" : "\\");
  // An installed library is left alone, whatever its version. If a needed copy fails, the local
  // file keeps its name and stays loadable.
  if (GetFileAttributesA(installed) == INVALID_FILE_ATTRIBUTES && !LZCopyFile(file, installed)) return 0;
  // The program directory's copy becomes CTL3D32.DLS so that it is not
  // loaded in place of the installed one.
  char renamed[MAX_PATH];
  lstrcpynA(renamed, file, sizeof renamed);
  char* dot = std::strrchr(renamed, '.');
  char* slash = std::strrchr(renamed, '\\');
  // The dot must belong to the file name: in "C:\A.B\CTL3D32" the last dot lies before the last
  // backslash, and cutting there would damage the directory.
  if (!dot || (slash && dot < slash)) return 0;
  lstrcpynA(dot, ".DLS", static_cast<int>(sizeof renamed - (dot - renamed)));
  return MoveFileExA(file, renamed, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) ? 1 : 0;
}

void SetupCtl3d(HINSTANCE instance) {
  char dir[MAX_PATH], local[MAX_PATH * 2];
  ProgramDirectory(dir, sizeof dir);
  std::snprintf(local, sizeof local, "%s\\CTL3D32.DLL", dir);
  // Comes before the load below, because the loader would otherwise find the copy in the program
  // directory first.
  if (GetFileAttributesA(local) != INVALID_FILE_ATTRIBUTES) InstallCtl3dLibrary(local);
  // Loaded by name, so that a system without CTL3D simply goes without it.
  if (!g_ctl3d) g_ctl3d = LoadLibraryA("CTL3D32.DLL");
  if (!g_ctl3d) return;
  auto reg = reinterpret_cast<Ctl3dInstanceFunction>(GetProcAddress(g_ctl3d, "Ctl3dRegister"));
  auto sub = reinterpret_cast<Ctl3dInstanceFunction>(GetProcAddress(g_ctl3d, "Ctl3dAutoSubclass"));
  // Either entry may be missing from the library; it is then skipped.
  if (reg) reg(instance);
  if (sub) sub(instance);
}

void UnregisterCtl3d(HINSTANCE instance) {
  if (!g_ctl3d) return;
  auto unreg = reinterpret_cast<Ctl3dInstanceFunction>(GetProcAddress(g_ctl3d, "Ctl3dUnregister"));
  // Has to run while the library is still loaded. Clearing the handle afterwards makes a second
  // call harmless and lets SetupCtl3d load the library again.
  if (unreg) unreg(instance);
  FreeLibrary(g_ctl3d);
  g_ctl3d = nullptr;
}

void Ctl3dUnregisterApp(HINSTANCE instance) { UnregisterCtl3d(instance); }

// ---- error boxes ----

const char* GetFileErrorText(int code) {
  // The text is built in the shared TextBufferLong, so the answer lasts only until the next use of
  // that buffer. Emptying it first lets each later step see whether a text was found: the
  // program's own, then the system's, then the bare number.
  TextBufferLong[0] = '\0';
  // Codes 90 and up would reach the texts of the error box itself.
  if (code >= 0 && code < 90) LoadLanguageText(IDL_FILE_ERROR_BASE + code, TextBufferLong, sizeof TextBufferLong);
  if (!TextBufferLong[0] && code > 0) {
    // No text of our own for this code: take the system's.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             static_cast<DWORD>(code), 0, TextBufferLong, sizeof TextBufferLong, nullptr);
    // System messages end with a line break, which would leave a gap in the box.
    while (n > 0 && (TextBufferLong[n - 1] == '\n' || TextBufferLong[n - 1] == '\r' || TextBufferLong[n - 1] == ' '))
      TextBufferLong[--n] = '\0';
  }
  if (!TextBufferLong[0]) std::snprintf(TextBufferLong, sizeof TextBufferLong, "%d", code);
  return TextBufferLong;
}

void ShowFileError(const char* path, UINT openMode, const OFSTRUCT* of, HWND window) {
  char text[2048];
  char part[1024];
  text[0] = '\0';
  // The one part buffer is refilled for every piece, so each piece is appended before the next is
  // loaded.
  AppendBounded(text, sizeof text, LoadLanguageText(IDL_FILE_ERROR_HEAD, part, sizeof part));
  const struct { UINT flag; UINT id; } modes[] = {
      {OF_CREATE, IDL_MODE_CREATE},
      {OF_DELETE, IDL_MODE_DELETE},
      {OF_READWRITE, IDL_MODE_READWRITE},
      {OF_WRITE, IDL_MODE_WRITE},
  };
  for (const auto& m : modes) {
    // Flags are tested one by one, so OF_CREATE | OF_WRITE lists both words. OF_READ is 0 and
    // cannot be tested, so plain reading adds none.
    if (!(openMode & m.flag)) continue;
    AppendBounded(text, sizeof text, LoadLanguageText(m.id, part, sizeof part));
    AppendBounded(text, sizeof text, " ");
  }
  AppendBounded(text, sizeof text, "\n");
  AppendBounded(text, sizeof text, LoadLanguageText(IDL_FILE_ERROR_PATH, part, sizeof part));
  AppendBounded(text, sizeof text, path ? path : "");
  AppendBounded(text, sizeof text, "\n");
  AppendBounded(text, sizeof text, LoadLanguageText(IDL_FILE_ERROR_TRIED, part, sizeof part));
  if (of) {
    char tried[sizeof of->szPathName + 1];
    std::memcpy(tried, of->szPathName, sizeof of->szPathName);
    tried[sizeof of->szPathName] = '\0';  // the record's text need not be terminated
    AppendBounded(text, sizeof text, tried);
  }
  AppendBounded(text, sizeof text, "\n");
  AppendBounded(text, sizeof text, LoadLanguageText(IDL_FILE_ERROR_CODE, part, sizeof part));
  // Without a record the code is taken as 0.
  AppendBounded(text, sizeof text, GetFileErrorText(of ? of->nErrCode : 0));

  char title[256];
  LoadLanguageText(IDL_FILE_ERROR_TITLE, title, sizeof title);
  // The box belongs to the window's parent, or to the window itself when it has none.
  HWND owner = window ? GetParent(window) : nullptr;
  if (!owner) owner = window;
  AppMessageBox(owner, text, title, MB_ICONHAND | MB_TOPMOST);
}

void GetRuntimeErrorText(Char& out, int number) {
  // Numbers outside the library's table have no message of their own.
  const char* message = (number >= 0 && number < _sys_nerr) ? std::strerror(number) : nullptr;
  // Assigned in both cases, so no earlier text stays in out when the number has no message.
  out = (message && *message) ? message : "";
}
