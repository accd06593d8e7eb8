// The extended system menu that the window manager offers for any top-level
// window: a submenu bound to the window whose entries (window commands, the
// window's own system menu, desktops, process control, conversions and the
// user's appendix) are built each time it is expanded.
#pragma once
#include <windows.h>
#include "winmgr/WindowCommands.h"

class StandardSystemMenu : public ContextWindowMenu, public SubItem {
public:
  // Cmd selects the variant: empty (the full menu), MNU_VDCONTSYSMENU (with
  // the pager's entries in front), MNU_VD_SWITCHTOSUB, MNU_SUBPROCESSCONTROL
  // or MNU_SUBCONVERTTO.
  StandardSystemMenu(HWND window, UINT command);
  ~StandardSystemMenu() override;
  // A fresh menu for the same window, without entries and fields.
  GItem* Clone() override;
  // Builds the entries of the variant; nothing when it has entries.
  void Expand() override;
};

// The extended system menu of a window, holding one reference for the
// caller, or null.
GItem* NewStandardSystemMenu(HWND window);
// The window commands a task entry's context menu shows for its window: a
// submenu to expand, holding one reference for the caller, or null.
GItem* TaskWindowCommands(HWND window);
// The MNU_VDS desktop list submenu whose desktops move the window.
GItem* CreateDesktopListSubmenu(HWND window, const char* label);
