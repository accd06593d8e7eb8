// The shelf models: the row of cells, its layout, what each kind holds and
// the item list operations that a row of icons answers.
#include "shell/Shelves.h"
#include <new>
#include <string>
#include "app/MouseHookManager.h"
#include "app/Texts.h"
#include "app/window/Window.h"
#include "commands/CommandItems.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "menuview/DrawStyle.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/Browser.h"
#include "shell/BrowserWindow.h"

namespace {

// The cursor of an iteration over the cells.
struct CellCursor {
  // The next cell to look at, not the one last returned. It points into the live list, so that
  // cell must not be deleted during the iteration.
  BarButton* at;
};

GItem* MakeDefaultRoot() {
  char command[64];
  LoadProgramText(IDS_MNU_DIRSHELF, command, sizeof command);
  GItem* root = CreateInternalSubItem(command, "", "");
  // Icon size 32 makes TakeCellSize choose cells of 50 by 50.
  if (root && root->SubItemFlags) root->SubItemFlags->iIconSize = 32;
  return root;
}

}  // namespace

// Wraps a chain as the children of one new item so that a single cell can hold it. A chain of
// three is labelled "3" plus the language's suffix; a null chain gives a childless item with the
// empty-menu label. The caller owns the creation reference; null means the item could not be made.
GItem* MakeCollectionItem(GItem* chain) {
  char command[64];
  LoadProgramText(IDS_MNU_ITEMCOLLECTION, command, sizeof command);
  char text[260];
  std::string label;
  if (chain) {
    label = std::to_string(CountChainItems(chain));
    label += LoadLanguageText(IDL_COLLECTION_COUNT_SUFFIX, text, sizeof text);
  } else {
    label = LoadLanguageText(IDL_EMPTY_MENU, text, sizeof text);
  }
  GItem* item = CreateInternalSubItem(command, "", label.c_str());
  if (!item) return nullptr;
  if (chain) {
    item->SetFirstChild(chain);
    SetChildrenContainer(item);
  }
  return item;
}

// ------------------------------------------------------------ construction

ShelfModel::ShelfModel(GItem* root, MenuDrawStyle** styleCell, void* owner) : ItemListModel(root, styleCell, owner) {
  Kind = ModelKindShelf;
  if (!Root) Root = MakeDefaultRoot();  // its creation reference is the model's
  // The size is read from the root's icon size, so the root must be in place before this call.
  TakeCellSize();
  ModelOptions |= LiveView;
  HookManager.AddView(this);
}

ShelfModel::~ShelfModel() { DeleteCells(); }

// Sets the row's grid. Sizes other than 32 and 24, and a root without SubItemFlags, get the
// smallest cell. CellAt uses CellHeight as the bottom coordinate of a cell whose top is 2.
void ShelfModel::TakeCellSize() {
  const int size = Root && Root->SubItemFlags ? Root->SubItemFlags->iIconSize : 0;
  if (size == 32) {
    CellWidth = 50;
    CellHeight = 50;
  } else if (size == 24) {
    CellWidth = 30;
    CellHeight = 38;
  } else {
    CellWidth = 22;
    CellHeight = 30;
  }
}

SysShelfModel::SysShelfModel(GItem* root, MenuDrawStyle** styleCell) : ShelfModel(root, styleCell, nullptr) {
  ShelfKindValue = ShelfKindSystem;
  if (Root) {
    char command[64];
    // This also replaces the command that MakeDefaultRoot gave a root made by the base
    // constructor.
    Root->Cmd = LoadProgramText(IDS_MNU_SYSSHELF, command, sizeof command);
  }
}

CollectionShelfModel::CollectionShelfModel(GItem* root, MenuDrawStyle** styleCell)
    : ShelfModel(root, styleCell, nullptr) {
  ShelfKindValue = ShelfKindCollection;
  // The test is on the parameter, not on Root: with a null argument the base constructor has
  // already supplied a default root, and the row stays empty with that root's cell size.
  if (!root) return;
  if (Root && Root->SubItemFlags) {
    Root->SubItemFlags->iIconSize = 24;
    Root->SubItemFlags->bShowWithText = 1;
  }
  // The base constructor measured the root before its icon size was set to 24, so the cell size is
  // set again before FillFromRoot lays out cells.
  CellWidth = 30;
  CellHeight = 38;
  FillFromRoot();
}

DirShelfModel::DirShelfModel(MenuDrawStyle** styleCell) : ShelfModel(nullptr, styleCell, nullptr) {
  ShelfKindValue = ShelfKindDirectory;
}

