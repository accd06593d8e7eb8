// setup32.dll: the installation library's exports for scripts. Every export
// is a plain function under its undecorated name; the work is done by the
// library it links.
//
// Test switch: with ZOTA_CONSOLE_TEE=<file> in the environment (as the
// interpreter's test runs set it), every message box is appended to that
// file as "box: <title>: <text>" and answered from ZOTA_BOX_ANSWERS.
#include "base/MsgBox.h"
#include "setuplib/SetupLib.h"
#include <windows.h>
#include <string>

namespace {

std::string g_teePath;

int AnswerBox(HWND, const char* text, const char* title, UINT flags) {
  HANDLE tee = CreateFileA(g_teePath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (tee != INVALID_HANDLE_VALUE) {
    const std::string line = std::string("box: ") + title + ": " + text + "\n";
    DWORD written = 0;
    WriteFile(tee, line.c_str(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(tee);
  }
  return NextScriptedBoxAnswer(flags);
}

void TeeBoxesWhenAsked() {
  char path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("ZOTA_CONSOLE_TEE", path, sizeof path);
  if (n == 0 || n >= sizeof path) return;
  g_teePath = path;
  SetMessageBoxAnswerer(AnswerBox);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    Setup().instance = instance;
    TeeBoxesWhenAsked();
  } else if (reason == DLL_PROCESS_DETACH) {
    ResetSetupState();
  }
  return TRUE;
}

extern "C" {

__declspec(dllexport) const char* __cdecl BGetSource() { return SetupGetSource(); }
__declspec(dllexport) void __cdecl BReleaseSourcePtr(const char*) {}
__declspec(dllexport) int __cdecl InstallSection(const char* name, int installType) {
  return SetupInstallSection(name, installType);
}
__declspec(dllexport) int __cdecl DoInstallSection(const TInstFileOpt* options) {
  return SetupDoInstallSection(options);
}
__declspec(dllexport) void __cdecl SetInstDef(const char* name, const char* value) { SetupSetInstDef(name, value); }
__declspec(dllexport) int __cdecl GetInstDef(const char* name, char* buffer) { return SetupGetInstDef(name, buffer); }
__declspec(dllexport) int __cdecl GetOperatingSystem() { return SetupGetOperatingSystem(); }
__declspec(dllexport) int __cdecl IsDirEmpty(const char* dir) { return SetupIsDirEmpty(dir); }
__declspec(dllexport) int __cdecl DoFileExist(const char* path) { return SetupDoFileExist(path); }
__declspec(dllexport) int __cdecl IsAlreadyInstalled(const char*) { return 0; }
__declspec(dllexport) int __cdecl SelectDir(INT_PTR owner, const char* title, char* buffer) {
  return ::SelectDir(reinterpret_cast<HWND>(owner), title, buffer);
}
__declspec(dllexport) int __cdecl CreateDir(const char* path) { return SetupCreateDir(path); }

}  // extern "C"
