#include "winmgr/TitleBarButtons.h"

TitleBarButtons TitleButtons;

void TitleBarButtons::Reload() {
  Remove();
  Install();
}
