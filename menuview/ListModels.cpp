// The list model: filling a list box from the item tree, inline expansion
// and collapse, refresh, and the list box side of the model operations.
#include "menuview/ListModels.h"
#include "menuview/ListHeader.h"
#include <algorithm>
#include <string>
#include "app/AppConfig.h"
#include "app/Texts.h"
#include "app/WinUtil.h"
#include "app/window/DialogControls.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "items/MoreItem.h"
#include "menuview/AccessKeys.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuDump.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"

namespace {

// Redrawing of the list box is off for the life of the object; the list is
// drawn once afterwards.
class RedrawOff {
public:
  explicit RedrawOff(HWND list) : list_(list) {
    if (list_) SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
  }
  ~RedrawOff() {
    if (!list_) return;
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
  }
  RedrawOff(const RedrawOff&) = delete;
  RedrawOff& operator=(const RedrawOff&) = delete;

private:
  HWND list_;
};

}  // namespace

bool IsClipboardMenu(GItem* item) {
  if (!item) return false;
  char command[64];
  LoadProgramText(IDS_MNU_CLIPBOARD, command, sizeof command);
  return command[0] && lstrcmpA(item->Cmd.c_str(), command) == 0;
}

// ------------------------------------------------------------ construction

ListItemModel::ListItemModel(GItem* root, MenuDrawStyle** styleCell, void* owner) : ItemListModel(root, styleCell, owner) {
  Kind = ModelKindList;
}

ListItemModel::~ListItemModel() = default;

HWND ListItemModel::ListBox() const { return ListWindow ? ListWindow->hwnd : nullptr; }

// ------------------------------------------------------------ the list box side

HWND ListItemModel::ViewHwnd() { return ListBox(); }

void ListItemModel::DrawDropMark(int index, int where) {
  HWND list = ListBox();
  if (index == -1 || !list) return;
  RECT r;
  if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) == LB_ERR) return;
  HDC dc = GetDC(list);
  if (!dc) return;
  PaintDropMark(dc, &r, ItemAt(index), where);
  ReleaseDC(list, dc);
}

GItem* ListItemModel::CopySelectedItems() { return nullptr; }

int ListItemModel::SelectedIndex() { return ListWindow ? GetListSelection(ListWindow) : -1; }

int ListItemModel::SetItemData(int index, GItem* item) {
  HWND list = ListBox();
  if (!list) return 0;
  return SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)) == LB_ERR ? 0 : 1;
}

void ListItemModel::SetSelected(int index, int on) {
  if (ListWindow) SelectListItem(ListWindow, index, on);
}

void ListItemModel::SetSelectedItem(GItem* item, int on) {
  if (!item || !ListWindow) return;
  SelectListItem(ListWindow, IndexOf(item), on);
}

int ListItemModel::EnsureVisible(int index) {
  HWND list = ListBox();
  if (index == -1 || !list) return 0;
  RECT entry, client;
  if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&entry)) != LB_ERR) {
    GetClientRect(list, &client);
    if (entry.top >= client.top && entry.bottom <= client.bottom && entry.left >= client.left &&
        entry.right <= client.right)
      return 1;
  }
  return SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0) == LB_ERR ? 0 : 1;
}

void* ListItemModel::BeginIteration(int firstIndex) {
  return ListWindow ? ItemListModel::BeginIteration(firstIndex) : nullptr;
}

int ListItemModel::IndexOf(GItem* item) {
  if (!item) return 0;
  if (item->IsHeadEntry) {
    // A head entry is not listed: it stands for the first entry after it
    // that is not part of an inline submenu.
    GItem* after = item->Next;
    while (after && after->InlineChild) after = after->Next;
    if (!after) return -2;
    item = after;
  }
  for (int i = 0;; ++i) {
    GItem* at = ItemAt(i);
    if (!at) return -1;
    if (at == item) return i;
  }
}

int ListItemModel::GetItemRect(int index, RECT* rect) {
  HWND list = ListBox();
  if (!list || !rect) return 0;
  return SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)) == LB_ERR ? 0 : 1;
}

