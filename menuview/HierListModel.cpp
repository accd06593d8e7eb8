// The hierarchical list: entries indented by their level and joined by
// the draw style's tree marks, several selected entries copied as one
// chain, and no in-place edits of entries.
#include <algorithm>
#include <vector>
#include "app/SysUtil.h"
#include "app/window/DialogControls.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "menuview/SelfDrawing.h"
#include "draw/DrawRoutines.h"
#include "draw/GdiHandles.h"
#include "resources/LanguageStrings.h"

namespace {

// Pixels per level. The draw style's ExpandMark steps by the same 12, so the two must change
// together or the tree lines leave their entries: an entry of level 2 starts at 24 and its line
// stands at 18.
constexpr int kIndent = 12;

// False for an entry without an Origin, since the icon setting is asked of the Origin and not of
// the entry.
bool WithIcons(GItem* item) { return item->Origin && GetShowWithIcons(item->Origin) != 0; }

// An entry's own image sets the size, otherwise the style does. Hit test and painting both ask
// here, so that they reserve the same icon width.
void IconSizeOf(MenuDrawStyle* style, GItem* item, SIZE* size) {
  if (item->OwnImage) item->GetImageSize(size);
  else style->IconSize(size, item);
}

}  // namespace

// Kind is tested in measuring and painting: under any other Kind the labels are not indented, no
// shared name column is set and no tree marks are drawn.
HierListModel::HierListModel(GItem* root, MenuDrawStyle** styleCell, void* owner) : ListItemModel(root, styleCell, owner) {
  Kind = ModelKindHierList;
  ModelOptions |= LiveView | AcceptsDrops;
}

HierListModel::~HierListModel() = default;

// ------------------------------------------------------------ measuring

void HierListModel::MeasureItem(HWND window, MEASUREITEMSTRUCT* record, ULONG_PTR itemData) {
  // The base measures first because the margins are added to its result; the LastMeasured fields
  // are then stored again to hold the widened size.
  ItemListModel::MeasureItem(window, record, itemData);
  GItem* item = reinterpret_cast<GItem*>(itemData);
  MenuDrawStyle* style = Style();
  if (!record || !item || !style) return;
  SIZE margins = {0, 0};
  style->ItemMargins(&margins, item);
  record->itemWidth += static_cast<UINT>(2 * margins.cx);
  LastMeasuredWidth = static_cast<int32_t>(record->itemWidth);
  LastMeasuredHeight = static_cast<int32_t>(record->itemHeight);
}

void HierListModel::MeasureLabel(SIZE* size, GItem* item) {
  MenuDrawStyle* style = Style();
  if (!style || !size) return;
  // NameColumnWidth is shared with the painting code and read back after the style has measured,
  // so a width left from earlier must be cleared first.
  NameColumnWidth = 0;
  int name;
  if (Kind == ModelKindHierList && item && item->IsDirEntry) {
    // The label with the entry's details; the label alone is the name.
    style->MeasureDirEntryLabel(size, item);
    name = NameColumnWidth;
  } else {
    style->MeasureLabel(size, item);
    name = size->cx;
  }
  // Deeper entries start further right: the widest name is kept from the
  // left edge of the entries, so that the details of all levels line up.
  const int indent = item && Kind == ModelKindHierList ? item->Level * kIndent : 0;
  // A name of 100 at level 2 counts as 124 and one of 110 at level 1 as 122, so 124 is kept.
  // DrawItem takes the indent off again, giving columns of 100 and 112 that both end at 124. The
  // value only grows here.
  WidestLabelWidth = std::max<int32_t>(WidestLabelWidth, name + indent);
}

int HierListModel::ItemHeight(GItem* item) {
  const int height = ItemListModel::ItemHeight(item);
  MenuDrawStyle* style = Style();
  if (!style || !item) return height;
  SIZE margins = {0, 0};
  style->ItemMargins(&margins, item);
  return height + margins.cy;
}

