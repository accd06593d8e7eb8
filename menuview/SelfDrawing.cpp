/*
 * Draws and measures the owner-drawn entries, choosing a painter or measurer by the item's type
 * code and falling back to the item's own Paint or Measure. Title entries and dividers have their
 * own pairs, and each pair must agree on size, since the painter lays out its parts from the same
 * caption height that the measurer reported. A divider in a menu whose label starts with '|' takes
 * another path: it borrows the look and height of the popup's title entry by going back through
 * the list model. The pin box setting of the container links the two paths, because it is changed
 * for the duration of that borrowed drawing.
 */
#include "menuview/SelfDrawing.h"
#include "items/GItem.h"
#include "items/SimpleItems.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListModel.h"
#include "shell/FileIcons.h"

namespace {

// The control type matters: the same '|' divider in a list box is painted and measured as an
// ordinary divider.
bool IsColumnBreak(GItem* item, UINT controlType) {
  return controlType == ODT_MENU && item->Label.c_str()[0] == '|';
}

// The head entry that a column break stands for: the first child of its
// container when that is a head item other than the divider itself.
GItem* HeadOfColumn(GItem* divider) {
  GItem* container = divider->Container;
  GItem* first = container ? container->FirstChild : nullptr;
  // With null here the painter draws nothing for the break.
  if (!first || first == divider || first->TypeCode != ItemTypeMenuHeadItem) return nullptr;
  return first;
}

}  // namespace

int HeadShowsPinBox(GItem* head) {
  GItem* m = head ? head->Container : nullptr;
  if (!m || !m->SubItemFlags) return 0;
  int v = m->SubItemFlags->bNoPin;
  // -1 defers to the menu's Origin, so -1, -1, 0 along the chain shows the box. A chain that ends
  // while still at -1 shows none.
  while (v == -1 && m->Origin && m->Origin->SubItemFlags) {
    m = m->Origin;
    v = m->SubItemFlags->bNoPin;
  }
  return v == 0 ? 1 : 0;
}

void PaintSelfDrawing(GItem* item, DRAWITEMSTRUCT* record, MenuDrawStyle* style, ItemListModel* model) {
  if (!item || !record || !style) return;
  if (item->TypeCode == ItemTypeMenuHeadItem) {
    PaintMenuHead(item, record, style);
  } else if (item->TypeCode == ItemTypeHDivItem) {
    PaintDividerEntry(item, record, style, model);
  } else if (SelfDrawingItem* self = dynamic_cast<SelfDrawingItem*>(item)) {
    self->Paint(record, style, model);
  }
}

void MeasureSelfDrawing(GItem* item, MEASUREITEMSTRUCT* record, MenuDrawStyle* style, ItemListModel* model) {
  if (!item || !record || !style) return;
  if (item->TypeCode == ItemTypeMenuHeadItem) {
    MeasureMenuHead(item, record, style);
  } else if (item->TypeCode == ItemTypeHDivItem) {
    MeasureDividerEntry(item, record, style, model);
  } else if (SelfDrawingItem* self = dynamic_cast<SelfDrawingItem*>(item)) {
    self->Measure(record, style, model);
  }
}

void PaintMenuHead(GItem* item, DRAWITEMSTRUCT* record, MenuDrawStyle* style) {
  const RECT& entry = record->rcItem;
  style->PaintBackground(record->hDC, &entry, item, record->itemAction, record->itemState);
  const int cap = GetCaptionHeight();
  const bool selected = record->itemState == ODS_SELECTED;
  RECT title = entry;
  title.bottom = entry.top + cap;
  if (HeadShowsPinBox(item)) {
    // With a caption height of 20 the box is 18 by 18, and the title starts 19 pixels from the
    // entry's left edge.
    RECT box = {entry.left, entry.top, entry.left + cap - 2, entry.top + cap - 2};
    HICON icon = nullptr;
    char file[MAX_PATH] = "";
    int index = 0;
    // Container can be used unchecked, as HeadShowsPinBox returns 1 only for a head that has one.
    if (item->Container->GetIconLocation(file, &index, 0)) icon = LoadFileIcon(file, index);
    style->PaintCloseButton(record->hDC, &box, selected ? 1 : 0, 0, icon);
    if (icon) DestroyIcon(icon);
    title.left = box.right + 1;
  } else {
    title.left = entry.left + 5;
  }
  style->PaintCaptionText(record->hDC, &title, item->Label.c_str(), selected ? 1 : 0, 1, 1);
}

void MeasureMenuHead(GItem* item, MEASUREITEMSTRUCT* record, MenuDrawStyle* style) {
  const int cap = GetCaptionHeight();
  SIZE label = {0, 0};
  style->MeasureLabel(&label, item);
  int width = label.cx;
  if (HeadShowsPinBox(item)) width += cap - 2;
  record->itemWidth = static_cast<UINT>(width);
  record->itemHeight = static_cast<UINT>(cap);
}

void PaintDividerEntry(GItem* item, DRAWITEMSTRUCT* record, MenuDrawStyle* style, ItemListModel* model) {
  if (IsColumnBreak(item, record->CtlType)) {
    // A column starts with a title bar like the first one, without text and
    // without a pin box.
    GItem* head = HeadOfColumn(item);
    if (!head || !model) return;
    GItem* clone = head->Clone();
    if (!clone) return;
    // The text is blanked on a clone so that the real title entry keeps its label.
    clone->Label = "";
    GItem* container = item->Container;
    const int saved = container->SubItemFlags ? container->SubItemFlags->bNoPin : 0;
    // HeadShowsPinBox reads this flag, so 1 suppresses the box while the model draws. The saved
    // value, which may be -1, must go back afterwards or the popup's own title would lose its box.
    if (container->SubItemFlags) container->SubItemFlags->bNoPin = 1;
    model->DrawItem(nullptr, record, reinterpret_cast<ULONG_PTR>(clone));
    if (container->SubItemFlags) container->SubItemFlags->bNoPin = saved;
    clone->DropLinks();
    clone->Release();
    return;
  }
  style->PaintBackground(record->hDC, &record->rcItem, item, record->itemAction, record->itemState);
  style->PaintDivider(record->hDC, &record->rcItem, item, record->itemAction, record->itemState);
}

void MeasureDividerEntry(GItem* item, MEASUREITEMSTRUCT* record, MenuDrawStyle* style, ItemListModel* model) {
  if (IsColumnBreak(item, record->CtlType)) {
    HDivItem* divider = dynamic_cast<HDivItem*>(item);
    const int own = divider ? divider->ColumnBreakHeight : -1;
    GItem* container = item->Container;
    GItem* first = container ? container->FirstChild : nullptr;
    if (own == -1) {
      // A break that is itself the first child is not measured through the model, which would lead
      // back to this entry. The record then stays as it came.
      if (first && first != item && model) {
        model->MeasureItem(nullptr, record, reinterpret_cast<ULONG_PTR>(first));
        // Only the height of the first entry is wanted; its width is dropped so that the break
        // does not widen the column.
        record->itemWidth = 0;
      }
    } else {
      record->itemWidth = 0;
      record->itemHeight = static_cast<UINT>(own);
    }
    return;
  }
  record->itemHeight = static_cast<UINT>(style->DividerHeight());
  record->itemWidth = 0;
}
