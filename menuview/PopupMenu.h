// The popup menu model: an item tree shown as a transient, owner-drawn
// native popup menu. The native menus are built lazily: the root's when the
// popup is tracked, each submenu's the first time Windows opens it (which
// is also when the submenu's children are read from their store). At most
// one exists at a time (CurrentPopup).
#pragma once
#include <windows.h>
#include "menuview/ItemListModel.h"

class GItem;
class MenuDrawStyle;
class MouseHookManager;

// Whether the window is one of this program's own windows: a window of this
// process whose class name does not begin with "#" (its dialogs are not).
bool IsOwnProcessWindow(HWND window);

class PopupMenuModel : public ItemListModel {
public:
  // The base model on root and the style cell, no owner; kind 1, no drops.
  PopupMenuModel(GItem* root, MenuDrawStyle** styleCell);
  ~PopupMenuModel() override;

  // Shows the popup for the owner window at the screen point with the
  // TrackPopupMenu flags; returns when the menu is closed.
  virtual void Track(HWND owner, POINT point, UINT flags);
  // WM_INITMENUPOPUP of a non-system menu: fills the submenu that opens.
  virtual void ExpandSubmenu(HMENU menu);

  void BuildView(GItem* submenu) override;
  // Brings the open task lists up to date: entries of windows that went
  // leave their menus, windows that came are appended.
  void RefreshInPlace() override;
  LRESULT OpenSelected(int argument) override;
  GItem* CopySelectedItems() override;
  int SelectedIndex() override;
  int HasSelection() override;
  void* BeginIteration(int firstIndex) override;
  int NextEntry(void* cursor, int* index, GItem** item) override;
  int EndIteration(void* cursor) override;
  int IndexOf(GItem* item) override;
  GItem* ItemAt(int index) override;
  DWORD DragOverHitTest(GItem* items, DWORD keyState, POINT point, GItem** target) override;
  GItem* FindByChar(int* index, int character, int mode) override;

private:
  // Merges a fresh read of one open task-list menu into it; the number of
  // entries removed or added.
  int RefreshTaskList(GItem* submenu);
};

extern PopupMenuModel* CurrentPopup;

// The single popup menu model: made for root with the style cell and made
// current, unless one exists already (then null). The model takes its own
// reference to the root.
PopupMenuModel* CreatePopupMenuModel(MouseHookManager& manager, GItem* root, MenuDrawStyle** style);
// Stops the close timer; with release, drops the current popup at once
// (never while a menu message is being handed to it).
void ClosePopupMenuModel(MouseHookManager& manager, int release);
// The current popup is released 500 ms from now; the manager keeps the
// timer's id.
void StartPopupCloseTimer(MouseHookManager& manager);

// The list views' handler slots of the window library.
struct HandlerSlots;
void FillListViewSlots(HandlerSlots& slots);

// The program's mouse triggers are off while a popup is tracked. The
// program's top implements the pause and sets PopupTriggers when its hook
// services start (null again when they stop); without it a tracked popup has
// no triggers to pause.
class PopupTriggerHost {
public:
  virtual void RemoveTriggers() = 0;
  virtual void InstallTriggers() = 0;

protected:
  ~PopupTriggerHost() = default;
};
extern PopupTriggerHost* PopupTriggers;

// The window that was in front when the current trigger menu opened; the
// commands of that menu act on it. Null while no menu is open.
extern HWND PreviousForegroundWindow;
// Set by the title-bar buttons while a menu is open: repaint them after it.
extern int TitleBarRepaintRequest;

// Globals of the popup.
extern int PopupTrackingActive;     // 1 while Track runs
extern int SubmenuOpenBlocked;      // the pointer stands where a submenu must not open
extern POINT LastPopupWindowPos;    // top-left of the last popup window the pointer crossed
extern RECT PopupAnchorRect;        // beside which the next popup opens; all -1 = unset
extern RECT PopupClickRect;         // the button-up after the opening click is swallowed here
extern int PopupClickRectOneShot;

// WM_MOUSEMOVE while a popup is tracked (and the hover notice of old menu
// mode): remembers the popup window under the cursor and decides whether a
// submenu may open there.
void PopupTrackMouseHook();
// The WM_MENUCHAR answer of the popup's access keys for a typed character.
LRESULT MenuCharResult(PopupMenuModel* popup, int character);
// Sets the title of a popup's head entry from its submenu.
void MenuHeadTitle(GItem* submenu, GItem* head);
// The tear-off of a popup's title entry: opens the submenu shown in a window
// of its own. 1 when handled.
int ExecuteMenuHead(GItem* head);
