// Handler slots of the framework: the few services that the window library's
// default handlers and the framework's utilities need from the layers above
// them (the item model, the list views, the shell, the window manager and
// the program's top). The framework declares the table; the layers above
// fill their slots at start-up (program/FillHandlerSlots.cpp). A slot that
// is empty does nothing: the message gets the platform's default handling,
// a query answers "none".
#pragma once
#include <windows.h>

class GItem;
class ItemListModel;
class PopupMenuModel;
struct ApplicationObject;

struct HandlerSlots {
  // ---- the popup menu being tracked (list views)
  // WM_MENUSELECT of a non-system menu, handed to the current popup.
  void (*popupMenuSelect)(HWND window, HMENU menu, UINT itemId, HMENU submenu, int menuFlags);
  // WM_MENUCHAR: the current popup's answer for the character.
  LRESULT (*popupMenuChar)(int character);
  // Drops the current popup at once (a window's popup timer ran out).
  void (*dropCurrentPopup)();
  // Makes the single popup model for root with the global draw style
  // (null when one exists already); with a click rectangle, the release of
  // the button that opened it is swallowed there.
  PopupMenuModel* (*createPopup)(GItem* root, const RECT* clickRect);

  // ---- drops on list windows (list views and the item model)
  // The system's drop query over a list window's model: 1 when a file drop
  // would be taken there.
  LRESULT (*dropQuery)(ItemListModel* model);
  // The files of a WM_DROPFILES dropped on the model, inside its client
  // area or not; nonzero when the message goes on to the window's default
  // handling.
  int (*dropFiles)(ItemListModel* model, HDROP drop, bool inClient);
  // The item drag in progress ended (dropped elsewhere or cancelled).
  void (*dragEnded)();

  // ---- items held by the framework (item model)
  void (*releaseItem)(GItem* item);

  // ---- frames and windows (window manager)
  // A new extended system menu of the window (one reference), or null.
  GItem* (*systemMenuOf)(HWND window);
  // The work area a maximized window fills.
  void (*workArea)(RECT* area);
  // The arrange command of a framed window: pinned menus are lined up,
  // hierarchical lists tiled (by the window's kind flags).
  void (*arrangeWindows)(HWND window, DWORD kindFlags);

  // ---- files (shell)
  // The icon of a file location (a file and an icon index), or null.
  HICON (*loadFileIcon)(const char* path, int index);

  // ---- the session (shell and the program's top)
  // Saves the desktop's windows before the session ends.
  void (*saveDesktop)();
  // Shuts the program down in its fixed order.
  void (*shutdown)(ApplicationObject* app);
  // Puts the settings of the global configuration record to work: the
  // triggers, hooks, pager, title-bar buttons, tray icons and deskbar.
  void (*applySettings)();
};

extern HandlerSlots FrameworkSlots;
