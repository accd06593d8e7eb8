// The pinned menu list: a flat list of one submenu that looks like its
// popup, ends in an overflow entry when too long for the screen, and merges
// the changes of its menu into the open list in place.
#include <algorithm>
#include <new>
#include <vector>
#include "app/AppConfig.h"
#include "app/WinUtil.h"
#include "base/Messages.h"
#include "app/window/DialogControls.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "items/MoreItem.h"
#include "menuview/AccessKeys.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "menuview/ListWindows.h"
#include "menuview/PopupMenu.h"

namespace {

bool ShowsText(GItem* item) {
  return EffectiveSubItemFlag(item ? item->Origin : nullptr, [](const SubItemFlags& f) { return f.bShowWithText; }) != 0;
}

// A copy of an entry for the open list, with its links dropped; the caller
// holds its one reference.
GItem* DetachedCopy(GItem* item) {
  GItem* copy = item->Clone();
  if (copy) copy->DropLinks();
  return copy;
}

GItem* NextListed(GItem* item) { return item ? SkipInlineHeads(item->Next) : nullptr; }

// Where a pinned list ends in its overflow entry: the window's caption and
// border count as two captions, so the list splits earlier than the popup
// of the same menu; an entry goes into the overflow entry, with all after
// it, when it and the overflow entry would no longer both fit.
class OverflowRule {
public:
  explicit OverflowRule(int moreHeight) : moreHeight_(moreHeight) {
    area_ = SIZE{0, 0};
    GetWorkAreaSize(&area_);
  }
  bool Splits(int height) const { return area_.cy < 2 * std::max(height, moreHeight_) + running_; }
  void Add(int height) { running_ += height; }

private:
  SIZE area_;
  int moreHeight_;
  int running_ = 2 * GetSystemMetrics(SM_CYCAPTION);
};

// The entry, or for an overflow entry the first of the items it holds,
// head entries skipped: a split list walked as the menu it shows.
GItem* Unsplit(GItem* item) {
  item = SkipInlineHeads(item);
  while (item && item->IsMoreEntry) {
    MoreItem* more = dynamic_cast<MoreItem*>(item);
    item = SkipInlineHeads(item->FirstChild ? item->FirstChild : more ? more->HeldItems : nullptr);
  }
  return item;
}

bool MenusDiffer(GItem* shown, GItem* read) {
  GItem* a = Unsplit(shown);
  GItem* b = Unsplit(read);
  for (; a && b; a = Unsplit(a->Next), b = Unsplit(b->Next))
    if (!b->IsEqual(a, 1)) return true;
  return a != b;
}

bool HasOverflowEntry(GItem* menu) {
  for (GItem* c = menu ? menu->FirstChild : nullptr; c; c = c->Next)
    if (c->IsMoreEntry) return true;
  return false;
}

}  // namespace

PinnedMenuModel::PinnedMenuModel(GItem* root, MenuDrawStyle** styleCell) : ListItemModel(root, styleCell, nullptr) {
  Kind = ModelKindPinned;
  ModelOptions |= LiveView | AcceptsDrops;
}

PinnedMenuModel::~PinnedMenuModel() = default;

// ------------------------------------------------------------ painting

void PinnedMenuModel::DrawItem(HWND window, DRAWITEMSTRUCT* record, ULONG_PTR itemData) {
  ItemListModel::DrawItem(window, record, itemData);
  GItem* item = reinterpret_cast<GItem*>(itemData);
  MenuDrawStyle* style = Style();
  if (!record || !item || !item->HasSubmenu || !style || (ModelOptions & CommandActive)) return;
  // The submenu's arrow in the last ten pixels of the entry.
  RECT r = record->rcItem;
  r.left = r.right - 10;
  style->DrawArrow(record->hDC, &r, 0);
}

void PinnedMenuModel::MeasureItem(HWND window, MEASUREITEMSTRUCT* record, ULONG_PTR itemData) {
  ItemListModel::MeasureItem(window, record, itemData);
  if (!record) return;
  // Room for the arrow: the entry is wider by its height.
  if (ShowsText(reinterpret_cast<GItem*>(itemData))) record->itemWidth += record->itemHeight;
  WidestEntryWidth = std::max<uint32_t>(WidestEntryWidth, record->itemWidth);
}

int PinnedMenuModel::WidestEntry() { return static_cast<int>(WidestEntryWidth); }

// ------------------------------------------------------------ commands

LRESULT PinnedMenuModel::OpenSelected(int argument) {
  const int index = SelectedIndex();
  GItem* item = ItemAt(index);
  if (item && item->HasSubmenu) {
    OpenSubmenuBesideEntry(ListWindow, index, 0);
    return 0;
  }
  return ItemListModel::OpenSelected(argument);
}

GItem* PinnedMenuModel::CopySelectedItems() {
  if (!ListWindow) return nullptr;
  GItem* item = ItemAt(SelectedIndex());
  return item ? CloneItemDetached(item) : nullptr;
}

int PinnedMenuModel::HasSelection() { return ListWindow && GetListSelection(ListWindow) != -1 ? 1 : 0; }

