// The list window over an owner-drawn list box, its variants, the items of
// a dropped file list and the start of a drag from a list.
#include "menuview/ItemListWindow.h"
#include <algorithm>
#include <vector>
#include "items/DragDrop.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "commands/ItemContextMenu.h"
#include "menuview/ContextMenuOpener.h"
#include "items/DragState.h"
#include "items/GItem.h"
#include "menuview/ButtonScrollBar.h"
#include "menuview/DrawStyle.h"
#include "menuview/ListHeader.h"
#include "menuview/ListModels.h"
#include "menuview/ListWindows.h"
#include "menuview/PopupMenu.h"

int ItemDragRunning = 0;

namespace {

bool IsRealItem(ULONG_PTR data) { return data != 0 && data != static_cast<ULONG_PTR>(-1); }

}  // namespace

// ------------------------------------------------------------ life

ItemListWindow::ItemListWindow(HWND listBox, ZWindow* parent, ListItemModel* model, int withHeader)
    : AttachedWindow(listBox) {
  // The creator deletes the object, not the list box's end.
  flags &= ~FlagAutoDelete;
  parentObject = parent;
  if (parent) parentWindow = parent->hwnd;
  Model = model;
  if (Model) {
    if (withHeader) {
      GItem* root = Model->Root;
      const int shown = root && EffectiveSubItemFlag(root, [](const SubItemFlags& f) { return f.WithListHeader; }) != 0;
      Header = CreateListHeader(this, shown);
    }
    Model->ListWindow = this;
    Model->ColumnHeader = Header;
    Model->RegisterView();
  }
  // The list's own scroll bars give way to the self-drawn ones.
  if (hwnd) {
    SetScrollRange(hwnd, SB_HORZ, 0, 0, FALSE);
    SetScrollRange(hwnd, SB_VERT, 0, 0, FALSE);
  }
}

ItemListWindow::~ItemListWindow() {
  delete VertScrollBar;
  VertScrollBar = nullptr;
  delete HorzScrollBar;
  HorzScrollBar = nullptr;
  DeleteListHeader(Header);
  Header = nullptr;
  if (Model) {
    // The drop target holds the model: it goes with the window it was
    // registered for.
    RevokeWindowDropTarget(Model);
    Model->ListWindow = nullptr;
    Model->ColumnHeader = nullptr;
    ListItemModel* model = Model;
    Model = nullptr;
    model->Release();
  }
}

void ItemListWindow::SelectionNotify(UINT, LRESULT) {
  if (Model) Model->UpdateStrip();
}

HierListView::HierListView(HWND listBox, ZWindow* parent, ListItemModel* model, int withHeader)
    : ItemListWindow(listBox, parent, model, withHeader) {
  CreateScrollBars();
}

// ------------------------------------------------------------ messages

LRESULT ItemListWindow::OnEraseBkgnd(HWND h, HDC dc) {
  if (!IsWindowVisible(h)) return 1;
  return Model ? Model->EraseBackground(h, dc) : 1;
}

LRESULT ItemListWindow::OnLButtonDown(HWND h, int dbl, int x, int y, UINT keys) {
  EndLostHeaderPress();
  if (Model) Model->SetSelection(-1);
  const LPARAM at = MAKELPARAM(x, y);
  if (dbl) {
    const int index = GetListItemAtCursor(this);
    if (index != -1 && Model) {
      Model->ClickSelect(index);
      // An ordinary entry ran: the list box never sees the double click.
      if (!Model->ActivateEntry(index)) return 0;
    }
    return DefaultProc(h, WM_LBUTTONDBLCLK, keys, at);
  }
  if (ListFlags & DragActive) {
    ListFlags &= static_cast<uint8_t>(~DragActive);
    return DefaultProc(h, WM_LBUTTONDOWN, keys, at);
  }
  const int index = GetListItemAtCursor(this);
  const LRESULT r = DefaultProc(h, WM_LBUTTONDOWN, keys, at);
  if (Model) Model->ClickSelect(index);
  ClickAnchor = index;
  return r;
}

