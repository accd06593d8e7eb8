// relay32: started under any name, starts qlmx32 with the configuration
// directory of that name below the base directory that QLMX.INI of the
// Windows directory names, and ends. No window, no options of its own.
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>
#include "base/MsgBox.h"
#include "base/ModuleText.h"
#include "launcher/LauncherText.h"
#include "launcher/Relay.h"

namespace {
// The module path read whole; empty when it cannot be.
std::string OwnPath(HINSTANCE instance) {
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::vector<char> buf(size);
    const DWORD n = GetModuleFileNameA(instance, buf.data(), size);
    if (n == 0) return std::string();
    if (n < size - 1) return std::string(buf.data(), n);
  }
  return std::string();
}

// AliasCfgDir of [Language] in QLMX.INI, read far enough beyond the longest
// value taken that a longer one is seen as longer.
std::string BaseDirectory() {
  std::vector<char> buf(kRelayBaseDirMax + 64);
  GetPrivateProfileStringA("Language", "AliasCfgDir", ".\\cfg", buf.data(), static_cast<DWORD>(buf.size()),
                           "QLMX.INI");
  return buf.data();
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::string path = OwnPath(instance);
  const RelayPlan plan = PlanRelay(path.c_str(), BaseDirectory().c_str());
  if (plan.exitCode == kRelayRefused) {
    char format[160], title[64];
    LoadModuleText(instance, plan.refusal, format, sizeof format);
    LoadModuleText(instance, IDS_RELAY_TITLE, title, sizeof title);
    std::vector<char> text(plan.directory.size() + sizeof format);
    std::snprintf(text.data(), text.size(), format, plan.directory.c_str());
    AppMessageBox(nullptr, text.data(), title, MB_OK | MB_ICONERROR);
  }
  if (plan.exitCode != kRelayStarted) return plan.exitCode;
  // Whether the program was found is not reported.
  WinExec(plan.command.c_str(), SW_SHOW);
  return kRelayStarted;
}
