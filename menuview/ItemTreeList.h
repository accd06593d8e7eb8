// The item tree drop-down of the item dialogs: an owner-drawn combo box
// whose rows are the items of the menu tree, each indented by its level; a
// submenu's children appear below it when it is expanded and go when it is
// collapsed. The rows are painted by the model with the current draw style,
// like the entries of the list windows.
#pragma once
#include <windows.h>
#include "app/window/DialogControls.h"
#include "menuview/ListModels.h"

class ItemTreeListModel : public ListItemModel {
public:
  // root: counted; combo: the owner-drawn combo box (rows hold item pointers).
  ItemTreeListModel(GItem* root, MenuDrawStyle** styleCell, HWND combo);
  ~ItemTreeListModel() override;

  HWND ViewHwnd() override { return Combo; }
  GItem* ItemAt(int index) override;
  int SelectedIndex() override;
  int GetItemRect(int index, RECT* rect) override;
  // Inserts the item's children after the row (-1: at the top, for the root).
  void Expand(int index, GItem* item) override;
  // Removes the rows of the item's children and their descendants and
  // drops the children, so that the next expansion reads them anew.
  void Collapse(int index, GItem* item) override;

  HWND Combo = nullptr;
};

// The dialog control of the combo box: it hands the rows to the model for
// painting and keeps a reference of its own to the model (the creator keeps
// its own).
class ItemTreeList : public ComboBoxControl {
public:
  ItemTreeList(ZDialog* dialog, int controlId, ItemTreeListModel* model, int flag);
  ~ItemTreeList() override;
  void DrawEntry(HWND window, DRAWITEMSTRUCT* record) override;
  void MeasureEntry(HWND window, MEASUREITEMSTRUCT* record) override;

  ItemTreeListModel* Model = nullptr;
};