// The Kind tag is what permits the cast. System, collection and directory shelves share it and are
// told apart by ShelfKindValue, as the three tests below do. A null model gives null.
ShelfModel* ShelfModel::AsShelf(ItemListModel* model) {
  return model && model->Kind == ModelKindShelf ? static_cast<ShelfModel*>(model) : nullptr;
}

int ShelfModel::IsSysShelf(ItemListModel* model) {
  ShelfModel* shelf = AsShelf(model);
  return shelf && shelf->ShelfKindValue == ShelfKindSystem ? 1 : 0;
}

int ShelfModel::IsBrowserDirShelf(ItemListModel* model) {
  ShelfModel* shelf = AsShelf(model);
  return shelf && shelf->ShelfKindValue == ShelfKindDirectory ? 1 : 0;
}

int ShelfModel::IsCollectionShelf(ItemListModel* model) {
  ShelfModel* shelf = AsShelf(model);
  return shelf && shelf->ShelfKindValue == ShelfKindCollection ? 1 : 0;
}

// A cell counts as empty with no item or with the placeholder item, and so does a null cell
// pointer.
int ShelfModel::IsEmptyCell(const BarButton* cell) { return !cell || !cell->Item || IsEmptyPlaceholder(cell->Item); }

// ------------------------------------------------------------ cells

void ShelfModel::DeleteCells() {
  BarButton* cell = FirstCell;
  // The list head is cleared first, so nothing that runs during the deletions can reach a cell
  // already freed.
  FirstCell = nullptr;
  while (cell) {
    BarButton* next = cell->Next;
    delete cell;
    cell = next;
  }
}

void ShelfModel::ReleaseRoot() {
  GItem* root = Root;
  // Root is cleared before anything is released, so the model does not point at an item on its way
  // out. The model's own reference goes last.
  Root = nullptr;
  if (!root) return;
  ReleaseItemChain(root);
  root->Release();
}

BarButton* ShelfModel::FindCell(int index) { return BarButton::FindByIndex(FirstCell, index); }

// Finds the cell or lengthens the row up to it. With CellWidth 50 the first cell spans x 5 to 50,
// the next 55 to 105, then 110 to 160. Asking for index 4 in a row of two makes cells 2, 3 and 4,
// empty; if memory runs out midway, those already made stay.
BarButton* ShelfModel::CellAt(int index) {
  if (index < 0) return nullptr;
  if (BarButton* found = FindCell(index)) return found;
  if (!FirstCell) {
    BarButton* first = new (std::nothrow) BarButton;
    if (!first) return nullptr;
    first->Rect = {5, 2, CellWidth, CellHeight};
    FirstCell = BarButton::Append(nullptr, first);
    if (index == 0) return first;
  }
  BarButton* last = BarButton::Last(FirstCell);
  // Removal does not renumber the cells behind it, so an index inside the row can have no cell; it
  // is not created again.
  if (index <= last->Index) return nullptr;  // a removed cell
  while (last->Index < index) {
    BarButton* cell = new (std::nothrow) BarButton;
    if (!cell) return nullptr;
    cell->Rect.left = last->Rect.right + 5;
    cell->Rect.right = cell->Rect.left + CellWidth;
    cell->Rect.top = last->Rect.top;
    cell->Rect.bottom = last->Rect.bottom;
    BarButton::Append(FirstCell, cell);
    last = cell;
  }
  return last;
}

// Each slot is a cell plus the gap of 5. With CellWidth 50, x from 1 to 55 is slot 0 and 56 to 110
// is slot 1. Left of 1 there is no slot.
int ShelfModel::IndexFromX(int x) {
  if (x < 1) return -1;
  return (x - 1) / (CellWidth + 5);
}

BarButton* ShelfModel::CellAtPoint(int x, int y) {
  const POINT p = {x, y};
  for (BarButton* cell = FirstCell; cell; cell = cell->Next)
    if (PtInRect(&cell->Rect, p)) return cell;
  return nullptr;
}

// The rectangles are tried first because PlaceCell and MoveCell can put a cell off the grid.
// Otherwise the slot follows from x alone, whatever y is, and CellAt may append cells to reach it.
BarButton* ShelfModel::CellSlotAtPoint(int x, int y) {
  if (BarButton* cell = CellAtPoint(x, y)) return cell;
  return CellAt(IndexFromX(x));
}

