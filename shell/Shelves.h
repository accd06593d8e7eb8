// The Browser's shelves: single rows of item cells, each cell an icon with
// its label. The model of a shelf is a ShelfModel, an item list model of
// kind 8 in one of three kinds: the directory shelf (one cell per column,
// the item the column lists), the system shelf (free cells the user fills,
// saved with the Browser) and the item collection shelf (the children of
// one submenu, in the Browser the named menu "Browser's SysShelf").
#pragma once
#include <windows.h>
#include <cstdint>
#include "menuview/BarButton.h"
#include "menuview/ItemListModel.h"

class GItem;
class MenuDrawStyle;

// ShelfKind.
enum ShelfKind : int32_t { ShelfKindPlain = 0, ShelfKindDirectory = 1, ShelfKindSystem = 2, ShelfKindCollection = 3 };

class ShelfModel : public ItemListModel {
public:
  // root: the submenu whose children the row shows (counted here), or null
  // for a new default root.
  ShelfModel(GItem* root, MenuDrawStyle** styleCell, void* owner);
  ~ShelfModel() override;

  static int IsSysShelf(ItemListModel* model);
  static int IsBrowserDirShelf(ItemListModel* model);
  static int IsCollectionShelf(ItemListModel* model);
  static ShelfModel* AsShelf(ItemListModel* model);

  // ---- item list model operations ----
  HWND ViewHwnd() override;
  void DrawItem(HWND window, DRAWITEMSTRUCT* record, ULONG_PTR itemData) override;
  void MeasureItem(HWND window, MEASUREITEMSTRUCT* record, ULONG_PTR itemData) override;
  int ItemHeight(GItem* item) override;
  // The caller's reference on the root passes to the model.
  void BuildView(GItem* root) override;
  void DrawDropMark(int index, int where) override;
  LRESULT OpenSelected(int argument) override;
  GItem* CopySelectedItems() override;
  int SelectedIndex() override;
  int HasSelection() override;
  void SetSelected(int index, int on) override;
  void SetSelectedItem(GItem* item, int on) override;
  void* BeginIteration(int firstIndex) override;
  int NextEntry(void* cursor, int* index, GItem** item) override;
  int EndIteration(void* cursor) override;
  int IndexOf(GItem* item) override;
  int GetItemRect(int index, RECT* rect) override;
  // -1: every cell goes and the root is released.
  void Collapse(int index, GItem* item) override;
  void Refresh(int index, int dropCachedMenu) override;
  GItem* ItemAt(int index) override;
  void InvalidateItem(GItem* item) override;
  void RefreshInPlace() override;
  void RepaintFlagged(GItem* start) override;
  void TickItems(GItem* start) override;
  int RemoveEntry(int index, int relayout) override;
  int InsertEntries(int index, GItem* items, int relayout) override;
  int ReplaceEntry(int index, GItem* item, int relayout) override;

  // ---- the shelf's own operations ----
  virtual int ActiveIndex();
  // Puts the item, or a chain wrapped into one item collection, into the
  // cell (created up to the index when needed); the cell takes its own
  // reference. 0, with nothing changed or taken, when the cell cannot exist.
  virtual int SetCellItem(int index, GItem* item, int repaint);
  // -1: BuildView (item); other indices: nothing.
  virtual void Rebuild(int index, GItem* item);
  // 1 or 0: whether a cell was there.
  virtual int RemoveCell(int index);

  BarButton* FindCell(int index);
  BarButton* CellAt(int index);
  int IndexFromX(int x);
  BarButton* CellAtPoint(int x, int y);
  BarButton* CellSlotAtPoint(int x, int y);
  void InvalidateCell(BarButton* cell, int erase);
  void UpdateViewFlags();
  int PlaceCell(GItem* item, int index, int x, int repaint);
  int MoveCell(int index, int x, int repaint);
  // Null: the whole shelf; else that cell, at once.
  void PaintCells(BarButton* cell);
  // The cell a paste goes to.
  int PasteIndex();

  // The keys of a focused shelf; 0 when the key was consumed.
  virtual int KeyDown(UINT key, int down, int repeat, UINT flags);
  // Gives the drop-hover mark to the cell of the index (-1: to none).
  void MarkCurrent(int index, int repaint);
  // A detached copy of the selected cell's item (of its children when it
  // has them); null when no cell is selected or it is empty.
  GItem* CopyDragItems();
  // An OLE drag of the selected cell's copy; returns when it has ended.
  void StartDrag();
  // Only cells holding an item take drops, always into the item.
  DWORD DragOverHitTest(GItem* items, DWORD keyState, POINT point, GItem** target) override;
  DWORD DropOnTarget(DragState* state, DWORD keyState, DWORD effect) override;
  // 1 while a drag that started from this shelf's window runs.
  int DragFromHere = 0;

  // Whether the cell counts as empty: no item, or the empty item collection
  // that a context menu over an empty cell leaves as its target.
  static int IsEmptyCell(const BarButton* cell);

  // ---- fields, in order ----
  HWND ShelfHwnd = nullptr;
  BarButton* FirstCell = nullptr;
  int32_t CellWidth = 22;
  int32_t CellHeight = 30;
  int32_t ShelfKindValue = ShelfKindPlain;

protected:
  void DeleteCells();
  // The cells of the root's entries, after expanding it.
  void FillFromRoot();
  void ReleaseRoot();
  void TakeCellSize();
  void Repaint(BarButton* cell);
};

class SysShelfModel : public ShelfModel {
public:
  SysShelfModel(GItem* root, MenuDrawStyle** styleCell);
  // Copies of the items go to the paste position.
  void DropItems(GItem* items, DWORD* effect, int where) override;
  // The cell stays, empty.
  int RemoveCell(int index) override;
  // Delete empties the selected cell unasked.
  int KeyDown(UINT key, int down, int repeat, UINT flags) override;
  // Empty places take drops too: copies go into the cell.
  DWORD DragOverHitTest(GItem* items, DWORD keyState, POINT point, GItem** target) override;
  DWORD DropOnTarget(DragState* state, DWORD keyState, DWORD effect) override;
};

class CollectionShelfModel : public ShelfModel {
public:
  CollectionShelfModel(GItem* root, MenuDrawStyle** styleCell);
  // The cells of entries that have left the root go (a gap, as RemoveCell
  // leaves); the row is not built again.
  void Refresh(int index, int dropCachedMenu) override;
};

class DirShelfModel : public ShelfModel {
public:
  explicit DirShelfModel(MenuDrawStyle** styleCell);
  LRESULT OpenSelected(int argument) override;
  // Only an existing cell or the one after the last; checked before
  // anything is touched.
  int SetCellItem(int index, GItem* item, int repaint) override;
  // The cell and every cell after it go.
  int RemoveCell(int index) override;
};

// A new item collection: with a chain, its children, labelled by their
// number; without, the empty collection. The caller's reference.
GItem* MakeCollectionItem(GItem* chain);
