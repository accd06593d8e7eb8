// The base item list model: construction, selection, iteration, the item
// commands (open, drop, edit, delete, insert) with their refusals, the
// live-view operations that the mouse and hook manager calls, and the items
// of a dropped file list.
#include "menuview/ItemListModel.h"
#include "menuview/ListWindows.h"
#include <shellapi.h>
#include <new>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/MouseHookManager.h"
#include "base/FileBasics.h"
#include "base/MsgBox.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "items/DragDrop.h"
#include "items/GItem.h"
#include "items/GlobalHotkeys.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "menuview/AccessKeys.h"
#include "menuview/DeleteConfirmDialog.h"
#include "menuview/DrawStyle.h"
#include "menuview/FileDrop.h"
#include "shell/DirItems.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/FileManager.h"

GItem* ContextCommandTarget = nullptr;
GItem* NewItemTargetMenu = nullptr;

namespace {

ItemDeleteConfirmer g_confirmer = AskDeleteItem;

// The submenu that holds an item's record: a menu-file submenu.
bool IsMenuFileStore(GItem* item) { return item && item->IsMenuFileSubmenu && dynamic_cast<SubINIItem*>(item); }

}  // namespace

void SetItemDeleteConfirmer(ItemDeleteConfirmer confirmer) {
  g_confirmer = confirmer ? confirmer : AskDeleteItem;
}

int EffectiveLocked(GItem* menu) {
  int v = -1;
  for (GItem* m = menu; m && m->SubItemFlags; m = m->Origin) {
    v = m->SubItemFlags->bLocked;
    if (v != -1) break;
  }
  return v;
}

GItem* LockingMenu(GItem* menu) {
  GItem* found = menu;
  for (GItem* m = menu; m && m->SubItemFlags; m = m->Origin) {
    found = m;
    if (m->SubItemFlags->bLocked != -1) break;
  }
  return found;
}

static bool IsLocked(GItem* menu) { return EffectiveLocked(menu) == 1; }

// ------------------------------------------------------------ construction

namespace {
LONG g_checkMarkDimensions = 0;
}  // namespace

LONG MenuCheckMarkDimensions() {
  if (!g_checkMarkDimensions) g_checkMarkDimensions = static_cast<LONG>(GetMenuCheckMarkDimensions());
  return g_checkMarkDimensions;
}

void ForgetMenuCheckMarkDimensions() { g_checkMarkDimensions = 0; }

ItemListModel::ItemListModel() : ItemListModel(nullptr, nullptr, nullptr) {}

ItemListModel::ItemListModel(GItem* root, MenuDrawStyle** styleCell, void* owner) {
  Root = root;
  if (Root) Root->AddRef();
  StyleCell = styleCell && *styleCell ? styleCell : &GlobalDrawStyle;
  const LONG dims = MenuCheckMarkDimensions();
  CheckMarkWidth = LOWORD(dims);
  CheckMarkHeight = HIWORD(dims);
  Owner = owner;
}

ItemListModel::~ItemListModel() {
  SetCurrentItem(nullptr);
  if (Root) {
    GItem* root = Root;
    Root = nullptr;
    ReleaseItemChain(root);
    root->Release();
  }
  // A private style made for this view (a preview) dies with it; the
  // current draw style never does, whether or not it was marked installed:
  // the program's cell still names it and others draw with it.
  if (StyleCell && StyleCell != &GlobalDrawStyle && *StyleCell && !(*StyleCell)->installed) {
    delete *StyleCell;
    *StyleCell = nullptr;
  }
  if (ModelOptions & LiveView) HookManager.RemoveView(this);
}

void ItemListModel::Release() {
  if (--RefCount <= 0) delete this;
}

MenuDrawStyle* ItemListModel::Style() const { return StyleCell ? *StyleCell : nullptr; }

// ------------------------------------------------------------ non-virtual operations

void ItemListModel::RegisterView() {
  if (ModelOptions & LiveView) HookManager.AddView(this);
  if ((ModelOptions & AcceptsDrops) && ViewHwnd()) RegisterWindowDropTarget(this, ViewHwnd());
}