void ShelfModel::InvalidateCell(BarButton* cell, int erase) {
  if (!cell || !ShelfHwnd) return;
  // A width of 0 means the label has not been measured yet; it is measured once and kept in the
  // cell.
  if (cell->LabelExtent.cx == 0 && cell->Item) {
    if (MenuDrawStyle* style = Style()) style->LabelExtent(&cell->LabelExtent, cell->Item);
  }
  RECT r = cell->Rect;
  const int width = r.right - r.left;
  // A label wider than its cell sticks out on both sides and must be invalidated too. For a cell
  // from 55 to 105 with a label 80 wide, the centre is 80 and the area runs from 38 to 122.
  if (width < cell->LabelExtent.cx) {
    const int centre = r.left + width / 2;
    r.left = centre - cell->LabelExtent.cx / 2 - 2;
    r.right = centre + cell->LabelExtent.cx / 2 + 2;
  }
  InvalidateRect(ShelfHwnd, &r, erase ? TRUE : FALSE);
}

void ShelfModel::Repaint(BarButton* cell) {
  if (!ShelfHwnd) return;
  InvalidateCell(cell, 1);
  UpdateWindow(ShelfHwnd);
}

// Null means the whole row here, whereas Repaint with null invalidates nothing and merely flushes
// what is pending.
void ShelfModel::PaintCells(BarButton* cell) {
  if (!ShelfHwnd) return;
  if (cell) InvalidateCell(cell, 1);
  else InvalidateRect(ShelfHwnd, nullptr, TRUE);
  UpdateWindow(ShelfHwnd);
}

void ShelfModel::UpdateViewFlags() {
  // Both flags are cleared and then gathered again from the items present; otherwise a removed
  // ticking item would leave its flag behind.
  ViewUpdateFlags &= static_cast<uint8_t>(~(TicksEverySecond | DependsOnDesktop));
  for (BarButton* cell = FirstCell; cell; cell = cell->Next)
    if (cell->Item) SetFlagsFromItem(cell->Item);
}

// Puts an item, a chain or nothing into a cell, creating the cell if needed. A chain becomes one
// collection item, whose creation reference the cell keeps; a single item gets a reference of its
// own. The caller keeps its reference in either case and must release it. Null empties the cell
// but leaves it in the row. Returns 0, with the old item still in place, when no cell or
// collection can be made.
int ShelfModel::SetCellItem(int index, GItem* item, int repaint) {
  BarButton* cell = CellAt(index);
  if (!cell) return 0;
  GItem* taken = item;
  if (item && item->Next) {
    taken = MakeCollectionItem(item);
    if (!taken) return 0;
  } else if (item) {
    // The new reference is taken before the old item is released, so setting the same item again
    // cannot destroy it.
    item->AddRef();
  }
  GItem* old = cell->Item;
  // The children of a replaced collection are released along with it. When the same item is set
  // again it must keep them, hence the comparison.
  if (old && old != taken && old->FirstChild) {
    ReleaseItemChain(old->FirstChild);
    old->SetFirstChild(nullptr);
  }
  cell->Item = taken;
  if (old) old->Release();
  if (!taken) {
    cell->Flags &= ~static_cast<uint32_t>(BarButton::Shown);
  } else {
    taken->SetContainer(Root);
    // An origin the item already has is kept, for example one read back by RestoreBrowser.
    if (!taken->Origin) taken->SetOrigin(Root);
    cell->Flags |= BarButton::Shown;
  }
  UpdateViewFlags();
  if (repaint) Repaint(cell);
  return 1;
}

// A directory shelf has no gaps: an index is either an existing cell or the one right after the
// last. With last index 2, index 3 is accepted and 4 refused; an empty row accepts 0. A null item
// becomes an empty collection here instead of clearing the cell.
int DirShelfModel::SetCellItem(int index, GItem* item, int repaint) {
  // Whether the cell can be there is decided first: a refusal takes nothing.
  BarButton* cell = FindCell(index);
  BarButton* made = nullptr;
  if (!cell) {
    BarButton* last = BarButton::Last(FirstCell);
    if (last ? index != last->Index + 1 : index != 0) return 0;
    made = new (std::nothrow) BarButton;
    if (!made) return 0;
    // An empty rectangle, so CellAtPoint cannot hit the cell until it is given real coordinates.
    made->Rect = {-1, -1, -1, -1};
  }
  GItem* taken = item;
  if (item && !item->Next) {
    item->AddRef();
  } else {
    taken = MakeCollectionItem(item);
    if (!taken) {
      // The new cell is not linked into the row yet, so deleting it undoes everything done so far;
      // made is null when the cell already existed.
      delete made;
      return 0;
    }
  }
  taken->SetContainer(Root);
  if (!taken->Origin) taken->SetOrigin(Root);
  if (made) {
    made->Item = taken;
    made->Flags = BarButton::Shown;
    FirstCell = BarButton::Append(FirstCell, made);
    cell = made;
  } else {
    GItem* old = cell->Item;
    cell->Item = taken;
    if (old) old->Release();
    cell->Flags |= BarButton::Shown;
  }
  UpdateViewFlags();
  if (repaint) Repaint(cell);
  return 1;
}

