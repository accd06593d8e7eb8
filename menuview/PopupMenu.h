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
