// The launcher's plan: from its own module path and the configured base
// directory, the command line that starts the main program with a
// configuration directory of the launcher's name. Window-free.
#pragma once
#include <string>

// Exit codes of the launcher.
enum RelayExit {
  kRelayStarted = 0,  // the main program was asked to start
  kRelayNoName = 1,   // the module path holds no name (or could not be read whole)
  kRelayRefused = 2,  // the configuration directory cannot be handed over
};

// Longest base directory taken from the profile (longer ones are refused,
// not cut).
constexpr size_t kRelayBaseDirMax = 259;

struct RelayPlan {
  int exitCode = kRelayNoName;
  std::string directory;  // base directory, "\" and the launcher's base name
  std::string command;    // "qlmx32.exe /d " and the directory; empty when refused
  unsigned int refusal = 0;  // string id of the refusal's message (kRelayRefused only)
};

// modulePath: the launcher's own file; baseDir: the profile's AliasCfgDir
// (".\cfg" when there is none).
RelayPlan PlanRelay(const char* modulePath, const char* baseDir);