// Takes the item out of its menu as well as the cell out of the row. Later cells keep their Index
// and rectangle, so a hole remains, and nothing is repainted here.
int ShelfModel::RemoveCell(int index) {
  BarButton* cell = FindCell(index);
  if (!cell) return 0;
  GItem* item = cell->Item;
  // The cell gives up its pointer first; the Release below then drops the reference the cell held.
  cell->Item = nullptr;
  if (item) {
    RemoveItem(item);
    item->Release();
  }
  if (cell->Previous) cell->Previous->Next = cell->Next;
  else FirstCell = cell->Next;
  if (cell->Next) cell->Next->Previous = cell->Previous;
  delete cell;
  return 1;
}

// The cell is emptied, not unlinked, so the places of the others stay as they are; SaveBrowser
// numbers its records by those places.
int SysShelfModel::RemoveCell(int index) {
  if (!FindCell(index)) return 0;
  return SetCellItem(index, nullptr, 1);
}

// Removes the cell and everything after it: index 1 in a row of four leaves cell 0 alone. The
// remaining indexes stay consecutive, which SetCellItem relies on when it appends.
int DirShelfModel::RemoveCell(int index) {
  BarButton* cell = FindCell(index);
  if (!cell) return 0;
  if (cell->Previous) cell->Previous->Next = nullptr;
  else FirstCell = nullptr;
  while (cell) {
    BarButton* next = cell->Next;
    InvalidateCell(cell, 1);
    delete cell;
    cell = next;
  }
  if (ShelfHwnd) UpdateWindow(ShelfHwnd);
  return 1;
}

int ShelfModel::PlaceCell(GItem* item, int index, int x, int repaint) {
  if (FindCell(index)) RemoveCell(index);
  if (!SetCellItem(index, item, 0)) return 0;
  BarButton* cell = FindCell(index);
  if (!cell) return 0;
  // Replaces the grid rectangle with one 50 wide centred on x, whatever CellWidth is: x = 100
  // gives 75 to 125.
  cell->Rect = {x - 25, 2, x + 25, 53};
  if (repaint) Repaint(cell);
  return 1;
}

int ShelfModel::MoveCell(int index, int x, int repaint) {
  BarButton* cell = FindCell(index);
  if (!cell) return 0;
  // The old area must be invalidated before the rectangle changes, or the picture would stay
  // behind at the old place.
  InvalidateCell(cell, 1);
  cell->Rect.left = x - 25;
  cell->Rect.right = x + 25;
  if (repaint) Repaint(cell);
  return 1;
}

// Chooses where a paste goes: the selected cell if it is empty, else a free left neighbour, else
// the right side. The result may be one past the last cell, which SetCellItem then creates.
int ShelfModel::PasteIndex() {
  BarButton* selected = BarButton::FindHighlighted(FirstCell);
  if (selected) {
    const int index = selected->Index;
    if (IsEmptyCell(selected)) return index;
    if (BarButton* before = FindCell(index - 1))
      if (IsEmptyCell(before)) return index - 1;
    // Behind the last cell there is always room: with cell 4 selected, filled and last, and cell 3
    // filled, the answer is 5.
    if (!selected->Next) return index + 1;
    if (BarButton* after = FindCell(index + 1))
      if (IsEmptyCell(after)) return index + 1;
  }
  // No selected cell, or none free beside it: the first free cell, else a
  // new one after the last (a paste never replaces a cell's item).
  for (BarButton* cell = FirstCell; cell; cell = cell->Next)
    if (IsEmptyCell(cell)) return cell->Index;
  BarButton* last = BarButton::Last(FirstCell);
  return last ? last->Index + 1 : 0;
}

// ------------------------------------------------------------ building the row

void ShelfModel::BuildView(GItem* root) {
  if (!root) return;
  if (root == Root) {
    // The same root keeps its entries (others may hold them): only the
    // cells go, and the model keeps the one reference it has.
    DeleteCells();
    root->Release();
  } else {
    // The old cells and root must go before the new root is stored, since Collapse releases
    // whatever Root points to.
    Collapse(-1, nullptr);
    Root = root;
  }
  FillFromRoot();
}