// Finds the rectangle of the label's text inside the entry and tells whether the point is in it.
// labelOut is filled on a miss too, but stays untouched when 0 comes back early for a self-drawn
// entry or one shown without text.
int HierListModel::LabelHitTest(POINT point, const RECT* entry, RECT* labelOut, GItem* item) {
  MenuDrawStyle* style = Style();
  if (!item || !entry || !style || item->SelfDrawing || !item->Origin || !item->Origin->SubItemFlags ||
      item->Origin->SubItemFlags->bShowWithText == 0)
    return 0;
  SIZE icon = {0, 0}, gap = {0, 0}, label = {0, 0}, spacing = {0, 0};
  const bool icons = WithIcons(item);
  if (icons) {
    IconSizeOf(style, item, &icon);
    style->IconSpacing(&gap, item);
  }
  MeasureLabel(&label, item);
  style->LabelSpacing(&spacing, item);
  RECT r;
  r.left = icons ? entry->left + icon.cx + gap.cx + spacing.cx + 5 : entry->left + CheckMarkWidth + spacing.cx;
  r.right = r.left + label.cx;
  // Centred in the full height, margins included: an entry at 100 that is 20 high puts a label of
  // 14 at 103 to 117.
  r.top = entry->top + (ItemHeight(item) - label.cy) / 2;
  r.bottom = r.top + label.cy;
  // Level 1 moves the label by -4, level 3 by 20.
  const int shift = item->Level * kIndent - kIndent - 4;
  r.left += shift;
  r.right += shift;
  if (labelOut) *labelOut = r;
  return PtInRect(&r, point) ? 1 : 0;
}

// ------------------------------------------------------------ painting

void HierListModel::DrawItem(HWND, DRAWITEMSTRUCT* record, ULONG_PTR itemData) {
  GItem* item = reinterpret_cast<GItem*>(itemData);
  MenuDrawStyle* style = Style();
  if (!record || !item || !style || !item->Origin || !item->Origin->SubItemFlags) return;
  HDC dc = record->hDC;
  const UINT action = record->itemAction;
  const UINT state = record->itemState;
  const int indent = Kind == ModelKindHierList ? item->Level * kIndent : 0;
  // The name column of directory entries ends where the widest label of
  // the list ends; other views paint their labels alone.
  struct SharedNameColumn {
    // Set for the whole of DrawItem, self-drawn entries included, and cleared on leaving so that
    // other views don't inherit it. A negative width, as when nothing has been measured yet,
    // becomes 0.
    explicit SharedNameColumn(int width) { NameColumnWidth = width > 0 ? width : 0; }
    ~SharedNameColumn() { NameColumnWidth = 0; }
  } nameColumn(Kind == ModelKindHierList ? WidestLabelWidth - indent : 0);
  if (item->SelfDrawing) {
    // Only a copy is shifted: the tree marks below need the unshifted rectangle, because
    // ExpandMark works out the indent from the level itself.
    DRAWITEMSTRUCT shifted = *record;
    shifted.rcItem.left += indent;
    PaintSelfDrawing(item, &shifted, style, this);
  } else {
    // Background and selection cover the full row; the indent applies only to what is drawn
    // afterwards.
    style->PaintBackground(dc, &record->rcItem, item, action, state);
    style->PaintSelection(dc, &record->rcItem, item, action, state);
    RECT r = record->rcItem;
    r.left += indent;
    SIZE margins = {0, 0}, icon = {0, 0}, gap = {0, 0};
    style->ItemMargins(&margins, item);
    const bool icons = WithIcons(item);
    if (icons) {
      IconSizeOf(style, item, &icon);
      style->IconSpacing(&gap, item);
      const int midY = (record->rcItem.top + record->rcItem.bottom) / 2;
      const int x = r.left + gap.cx / 2 + margins.cx;
      const int y = midY - icon.cy / 2 + 1;
      // A submenu shows itself open or closed.
      const UINT iconState = item->HasSubmenu ? (item->FirstChild ? 1u : 0u) : state;
      if (item->OwnImage) {
        HBITMAP painted = nullptr;
        const int ok = item->PaintImage(&painted, icon.cx, icon.cy, iconState);
        // Held before ok is looked at, so a bitmap handed back by a failed call is held as well.
        GdiObject<HBITMAP> image(painted);
        if (ok && image) DrawBitmap(dc, image.get(), x, y);
      } else {
        RECT iconRect = {x, y, x + icon.cx, y + icon.cy};
        style->PaintIcon(dc, &iconRect, item, action, iconState);
      }
    }
    if (item->Origin->SubItemFlags->bShowWithText != 0) {
      RECT label = {r.left + margins.cx / 2, r.top + margins.cy / 2, r.right - margins.cx / 2, r.bottom - margins.cy / 2};
      if (icons) label.left += icon.cx + gap.cx + 5;
      style->PaintTreeLabelBack(dc, &label, item, action, state);
      // Goes in holding the room of the label and is then used as the spacing: a cx of 4 moves the
      // left edge by 8 and the right one by 2.
      SIZE spacing = {label.right - label.left, label.bottom - label.top};
      style->LabelSpacing(&spacing, item);
      label.top += spacing.cy / 2;
      label.bottom -= spacing.cy / 2;
      label.left += 2 * spacing.cx;
      label.right -= spacing.cx / 2;
      style->DrawItemLabel(dc, &label, nullptr, item, action, state, Header());
    }
  }
  if (Kind == ModelKindHierList) style->ExpandMark(dc, &record->rcItem, item);
  // Drawn last, over the finished entry; the item's own State decides, not the state in the
  // record.
  if (item->State & ItemStateSelected) DrawDropMark(IndexOf(item), 0);
}

