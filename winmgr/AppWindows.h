// The window manager's handler slots of the window library: a window's
// extended system menu, the work area, and the arrange command of framed
// windows (the manager's LineUpPinnedMenus and TileHierLists).
#pragma once

struct HandlerSlots;
void FillWindowManagerSlots(HandlerSlots& slots);