// Gives each child of the expanded root one cell, numbered from 0, passing over inline heads.
// Cells beyond the last child are not cleared, so BuildView and the collection constructor start
// with an empty row.
void ShelfModel::FillFromRoot() {
  GItem* root = Root;
  if (!root) return;
  root->Expand();
  int n = 0;
  for (GItem* child = SkipInlineHeads(root->FirstChild); child; child = SkipInlineHeads(child->Next)) {
    SetFlagsFromItem(child);
    BarButton* cell = CellAt(n);
    if (!cell) break;
    if (cell->Item != child) BarButton::SetItem(cell, child);
    cell->Flags |= BarButton::Shown;
    ++n;
  }
  PaintCells(nullptr);
}

// Index -1 stands for the whole row; a shelf has no nested levels to rebuild, so other values do
// nothing. Collapse follows the same rule.
void ShelfModel::Rebuild(int index, GItem* item) {
  if (index == -1) BuildView(item);
}

void ShelfModel::Collapse(int index, GItem*) {
  if (index != -1) return;
  DeleteCells();
  ReleaseRoot();
}

void CollectionShelfModel::Refresh(int, int) {
  // An entry whose record left the menu file (deleted, cut) leaves the menu
  // in memory: the file is read again, and a child without an equal entry
  // there is taken out.
  if (Root && Root->IsMenuFileSubmenu) {
    // The comparison list is built in an unlinked clone, so the live menu and its items stay
    // untouched while the file is read.
    GItem* fresh = Root->Clone();
    if (fresh) {
      fresh->DropLinks();
      // Both flags surround this one Expand: the list must come from the file, not the cache, and
      // the temporary list must not enter the cache. They are reset at once so that later
      // expansions use the cache again.
      BypassCacheLookup = 1;
      SkipCacheInsert = 1;
      fresh->Expand();
      BypassCacheLookup = 0;
      SkipCacheInsert = 0;
      GItem* child = Root->FirstChild;
      while (child) {
        // The successor is read first because RemoveItem may unlink the child.
        GItem* next = child->Next;
        bool kept = false;
        for (GItem* f = fresh->FirstChild; f && !kept; f = f->Next) kept = GItem::IsEqualTo(child, f, 1) != 0;
        if (!kept && !IsEmptyPlaceholder(child)) RemoveItem(child);
        child = next;
      }
      if (fresh->FirstChild) ReleaseItemChain(fresh->FirstChild);
      fresh->SetFirstChild(nullptr);
      fresh->Release();
    }
  }
  // An entry removed from its menu leaves the row too.
  BarButton* cell = FirstCell;
  bool changed = false;
  while (cell) {
    BarButton* next = cell->Next;
    bool inMenu = false;
    // Compares by pointer, not by content: the row shows the very items of the menu, and an equal
    // copy would not count.
    if (cell->Item && Root)
      for (GItem* c = Root->FirstChild; c && !inMenu; c = c->Next) inMenu = c == cell->Item;
    if (cell->Item && !inMenu) {
      // The area is invalidated while the cell still exists, since its rectangle is needed. The
      // cells that stay keep their position and Index.
      InvalidateCell(cell, 1);
      if (cell->Previous) cell->Previous->Next = cell->Next;
      else FirstCell = cell->Next;
      if (cell->Next) cell->Next->Previous = cell->Previous;
      delete cell;
      changed = true;
    }
    cell = next;
  }
  if (changed) {
    UpdateViewFlags();
    if (ShelfHwnd) UpdateWindow(ShelfHwnd);
  }
}

// ------------------------------------------------------------ list model operations

HWND ShelfModel::ViewHwnd() { return ShelfHwnd; }
// The row answers these list operations with nothing: it has no list lines to draw or measure, and
// inserting or replacing entries reports 0.
void ShelfModel::DrawItem(HWND, DRAWITEMSTRUCT*, ULONG_PTR) {}
void ShelfModel::MeasureItem(HWND, MEASUREITEMSTRUCT*, ULONG_PTR) {}
int ShelfModel::ItemHeight(GItem*) { return 0; }
void ShelfModel::DrawDropMark(int, int) {}
void ShelfModel::SetSelectedItem(GItem*, int) {}
void ShelfModel::Refresh(int, int) {}
void ShelfModel::InvalidateItem(GItem*) {}
void ShelfModel::RefreshInPlace() {}
int ShelfModel::InsertEntries(int, GItem*, int) { return 0; }
int ShelfModel::ReplaceEntry(int, GItem*, int) { return 0; }
int ShelfModel::ActiveIndex() { return SelectedIndex(); }

int ShelfModel::RemoveEntry(int index, int) {
  RemoveCell(index);
  return 1;
}

