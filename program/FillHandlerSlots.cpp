// The framework's handler slots, filled by the layers that serve them when
// the program (or a test program that links it) starts, before main: the
// window library's default handlers then reach the item model, the list
// views, the shell and the window manager without naming them.
#include "app/Application.h"
#include "app/HandlerSlots.h"
#include "app/MouseHookManager.h"
#include "items/GItem.h"
#include "menuview/PopupMenu.h"
#include "shell/DesktopItems.h"
#include "winmgr/AppWindows.h"

namespace {
struct SlotFiller {
  SlotFiller() {
    FillItemSlots(FrameworkSlots);
    FillListViewSlots(FrameworkSlots);
    FillShellSlots(FrameworkSlots);
    FillWindowManagerSlots(FrameworkSlots);
    FrameworkSlots.shutdown = AppShutdown;
    FrameworkSlots.applySettings = [] { HookManager.ApplySettings(); };
  }
};
const SlotFiller g_filler;
}  // namespace