void ItemListModel::SetCurrentItem(GItem* item) {
  if (item) item->AddRef();
  GItem* old = CurrentItem;
  CurrentItem = item;
  if (old) old->Release();
  GItem* menu = item ? item->Origin : nullptr;
  if (menu) menu->AddRef();
  GItem* oldMenu = CurrentMenu;
  CurrentMenu = menu;
  if (oldMenu) oldMenu->Release();
}

void ItemListModel::SelectFromMenu(HWND, HMENU, UINT id, HMENU submenu, int flags) {
  if (!Root) return;
  GItem* found = (flags & MF_POPUP) ? FindItemByNativeMenu(Root, submenu) : FindItemById(Root, static_cast<int>(id));
  if (found) SetCurrentItem(found);
}

GItem* ItemListModel::SelectedMarkItem() { return Root ? FindItemByState(Root, ItemStateSelected) : nullptr; }

void ItemListModel::RedrawItemAt(int index) {
  if (index == -1) return;
  RECT r;
  HWND view = ViewHwnd();
  if (GetItemRect(index, &r) && view) {
    InvalidateRect(view, &r, FALSE);
    UpdateWindow(view);
  }
}

void ItemListModel::RepaintEntry(int index, GItem* item) {
  if (index == -1 || !item) return;
  RedrawItemAt(index);
}

void ItemListModel::SetFlagsFromItem(GItem* item) {
  if (!item) return;
  if (item->Ticking) ViewUpdateFlags |= TicksEverySecond;
  if (item->DesktopDependent) ViewUpdateFlags |= DependsOnDesktop;
}

int ItemListModel::ShowRefusal(UINT textId, UINT titleId, UINT flags, const char* extra, HWND owner,
                               bool ownerGiven) {
  char title[260];
  LoadLanguageText(titleId, title, sizeof title);
  std::string text = LoadLanguageText(textId);
  if (extra) {
    text += "\r\n";
    text += extra;
  }
  if (!ownerGiven) {
    HWND view = ViewHwnd();
    owner = view ? GetParent(view) : nullptr;
    if (!owner) owner = view;
  }
  return AppMessageBox(owner, text.c_str(), title, flags);
}

// ------------------------------------------------------------ base virtual operations

HWND ItemListModel::ViewHwnd() { return nullptr; }
void ItemListModel::BuildView(GItem*) {}
void ItemListModel::DrawDropMark(int, int) {}
GItem* ItemListModel::CopySelectedItems() { return nullptr; }
int ItemListModel::SelectedIndex() { return -1; }
int ItemListModel::HasSelection() { return 0; }
int ItemListModel::SetItemData(int, GItem*) { return 0; }
void ItemListModel::SetSelected(int, int) {}
void ItemListModel::SetSelectedItem(GItem*, int) {}
int ItemListModel::EnsureVisible(int) { return 0; }
int ItemListModel::IndexOf(GItem*) { return -1; }
int ItemListModel::GetItemRect(int, RECT*) { return 0; }
void ItemListModel::Collapse(int, GItem*) {}
void ItemListModel::Refresh(int, int) {}
GItem* ItemListModel::ItemAt(int) { return nullptr; }
void ItemListModel::InvalidateItem(GItem*) {}
void ItemListModel::RefreshInPlace() {}
void ItemListModel::OnWindowListChanged() { RefreshInPlace(); }
void ItemListModel::Reserved() {}
int ItemListModel::RemoveEntry(int, int) { return 0; }
int ItemListModel::InsertEntries(int, GItem*, int) { return 0; }
int ItemListModel::ReplaceEntry(int, GItem*, int) { return 0; }
void ItemListModel::FitWindow() {}
void ItemListModel::Expand(int, GItem*) {}
int ItemListModel::EraseBackground(HWND, HDC) { return 1; }
void ItemListModel::PaintDropMark(HDC, const RECT*, GItem*, int) {}
int ItemListModel::WidestEntry() { return 0; }
int ItemListModel::ContentBottom() { return 0; }
int ItemListModel::HorizontalExtent() { return 0; }