// A submenu opens in the Browser that is the shelf's parent window; under any other parent nothing
// happens. Other items are run.
LRESULT ShelfModel::OpenSelected(int) {
  GItem* item = ItemAt(ActiveIndex());
  if (!item || IsEmptyPlaceholder(item)) return 0;
  if (item->HasSubmenu) {
    ZWindow* parent = ShelfHwnd ? WindowObjectOf(GetParent(ShelfHwnd)) : nullptr;
    if (!parent || !(parent->windowKindFlags & BrowserWindow::KindBrowser)) return 0;
    // The Browser gets a detached copy, so its browsing does not change the item in the cell.
    GItem* copy = DetachedClone(item);
    if (!copy) return 0;
    static_cast<BrowserWindow*>(parent)->BrowseTo(copy);
    copy->Release();
    return 0;
  }
  // Running the item can lead to its cell being changed or removed; the extra reference keeps it
  // alive until Execute returns.
  item->AddRef();
  item->Execute(nullptr);
  item->Release();
  return 0;
}

LRESULT DirShelfModel::OpenSelected(int) {
  BarButton* cell = BarButton::FindHighlighted(FirstCell);
  GItem* item = cell ? cell->Item : nullptr;
  // Unlike the base row, a directory shelf does not open submenus here; it only runs plain items.
  if (!item || item->HasSubmenu) return 0;
  item->AddRef();
  item->Execute(nullptr);
  item->Release();
  return 0;
}

GItem* ShelfModel::CopySelectedItems() {
  BarButton* cell = BarButton::FindHighlighted(FirstCell);
  if (!cell || IsEmptyCell(cell)) return nullptr;
  GItem* item = cell->Item;
  // A collection is copied as the chain of its children, so SetCellItem can wrap it again at the
  // target. The caller releases the copy with ReleaseChainReference.
  return item->FirstChild ? CloneItemChainDetached(item->FirstChild) : CloneItemDetached(item);
}

int ShelfModel::SelectedIndex() {
  BarButton* cell = BarButton::FindHighlighted(FirstCell);
  return cell ? cell->Index : -1;
}

int ShelfModel::HasSelection() { return BarButton::FindHighlighted(FirstCell) ? 1 : 0; }

// At most one cell ends up selected: the others lose the flag, and with on = 0 every cell does,
// whatever the index. Cells whose state does not change are not invalidated.
void ShelfModel::SetSelected(int index, int on) {
  for (BarButton* cell = FirstCell; cell; cell = cell->Next) {
    const bool want = on && cell->Index == index;
    const bool has = (cell->Flags & BarButton::Selected) != 0;
    if (want == has) continue;
    if (want) cell->Flags |= BarButton::Selected;
    else cell->Flags &= ~static_cast<uint32_t>(BarButton::Selected);
    InvalidateCell(cell, 1);
  }
  if (ShelfHwnd) UpdateWindow(ShelfHwnd);
}

// firstIndex counts cells along the list, which differs from Index once a cell has been removed. A
// null result for lack of memory is accepted by NextEntry and EndIteration, which then return 0.
void* ShelfModel::BeginIteration(int firstIndex) {
  BarButton* at = FirstCell;
  for (int i = 0; i < firstIndex && at; ++i) at = at->Next;
  return new (std::nothrow) CellCursor{at};
}

int ShelfModel::NextEntry(void* cursor, int* index, GItem** item) {
  if (!cursor) return 0;
  CellCursor* c = static_cast<CellCursor*>(cursor);
  while (c->at && IsEmptyCell(c->at)) c->at = c->at->Next;
  if (!c->at) return 0;
  if (index) *index = c->at->Index;
  if (item) *item = c->at->Item;
  // The cursor moves on before returning, so the caller may remove the cell just reported. The
  // item is lent without a reference.
  c->at = c->at->Next;
  return 1;
}

int ShelfModel::EndIteration(void* cursor) {
  if (!cursor) return 0;
  delete static_cast<CellCursor*>(cursor);
  return 1;
}

// Matches by pointer. Empty cells hold null, so without the test on item a null argument would
// find the first of them.
int ShelfModel::IndexOf(GItem* item) {
  for (BarButton* cell = FirstCell; cell; cell = cell->Next)
    if (item && cell->Item == item) return cell->Index;
  return -1;
}

int ShelfModel::GetItemRect(int index, RECT* rect) {
  BarButton* cell = FindCell(index);
  if (!cell) return 0;
  if (rect) *rect = cell->Rect;
  return 1;
}

GItem* ShelfModel::ItemAt(int index) {
  BarButton* cell = FindCell(index);
  return cell ? cell->Item : nullptr;
}

void ShelfModel::RepaintFlagged(GItem*) {
  for (BarButton* cell = FirstCell; cell; cell = cell->Next)
    if (cell->Item && cell->Item->DesktopDependent) PaintCells(cell);
}