LRESULT ItemListWindow::OnRButtonDown(HWND h, int dbl, int x, int y, UINT keys) {
  const int index = GetListItemAtCursor(this);
  if (!Model || index == -1) return 0;
  SelectListItem(this, index, 1);
  Model->SetSelection(index);
  // Both the wait for the mark and the context menu let other windows run:
  // this window may be closed meanwhile.
  PumpMessages(&App, 10);
  if (!WindowObjectLives(h, this) || !Model) return 0;
  Model->DrawDropMark(index, 0);
  GItem* menu = NewItemContextSubMenu(Model, Model->ItemAt(index));
  if (!menu) return 0;
  DefaultProc(h, dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN, keys, MAKELPARAM(x, y));
  if (!WindowObjectLives(h, this)) {
    menu->Release();
    return 0;
  }
  const int shown = ShowItemContextMenu(this, menu);
  if (!WindowObjectLives(h, this)) return 0;
  if (!shown) {
    if (!Config.DefaultKeyMapMode && Model) Model->SetSelection(-1);
    return 0;
  }
  // The entry's inverted frame goes with its next paint.
  RECT r;
  if (Model && Model->GetItemRect(index, &r)) InvalidateRect(h, &r, TRUE);
  return 0;
}

LRESULT ItemListWindow::OnMButtonDown(HWND h, int dbl, int x, int y, UINT keys) {
  return DefaultProc(h, dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN, keys, MAKELPARAM(x, y));
}

LRESULT ItemListWindow::OnTimer(HWND h, UINT_PTR id) { return DefaultProc(h, WM_TIMER, id, 0); }

LRESULT ItemListWindow::DefDrawItem(HWND h, DRAWITEMSTRUCT* record) {
  if (record && Model && IsRealItem(record->itemData)) Model->DrawItem(h, record, record->itemData);
  return 1;
}

LRESULT ItemListWindow::DefMeasureItem(HWND h, MEASUREITEMSTRUCT* record) {
  if (record && Model) Model->MeasureItem(h, record, record->itemData);
  return 1;
}

// ------------------------------------------------------------ entries

LRESULT ItemListWindow::ListBoxCall(UINT message, WPARAM wParam, LPARAM lParam) {
  if (previousProc && hwnd && reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)) == ZWindowProc)
    return CallWindowProcA(previousProc, hwnd, message, wParam, lParam);
  return SendMessageA(hwnd, message, wParam, lParam);
}

void ItemListWindow::InsertEntry(int index, GItem* item) {
  ListBoxCall(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item));
}