GItem* ListItemModel::ItemAt(int index) { return ListWindow ? ListWindow->EntryData(index) : nullptr; }

void ListItemModel::InvalidateItem(GItem* item) {
  RECT r;
  if (GetItemRect(IndexOf(item), &r)) InvalidateRect(ListBox(), &r, TRUE);
}

int ListItemModel::EraseBackground(HWND window, HDC dc) {
  if (IsWindowVisible(window)) {
    RECT r;
    GetClientRect(window, &r);
    if (MenuDrawStyle* style = Style()) style->FillBackground(dc, &r);
  }
  return 1;
}

void ListItemModel::PaintDropMark(HDC dc, const RECT* rect, GItem* item, int where) {
  MenuDrawStyle* style = Style();
  if (!style || !rect) return;
  SIZE margins = {0, 0};
  style->ItemMargins(&margins, item);
  RECT r = {rect->left + margins.cx, rect->top + margins.cy, rect->right - margins.cx, rect->bottom - margins.cy};
  style->DropMark(dc, &r, item, where);
}

int ListItemModel::WidestEntry() {
  HWND list = ListBox();
  if (!list) return 0;
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  int widest = 0;
  for (int i = 0; i < count; ++i) {
    RECT r;
    if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) != LB_ERR)
      widest = std::max<int>(widest, r.right - r.left);
  }
  return widest;
}