void PinnedMenuModel::Refresh(int index, int dropCachedMenu) {
  WidestEntryWidth = 0;
  ListItemModel::Refresh(index, dropCachedMenu);
}

void PinnedMenuModel::FitWindow() { FitPinnedMenuWindow(ListBox()); }

// ------------------------------------------------------------ entries

int PinnedMenuModel::RemoveEntry(int index, int) {
  GItem* item = ItemAt(index);
  if (!ListWindow || !item) return 0;
  SendMessageA(ListBox(), WM_SETREDRAW, FALSE, 0);
  ListWindow->DeleteEntry(index);
  RemoveItem(item);
  SendMessageA(ListBox(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(ListBox(), nullptr, TRUE);
  return 1;
}

int PinnedMenuModel::ReplaceEntry(int index, GItem* item, int relayout) {
  GItem* old = ItemAt(index);
  if (!old || !item) return 0;
  item->Level = old->Level;
  SetItemData(index, item);
  ReplaceItem(old, item);
  if (relayout) FitWindow();
  return 1;
}

int PinnedMenuModel::AppendToRoot(GItem* items) {
  if (!Root->FirstChild) {
    items->SetContainer(Root);
    items->SetOrigin(Root);
    items->Level = static_cast<uint8_t>(Root->Level + 1);
    Root->SetFirstChild(items);
    ListWindow->InsertEntry(0, items);
    return 1;
  }
  GItem* last = GItem::LastChild(Root);
  if (!last) return 0;
  if (last->TypeCode == ItemTypeEmptyItem) {
    items->Level = last->Level;
    ReplaceItem(last, items);
    SetItemData(0, items);
    return 1;
  }
  items->SetContainer(Root);
  items->SetOrigin(Root);
  items->Level = static_cast<uint8_t>(Root->Level + 1);
  last->SetNext(items);
  SendMessageA(ListBox(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items));
  return 1;
}

int PinnedMenuModel::InsertEntries(int index, GItem* items, int relayout) {
  if (!ListWindow || !Root || !items) return 0;
  // A chain goes in one entry after the other.
  std::vector<GItem*> chain;
  for (GItem* it = items; it; it = it->Next) {
    it->AddRef();
    chain.push_back(it);
  }
  for (GItem* it : chain) it->SetNext(nullptr);
  const bool top = index == -1 || index == 0 || index == 1;
  int result = 1;
  int at = top ? 0 : index;
  for (GItem* it : chain) {
    GItem* first = Root->FirstChild;
    if (index == -2 || !first) {
      if (!AppendToRoot(it)) result = 0;
    } else if (top && first->TypeCode == ItemTypeEmptyItem) {
      // The placeholder of an empty menu gives way.
      it->Level = first->Level;
      ReplaceItem(first, it);
      SetItemData(0, it);
    } else if (GItem* before = ItemAt(at)) {
      it->Level = before->Level;
      InsertItemBefore(before, it);
      ListWindow->InsertEntry(at, it);
    } else if (!AppendToRoot(it)) {
      result = 0;
    }
    if (index != -2) ++at;
  }
  for (GItem* it : chain) it->Release();
  if (index == -2 || (relayout && !top)) FitWindow();
  return result;
}

// ------------------------------------------------------------ filling

void PinnedMenuModel::Expand(int index, GItem* item) {
  HWND list = ListBox();
  if (!list || (ViewUpdateFlags & Busy) || !item) return;
  HCURSOR oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  if (item->FirstChild && HasInlineSubmenu(item)) {
    // The menu is read anew rather than shown with its inline parts.
    ReleaseItemChain(item->FirstChild);
    item->SetFirstChild(nullptr);
  }
  if (!item->FirstChild) {
    WidestEntryWidth = 0;
    item->Expand();
  }
  if (!item->FirstChild) {
    SetCursor(oldCursor);
    return;
  }
  // A pinned menu has no title entry, also when its item was a popup before.
  if (item->FirstChild->TypeCode == ItemTypeMenuHeadItem) RemoveItem(item->FirstChild);
  if (TreeHasMarkedSubmenu(item)) ViewUpdateFlags |= PollsEverySecond;
  if (TreeHasInlineTaskList(item)) ViewUpdateFlags |= DependsOnWindowList;
  if (IsClipboardMenu(item)) ViewUpdateFlags |= ShowsClipboard;
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  MoreItem* more = new (std::nothrow) MoreItem;
  if (more) {
    more->SetOrigin(item);
    more->SetContainer(item);
  }
  OverflowRule rule(more ? ItemHeight(more) : 0);
  UsedKeyTable keys;
  keys.Init();
  if (Config.AutoDistributeShortCuts) keys.MarkUsed(item->FirstChild);
  GItem* previous = nullptr;   // the entry listed before
  GItem* chainPrev = nullptr;  // the item whose Next is the child
  for (GItem* child = item->FirstChild; child;) {
    if (child->IsHeadEntry) {
      chainPrev = child;
      child = child->Next;
      continue;
    }
    const int h = ItemHeight(child);
    GItem* entry = child;
    if (more && previous && chainPrev && rule.Splits(h)) entry = SplitIntoMoreItem(more, child, chainPrev);
    SetFlagsFromItem(entry);
    rule.Add(h);
    ListWindow->InsertEntry(++index, entry);
    if (Config.AutoDistributeShortCuts) ChooseAccessKey(keys, entry);
    if (entry == more || !entry->Next) break;
    previous = entry;
    chainPrev = entry;
    child = entry->Next;
  }
  if (more) more->Release();
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  SetCursor(oldCursor);
  DumpEntries("pinned");
}

bool PinnedMenuModel::Overflows(GItem* menu) {
  MoreItem* more = new (std::nothrow) MoreItem;
  if (!more) return false;
  more->SetOrigin(menu);
  more->SetContainer(menu);
  OverflowRule rule(ItemHeight(more));
  more->Release();
  bool previous = false;
  for (GItem* c = SkipInlineHeads(menu ? menu->FirstChild : nullptr); c; c = NextListed(c)) {
    const int h = ItemHeight(c);
    if (previous && rule.Splits(h)) return true;
    rule.Add(h);
    previous = true;
  }
  return false;
}

void PinnedMenuModel::RefillFrom(GItem* fresh) {
  for (int i = static_cast<int>(SendMessageA(ListBox(), LB_GETCOUNT, 0, 0)) - 1; i >= 0; --i)
    ListWindow->DeleteEntry(i);
  if (Root->FirstChild) {
    ReleaseItemChain(Root->FirstChild);
    Root->SetFirstChild(nullptr);
  }
  MoveChildren(Root, fresh);
  WidestEntryWidth = 0;
  Expand(-1, Root);
}

void PinnedMenuModel::RefreshInPlace() {
  HWND list = ListBox();
  if (CurrentPopup || (ViewUpdateFlags & Busy) || !list || !Root) return;
  GItem* fresh = Root->Clone();
  if (!fresh) return;
  fresh->DropLinks();
  if (!fresh->HasSubmenu) {
    fresh->Release();
    return;
  }
  fresh->Expand();
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  bool changed = false;
  bool freshIsRoot = false;
  if (!HasInlineSubmenu(fresh) && (HasOverflowEntry(Root) || Overflows(fresh))) {
    // A list that ends in its overflow entry, or would now: merged entry by
    // entry, the overflow entry would give way to the first item it held
    // and the rest would run past the screen. The menu is compared as a
    // whole and, when it changed, listed anew with its split.
    if (MenusDiffer(Root->FirstChild, fresh->FirstChild)) {
      RefillFrom(fresh);
      changed = true;
    }
  } else if (!HasInlineSubmenu(fresh)) {
    GItem* o = SkipInlineHeads(Root->FirstChild);
    for (GItem* n = SkipInlineHeads(fresh->FirstChild); n; n = NextListed(n)) {
      if (!o) {
        if (GItem* copy = DetachedCopy(n)) {
          InsertEntries(-2, copy, 1);
          copy->Release();
        }
        changed = true;
        continue;
      }
      GItem* oNext = NextListed(o);
      if (!n->IsEqual(o, 1)) {
        const int index = IndexOf(o);
        if (index >= 0) {
          if (GItem* copy = DetachedCopy(n)) {
            ReplaceEntry(index, copy, 0);
            copy->Release();
            RECT r;
            if (GetItemRect(index, &r)) InvalidateRect(list, &r, TRUE);
          }
          changed = true;
        }
      }
      o = oNext;
    }
    while (o) {
      GItem* oNext = NextListed(o);
      RemoveEntry(IndexOf(o), 0);
      changed = true;
      o = oNext;
    }
  } else if (ItemListsDiffer(Root->FirstChild, fresh->FirstChild)) {
    GItem* oldRoot = Root;
    Root = fresh;
    freshIsRoot = true;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    int i = 0;
    for (GItem* n = SkipInlineHeads(fresh->FirstChild); n; n = NextListed(n), ++i) {
      if (i < count) {
        ListWindow->DeleteEntry(i);
        ListWindow->InsertEntry(i, n);
      } else {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
      }
    }
    while (SendMessageA(list, LB_GETCOUNT, 0, 0) > i) ListWindow->DeleteEntry(i);
    ReleaseItemChain(oldRoot);
    oldRoot->Release();
    changed = true;
  }
  if (!freshIsRoot) {
    ReleaseItemChain(fresh);
    fresh->Release();
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  if (changed && Config.AutoDistributeShortCuts) {
    // Entries that came in get their access keys as the list's own did.
    UsedKeyTable keys;
    keys.Init();
    keys.MarkUsed(Root->FirstChild);
    for (GItem* c = Root->FirstChild; c; c = c->Next)
      if (c->AccessKeyIndex == -1) ChooseAccessKey(keys, c);
  }
  if (changed) {
    SendMessageA(GetParent(list), WM_LISTREFRESHED, 0, 0);
    DumpEntries("refresh");
  }
}