void* ItemListModel::BeginIteration(int firstIndex) {
  int* cursor = new (std::nothrow) int(firstIndex - 1);
  return cursor;
}

int ItemListModel::NextEntry(void* cursor, int* index, GItem** item) {
  if (!cursor) return 0;
  int* c = static_cast<int*>(cursor);
  ++*c;
  GItem* found = ItemAt(*c);
  if (index) *index = *c;
  if (item) *item = found;
  return found ? 1 : 0;
}

int ItemListModel::EndIteration(void* cursor) {
  if (!cursor) return 0;
  delete static_cast<int*>(cursor);
  return 1;
}

int ItemListModel::FirstIndex() {
  void* c = BeginIteration(0);
  int index = -1;
  GItem* item = nullptr;
  const int found = NextEntry(c, &index, &item);
  EndIteration(c);
  return found ? index : -1;
}

int ItemListModel::LastIndex() {
  void* c = BeginIteration(0);
  int index = -1, last = -1;
  GItem* item = nullptr;
  while (NextEntry(c, &index, &item)) last = index;
  EndIteration(c);
  return last;
}

int ItemListModel::NextIndex(int at) {
  void* c = BeginIteration(0);
  int index = -1, result = -1;
  GItem* item = nullptr;
  bool seen = false;
  while (NextEntry(c, &index, &item)) {
    if (seen) {
      result = index;
      break;
    }
    if (index == at) seen = true;
  }
  EndIteration(c);
  return result;
}

int ItemListModel::PrevIndex(int at) {
  void* c = BeginIteration(0);
  int index = -1, previous = -1, result = -1;
  GItem* item = nullptr;
  while (NextEntry(c, &index, &item)) {
    if (index == at) {
      result = previous;
      break;
    }
    previous = index;
  }
  EndIteration(c);
  return result;
}

int ItemListModel::SetSelection(int index) {
  if (index == SelectionIndex) return 1;
  if (SelectionIndex != -1) {
    if (GItem* old = ItemAt(SelectionIndex)) {
      old->State &= ~static_cast<uint32_t>(ItemStateSelected);
      RedrawItemAt(SelectionIndex);
    }
  }
  SelectionIndex = index;
  if (index != -1) {
    if (GItem* item = ItemAt(index)) {
      item->State |= ItemStateSelected;
      EnsureVisible(index);
      RedrawItemAt(index);
    }
  }
  return 1;
}

LRESULT ItemListModel::OpenSelected(int argument) {
  const int index = SelectedIndex();
  GItem* item = ItemAt(index);
  if (index == -1 || !item) return 0;
  if (item->HasSubmenu && (Kind == ModelKindHierList || Kind == ModelKindBrowserPane)) {
    // The hierarchical kinds expand and collapse submenus in place.
    if (item->FirstChild) Collapse(index, item);
    else Expand(index, item);
    return 0;
  }
  GItem* copy = item->Clone();
  if (!copy) return 0;
  (void)argument;
  copy->Execute(nullptr);
  copy->DropLinks();
  copy->Release();
  return 0;
}

// ------------------------------------------------------------ commands

void ItemListModel::DropItems(GItem* items, DWORD* effect, int where) {
  if (!items) return;
  ViewUpdateFlags |= Busy;
  ModelOptions |= CommandActive;
  GItem* menu = Root;
  GItem* reference = Root;
  int index = -1;
  if (where != -2) {
    index = SelectionIndex != -1 ? SelectionIndex : SelectedIndex();
    GItem* entry = index != -1 ? ItemAt(index) : nullptr;
    if (entry) {
      if (where == 1) {
        if (entry->Next) {
          reference = entry->Next;
          menu = reference->Origin;
        }
      } else {
        reference = entry;
        menu = entry->Origin;
      }
    }
  }
  if (IsLocked(menu)) {
    ShowRefusal(IDL_LOCKED_DROP, IDL_TITLE, MB_OK | MB_ICONHAND);
    // Nothing was taken: the caller keeps every source as it is.
    if (effect) *effect = 0;
  } else if (menu && menu->InsertItemsAt(items, index, reference, effect)) {
    HookManager.QueueChangedItem(menu);
    ScheduleChangePropagation();
  } else if (effect) {
    *effect = 0;
  }
  ViewUpdateFlags &= static_cast<uint8_t>(~Busy);
  ModelOptions &= static_cast<uint8_t>(~CommandActive);
}