int ListItemModel::ContentBottom() {
  HWND list = ListBox();
  if (!list) return 0;
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  RECT r;
  if (count <= 0 ||
      SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
    return 0;
  return r.bottom;
}

int ListItemModel::HorizontalExtent() {
  HWND list = ListBox();
  if (!list) return 0;
  if (ColumnHeader && ColumnHeader->Visible) {
    FitFirstColumn();
    return ColumnHeader->PreferredWidth();
  }
  int widest = 0;
  for (int i = 0;; ++i) {
    GItem* item = ItemAt(i);
    if (!item) break;
    MEASUREITEMSTRUCT m = {};
    m.CtlType = ODT_LISTBOX;
    m.itemID = static_cast<UINT>(i);
    m.itemData = reinterpret_cast<ULONG_PTR>(item);
    MeasureItem(list, &m, m.itemData);
    widest = std::max<int>(widest, static_cast<int>(m.itemWidth));
  }
  return widest;
}

namespace {
// The room the column painter keeps on both sides of a text.
constexpr int kLabelColumnSpacing = 6;
}  // namespace

int ListItemModel::FitFirstColumn() {
  if (!ListWindow) return 0;
  MenuDrawStyle* style = Style();
  int widest = 0, widestLabel = 0;
  for (int i = 0;; ++i) {
    GItem* item = ItemAt(i);
    if (!item) break;
    if (!item->Origin || !item->Origin->SubItemFlags || !style) continue;
    const int indent = Kind == ModelKindHierList ? item->Level * 12 : 0;
    int part = indent;
    SIZE margins = {0, 0}, spacing = {0, 0};
    style->ItemMargins(&margins, item);
    // Where the entry's label starts, as the hierarchical list paints it.
    int labelLeft = indent + margins.cx / 2;
    if (GetShowWithIcons(item->Origin)) {
      SIZE icon = {0, 0}, gap = {0, 0};
      style->IconSize(&icon, item);
      style->IconSpacing(&gap, item);
      part += icon.cx + gap.cx + margins.cx;
      labelLeft += icon.cx + gap.cx + 5;
    }
    widest = std::max(widest, part);
    // The first column shows the label after the icon part: room for the
    // widest one with its spacing.
    style->LabelSpacing(&spacing, item);
    Char label;
    LabelWithAccessKey(item, label);
    SIZE text = {0, 0};
    style->TextExtent(&text, label.c_str());
    widestLabel = std::max<int>(widestLabel, labelLeft + 2 * spacing.cx + text.cx + kLabelColumnSpacing);
  }
  if (ColumnHeader) ColumnHeader->FitIconColumn(widest, widestLabel);
  return widest;
}

// ------------------------------------------------------------ filling

void ListItemModel::ReloadRoot() { Expand(-1, Root); }

void ListItemModel::Expand(int index, GItem* item) {
  HWND list = ListBox();
  if ((ViewUpdateFlags & Busy) || !list || !item || !item->HasSubmenu) return;
  WaitCursor wait;
  if (!item->FirstChild) {
    // A directory inside a directory is read without its ".." entry.
    SubDirFilterInfo* filter = item->TypeCode == ItemTypeSubDirItem && item->Container &&
                                       item->Container->TypeCode == ItemTypeSubDirItem
                                   ? GetDirFilterInfo(item)
                                   : nullptr;
    const int upper = filter ? filter->bWithUpperDirs : 0;
    if (filter) filter->bWithUpperDirs = 0;
    item->Expand();
    if (filter) filter->bWithUpperDirs = upper;
  }
  if (!item->FirstChild) return;
  if (TreeHasMarkedSubmenu(item)) ViewUpdateFlags |= PollsEverySecond;
  if (TreeHasInlineTaskList(item)) ViewUpdateFlags |= DependsOnWindowList;
  if (IsClipboardMenu(item)) ViewUpdateFlags |= ShowsClipboard;
  {
    RedrawOff redraw(list);
    UsedKeyTable keys;
    keys.Init();
    if (Config.AutoDistributeShortCuts) keys.MarkUsed(item->FirstChild);
    int widest = 0, at = index;
    GItem* last = nullptr;
    // Room for all of them at once, not grown again every few entries.
    int children = 0;
    for (GItem* child = item->FirstChild; child; child = child->Next) ++children;
    ListWindow->ListBoxCall(LB_INITSTORAGE, static_cast<WPARAM>(children), 0);
    for (GItem* child = item->FirstChild; child;) {
      // Lists show every entry, never an overflow entry.
      if (child->Next && child->Next->IsMoreEntry) ReturnMoreItems(child->Next, child);
      child = SkipInlineHeads(child);
      if (!child) break;
      SetFlagsFromItem(child);
      child->Level = static_cast<uint8_t>(item->Level + 1);
      ListWindow->InsertEntry(++at, child);
      if (Config.AutoDistributeShortCuts) ChooseAccessKey(keys, child);
      widest = std::max<int>(widest, LastMeasuredWidth);
      last = child;
      child = child->Next;
    }
    if (SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0) < widest)
      SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
    // New entries that run below the view: the expanded entry goes to the top.
    // (The last child went in at index at, the expanded entry is at index.)
    RECT lastRect, view;
    if (last && ItemAt(at) == last && GetItemRect(at, &lastRect) && GetWindowRect(list, &view)) {
      if (view.bottom - view.top < lastRect.bottom && index >= 0 && ItemAt(index) == item) {
        SavedTopIndex = static_cast<int32_t>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
      }
    }
  }
  DumpEntries(index == -1 ? "list" : "expand");
}

namespace {
// The entries an expansion of the item shows below it: its listed children
// and, for each expanded one, what that shows in turn. The last of them
// comes back in last.
int CountShownBelow(GItem* item, GItem*& last) {
  int shown = 0;
  for (GItem* child = SkipInlineHeads(item->FirstChild); child; child = SkipInlineHeads(child->Next)) {
    ++shown;
    last = child;
    if (child->HasSubmenu && child->FirstChild) shown += CountShownBelow(child, last);
  }
  return shown;
}

// Where the entries an expansion of the item at index shows end, from the
// model; -1 when the list does not agree.
int ShownRangeEnd(ListItemModel& model, int index, GItem* item) {
  GItem* last = nullptr;
  const int shown = CountShownBelow(item, last);
  if (!shown || !last) return -1;
  // Taken only when the list agrees at both ends of the range: its last
  // entry is the one expected there and the entry after it (if any) lies
  // above the expanded one's children. Otherwise the entries are read.
  const int end = index + 1 + shown;
  if (model.ItemAt(end - 1) != last) return -1;
  GItem* after = model.ItemAt(end);
  GItem* first = SkipInlineHeads(item->FirstChild);
  if (after && first && after->Level >= first->Level) return -1;
  return end;
}
}  // namespace