GItem* ItemListWindow::EntryData(int index) {
  if (!hwnd || index < 0) return nullptr;
  const LRESULT data = ListBoxCall(LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<GItem*>(data);
}

void ItemListWindow::DeleteEntry(int index) { ListBoxCall(LB_DELETESTRING, static_cast<WPARAM>(index), 0); }

void ItemListWindow::DeleteEntries(int first, int end) {
  if (!hwnd || first < 0) return;
  const int count = static_cast<int>(ListBoxCall(LB_GETCOUNT, 0, 0));
  end = std::min(end, count);
  const int removed = end - first;
  if (removed <= 0) return;
  const int kept = count - removed;
  const auto stays = [&](int i) { return i >= 0 && i < count && (i < first || i >= end); };
  const auto moved = [&](int i) { return i < first ? i : i - removed; };
  // An entry that goes leaves its place to the first one after the range.
  const auto placeOf = [&](int i) { return i < 0 || i >= count ? -1 : stays(i) ? moved(i) : std::min(first, kept - 1); };
  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  const bool multiple = (style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0;
  // The list box itself leaves the top entry and the anchor where their
  // numbers were, on other entries.
  const int top = placeOf(static_cast<int>(ListBoxCall(LB_GETTOPINDEX, 0, 0)));
  const int anchor = multiple ? placeOf(static_cast<int>(ListBoxCall(LB_GETANCHORINDEX, 0, 0))) : -1;
  if (removed <= kept) {
    // From the last one up: the list box moves nothing on each delete.
    for (int i = end - 1; i >= first; --i) DeleteEntry(i);
  } else {
    // Most entries go. Each single delete walks the heights of the entries
    // above it and sends its own delete notice: for thousands of entries
    // that cost several times emptying the list box at once and putting
    // the few that stay back, their selection and caret carried over.
    std::vector<LRESULT> data;
    data.reserve(static_cast<size_t>(kept));
    for (int i = 0; i < count; ++i)
      if (stays(i)) data.push_back(ListBoxCall(LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    std::vector<int> selected;
    int current = -1;
    if (multiple) {
      const LRESULT n = ListBoxCall(LB_GETSELCOUNT, 0, 0);
      if (n > 0) {
        selected.resize(static_cast<size_t>(n));
        selected.resize(static_cast<size_t>(std::max<LRESULT>(
            0, ListBoxCall(LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(selected.data())))));
      }
    } else {
      current = static_cast<int>(ListBoxCall(LB_GETCURSEL, 0, 0));
    }
    const int caret = multiple ? placeOf(static_cast<int>(ListBoxCall(LB_GETCARETINDEX, 0, 0))) : -1;

    ListBoxCall(LB_RESETCONTENT, 0, 0);
    ListBoxCall(LB_INITSTORAGE, static_cast<WPARAM>(kept), 0);
    for (int i = 0; i < kept; ++i) InsertEntry(i, reinterpret_cast<GItem*>(data[static_cast<size_t>(i)]));

    if (multiple) {
      for (int i : selected)
        if (stays(i)) ListBoxCall(LB_SETSEL, TRUE, moved(i));
      if (caret >= 0) ListBoxCall(LB_SETCARETINDEX, static_cast<WPARAM>(caret), FALSE);
    } else if (stays(current)) {
      ListBoxCall(LB_SETCURSEL, static_cast<WPARAM>(moved(current)), 0);
    }
  }
  if (anchor >= 0) ListBoxCall(LB_SETANCHORINDEX, static_cast<WPARAM>(anchor), 0);
  if (top >= 0) ListBoxCall(LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

int ItemListWindow::WidestEntry() { return Model ? Model->WidestEntry() : 0; }
int ItemListWindow::ContentBottom() { return Model ? Model->ContentBottom() : 0; }

int ItemListWindow::IndexOf(GItem* item) {
  const int count = hwnd ? static_cast<int>(SendMessageA(hwnd, LB_GETCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count; ++i)
    if (EntryData(i) == item) return i;
  return -1;
}

void ItemListWindow::RefreshAll() {
  if (Model) Model->Refresh(-1, 1);
}

void ItemListWindow::ReloadModel() {
  if (Model) Model->ReloadRoot();
}

GItem* ItemListWindow::GetDragItem() { return Model ? Model->CopySelectedItems() : nullptr; }

void ItemListWindow::CollapseLevel(int level) {
  if (Model) Model->CollapseLevel(level);
}

// ------------------------------------------------------------ dialog lists

DialogItemList::DialogItemList(ZDialog* dialog, int id, ListItemModel* model, int tooltip)
    : ListBoxControl(dialog, id, tooltip), Model(model) {
  if (!Model) return;
  // One reference for the control, one that the list window takes over;
  // the creator keeps its own.
  Model->AddRef();
  Model->AddRef();
  List = new ItemListWindow(controlWindow, nullptr, Model, 0);
}

DialogItemList::~DialogItemList() {
  delete List;
  List = nullptr;
  if (Model) Model->Release();
}

void DialogItemList::DrawEntry(HWND window, DRAWITEMSTRUCT* record) {
  if (record && Model && IsRealItem(record->itemData)) Model->DrawItem(window, record, record->itemData);
}

void DialogItemList::MeasureEntry(HWND window, MEASUREITEMSTRUCT* record) {
  if (record && Model && IsRealItem(record->itemData)) Model->MeasureItem(window, record, record->itemData);
}

// ------------------------------------------------------------ drag and drop

void StartItemDrag(ItemListWindow* window) {
  if (!window) return;
  GItem* items = window->GetDragItem();
  if (!items) return;
  DragState::Current.SetItems(items, 0);
  items->Release();
  ItemDragRunning = 1;
  DragItemsWithOle(DragState::Current.Items, window->Model);
  ItemDragRunning = 0;
  // The drag is over: its items are held no longer.
  if (DragState::Current.SourceTag == 0) DragState::Current.Reset();
}