namespace {
// Edits a copy of item in its sheet. Unless the sheet was cancelled, take
// is given the answer; when it took it, changed is announced. The copy and
// an answer other than the copy are released afterwards.
template <class Take>
void EditCopyOf(GItem* item, HWND owner, GItem* changed, Take take) {
  GItem* copy = item->Clone();
  if (!copy) return;
  int cancelled = 0;
  GItem* edited = copy->EditProperties(owner, &cancelled);
  if (!cancelled && take(edited)) {
    HookManager.QueueChangedItem(changed);
    ScheduleChangePropagation();
  }
  if (edited && edited != copy) {
    edited->DropLinks();
    edited->Release();
  }
  copy->DropLinks();
  copy->Release();
}
}  // namespace

void ItemListModel::EditSelectedItem() {
  const int index = SelectionIndex != -1 ? SelectionIndex : SelectedIndex();
  if (index == -1 && !ContextCommandTarget) {
    ShowRefusal(IDL_SELECT_ENTRY, IDL_TITLE, MB_OK | MB_ICONHAND);
    ContextCommandTarget = nullptr;
    return;
  }
  GItem* item = ContextCommandTarget;
  if (!item) {
    item = ItemAt(index);
    if (item && item->FirstChild) Collapse(index, item);
  }
  // A shortcut of a directory menu is edited in its own sheet, on a copy;
  // what it changed is on the disk, so the menu is listed anew.
  if (item && item->Origin && item->Origin->IsDirMenu && !IsMenuFileStore(item->Origin) && item->IsShortcut &&
      NamesShortcut(item->Cmd.c_str())) {
    ViewUpdateFlags |= Busy;
    EditCopyOf(item, ViewHwnd(), item->Origin, [](GItem*) { return true; });
    ContextCommandTarget = nullptr;
    ViewUpdateFlags &= static_cast<uint8_t>(~Busy);
    return;
  }
  // Any other entry of a directory menu stands for its file: its file
  // properties take the editor's place.
  if (item && item->Origin && item->Origin->IsDirMenu && !IsMenuFileStore(item->Origin)) {
    ViewUpdateFlags |= Busy;
    ShowFileProperties(this);
    ViewUpdateFlags &= static_cast<uint8_t>(~Busy);
    ContextCommandTarget = nullptr;
    return;
  }
  GItem* store = nullptr;
  if (!item) {
    if (Root && dynamic_cast<SubINIItem*>(Root)) store = Root;
  } else if (IsMenuFileStore(item->Origin)) {
    store = item->Origin;
  }
  if (!store) return;
  if (IsLocked(store)) {
    ShowRefusal(IDL_LOCKED_EDIT, IDL_TITLE, MB_OK | MB_ICONHAND);
    ContextCommandTarget = nullptr;
    return;
  }
  if (!store->IsMenuFileSubmenu && !(item && item->HasFileInfo)) {
    std::string cmd = item ? item->Cmd.c_str() : "";
    for (char& ch : cmd) ch = static_cast<char>(UpperKey(static_cast<unsigned char>(ch)));
    if (cmd.find(".LNK") == std::string::npos) {
      // Directory menus show the file properties in place of the editor;
      // until the file manager brings them, nothing is shown there.
      if (!store->IsDirMenu) ShowRefusal(IDL_NOT_EDITABLE, IDL_TITLE, MB_OK | MB_ICONHAND);
      ContextCommandTarget = nullptr;
      return;
    }
  }
  if (!item) {
    ShowRefusal(IDL_NOT_EDITABLE, IDL_TITLE, MB_OK | MB_ICONHAND);
    ContextCommandTarget = nullptr;
    return;
  }
  ViewUpdateFlags |= Busy;
  // A new hotkey is written only once the menu file took the entry.
  HotkeyChangesDeferred hotkeyAfterStore;
  EditCopyOf(item, ViewHwnd(), store, [&](GItem* edited) {
    if (!edited || !store->ReplaceChild(item, edited)) return false;
    CommitHotkeyChange();
    return true;
  });
  ContextCommandTarget = nullptr;
  ViewUpdateFlags &= static_cast<uint8_t>(~Busy);
}

