// The keyboard of the list windows: the built-in keys of every list, the
// pinned menu list's own rules in front of them, the keys that reach the
// two menu windows themselves, and browsing a list into another submenu
// and back.
#include <new>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/InputEmulation.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "commands/ItemClipboard.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "menuview/ItemListWindow.h"
#include "menuview/KeyMap.h"
#include "menuview/ListModels.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindowStrip.h"
#include "menuview/MenuWindows.h"
#include "menuview/PinnedMenuList.h"
#include "shell/FileManager.h"

namespace {

bool Held(int key) { return GetKeyState(key) < 0; }

bool IsMoveKey(UINT key) {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT;
}

// The keys a menu window hands to its list.
bool IsListKey(UINT key) {
  switch (key) {
    case VK_RETURN: case VK_SPACE: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_INSERT: case VK_DELETE:
    case VK_F2: case VK_F3:
      return true;
    default:
      return key >= VK_F5 && key <= VK_F12;
  }
}

// A key that types a letter. The virtual-key codes of the function keys,
// the numeric keypad and others share their values with lower-case
// characters ('p' is F1), so the code itself is not asked: the letter keys
// are A to Z and the punctuation keys whose character on the current
// layout is a letter (the umlauts of a German keyboard, for one).
bool IsLetterKey(UINT key) {
  if (key >= 'A' && key <= 'Z') return true;
  if (key < VK_OEM_1 || key > VK_OEM_102) return false;
  const UINT character = MapVirtualKeyA(key, MAPVK_VK_TO_CHAR) & 0xFFFF;
  return character > 0 && character < 0x100 && IsCharAlphaA(static_cast<CHAR>(character));
}

LPARAM KeyData(int repeat, UINT flags) { return MAKELPARAM(repeat, flags); }

bool IsDivider(GItem* item) { return item && item->TypeCode == ItemTypeHDivItem; }

int EntryCount(HWND box) { return static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0)); }

// Selects the entry alone and puts the list box's caret on it, so that the
// list box's own moves go on from there.
void SelectOnly(ItemListWindow* list, int index) {
  if (list->Model && (list->Model->Kind == ModelKindHierList || list->Model->Kind == ModelKindBrowserPane))
    SelectOnlyListItem(list->Model, index);
  else
    SetListSelection(list, index);
  SendMessageA(list->hwnd, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
}

// Runs an ordinary entry through a copy of it: running may rebuild the list.
void RunItem(GItem* item) {
  GItem* copy = item->Clone();
  if (!copy) return;
  copy->Execute(nullptr);
  copy->DropLinks();
  copy->Release();
}

}  // namespace

void SelectOnlyListItem(ItemListModel* model, int index) {
  if (!model) return;
  if (model->Kind == ModelKindHierList || model->Kind == ModelKindBrowserPane) {
    ListItemModel* list = static_cast<ListItemModel*>(model);
    if (list->ListWindow) SetListSelection(list->ListWindow, index);
    return;
  }
  // Deselected one by one until none is left; a model whose selected entry
  // does not change when deselected has its whole selection cleared.
  int last = -2;
  for (int selected; (selected = model->SelectedIndex()) != -1; last = selected) {
    if (selected == last) {
      model->SetSelected(-1, 0);
      break;
    }
    model->SetSelected(selected, 0);
  }
  if (index != -1) model->SetSelected(index, 1);
}

// ------------------------------------------------------------ marks

int IsEntryMarked(ListItemModel* model, int index) {
  if (!model) return 0;
  GItem* item = model->ItemAt(index);
  if (!item || (item->State & 0x20)) return 1;
  return model->ListWindow && IsListItemSelected(model->ListWindow, index) ? 1 : 0;
}

int ToggleEntryMark(ListItemModel* model, int index) {
  if (!model) return 0;
  if (IsEntryMarked(model, index)) {
    model->SetSelected(index, 0);
    return 0;
  }
  model->SetSelected(index, 1);
  return 1;
}

// ------------------------------------------------------------ popups and browsing

void ItemListWindow::OpenPopupBelowEntry(int index, GItem* item) {
  RECT entry, window;
  if (!item || SendMessageA(hwnd, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&entry)) == LB_ERR)
    return;
  GetWindowRect(hwnd, &window);
  const POINT at = {window.left + entry.left + (entry.right - entry.left) / 2, window.top + entry.bottom};
  if (HookManager.popupItemOpener) HookManager.popupItemOpener(item, at, TPM_CENTERALIGN);
}

