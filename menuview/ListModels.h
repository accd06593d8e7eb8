// The item list models shown in owner-drawn list boxes: the list model
// (kind 2) that fills a list box from the item tree, expanding submenus
// inline and collapsing them again; the pinned menu (kind 3), a flat list
// that patches itself when its menu changes; and the hierarchical list
// (kind 4) with tree lines, several selected entries and no in-place edits.
// Each reaches its list box only through its list window (ItemListWindow).
#pragma once
#include <windows.h>
#include <cstdint>
#include "menuview/ItemListModel.h"

class ItemListWindow;

class ListItemModel : public ItemListModel {
public:
  ListItemModel(GItem* root, MenuDrawStyle** styleCell, void* owner);
  ~ListItemModel() override;

  HWND ViewHwnd() override;
  void DrawDropMark(int index, int where) override;
  GItem* CopySelectedItems() override;
  int SelectedIndex() override;
  int SetItemData(int index, GItem* item) override;
  void SetSelected(int index, int on) override;
  void SetSelectedItem(GItem* item, int on) override;
  int EnsureVisible(int index) override;
  void* BeginIteration(int firstIndex) override;
  int IndexOf(GItem* item) override;
  int GetItemRect(int index, RECT* rect) override;
  void Collapse(int index, GItem* item) override;
  void Refresh(int index, int dropCachedMenu) override;
  GItem* ItemAt(int index) override;
  void InvalidateItem(GItem* item) override;
  void Expand(int index, GItem* item) override;
  int EraseBackground(HWND window, HDC dc) override;
  void PaintDropMark(HDC dc, const RECT* rect, GItem* item, int where) override;
  int WidestEntry() override;
  int ContentBottom() override;
  int HorizontalExtent() override;
  ListHeader* Header() override { return ColumnHeader; }

  // Fills the list with the root's children.
  void ReloadRoot();
  // A click on an entry: marks it when DefaultKeyMapMode is set; 1 when
  // the click hit an entry (never for a pinned menu).
  int ClickSelect(int index);
  // A double click: toggles a submenu entry (or, with Ctrl, opens it as a
  // popup beside the entry) and answers 1; runs any other entry and
  // answers 0.
  int ActivateEntry(int index);
  // Collapses every expanded entry of the level.
  void CollapseLevel(int level);
  // Widens the header's first column to the widest icon part; its width.
  int FitFirstColumn();

  // ---- fields, in order ----
  ItemListWindow* ListWindow = nullptr;  // set and cleared by the window
  ListHeader* ColumnHeader = nullptr;    // the window's column header, or null
  int32_t LastMeasuredWidth = 0;
  int32_t LastMeasuredHeight = 0;

protected:
  HWND ListBox() const;
  // The entries in the list, as the end-to-end dump records them.
  void DumpEntries(const char* what);
};

// The marks of the cursor layout (the list box's selection): 1 when the
// entry is marked (also an entry without item or with state bit 0x20).
int IsEntryMarked(ListItemModel* model, int index);
// Unmarks a marked entry (answer 0) or marks it (answer 1).
int ToggleEntryMark(ListItemModel* model, int index);

// Whether the item is the clipboard menu, whose lists follow the clipboard.
bool IsClipboardMenu(GItem* item);

class PinnedMenuModel : public ListItemModel {
public:
  PinnedMenuModel(GItem* root, MenuDrawStyle** styleCell);
  ~PinnedMenuModel() override;

  void DrawItem(HWND window, DRAWITEMSTRUCT* record, ULONG_PTR itemData) override;
  void MeasureItem(HWND window, MEASUREITEMSTRUCT* record, ULONG_PTR itemData) override;
  LRESULT OpenSelected(int argument) override;
  GItem* CopySelectedItems() override;
  int HasSelection() override;
  void Refresh(int index, int dropCachedMenu) override;
  void RefreshInPlace() override;
  int RemoveEntry(int index, int relayout) override;
  int InsertEntries(int index, GItem* items, int relayout) override;
  int ReplaceEntry(int index, GItem* item, int relayout) override;
  void FitWindow() override;
  void Expand(int index, GItem* item) override;
  int WidestEntry() override;

  uint32_t WidestEntryWidth = 0;

private:
  // Links items as the last children of the root; 0 when the root has
  // children but no last child.
  int AppendToRoot(GItem* items);
  // Whether the menu's entries would end in an overflow entry.
  bool Overflows(GItem* menu);
  // Lists the children of fresh anew as the root's (fresh keeps none).
  void RefillFrom(GItem* fresh);
};

class HierListModel : public ListItemModel {
public:
  HierListModel(GItem* root, MenuDrawStyle** styleCell, void* owner);
  ~HierListModel() override;

  void DrawItem(HWND window, DRAWITEMSTRUCT* record, ULONG_PTR itemData) override;
  void MeasureItem(HWND window, MEASUREITEMSTRUCT* record, ULONG_PTR itemData) override;
  void MeasureLabel(SIZE* size, GItem* item) override;
  int LabelHitTest(POINT point, const RECT* entry, RECT* label, GItem* item) override;
  int ItemHeight(GItem* item) override;
  GItem* CopySelectedItems() override;
  int HasSelection() override;
  int RemoveEntry(int index, int relayout) override;
  int InsertEntries(int index, GItem* items, int relayout) override;
  int ReplaceEntry(int index, GItem* item, int relayout) override;

  int32_t WidestLabelWidth = 0;

private:
  int RefuseEdit();
};