void ShelfModel::TickItems(GItem*) {
  // OnTimer runs for ticking items alone, and a cell is repainted when it returns nonzero.
  for (BarButton* cell = FirstCell; cell; cell = cell->Next)
    if (cell->Item && cell->Item->Ticking && cell->Item->OnTimer()) PaintCells(cell);
}

void SysShelfModel::DropItems(GItem* items, DWORD*, int) {
  if (!items) return;
  // The shelf stores a copy, so the source keeps its items; PasteIndex picks a free or new cell
  // and nothing is overwritten. The copy's local reference is dropped once the cell holds it.
  GItem* copy = CloneItemChainDetached(items);
  if (!copy) return;
  SetCellItem(PasteIndex(), copy, 1);
  ReleaseChainReference(copy);
}

int IsSystemShelf(ItemListModel* model) { return ShelfModel::IsSysShelf(model); }

// ------------------------------------------------------------ keys

#include "items/ClipboardItems.h"
#include "items/DragDrop.h"
#include "items/DragState.h"
#include "items/DropRules.h"
#include "menuview/ItemListWindow.h"

namespace {
// GetKeyState sets the high bit, and so returns a negative value, while the key is down.
bool Held(int key) { return GetKeyState(key) < 0; }
}  // namespace

int ShelfModel::KeyDown(UINT key, int, int, UINT) {
  const bool ctrl = Held(VK_CONTROL);
  switch (key) {
    case VK_DELETE:
      DeleteSelectedItems(0);
      return 0;
    case 'C':
    case 'X': {
      if (!ctrl) return 1;
      // The copies are made before a cut removes anything, and are released after the clipboard
      // call and the removal.
      GItem* copies = CopySelectedItems();
      if (!copies) return 1;
      PutItemOnClipboard(copies, 1);
      if (key == 'X') {
        if (ShelfKindValue == ShelfKindSystem) RemoveCell(SelectedIndex());
        else DeleteSelectedItems(1);
      }
      ReleaseChainReference(copies);
      HookManager.FlushChangedItems();
      return 1;
    }
    case 'V': {
      if (!ctrl) return 1;
      int owned = 0;
      GItem* items = GetItemFromClipboard(&owned);
      DWORD effect = 0;
      if (items) DropItems(items, &effect, 0);
      // The clipboard call reports through owned whether the chain must be released here;
      // DropItems has made its own copy by then.
      if (items && owned) ReleaseChainReference(items);
      HookManager.FlushChangedItems();
      return 1;
    }
    case VK_TAB: {
      HWND next = ShelfHwnd ? GetWindow(ShelfHwnd, Held(VK_SHIFT) ? GW_HWNDPREV : GW_HWNDNEXT) : nullptr;
      if (next) SetFocus(next);
      return 0;
    }
    case VK_RETURN:
      return 0;
    case VK_LEFT: {
      const int at = SelectedIndex();
      if (at == -1) return 1;
      // The selection wraps around: going left from the first entry leads to the last, and
      // VK_RIGHT mirrors this. Without a selection the arrow keys change nothing.
      int to = PrevIndex(at);
      if (to == -1) to = LastIndex();
      if (to != -1) SetSelected(to, 1);
      return 0;
    }
    case VK_RIGHT: {
      const int at = SelectedIndex();
      if (at == -1) return 1;
      int to = NextIndex(at);
      if (to == -1) to = FirstIndex();
      if (to != -1) SetSelected(to, 1);
      return 1;
    }
    default:
      return 1;
  }
}

// Delete empties the selected cell of the system shelf and leaves the cell in place; other keys go
// to the base row.
int SysShelfModel::KeyDown(UINT key, int down, int repeat, UINT flags) {
  if (key != VK_DELETE) return ShelfModel::KeyDown(key, down, repeat, flags);
  const int at = SelectedIndex();
  if (at != -1) SetCellItem(at, nullptr, 1);
  return 0;
}

// ------------------------------------------------------------ drag and drop

void ShelfModel::MarkCurrent(int index, int repaint) {
  for (BarButton* cell = FirstCell; cell; cell = cell->Next) {
    const bool want = index != -1 && cell->Index == index;
    const bool has = (cell->Flags & BarButton::Current) != 0;
    if (want == has) continue;
    if (want) cell->Flags |= BarButton::Current;
    else cell->Flags &= ~static_cast<uint32_t>(BarButton::Current);
    if (repaint) PaintCells(cell);
  }
}

GItem* ShelfModel::CopyDragItems() { return CopySelectedItems(); }