bool ItemListWindow::BrowseInto(GItem* item) {
  if (!Model || !item) return true;
  Model->SetSelection(-1);
  GItem* oldRoot = Model->Root;
  if (oldRoot) oldRoot->AddRef();
  GItem* clone = item->Clone();
  if (!clone) {
    if (oldRoot) oldRoot->Release();
    return true;
  }
  clone->DropLinks();
  ResolveInheritedSettings(clone, item);
  Model->Collapse(-1, Model->Root);
  // Other windows run while the list settles: this one may be closed.
  const HWND list = hwnd;
  PumpMessages(&App, 1);
  if (!WindowObjectLives(list, this) || !Model) {
    clone->Release();
    if (oldRoot) oldRoot->Release();
    return false;
  }
  clone->Level = 0;
  // The clone's reference goes to the model.
  GItem* previous = Model->Root;
  Model->Root = clone;
  if (previous) previous->Release();
  if (Header) {
    Model->UpdateColumns(clone);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  Model->Expand(-1, clone);
  auto* window = dynamic_cast<MenuWindow*>(parentObject);
  if (window && window->Strip && oldRoot) window->Strip->PushHistory(oldRoot);
  if (parentWindow) MenuWindow::SetTitleFromItem(parentWindow, clone);
  GItem* found = oldRoot ? FindItemByCommand(clone->FirstChild, oldRoot->Cmd.c_str()) : nullptr;
  const int index = found ? Model->IndexOf(found) : -1;
  if (index != -1 && Config.DefaultKeyMapMode && Model->Kind != ModelKindBrowserPane) Model->SetSelection(index);
  else SelectOnly(this, index != -1 ? index : 0);
  if (oldRoot) oldRoot->Release();
  return true;
}

int ItemListWindow::BrowseBack() {
  auto* window = dynamic_cast<MenuWindow*>(parentObject);
  if (!window || !window->Strip) return 0;
  GItem* container = window->Strip->PopHistory();
  if (!container) return 0;
  const bool lives = BrowseInto(container);
  container->Release();
  if (!lives) return 1;
  // Going back leaves no new history entry.
  if (GItem* pushed = window->Strip->PopHistory()) pushed->Release();
  return 1;
}

// ------------------------------------------------------------ the list's keys

LRESULT ItemListWindow::OnSysChar(HWND, int character, int repeat) {
  if (parentWindow)
    PostMessageA(parentWindow, WM_SYSCHAR, static_cast<WPARAM>(static_cast<unsigned char>(character)),
                 static_cast<LPARAM>(repeat));
  return 0;
}

LRESULT ItemListWindow::OnKey(HWND h, UINT key, int down, int repeat, UINT flags) {
  const LPARAM data = KeyData(repeat, flags);
  const UINT message = down ? WM_KEYDOWN : WM_KEYUP;
  const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL), alt = Held(VK_MENU);
  // 1. Shift with a moving key moves or rolls the window (not in a
  // hierarchical list, where Shift extends the selection).
  if (shift && IsMoveKey(key) && Model && Model->Kind != ModelKindHierList) {
    if (parentWindow) SendMessageA(parentWindow, message, key, data);
    return 0;
  }
  // 2. The key map.
  if (KeyAction action = KeyMap::Find(KeyMap::Table(), key, KeyStateMask(down))) {
    switch (action(this, key, KeyStateMask(down))) {
      case KeyDone:
        return 0;
      case KeyToParent:
        if (parentWindow) SendMessageA(parentWindow, message, key, data);
        return 0;
      case KeyWindowLibrary:
        return ZWindow::OnKey(h, key, down, repeat, flags);
      default:
        break;
    }
  }
  // 3. The cursor layout: the model's mark moves as a cursor; the list
  // box's selection is the set of marked entries.
  ListItemModel* model = Model;
  const bool cursorLayout = Config.DefaultKeyMapMode && model && model->Kind != ModelKindBrowserPane;
  // 4. A message the program made up (no repeat count, no flags) counts as
  // down; any other must be down as it was typed.
  const bool reallyDown = down && ((repeat == 0 && flags == 0) || Held(static_cast<int>(key)));
  if (reallyDown && model) {
    const int count = EntryCount(h);
    const int current = GetListSelection(this);
    GItem* currentItem = current != -1 ? model->ItemAt(current) : nullptr;
    switch (key) {
      case 'B':
        if (ctrl) {
          BrowseBack();
          return 0;
        }
        break;
      case VK_UP:
      case VK_DOWN: {
        if (count <= 0) return 0;
        const bool up = key == VK_UP;
        if (cursorLayout) {
          const int cursor = model->SelectionIndex;
          int next = cursor == -1 ? 0 : up ? (cursor == 0 ? count - 1 : cursor - 1) : (cursor + 1 >= count ? 0 : cursor + 1);
          if (next == cursor) return 0;
          model->SetSelection(next);
          model->EnsureVisible(next);
          SyncVertScrollBar();
          return 0;
        }
        model->SetSelection(-1);
        if (up) {
          if (current == 0) {
            SelectOnly(this, count - 1);
            SyncVertScrollBar();
            return 0;
          }
          if (current > 0 && IsDivider(model->ItemAt(current - 1))) SelectOnly(this, current - 1);
        } else if (current == -1 || current >= count - 1) {
          SelectOnly(this, 0);
          SyncVertScrollBar();
          return 0;
        } else if (IsDivider(model->ItemAt(current + 1))) {
          if (current + 1 == count - 1) {
            SelectOnly(this, 0);
            SyncVertScrollBar();
            return 0;
          }
          DefaultProc(h, message, key, data);
        }
        // The list box moves on its own; the bar follows its top entry.
        const LRESULT moved = DefaultProc(h, message, key, data);
        SyncVertScrollBar();
        return moved;
      }
      case VK_PRIOR:
      case VK_NEXT:
      case VK_END:
      case VK_HOME: {
        model->SetSelection(-1);
        const LRESULT moved = DefaultProc(h, message, key, data);
        SyncVertScrollBar();
        return moved;
      }
      case VK_RIGHT:
        if (currentItem && currentItem->HasSubmenu && !currentItem->FirstChild) model->Expand(current, currentItem);
        return 0;
      case VK_LEFT:
        if (currentItem && currentItem->HasSubmenu && currentItem->FirstChild) model->Collapse(current, currentItem);
        return 0;
      case VK_RETURN:
      case VK_SPACE: {
        // The cursor is read before it is cleared: in the cursor layout it
        // names the entry acted on.
        int index = current;
        GItem* item = currentItem;
        if (cursorLayout && model->SelectionIndex != -1) {
          index = model->SelectionIndex;
          item = model->ItemAt(index);
        }
        model->SetSelection(-1);
        if (!item) return 0;
        const bool hierList = model->Kind == ModelKindHierList;
        if (!item->HasSubmenu) {
          RunItem(item);
        } else if (ctrl && hierList) {
          GItem* clone = item->Clone();
          if (clone) {
            clone->DropLinks();
            OpenPopupBelowEntry(index, clone);
            clone->Release();
          }
        } else if (key == VK_RETURN && hierList) {
          BrowseInto(item);
        } else if (item->FirstChild) {
          model->Collapse(index, item);
        } else {
          model->Expand(index, item);
        }
        return 0;
      }
      case VK_F2:
        // The label in place: in the cursor layout the cursor moves to the
        // current entry; pinned menus have no such operation.
        if (currentItem && cursorLayout && model->Kind != ModelKindPinned) {
          model->SetSelection(current);
          model->EnsureVisible(current);
        }
        return 0;
      case VK_DELETE:
        // Menu records go, and with them the files of a directory's entries.
        model->AddRef();
        model->DeleteSelectedItems(0);
        HookManager.FlushChangedItems();
        model->Release();
        break;
      case VK_F4:
        if (parentObject) return parentObject->ZWindow::OnKey(parentWindow, key, down, repeat, flags);
        return 0;
      case VK_F5:
        model->AddRef();
        model->EditSelectedItem();
        HookManager.FlushChangedItems();
        model->Release();
        break;
      case VK_F8:
        if (cursorLayout) DeleteSelectedFiles(model);
        else CopySelectedFiles(model);
        break;
      case 'C':
      case 'X':
        if (ctrl) {
          CutOrCopyItems(model, nullptr, key == 'X', ClipboardFromListKeys);
          return 0;
        }
        break;
      case 'V':
        if (ctrl) {
          model->AddRef();
          PasteItems(model, ClipboardFromListKeys);
          model->Release();
          return 0;
        }
        break;
      default:
        break;
    }
  }
  // The actions above show dialogs and run file operations that let other
  // messages through: the list may have been closed meanwhile.
  if (!WindowObjectLives(h, this)) return 0;
  // 6. A letter or digit alone selects or runs the entry whose access key
  // it is.
  const bool letterOrDigit = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
  if (down && letterOrDigit && !ctrl && !alt && !shift && model) {
    DefaultProc(h, WM_KEYDOWN, key, data);
    DefaultProc(h, WM_KEYUP, key, data | 0xC0000000);
    EmulateKeyEvent(static_cast<int>(key), KEYMODE_UP, 0);
    PendingMnemonic = static_cast<int>(key);
    model->AddRef();
    int index = -1;
    model->FindByChar(&index, static_cast<int>(key), 1);
    model->Release();
    return 0;
  }
  return DefaultProc(h, message, key, data);
}