void ItemListModel::DeleteSelectedItems(int leaveFiles) {
  GItem* chain = nullptr;
  if (ContextCommandTarget) {
    chain = ContextCommandTarget->Clone();
    if (chain) {
      chain->SetNext(nullptr);
      chain->SetFirstChild(nullptr);
    }
  } else {
    chain = CopySelectedItems();
  }
  if (!chain) return;
  ViewUpdateFlags |= Busy;
  ModelOptions |= CommandActive;
  bool directoryEntries = false;
  for (GItem* copy = chain; copy; copy = copy->Next)
    if (copy->Origin && copy->Origin->IsDirMenu) directoryEntries = true;
  bool ask = (Config.Confirm & 1) != 0;
  HWND view = ViewHwnd();
  bool stopped = false;
  // The entries are taken out together once every question is answered:
  // one at a time, each deletion would move the records of the others.
  std::vector<ListedItem> doomed;
  for (GItem* copy = chain; copy && !stopped; copy = copy->Next) {
    GItem* menu = copy->Origin;
    if (!menu || !menu->SubItemFlags || !menu->IsMenuFileSubmenu) continue;
    if (IsLocked(menu)) {
      ShowRefusal(IDL_LOCKED_DELETE, IDL_TITLE, MB_OK | MB_ICONHAND, LockingMenu(menu)->Label.c_str());
      continue;
    }
    GItem* target = copy->InlineChild && copy->Origin ? copy->Origin : copy;
    if (ask) {
      ModelOptions &= static_cast<uint8_t>(~CommandActive);
      const int answer = g_confirmer(view, target, copy->Next ? 1 : 0);
      ModelOptions |= CommandActive;
      // Only an explicit yes deletes: the dialog ends with one of its four
      // buttons, so any other code means that it could not ask.
      if (answer == IDNO) continue;
      if (answer == DeleteItemConfirmDialog::AnswerAll) ask = false;
      else if (answer != IDYES) stopped = true;
      if (stopped) break;
    }
    doomed.push_back({menu, target});
  }
  if (RemoveListedItems(doomed, RemoveTellUser)) ScheduleChangePropagation();
  ReleaseItemChain(chain);
  chain->DropLinks();
  chain->Release();
  // Only the entries of directory menus stand for their files: those go
  // through the file manager's delete dialog. An entry of a menu file was
  // taken out of its menu alone, and the file its command names stays.
  if (!leaveFiles && directoryEntries) DeleteSelectedFiles(this);
  ContextCommandTarget = nullptr;
  ViewUpdateFlags &= static_cast<uint8_t>(~Busy);
  ModelOptions &= static_cast<uint8_t>(~CommandActive);
}

void ItemListModel::InsertNewItem(GItem* (*createFunction)(HWND view)) {
  GItem* item = SelectionIndex != -1 ? ItemAt(SelectionIndex) : nullptr;
  if (!item || !item->Origin || !createFunction) return;
  GItem* menu = item->Origin;
  if (IsLocked(menu)) {
    ShowRefusal(IDL_LOCKED_NEW, IDL_TITLE, MB_OK | MB_ICONHAND);
    return;
  }
  NewItemTargetMenu = menu;
  ViewUpdateFlags |= Busy;
  GItem* newItem = createFunction(ViewHwnd());
  NewItemTargetMenu = nullptr;
  if (!newItem) {
    ViewUpdateFlags &= static_cast<uint8_t>(~Busy);
    return;
  }
  if (IndexOf(item) == -1) {
    // The selected entry has left the view: the whole list is refreshed
    // and the new item is given up.
    HookManager.QueueChangedItem(Root);
    ScheduleChangePropagation();
    newItem->Release();
    ViewUpdateFlags &= static_cast<uint8_t>(~Busy);
    return;
  }
  if (menu->SubItemFlags && menu->SubItemFlags->iSortItems)
    ShowRefusal(IDL_SORTED_MENU, IDL_TITLE, MB_OK | MB_ICONINFORMATION, nullptr, ViewHwnd(), true);
  if (menu->InsertChild(item, newItem, 0)) {
    HookManager.QueueChangedItem(menu);
    ScheduleChangePropagation();
  }
  newItem->Release();
  ViewUpdateFlags &= static_cast<uint8_t>(~Busy);
}

