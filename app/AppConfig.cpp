#include "app/AppConfig.h"
#include "app/Application.h"

AppConfig Config;

int ReadConfig(AppConfig& cfg) {
  LoadResourceLibrary(&App);
  return 1;
}

void ReleaseConfigRecord(AppConfig& cfg) {
  cfg.ConfigDir.Clear();
  cfg.IniPath.Clear();
}
