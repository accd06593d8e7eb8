// The configuration record: every QLMX.INI setting in a field named by its key.
#pragma once
#include <windows.h>
#include "app/Char.h"

struct AppConfig {
  Char ConfigDir;         // the configuration directory
  Char IniPath;           // full path of QLMX.INI
  Char DLLExtension;      // [Language] suffix of the resource library names
  int DrawStyle = 0;
  int LaunchStartup = 0;
  int NoSplashScreen = 0;
};

extern AppConfig Config;   // the one global configuration record

// Locates QLMX.INI, reads it into cfg, loads the language library.
int ReadConfig(AppConfig& cfg);
// Frees the record's strings and cached trigger menus.
void ReleaseConfigRecord(AppConfig& cfg);
