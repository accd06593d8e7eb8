#include "menuview/PopupMenu.h"
PopupMenuModel* CurrentPopup = nullptr;
void PopupTrackMouseHook() {}
