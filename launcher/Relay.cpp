#include "launcher/Relay.h"
#include <cstring>
#include "launcher/LauncherText.h"

RelayPlan PlanRelay(const char* modulePath, const char* baseDir) {
  RelayPlan plan;
  if (!modulePath) return plan;
  const char* slash = std::strrchr(modulePath, '\\');
  if (!slash || !slash[1]) return plan;
  std::string name = slash + 1;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  const std::string base = baseDir ? baseDir : ".\\cfg";
  plan.directory = base + "\\" + name;
  plan.exitCode = kRelayRefused;
  // The main program takes its "/d" argument only up to a blank, even in
  // quotes: a directory with a blank would make it create another one.
  if (plan.directory.find_first_of(" \t") != std::string::npos) {
    plan.refusal = IDS_RELAY_BLANK;
    return plan;
  }
  if (base.size() > kRelayBaseDirMax) {
    plan.refusal = IDS_RELAY_TOO_LONG;
    return plan;
  }
  plan.exitCode = kRelayStarted;
  plan.command = "qlmx32.exe /d " + plan.directory;
  return plan;
}
