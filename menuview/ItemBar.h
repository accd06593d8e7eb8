// The item bar: the children of one root item as a single row of push
// buttons in a panel window, in three groups (left at natural size, centre
// sharing the free width, right as icons).
#pragma once
#include <windows.h>
#include "menuview/BarButton.h"
#include "menuview/ItemListModel.h"

struct ToolTipInfo;

class ItemBar : public ItemListModel {
public:
  enum : int { ButtonGap = 3, DividerWidth = 4, BarHeight = 64 };
  enum : int { GroupCentre = 0, GroupRight = 1, GroupLeft = 2 };

  // window: the panel window, moved to (0, 0) with the work area's width and
  // the bar's height; root: counted, a submenu.
  ItemBar(HWND window, GItem* root, MenuDrawStyle** styleCell);
  ~ItemBar() override;

  HWND ViewHwnd() override;
  // A divider as a sunken groove; any other item as an entry framed up
  // (state 0) or pressed (state 1).
  void DrawItem(HWND window, DRAWITEMSTRUCT* record, ULONG_PTR itemData) override;
  void BuildView(GItem* root) override;
  int IndexOf(GItem* item) override;
  // A detached copy of the current button's item (while a button is held or
  // none is current: of the selected entry's, whose button becomes
  // current), keeping its container; null with nothing selected.
  GItem* CopySelectedItems() override;
  // The held button's index, or -1.
  int PressedIndex();
  int GetItemRect(int index, RECT* rect) override;
  GItem* ItemAt(int index) override;
  // The button of the index gets the item (counted); 0 when none has it.
  int SetItemData(int index, GItem* item) override;
  // Drops the content and builds it again (reload: from the menu file);
  // then the deskbar, and only it, places itself again.
  void Refresh(int index, int dropCachedMenu) override;
  // The per-second poll: when the root's expanded content changed, a fresh
  // copy becomes the root and the row is built again.
  void RefreshInPlace() override;
  // The task buttons follow the window list: buttons of windows that went
  // leave, new windows get buttons right behind the last task button (with
  // none left, behind the task menu's last inline entry), titles are taken
  // again, and the foreground window's button is drawn pressed.
  void OnWindowListChanged() override;
  // The button and then the item from its container; 0 without the button.
  int RemoveEntry(int index, int relayout) override;
  // A button for the item before the button of the index; the item joins
  // the tree before that button's item (at the end, its button alone holds
  // it). 0 when no button of the index is there afterwards.
  int InsertEntries(int index, GItem* item, int relayout) override;
  // The item takes the old one's place in the tree and its button.
  int ReplaceEntry(int index, GItem* item, int relayout) override;

  // One row: each button's rectangle and the centre area. 0, with nothing
  // changed, without root, root children or buttons.
  int Layout();
  // Deletes every button and the root's children.
  void ClearView();
  // 0, or -1 when no button has the index.
  int RemoveButton(int index);
  // Before the button of the index, or at the end when there is none; the
  // new button's index.
  int InsertButton(int index, GItem* item);
  int AppendButton(GItem* item);
  int CurrentIndex();
  // 0, or -1 when the row is empty or the index names no button (-1: none).
  int SetCurrentIndex(int index);
  void SetCurrentButton(BarButton* button);
  // Null: the whole bar, inside WM_PAINT; else that button at once.
  void Paint(BarButton* button);
  // The panel's mouse messages, client points. A leaf runs on the release
  // over the button it was pressed on.
  void OnLButtonDown(POINT point);
  void OnMouseMove(POINT point);
  void OnLButtonUp(POINT point);
  // The item context menu of the button under the point, at the cursor.
  void OnRButtonDown(POINT point);
  // The popup of a submenu button beside it: upward from its top in the
  // screen's lower half, downward from its bottom in the upper half. 0 when
  // the index names no submenu button or no popup could be made.
  int OpenButtonSubmenu(int index);
  // The answer to WM_GETTOOLTIPINFO: 1 with the record filled, 0 no tip.
  int GetToolTipInfo(ToolTipInfo* info);
  // The width the layout shares out: the panel window's client width.
  int BarWidth();
  // The height of the centre area a task refresh repaints: the panel
  // window's client height.
  int PanelHeight();

  // ---- fields ----
  HWND BarHwnd = nullptr;
  BarButton* Buttons = nullptr;
  BarButton* CurrentButton = nullptr;
  BarButton* PressedButton = nullptr;
  int32_t CenterLeft = 0;
  int32_t CenterRight = -1;
  // Set by the deskbar only: places the bar window after a refresh.
  void (*PositionDeskBar)(HWND bar) = nullptr;
  // Set by the deskbar only: its auto-hide pauses (1) while a popup of the
  // bar is open and goes on (0) after it.
  void (*PauseDeskBar)(HWND bar, int paused) = nullptr;

private:
  void DeleteButtons();
  int CellSize();
  int MeasureButton(GItem* item);
  void RepaintButton(BarButton* button);
};
