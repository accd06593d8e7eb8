#include "commands/TrayIcons.h"

TrayIcons Tray;

void TrayIcons::Reload() {
  Remove();
  Install();
}