// ------------------------------------------------------------ pinned menu list

LRESULT PinnedMenuList::OnKey(HWND h, UINT key, int down, int repeat, UINT flags) {
  const LPARAM data = KeyData(repeat, flags);
  if (Held(VK_SHIFT)) {
    // The window moves or rolls; every other key with Shift is dropped.
    if (IsMoveKey(key) && parentWindow) SendMessageA(parentWindow, down ? WM_KEYDOWN : WM_KEYUP, key, data);
    return 0;
  }
  if (down && key == VK_LEFT) return 0;
  if (down && (key == VK_RETURN || key == VK_SPACE || key == VK_RIGHT)) {
    const int index = GetListSelection(this);
    GItem* item = index != -1 ? EntryData(index) : nullptr;
    if (item && item->HasSubmenu) {
      if (key != VK_RIGHT) {
        DefaultProc(h, WM_KEYDOWN, key, data);
        DefaultProc(h, WM_KEYUP, key, data | 0xC0000000);
      }
      OpenSubmenu(index, 0);
      return 0;
    }
  }
  return ItemListWindow::OnKey(h, key, down, repeat, flags);
}

// ------------------------------------------------------------ menu windows

LRESULT PinnedMenuWindow::OnKey(HWND h, UINT key, int down, int repeat, UINT flags) {
  if (!down) return ZWindow::OnKey(h, key, down, repeat, flags);
  const LPARAM data = KeyData(repeat, flags);
  HWND box = List ? List->hwnd : GetWindow(h, GW_CHILD);
  if (IsLetterKey(key)) {
    if (box) {
      SetFocus(box);
      SendMessageA(box, WM_KEYDOWN, key, data);
    }
    return 0;
  }
  if (key == VK_TAB) {
    ActivateSibling(Held(VK_SHIFT) ? 1 : 0);
    return 0;
  }
  if (!IsListKey(key)) return ZWindow::OnKey(h, key, down, repeat, flags);
  if (!Held(VK_SHIFT)) {
    if (box) {
      SetFocus(box);
      SendMessageA(box, WM_KEYDOWN, key, data);
    }
    return 0;
  }
  RECT r;
  GetWindowRect(h, &r);
  int dx = 0, dy = 0;
  switch (key) {
    case VK_LEFT: dx = -10; break;
    case VK_RIGHT: dx = 10; break;
    case VK_UP: dy = -10; break;
    case VK_DOWN: dy = 10; break;
    case VK_PRIOR:
    case VK_NEXT:
      SendMessageA(h, WM_SYSCOMMAND, 0xFF05, 0);
      return 0;
    default:
      return ZWindow::OnKey(h, key, down, repeat, flags);
  }
  SetWindowPos(h, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

LRESULT HierListWindow::OnKey(HWND h, UINT key, int down, int repeat, UINT flags) {
  if (!List) return DefaultProc(h, down ? WM_KEYDOWN : WM_KEYUP, key, KeyData(repeat, flags));
  if (!down) return ZWindow::OnKey(h, key, down, repeat, flags);
  if (key == VK_TAB) {
    ActivateSibling(Held(VK_SHIFT) ? 1 : 0);
    return 0;
  }
  if (IsLetterKey(key) || IsListKey(key)) {
    SetFocus(List->hwnd);
    SendMessageA(List->hwnd, WM_KEYDOWN, key, KeyData(repeat, flags));
    return 0;
  }
  return ZWindow::OnKey(h, key, down, repeat, flags);
}