void ShelfModel::StartDrag() {
  GItem* items = CopyDragItems();
  if (!items) return;
  DragState::Current.SetItems(items, 0);
  // DragState holds the items from here on, so the local reference can go before the drag starts.
  ReleaseChainReference(items);
  ItemDragRunning = 1;
  DragItemsWithOle(DragState::Current.Items, this);
  ItemDragRunning = 0;
  if (DragState::Current.SourceTag == 0) DragState::Current.Reset();
}

namespace {
// Works on its own copy of the point; without a window the screen coordinates come back unchanged.
POINT ToClient(HWND window, POINT point) {
  if (window) ScreenToClient(window, &point);
  return point;
}
}  // namespace

DWORD ShelfModel::DragOverHitTest(GItem* items, DWORD keyState, POINT point, GItem** target) {
  const POINT p = ToClient(ShelfHwnd, point);
  BarButton* cell = CellAtPoint(p.x, p.y);
  GItem* item = cell && !IsEmptyCell(cell) ? cell->Item : nullptr;
  if (target) *target = item;
  if (!item) {
    DragState::Current.SetTarget(nullptr, -1, DropNoMark);
    return DropNone;
  }
  const DWORD effect = QueryDropEffectForChain(item, items, keyState);
  if (effect != DropNone) {
    DragState::Current.SetTarget(this, cell->Index, DropInto);
    // This runs again on each mouse move, so the selection is changed, and repainted, only when it
    // is not there yet.
    if (!(cell->Flags & BarButton::Selected)) SetSelected(cell->Index, 1);
  }
  return effect;
}

DWORD ShelfModel::DropOnTarget(DragState* state, DWORD keyState, DWORD effect) {
  // A row of icons has no insertion marks, so only a drop into a definite cell passes on to the
  // list model.
  if (!state || !state->Items || state->Mode != DropInto || state->Index == -1) return DropNone;
  return ItemListModel::DropOnTarget(state, keyState, effect);
}

DWORD SysShelfModel::DragOverHitTest(GItem* items, DWORD keyState, POINT point, GItem** target) {
  const POINT p = ToClient(ShelfHwnd, point);
  // CellSlotAtPoint may append cells, so an item can be dropped beyond the end: in a row of one
  // cell 50 wide, x = 120 gives (120 - 1) / 55 = 2 and makes cells 1 and 2. Left of 1 only a
  // cell's own rectangle counts.
  BarButton* cell = p.x < 1 ? CellAtPoint(p.x, p.y) : CellSlotAtPoint(p.x, p.y);
  if (target) *target = cell ? cell->Item : nullptr;
  if (!cell) {
    // Left of the first cell there is no place at all.
    DragState::Current.SetTarget(nullptr, -1, DropNoMark);
    MarkCurrent(-1, 1);
    return DropNone;
  }
  DWORD effect;
  // An empty cell has no item to ask, so the effect depends on the source alone: items from this
  // shelf move, others are copied, whatever keys are held.
  if (IsEmptyCell(cell)) effect = DragFromHere ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  else effect = QueryDropEffectForChain(cell->Item, items, keyState);
  if (effect != DropNone) {
    DragState::Current.SetTarget(this, cell->Index, DropInto);
    if (!(cell->Flags & BarButton::Current)) MarkCurrent(cell->Index, 1);
  } else {
    MarkCurrent(-1, 1);
  }
  return effect;
}

DWORD SysShelfModel::DropOnTarget(DragState* state, DWORD keyState, DWORD effect) {
  if (!state || !state->Items || state->Mode != DropInto || state->Index == -1) return DropNone;
  BarButton* cell = FindCell(state->Index);
  MarkCurrent(-1, 1);
  // A filled cell receives the drop through its item; the code below serves empty cells.
  if (cell && !IsEmptyCell(cell)) return ShelfModel::DropOnTarget(state, keyState, effect);
  // The copy is placed before the source cell is emptied, so a failure here leaves the dragged
  // items where they were.
  GItem* copy = CloneItemChainDetached(state->Items);
  if (!copy) return DropNone;
  const int placed = SetCellItem(state->Index, copy, 1);
  ReleaseChainReference(copy);
  if (!placed) return DropNone;
  // FindHighlighted is about to look for the source cell, so the target must not carry the
  // selection itself.
  if (BarButton* target = FindCell(state->Index)) target->Flags &= ~static_cast<uint32_t>(BarButton::Selected);
  BarButton* dragged = BarButton::FindHighlighted(FirstCell);
  // A move within the shelf empties the cell it came from. Dropping onto that same cell is
  // excluded, or the item just placed would be cleared again.
  if (effect == DROPEFFECT_MOVE && DragFromHere && dragged && dragged->Index != state->Index)
    SetCellItem(dragged->Index, nullptr, 1);
  return effect;
}
