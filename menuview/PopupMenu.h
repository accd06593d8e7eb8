// The popup menu model: at most one exists at a time (CurrentPopup).
#pragma once
class PopupMenuModel;
extern PopupMenuModel* CurrentPopup;
// Old menu mode: the mouse is over a menu window.
void PopupTrackMouseHook();
