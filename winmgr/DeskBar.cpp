#include "winmgr/DeskBar.h"

void RestartDeskBar() {
  CloseDeskBar();
  CreateDeskBar();
}