void ListItemModel::Collapse(int index, GItem* item) {
  HWND list = ListBox();
  if ((ViewUpdateFlags & Busy) || !list || !item || !item->FirstChild) return;
  if (item->SubItemFlags) item->SubItemFlags->Unnamed3 = -1;
  {
    RedrawOff redraw(list);
    WaitCursor wait;
    GItem* first = SkipInlineHeads(item->FirstChild);
    if (first && ItemAt(index + 1) == first) {
      const int depth = first->Level;
      int end = ShownRangeEnd(*this, index, item);
      if (end < 0) {
        end = index + 1;
        for (GItem* next; (next = ItemAt(end)) != nullptr && next->Level >= depth;) ++end;
      }
      ListWindow->DeleteEntries(index + 1, end);
      ReleaseItemChain(item->FirstChild);
      item->SetFirstChild(nullptr);
      if (SavedTopIndex != -1) {
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(SavedTopIndex), 0);
        SavedTopIndex = -1;
      }
      SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(HorizontalExtent()), 0);
    }
  }
  DumpEntries("collapse");
}

void ListItemModel::Refresh(int index, int dropCachedMenu) {
  if (ViewUpdateFlags & Busy) return;
  if (dropCachedMenu && Root) DropCachedMenu(Root);
  SetSelection(-1);
  if (index == -1) {
    Collapse(-1, Root);
    Expand(-1, Root);
    FitWindow();
    return;
  }
  GItem* item = ItemAt(index);
  if (!item || !item->HasSubmenu) return;
  if (item->FirstChild) Collapse(index, item);
  Expand(index, item);
  FitWindow();
}

void ListItemModel::CollapseLevel(int level) {
  if ((ViewUpdateFlags & Busy) || !ListWindow) return;
  const int count = static_cast<int>(SendMessageA(ListBox(), LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    GItem* item = ItemAt(i);
    if (!item) break;
    if (item->Level == level && item->FirstChild) Collapse(i, item);
  }
}

// ------------------------------------------------------------ clicks

int ListItemModel::ClickSelect(int index) {
  if (!ListWindow || Kind == ModelKindPinned) return 0;
  if (Config.DefaultKeyMapMode) SetSelection(index);
  return index != -1 ? 1 : 0;
}

int ListItemModel::ActivateEntry(int index) {
  if (!ListWindow) return 0;
  HWND list = ListBox();
  GItem* item = SendMessageA(list, LB_GETCOUNT, 0, 0) > 0 ? ItemAt(index) : Root;
  if (!item) return 0;
  if (item->HasSubmenu) {
    if (item->FirstChild) {
      Collapse(index, item);
    } else if (GetKeyState(VK_CONTROL) < 0) {
      // The list box ends its mouse capture before the popup opens.
      CallWindowProcA(ListWindow->previousProc, list, WM_LBUTTONUP, 0, 0);
      OpenSubmenuBesideEntry(ListWindow, index, 1);
    } else {
      Expand(index, item);
    }
    return 1;
  }
  SetCurrentItem(item);
  OpenSelected(0);
  return 0;
}

// ------------------------------------------------------------ the dump

void ListItemModel::DumpEntries(const char* what) {
  if (!GetEnvironmentVariableA("QLMX_MENU_DUMP", nullptr, 0) || !Root) return;
  std::string line = Root->Label.c_str();
  line += " [";
  line += what;
  line += "]:";
  for (int i = 0;; ++i) {
    GItem* item = ItemAt(i);
    if (!item) break;
    Char label;
    LabelWithAccessKey(item, label);
    line += i ? "|" : " ";
    for (int level = Root->Level + 1; level < item->Level; ++level) line += ".";
    line += label.c_str();
    if (item->HasSubmenu) line += ">";
  }
  AppendMenuDumpLine(line);
}