// ------------------------------------------------------------ selection

int HierListModel::HasSelection() {
  // 0 means only that there is no list box; otherwise the answer is at least 1.
  HWND list = ListBox();
  if (!list) return 0;
  const LRESULT count = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  // Nothing selected, or a list of one selection: the commands act on one.
  if (count == 0 || count == LB_ERR) return 1;
  return static_cast<int>(count);
}

// The caller owns the reference to the head of the returned chain; each further copy is held by
// the one before it. Null when nothing is selected or nothing could be copied.
GItem* HierListModel::CopySelectedItems() {
  HWND list = ListBox();
  if (!list || !ListWindow) return nullptr;
  if (!HasListSelection(ListWindow)) return nullptr;
  // A list of one selection answers LB_ERR: its one entry.
  const LRESULT selected = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  const int count = selected == LB_ERR ? 1 : static_cast<int>(selected);
  if (count <= 0) return nullptr;
  if (count == 1) {
    GItem* item = ItemAt(GetListSelection(ListWindow));
    if (!item) return nullptr;
    GItem* copy = item->Clone();
    if (!copy) return nullptr;
    copy->DropLinks();
    // A single copy gets a clone of its menu as both Origin and Container, the Container standing
    // in when there is no Origin. If that clone fails, the copy is still returned, without a menu.
    GItem* from = item->Origin ? item->Origin : item->Container;
    if (from) {
      if (GItem* menu = from->Clone()) {
        menu->DropLinks();
        copy->SetOrigin(menu);
        copy->SetContainer(menu);
        menu->Release();
      }
    }
    return copy;
  }
  std::vector<int> indexes(static_cast<size_t>(count));
  const int got = static_cast<int>(SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                                reinterpret_cast<LPARAM>(indexes.data())));
  if (got <= 0) return nullptr;
  indexes.resize(static_cast<size_t>(got));
  // Sorted so that the backward walk runs strictly bottom to top: entries 2, 5 and 9 give the
  // chain 9, 5, 2.
  std::sort(indexes.begin(), indexes.end());
  // The chain starts with the entry furthest down; copies of entries of the
  // same menu share one copy of it.
  GItem* head = nullptr;
  GItem* last = nullptr;
  // Only the menu of the previous entry is remembered, so entries from menus A, B, A make three
  // menu copies. Neither pointer holds a reference: the copied menu lives on through the entry
  // copies that have it as Origin. After a failed clone the next entry tries again.
  GItem* lastOrigin = nullptr;
  GItem* lastOriginCopy = nullptr;
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
    GItem* item = ItemAt(*it);
    if (!item) continue;
    GItem* copy = item->Clone();
    if (!copy) continue;
    copy->DropLinks();
    if (item->Origin) {
      if (item->Origin != lastOrigin || !lastOriginCopy) {
        GItem* origin = item->Origin->Clone();
        if (origin) origin->DropLinks();
        lastOrigin = item->Origin;
        lastOriginCopy = origin;
        copy->SetOrigin(origin);
        if (origin) origin->Release();
      } else {
        copy->SetOrigin(lastOriginCopy);
      }
    }
    // Unlike the single copy, these keep the original Container.
    copy->SetContainer(item->Container);
    if (last) {
      last->SetNext(copy);
      copy->Release();
    } else {
      head = copy;
    }
    last = copy;
  }
  return head;
}

// ------------------------------------------------------------ refused edits

int HierListModel::RefuseEdit() {
  // The list shows menus as they are: their entries change in the menus.
  if (HWND list = ListBox()) ShowRefusal(IDL_LIST_NOT_EDITABLE, IDL_TITLE, MB_OK | MB_ICONHAND, nullptr, list, true);
  // 0 reports that nothing was changed, even when no list box was there to show the message.
  return 0;
}

int HierListModel::RemoveEntry(int, int) { return RefuseEdit(); }
// The items passed in are neither linked nor released, so they remain the caller's.
int HierListModel::InsertEntries(int, GItem*, int) { return RefuseEdit(); }
int HierListModel::ReplaceEntry(int, GItem*, int) { return RefuseEdit(); }
