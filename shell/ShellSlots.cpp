// The shell's handler slots of the framework: the icon of a file location
// for picture controls and window icons, and the desktop's windows saved
// before the session ends.
#include "app/HandlerSlots.h"
#include "app/MouseHookManager.h"
#include "shell/DesktopItems.h"
#include "shell/FileIcons.h"

namespace {
void SaveDesktop() { SaveDesktopItems(&HookManager); }
}  // namespace

void FillShellSlots(HandlerSlots& slots) {
  slots.loadFileIcon = LoadFileIcon;
  slots.saveDesktop = SaveDesktop;
}
