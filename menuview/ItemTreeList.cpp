/*
 * Keeps the rows of an owner-drawn combo box in step with an item tree. The box is the only row
 * list: each row's item data is an item pointer, and lookups read it back from there. Expanding a
 * submenu inserts its children below its row with a level one deeper; collapsing deletes the rows
 * that follow for as long as they are at least that deep, then drops the children. The dialog
 * control passes draw and measure requests on to the model.
 */
#include "menuview/ItemTreeList.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "items/MoreItem.h"

namespace {

// Item data of 0 or -1 stands for no row and must never be followed as an item pointer.
bool IsRealItem(ULONG_PTR data) { return data != 0 && data != static_cast<ULONG_PTR>(-1); }

// Holds back painting and shows the wait cursor while it lives, so that a run of inserts or
// deletes is painted once, at the end of the scope.
class QuietCombo {
public:
  explicit QuietCombo(HWND combo) : combo_(combo), cursor_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {
    SendMessageA(combo_, WM_SETREDRAW, FALSE, 0);
  }
  ~QuietCombo() {
    SendMessageA(combo_, WM_SETREDRAW, TRUE, 0);
    // Turning redraw on again does not paint what changed meanwhile, so the whole box is
    // invalidated.
    InvalidateRect(combo_, nullptr, TRUE);
    SetCursor(cursor_);
  }
  QuietCombo(const QuietCombo&) = delete;
  QuietCombo& operator=(const QuietCombo&) = delete;

private:
  HWND combo_;
  HCURSOR cursor_;
};

}  // namespace

ItemTreeListModel::ItemTreeListModel(GItem* root, MenuDrawStyle** styleCell, HWND combo)
    : ListItemModel(root, styleCell, nullptr), Combo(combo) {
  Kind = ModelKindTreeList;
}

ItemTreeListModel::~ItemTreeListModel() = default;

GItem* ItemTreeListModel::ItemAt(int index) {
  if (!Combo || index < 0) return nullptr;
  const LRESULT data = SendMessageA(Combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  // Past the last row the box answers CB_ERR; the null made of it ends the loop in Collapse.
  return data == CB_ERR ? nullptr : reinterpret_cast<GItem*>(data);
}

int ItemTreeListModel::SelectedIndex() {
  return Combo ? static_cast<int>(SendMessageA(Combo, CB_GETCURSEL, 0, 0)) : -1;
}

int ItemTreeListModel::GetItemRect(int, RECT*) { return 0; }

void ItemTreeListModel::Expand(int index, GItem* item) {
  if (!Combo || !item || !item->HasSubmenu) return;
  QuietCombo quiet(Combo);
  if (!item->FirstChild) item->Expand();
  // Rows are numbered on from the item's own: index 4 puts the children at 5, 6, 7, and index -1
  // starts at row 0.
  int row = index;
  GItem* first = nullptr;
  for (GItem* child = item->FirstChild; child; child = child->Next) {
    // The tree always shows the whole menu, never an overflow entry.
    if (child->Next && child->Next->IsMoreEntry) ReturnMoreItems(child->Next, child);
    if (child->IsHeadEntry) continue;
    // Collapse finds the rows to remove by this level alone.
    child->Level = static_cast<uint8_t>(item->Level + 1);
    ++row;
    SendMessageA(Combo, CB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(child));
    SendMessageA(Combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(row), ItemHeight(child));
    if (!first) first = child;
  }
  // An empty submenu leaves the selection field as it is.
  if (first) SendMessageA(Combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), ItemHeight(first));
}

void ItemTreeListModel::Collapse(int index, GItem* item) {
  if (!Combo || !item) return;
  if (item->SubItemFlags) item->SubItemFlags->Unnamed3 = -1;
  QuietCombo quiet(Combo);
  // Without a listed child there are no rows of the item to remove.
  if (GItem* first = SkipInlineHeads(item->FirstChild)) {
    // The row below the item is deleted again and again, as the later rows move up. With children
    // on level 2 and following rows of levels 2, 3, 2, 1, three rows go and the fourth stays.
    const int depth = first->Level;
    for (GItem* next; (next = ItemAt(index + 1)) != nullptr && next->Level >= depth;)
      SendMessageA(Combo, CB_DELETESTRING, static_cast<WPARAM>(index + 1), 0);
  }
  if (item->FirstChild) {
    // The rows must be gone first, because the loop above reads the level through their item
    // pointers. The null child makes the next Expand load the submenu again.
    ReleaseItemChain(item->FirstChild);
    item->SetFirstChild(nullptr);
  }
}

ItemTreeList::ItemTreeList(ZDialog* dialog, int controlId, ItemTreeListModel* model, int flag)
    : ComboBoxControl(dialog, controlId, flag), Model(model) {
  if (Model) Model->AddRef();
}

ItemTreeList::~ItemTreeList() {
  if (Model) Model->Release();
}

void ItemTreeList::DrawEntry(HWND window, DRAWITEMSTRUCT* record) {
  if (record && Model && IsRealItem(record->itemData)) Model->DrawItem(window, record, record->itemData);
}

void ItemTreeList::MeasureEntry(HWND window, MEASUREITEMSTRUCT* record) {
  // The rows get their heights when they are inserted; only the general
  // request is answered here.
  if (record && Model && !IsRealItem(record->itemData)) Model->MeasureItem(window, record, record->itemData);
}