// ------------------------------------------------------------ live views

void ItemListModel::RepaintFlagged(GItem* start) {
  if (ModelOptions & CommandActive) return;
  for (GItem* it = start ? start : Root; it; it = it->Next) {
    if (it->FirstChild) RepaintFlagged(it->FirstChild);
    if (it->DesktopDependent) {
      const int index = IndexOf(it);
      if (index != -1) RepaintEntry(index, it);
    }
  }
}

void ItemListModel::TickItems(GItem* start) {
  for (GItem* it = start ? start : Root; it; it = it->Next) {
    if (it->FirstChild) TickItems(it->FirstChild);
    if (it->Ticking && it->OnTimer()) {
      const int index = IndexOf(it);
      if (index != -1) RepaintEntry(index, it);
    }
  }
}

void ItemListModel::RefreshClipboardMenus() {
  if (ViewUpdateFlags & Busy) return;
  char command[64];
  LoadProgramText(IDS_MNU_CLIPBOARD, command, sizeof command);
  if (!command[0] || !Root) return;
  GItem* pattern = new (std::nothrow) GItem;
  if (!pattern) return;
  pattern->Cmd = command;
  ItemTreeIterator walk(Root);
  while (GItem* match = walk.FindNext(pattern, MatchCmd)) {
    if (!match->FirstChild) continue;
    const int index = IndexOf(match);
    if (index == -1) {
      Refresh(-1, 1);
      break;
    }
    Refresh(index, 1);
  }
  pattern->Release();
}

void ItemListModel::RefreshMatching(GItem* item) {
  if ((ViewUpdateFlags & Busy) || !item || !Root) return;
  GItem* m = FindEquivalentItem(Root, item, nullptr);
  for (int handled = 0; m && handled < 2; ++handled) {
    if (m->FirstChild || (m->Next && m->Next->Origin == m)) Refresh(IndexOf(m), 1);
    m = FindEquivalentItem(Root, item, m);
  }
}

void ItemListModel::RefreshAll() { Refresh(-1, 0); }

// ------------------------------------------------------------ access keys of lists

GItem* ItemListModel::FindByChar(int* indexOut, int character, int mode) {
  if (indexOut) *indexOut = -1;
  for (int m = mode; m >= 0; --m) {
    const int selected = SelectionIndex != -1 ? SelectionIndex : SelectedIndex();
    const int s = selected > 0 ? selected : 0;
    int matches = 0, first = -1;
    auto visit = [&](int index) {
      GItem* item = ItemAt(index);
      if (item && MatchesAccessKey(item, character, m)) {
        if (!matches) first = index;
        ++matches;
      }
    };
    const int last = LastIndex();
    for (int i = s + 1; i <= last; ++i) visit(i);
    // With nothing or the first entry selected the search starts after it
    // and would never come back to it: entry 0 is visited last as well.
    for (int i = 0; i <= s; ++i) visit(i);
    if (!matches) {
      if (m == 1) continue;
      return nullptr;
    }
    SetSelection(first);
    // The found entry alone: a list with several selected entries would
    // otherwise run the first of them, not the one found.
    SelectOnlyListItem(this, first);
    if (matches == 1) OpenSelected(0);
    if (indexOut) *indexOut = first;
    return ItemAt(first);
  }
  return nullptr;
}
