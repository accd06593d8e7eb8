// The item bar's row: building, layout and the button chain.
#include "menuview/ItemBar.h"
#include <new>
#include <algorithm>
#include <cstring>
#include <vector>
#include "app/AppConfig.h"
#include "app/MouseHookManager.h"
#include "app/WinUtil.h"
#include "app/window/ToolTip.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "draw/DrawRoutines.h"
#include "items/MenuFileCache.h"
#include "menuview/ContextMenuOpener.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "app/Application.h"
#include "app/window/Window.h"
#include "resources/ProgramStrings.h"
#include "base/ModuleText.h"

namespace {

bool IsDividerItem(GItem* item) { return item && (item->TypeCode == ItemTypeHDivItem || item->IsDivider); }

// The group comes from the submenu the item originates from, not from the item itself: iPanelAlign
// 1 is right, 0 is centre and any other value is left. An item without such an origin goes to the
// centre.
int GroupOf(GItem* item) {
  GItem* origin = item ? item->Origin : nullptr;
  if (!origin || !origin->SubItemFlags) return ItemBar::GroupCentre;
  const int align = origin->SubItemFlags->iPanelAlign;
  if (align == 1) return ItemBar::GroupRight;
  return align ? ItemBar::GroupLeft : ItemBar::GroupCentre;
}

// An entry counts as a task only while it has a window, so a task list's heading or an entry
// without a window is passed over.
bool IsTask(GItem* item) { return item && item->TypeCode == ItemTypeTaskItem && item->TaskWindow(); }

// The last of the consecutive entries that the inline task menu put into
// the row: they follow it (or are its children) and keep it as origin.
GItem* LastInlineChild(GItem* menu) {
  GItem* c = menu->FirstChild ? menu->FirstChild : menu->Next;
  // The origin marks where the run ends: the first entry with another origin belongs to the row
  // again. Null means the menu put no entries into the row.
  if (!c || c->Origin != menu) return nullptr;
  while (c->Next && c->Next->Origin == menu) c = c->Next;
  return c;
}

}  // namespace

ItemBar::ItemBar(HWND window, GItem* root, MenuDrawStyle** styleCell) : ItemListModel(root, styleCell, nullptr) {
  Kind = ModelKindItemBar;
  CheckMarkWidth = 0;
  ViewUpdateFlags |= FitLabels;
  BarHwnd = window;
  if (window) {
    SIZE work = {0, 0};
    GetWorkAreaSize(&work);
    // Only the width matters to the later layout, which reads it back from the client area through
    // BarWidth.
    MoveWindow(window, 0, 0, work.cx, BarHeight, FALSE);
  }
  ModelOptions |= LiveView;
  // Paired with RemoveView in the destructor, as the tooltip registration is with its removal
  // there.
  HookManager.AddView(this);
  if (window) _RegisterToolTip(window, nullptr, nullptr, window);
}

ItemBar::~ItemBar() {
  if (BarHwnd) _UnRegisterToolTip(BarHwnd, nullptr);
  DeleteButtons();
  HookManager.RemoveView(this);
}

HWND ItemBar::ViewHwnd() { return BarHwnd; }

void ItemBar::DeleteButtons() {
  BarButton* b = Buttons;
  // The list head and both button pointers are cleared before anything is freed, so none of them
  // refers to a deleted button during the loop.
  Buttons = nullptr;
  CurrentButton = PressedButton = nullptr;
  while (b) {
    BarButton* next = b->Next;
    delete b;
    b = next;
  }
}

// Turns the root's children into buttons and collects in ViewUpdateFlags what the row depends on.
// The children are expanded only if there are none yet, so a caller that wants fresh ones must
// empty the chain first, as ClearView does, or pass an expanded root, as RefreshInPlace does.
void ItemBar::BuildView(GItem* root) {
  DeleteButtons();
  if (!root) return;
  if (!root->FirstChild) root->Expand();
  if (!root->FirstChild) return;
  // A menu head has no place in a row, so it is unlinked before buttons are made.
  if (root->FirstChild->TypeCode == ItemTypeMenuHeadItem) RemoveItem(root->FirstChild);
  if (TreeHasMarkedSubmenu(root)) ViewUpdateFlags |= PollsEverySecond;
  if (TreeHasInlineTaskList(root)) ViewUpdateFlags |= DependsOnWindowList;
  char clipboard[64];
  LoadProgramText(IDS_MNU_CLIPBOARD, clipboard, sizeof clipboard);
  if (root->Cmd == clipboard) {
    ViewUpdateFlags |= ShowsClipboard;
  } else {
    for (GItem* c = root->FirstChild; c; c = c->Next) {
      // Only submenus expanded inline put their entries into the row, so only those make the row
      // depend on the window list or the clipboard.
      if (!c->SubItemFlags || !c->SubItemFlags->bExpInline) continue;
      if (c->TypeCode == ItemTypeTaskListMenu) ViewUpdateFlags |= DependsOnWindowList;
      if (c->Cmd == clipboard) ViewUpdateFlags |= ShowsClipboard;
    }
  }
  for (GItem* c = SkipInlineHeads(root->FirstChild); c; c = SkipInlineHeads(c->Next)) {
    if (c->Ticking) ViewUpdateFlags |= TicksEverySecond;
    if (c->DesktopDependent) ViewUpdateFlags |= DependsOnDesktop;
    BarButton* b = new (std::nothrow) BarButton;
    if (!b) break;
    BarButton::SetItem(b, c);
    b->Group = GroupOf(c);
    Buttons = BarButton::Append(Buttons, b);
  }
  Layout();
}

// The side of a button: the root's own icon size, or the configured one when that is 0 or -1, plus
// 6. An icon size of 32 gives 38.
int ItemBar::CellSize() {
  const int own = Root && Root->SubItemFlags ? Root->SubItemFlags->iIconSize : 0;
  return (own == 0 || own == -1 ? Config.IconSize : own) + 6;
}

int ItemBar::MeasureButton(GItem* item) {
  if (!item || !item->Container || !item->Container->SubItemFlags) return 0;
  MEASUREITEMSTRUCT record = {};
  record.CtlType = ODT_MENU;
  record.itemData = reinterpret_cast<ULONG_PTR>(item);
  // The flag is raised around the inherited MeasureItem so that shared item code can tell the bar
  // from a menu; Paint does the same for drawing. It must be lowered again before menus are
  // measured.
  ItemBarDrawing = 1;
  MeasureItem(BarHwnd, &record, record.itemData);
  ItemBarDrawing = 0;
  return static_cast<int>(record.itemWidth);
}

int ItemBar::PanelHeight() {
  RECT r = {0, 0, 0, 0};
  if (BarHwnd) GetClientRect(BarHwnd, &r);
  return r.bottom - r.top;
}

int ItemBar::BarWidth() {
  RECT r = {0, 0, 0, 0};
  if (BarHwnd) GetClientRect(BarHwnd, &r);
  return r.right - r.left;
}

// Places the buttons in two passes. The first measures the side groups and narrows the centre area
// by them; the second gives out rectangles. It must run again after buttons are added or removed,
// since the button calls themselves set no rectangles.
int ItemBar::Layout() {
  if (!Root || !Root->FirstChild || !Buttons) return 0;
  const int cell = CellSize();
  const int widest = cell + Config.MaxCenterItemWide;
  CenterLeft = ButtonGap;
  CenterRight = BarWidth() - ButtonGap;
  int centreDividers = 0, centreCount = 0;
  // First pass: the widths of the left and right groups, which bound the
  // centre area.
  int* widths = nullptr;
  int count = 0;
  for (BarButton* b = Buttons; b; b = b->Next) ++count;
  // One width per button in chain order; the second pass walks the same chain with the same index.
  widths = new (std::nothrow) int[count];
  if (!widths) return 0;
  int i = 0;
  for (BarButton* b = Buttons; b; b = b->Next, ++i) {
    widths[i] = 0;
    const bool divider = IsDividerItem(b->Item);
    if (b->Group == GroupRight) {
      if (divider) {
        CenterRight -= DividerWidth + ButtonGap;
        continue;
      }
      int w = cell;
      SIZE own = {0, 0};
      // In the right group an item with an image of its own is as wide as that image, others as
      // wide as a cell.
      if (b->Item && b->Item->OwnImage && b->Item->GetImageSize(&own)) w = own.cx;
      widths[i] = w + 4;
      CenterRight -= widths[i] + ButtonGap;
    } else if (b->Group == GroupLeft) {
      if (divider) {
        CenterLeft += DividerWidth + ButtonGap;
        continue;
      }
      // Left buttons are as wide as their measured content, unlike the centre ones, which share
      // one width.
      widths[i] = MeasureButton(b->Item) + 4;
      CenterLeft += widths[i] + ButtonGap;
    } else if (divider) {
      centreDividers += DividerWidth + ButtonGap;
    } else {
      ++centreCount;
    }
  }
  int centreWidth = 0;
  if (centreCount > 0) {
    // What is left after dividers and gaps is split evenly, but no button grows beyond widest.
    // With 600 pixels left and 4 buttons the share is 150; if widest is 120, each becomes 120 and
    // the rest stays empty.
    const int share = (CenterRight - CenterLeft - centreDividers - ButtonGap * centreCount) / centreCount;
    centreWidth = share < widest ? share : widest;
  }
  // Second pass: the rectangles, each group from its own cursor.
  const int top = GetSystemMetrics(SM_CYFRAME);
  // Indexed by group: centre, right, left. The left group starts at the bar's edge and ends at
  // CenterLeft. The right group starts at CenterRight, which the first pass moved left by its
  // whole width, so it ends one ButtonGap before the bar's right edge while still running left to
  // right.
  int cursor[3] = {CenterLeft, CenterRight, ButtonGap};
  i = 0;
  for (BarButton* b = Buttons; b; b = b->Next, ++i) {
    const int g = b->Group >= 0 && b->Group <= 2 ? b->Group : GroupCentre;
    const int left = cursor[g] + ButtonGap;
    int right;
    if (IsDividerItem(b->Item))
      right = left + DividerWidth;
    else
      right = left + (g == GroupCentre ? centreWidth : widths[i]);
    b->Rect = {left, top, right, top + cell};
    cursor[g] = right;
  }
  delete[] widths;
  return 1;
}

// Buttons go first because they point at the items, then the item chain. With FirstChild empty,
// the next BuildView expands the root anew.
void ItemBar::ClearView() {
  DeleteButtons();
  if (Root) {
    if (Root->SubItemFlags) Root->SubItemFlags->Unnamed3 = -1;
    if (Root->FirstChild) {
      ReleaseItemChain(Root->FirstChild);
      Root->SetFirstChild(nullptr);
    }
  }
  if (BarHwnd && IsWindowVisible(BarHwnd)) InvalidateRect(BarHwnd, nullptr, TRUE);
}

int ItemBar::IndexOf(GItem* item) { return BarButton::IndexOf(Buttons, item); }

int ItemBar::GetItemRect(int index, RECT* rect) {
  BarButton* b = BarButton::FindByIndex(Buttons, index);
  if (!b) return 0;
  if (rect) *rect = b->Rect;
  return 1;
}

GItem* ItemBar::ItemAt(int index) {
  BarButton* b = BarButton::FindByIndex(Buttons, index);
  return b ? b->Item : nullptr;
}

// Deletes only the button; the item stays in the tree, which RemoveEntry takes care of. Returns 0
// on success and -1 for an unknown index.
int ItemBar::RemoveButton(int index) {
  BarButton* b = index < 0 ? nullptr : BarButton::FindByIndex(Buttons, index);
  if (!b) return -1;
  // The highlight and the pressed state must not outlive the button they point to.
  if (CurrentButton == b) CurrentButton = nullptr;
  if (PressedButton == b) PressedButton = nullptr;
  Buttons = BarButton::Remove(Buttons, b);
  delete b;
  return 0;
}

int ItemBar::AppendButton(GItem* item) {
  BarButton* b = new (std::nothrow) BarButton;
  if (!b) return -1;
  BarButton::SetItem(b, item);
  b->Group = GroupOf(item);
  Buttons = BarButton::Append(Buttons, b);
  return b->Index;
}

int ItemBar::InsertButton(int index, GItem* item) {
  BarButton* ref = index < 0 ? nullptr : BarButton::FindByIndex(Buttons, index);
  // A negative or unknown index means the end of the row.
  if (!ref) return AppendButton(item);
  BarButton* b = new (std::nothrow) BarButton;
  if (!b) return -1;
  BarButton::SetItem(b, item);
  b->Group = GroupOf(item);
  Buttons = BarButton::InsertBefore(Buttons, b, ref);
  return b->Index;
}

int ItemBar::CurrentIndex() { return CurrentButton ? CurrentButton->Index : -1; }

void ItemBar::RepaintButton(BarButton* button) {
  if (!button || !BarHwnd || !IsWindowVisible(BarHwnd)) return;
  InvalidateRect(BarHwnd, &button->Rect, FALSE);
  UpdateWindow(BarHwnd);
}

// CurrentButton is null while the old button repaints, because Paint decides the highlight by
// comparing with it. Setting the new button first would repaint too early.
void ItemBar::SetCurrentButton(BarButton* button) {
  BarButton* old = CurrentButton;
  CurrentButton = nullptr;
  RepaintButton(old);
  CurrentButton = button;
  RepaintButton(button);
}

int ItemBar::SetCurrentIndex(int index) {
  if (!Buttons) return -1;
  // -1 is a valid request and removes the highlight.
  BarButton* b = index == -1 ? nullptr : BarButton::FindByIndex(Buttons, index);
  if (index != -1 && !b) return -1;  // names no button: nothing changes
  SetCurrentButton(b);
  return 0;
}

int ItemBar::GetToolTipInfo(ToolTipInfo* info) {
  // No tip while a popup is open, since it would lie over the menu.
  if (!info || !BarHwnd || CurrentPopup) return 0;
  POINT p = info->cursor;
  ScreenToClient(BarHwnd, &p);
  BarButton* b = BarButton::FindAtPoint(Buttons, p);
  if (!b || !b->Item) return 0;
  const char* label = b->Item->GetLabel(nullptr);
  if (!label || !*label) return 0;
  // The record holds 552 characters with the terminator: a longer label is cut.
  lstrcpynA(info->text, label, sizeof info->text);
  RECT r = b->Rect;
  MapWindowPoints(BarHwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  // The tip goes to the side with more room. On a screen 1080 high, a button from 1040 to 1070 has
  // its middle at 1055, past 540, so the tip is placed above, at y 1040.
  info->above = (r.top + r.bottom) / 2 >= GetSystemMetrics(SM_CYSCREEN) / 2 ? 1 : 0;
  info->x = r.left;
  info->y = info->above ? r.top : r.bottom;
  info->anchor = r;
  return 1;
}

int ItemBar::SetItemData(int index, GItem* item) {
  BarButton* b = index < 0 ? nullptr : BarButton::FindByIndex(Buttons, index);
  if (!b) return 0;
  BarButton::SetItem(b, item);
  RepaintButton(b);
  return 1;
}

void ItemBar::Refresh(int, int dropCachedMenu) {
  if (dropCachedMenu && Root) DropCachedMenu(Root);
  // The old children must be gone before BuildView, which would otherwise keep them instead of
  // expanding the root again.
  ClearView();
  BuildView(Root);
  if (PositionDeskBar) PositionDeskBar(BarHwnd);
}

// Brings the task buttons in line with the open windows without rebuilding the row: a fresh copy
// of the task menu is expanded and compared window by window. Buttons whose window is gone are
// removed, the others get new titles, and new windows are added after the last task button.
void ItemBar::OnWindowListChanged() {
  HWND reference = GetActiveOrForegroundWindow();
  if (!Buttons || !Root) return;
  char tasks[64];
  LoadProgramText(IDS_MNU_TASKS, tasks, sizeof tasks);
  GItem* menu = Root->Cmd == tasks ? Root : nullptr;
  for (GItem* c = Root->FirstChild; c && !menu; c = c->Next)
    if (c->Cmd == tasks) menu = c;
  // The row shows no task menu of its own that could be compared, so it is rebuilt completely.
  if (!menu) {
    Refresh(-1, 1);
    return;
  }
  GItem* fresh = menu->Clone();
  if (fresh) {
    // The copy must stand alone: its links are dropped before it is expanded, so that expanding
    // does not touch the row's own chain.
    fresh->DropLinks();
    fresh->NativeMenu = nullptr;
    fresh->Expand();
  }
  GItem* first = fresh ? fresh->FirstChild : nullptr;
  // Steps over one leading entry that is no task, such as a heading.
  if (first && !IsTask(first)) first = first->Next;
  // Fresh entries whose window already has a button.
  std::vector<GItem*> taken;
  auto isTaken = [&taken](GItem* e) { return std::find(taken.begin(), taken.end(), e) != taken.end(); };
  bool changed = false;
  BarButton* lastTask = nullptr;
  BarButton* candidate = nullptr;
  for (BarButton* b = Buttons; b;) {
    // Read ahead, because RemoveEntry deletes the button.
    BarButton* next = b->Next;
    if (!IsTask(b->Item)) {
      b = next;
      continue;
    }
    const HWND window = b->Item->TaskWindow();
    // Each fresh entry is matched once at most; those left unmatched afterwards are the new
    // windows.
    GItem* match = nullptr;
    for (GItem* e = first; e && !match; e = e->Next)
      if (IsTask(e) && !isTaken(e) && e->TaskWindow() == window) match = e;
    if (match) {
      taken.push_back(match);
      char title[260] = "";
      GetWindowTextA(window, title, 260);
      // An unchanged title is not repainted, which avoids flicker on frequent window changes.
      if (!(b->Item->Label == title)) {
        b->Item->Label = title;
        RepaintButton(b);
      }
      lastTask = b;
      if (window == reference && b != CurrentButton) candidate = b;
    } else {
      if (b == candidate) candidate = nullptr;
      RemoveEntry(b->Index, 0);
      changed = true;
    }
    b = next;
  }
  // With no task button left, new ones go after the last entry the inline menu put into the row.
  // If there is none either, nothing shows where they belong and the row is refreshed as a whole.
  if (!lastTask) {
    GItem* inlineEnd = LastInlineChild(menu);
    lastTask = inlineEnd ? BarButton::FindByItem(Buttons, inlineEnd) : nullptr;
    if (!lastTask) {
      if (fresh) {
        ReleaseItemChain(fresh);
        fresh->Release();
      }
      RefreshInPlace();
      return;
    }
  }
  for (GItem* e = first; e; e = e->Next) {
    if (!IsTask(e) || isTaken(e)) continue;
    GItem* copy = e->Clone();
    if (!copy) continue;
    copy->DropLinks();
    // Container and origin are copied from the neighbour before inserting, because GroupOf reads
    // the origin to choose the button's group.
    copy->SetContainer(lastTask->Item->Container);
    copy->SetOrigin(lastTask->Item->Origin);
    const int at = lastTask->Index + 1;
    const int inserted = InsertEntries(at, copy, 0);
    copy->Release();
    // The copy's own reference is gone by now, so its pointer is used only if the insertion
    // succeeded.
    BarButton* b = inserted ? BarButton::FindByItem(Buttons, copy) : nullptr;
    if (!b) continue;
    lastTask = b;
    if (copy->TaskWindow() == reference) candidate = b;
    changed = true;
  }
  if (fresh) {
    ReleaseItemChain(fresh);
    fresh->Release();
  }
  if (changed) {
    Layout();
    if (BarHwnd && IsWindowVisible(BarHwnd)) {
      RECT centre = {CenterLeft, 0, CenterRight, PanelHeight()};
      InvalidateRect(BarHwnd, &centre, TRUE);
      UpdateWindow(BarHwnd);
    }
  } else if (candidate) {
    // The row is the same, so moving the highlight to the active window's button is enough and no
    // layout is needed.
    SetCurrentButton(candidate);
  }
}

int ItemBar::RemoveEntry(int index, int) {
  BarButton* b = index < 0 ? nullptr : BarButton::FindByIndex(Buttons, index);
  if (!b) return 0;
  GItem* item = b->Item;
  // Keeps the item alive while its button is deleted and it is unlinked from the tree.
  if (item) item->AddRef();
  RemoveButton(index);
  if (item) {
    if (item->Container) RemoveItem(item);
    item->Release();
  }
  return 1;
}

int ItemBar::InsertEntries(int index, GItem* item, int) {
  if (!item) return 0;
  const int at = InsertButton(index, item);
  BarButton* b = at < 0 ? nullptr : BarButton::FindByIndex(Buttons, at);
  if (!b) return 0;
  if (b->Next && b->Next->Item) InsertItemBefore(b->Next->Item, item);
  b->Group = GroupOf(item);  // its origin now is the neighbour's
  return 1;
}

int ItemBar::ReplaceEntry(int index, GItem* item, int) {
  BarButton* b = index < 0 ? nullptr : BarButton::FindByIndex(Buttons, index);
  if (!b || !item) return 0;
  GItem* old = b->Item;
  if (old) {
    old->AddRef();
    // The tree is changed before the button, so the new item already has its neighbours when the
    // button repaints.
    ReplaceItem(old, item);  // the new item takes the old one's links
  }
  BarButton::SetItem(b, item);
  if (old) {
    old->DropLinks();
    old->Release();
  }
  RepaintButton(b);
  return 1;
}

// A divider is just a frame; other items are drawn by the base class and then get an edge. White
// at top and left with black at bottom and right looks raised; swapping the pens makes the current
// button look pressed.
void ItemBar::DrawItem(HWND window, DRAWITEMSTRUCT* record, ULONG_PTR itemData) {
  if (!record) return;
  GItem* item = reinterpret_cast<GItem*>(itemData);
  if (IsDividerItem(item)) {
    Draw3DFrame(record->hDC, record->rcItem, 2);
    return;
  }
  ItemListModel::DrawItem(window, record, itemData);
  const RECT& r = record->rcItem;
  const bool pressed = record->itemState == 1;
  HDC dc = record->hDC;
  HGDIOBJ old = SelectObject(dc, GetStockObject(pressed ? BLACK_PEN : WHITE_PEN));
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, GetStockObject(pressed ? WHITE_PEN : BLACK_PEN));
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left, r.bottom - 1);
  SelectObject(dc, old);
}

// With a button, paints that one at once through GetDC; without one, answers a paint message
// through BeginPaint. Each way needs its own release call at the end.
void ItemBar::Paint(BarButton* button) {
  if (!BarHwnd) return;
  PAINTSTRUCT ps = {};
  HDC dc;
  RECT area;
  if (button) {
    dc = GetDC(BarHwnd);
    area = button->Rect;
  } else {
    dc = BeginPaint(BarHwnd, &ps);
    area = ps.rcPaint;
  }
  if (!dc) return;
  if (Root && Root->FirstChild && Buttons) {
    if (!button) {
      RECT w;
      GetWindowRect(BarHwnd, &w);
      const int width = w.right - w.left, height = w.bottom - w.top;
      HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
      MoveToEx(dc, 0, height - 1, nullptr);
      LineTo(dc, width, height - 1);
      SelectObject(dc, GetStockObject(WHITE_PEN));
      MoveToEx(dc, 0, 0, nullptr);
      LineTo(dc, width, 0);
      SelectObject(dc, old);
    }
    ItemBarDrawing = 1;
    for (BarButton* b = button ? button : Buttons; b; b = b->Next) {
      RECT meet;
      if (!IntersectRect(&meet, &b->Rect, &area)) {
        ValidateRect(BarHwnd, &b->Rect);
        if (button) break;
        continue;
      }
      DRAWITEMSTRUCT record = {};
      record.itemID = static_cast<UINT>(b->Index);
      record.itemState = b->Index == CurrentIndex() ? 1 : 0;
      record.hwndItem = BarHwnd;
      record.hDC = dc;
      record.rcItem = b->Rect;
      record.itemData = reinterpret_cast<ULONG_PTR>(b->Item);
      // Drawing is clipped to the button plus one pixel on each side, so a long label cannot run
      // into its neighbours.
      HRGN clip = CreateRectRgn(b->Rect.left - 1, b->Rect.top - 1, b->Rect.right + 1, b->Rect.bottom + 1);
      SelectClipRgn(dc, clip);
      DrawItem(BarHwnd, &record, record.itemData);
      SelectClipRgn(dc, nullptr);
      // SelectClipRgn works with a copy of the region, so the region can be deleted here.
      if (clip) DeleteObject(clip);
      if (button) {
        // A device context from GetDC does not clear the update region, so the rectangle is marked
        // as painted by hand.
        ValidateRect(BarHwnd, &b->Rect);
        break;
      }
    }
    ItemBarDrawing = 0;
  }
  if (button)
    ReleaseDC(BarHwnd, dc);
  else
    EndPaint(BarHwnd, &ps);
}

void ItemBar::OnLButtonDown(POINT point) {
  SetCurrentButton(BarButton::FindAtPoint(Buttons, point));
  PressedButton = CurrentButton;
  if (!PressedButton) return;
  if (PressedButton->Item && PressedButton->Item->SubItemFlags) {
    // A submenu opens on the press; the release inside the button is
    // swallowed by the popup.
    PressedButton = nullptr;
    OpenButtonSubmenu(CurrentIndex());
    return;
  }
  // Captured so that the release is seen even when the mouse has left the bar; OnLButtonUp gives
  // the capture back.
  SetCapture(BarHwnd);
}

// While the button is held, its highlight goes off when the mouse leaves it and returns when the
// mouse does. PressedButton stays set, so the click can still be completed.
void ItemBar::OnMouseMove(POINT point) {
  if (!PressedButton) return;
  BarButton* under = BarButton::FindAtPoint(Buttons, point);
  if (under != PressedButton) {
    if (CurrentButton) SetCurrentButton(nullptr);
  } else if (!CurrentButton) {
    SetCurrentButton(PressedButton);
  }
}

void ItemBar::OnLButtonUp(POINT point) {
  BarButton* under = BarButton::FindAtPoint(Buttons, point);
  // A click counts only if the release falls on the pressed button while it is highlighted.
  // Submenus are excluded, as they open on the press.
  GItem* run = under && under == CurrentButton && PressedButton && under->Item && !under->Item->SubItemFlags
                   ? under->Item
                   : nullptr;
  // All mouse state is cleared before the item runs, because running it may delete the buttons.
  SetCurrentButton(nullptr);
  PressedButton = nullptr;
  if (GetCapture() == BarHwnd) ReleaseCapture();
  if (run) {
    run->AddRef();  // the item may run a refresh that rebuilds the row
    run->Execute(nullptr);
    run->Release();
  }
}

int ItemBar::OpenButtonSubmenu(int index) {
  BarButton* b = index < 0 ? nullptr : BarButton::FindByIndex(Buttons, index);
  GItem* item = b ? b->Item : nullptr;
  if (!item || !item->SubItemFlags) return 0;
  ZWindow* owner = WindowObjectOf(BarHwnd);
  RECT r = b->Rect;
  MapWindowPoints(BarHwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  UINT flags = TPM_VERTICAL;
  POINT at = {r.left, r.bottom};
  // A button in the lower half of the screen opens its menu upwards from its top edge: on a screen
  // 1080 high, that is a middle at 540 or below.
  if (GetSystemMetrics(SM_CYSCREEN) / 2 <= (r.top + r.bottom) / 2) {
    at.y = r.top;
    flags |= TPM_BOTTOMALIGN;
  }
  // The popup works on a copy, so the row's own items are not changed by the settings applied
  // below or by a rebuild.
  GItem* copy = item->CloneTree();
  if (!copy) {
    SetCurrentButton(nullptr);
    return 0;
  }
  // A popup that closed lingers until the manager's timer releases it: it
  // gives way. One still tracked refuses the new one.
  if (owner && CurrentPopup && !PopupTrackingActive) ClosePopupMenuModel(HookManager, 1);
  PopupMenuModel* popup = owner ? CreatePopupMenuModel(HookManager, copy, &GlobalDrawStyle) : nullptr;
  // The popup holds its own reference to the copy; its entries are read
  // again when its menus open.
  ReleaseItemChain(copy);
  copy->Release();
  if (!popup) {
    SetCurrentButton(nullptr);
    return 0;
  }
  PopupAnchorRect = r;
  PopupClickRect = r;
  ResolveInheritedSettings(popup->Root, item);
  // A bNoPin still at -1 after the settings are resolved counts as 0 here.
  if (popup->Root->SubItemFlags && popup->Root->SubItemFlags->bNoPin == -1) popup->Root->SubItemFlags->bNoPin = 0;
  if (!App.isWindows4) at.x -= 7;
  // The bar may be rebuilt by what the popup runs: remember the window and
  // look this model up through it again.
  HWND bar = BarHwnd;
  // Keeps this model alive until the popup has closed, even if a command from it replaces the
  // bar's model. Release must stay the last use of the object.
  AddRef();
  if (PauseDeskBar) PauseDeskBar(bar, 1);
  owner->TrackPopup(popup, at, flags);
  if (IsWindow(bar)) SetCurrentButton(nullptr);
  if (PauseDeskBar) PauseDeskBar(bar, 0);
  Release();
  return 1;
}

void ItemBar::OnRButtonDown(POINT point) {
  BarButton* b = BarButton::FindAtPoint(Buttons, point);
  if (!b || b->Index < 0) return;
  SetSelection(b->Index);
  SetCurrentButton(b);
  GItem* item = ItemAt(SelectionIndex);
  ZWindow* owner = WindowObjectOf(BarHwnd);
  if (item && owner) {
    // As with the submenu, the reference protects the model while the context menu runs, and the
    // bar's handle is kept in a local for the second PauseDeskBar call.
    AddRef();
    HWND bar = BarHwnd;
    if (PauseDeskBar) PauseDeskBar(bar, 1);
    OpenItemContextMenu(owner, this, item);
    SetCurrentButton(nullptr);
    if (PauseDeskBar) PauseDeskBar(bar, 0);
    Release();
    return;
  }
  SetCurrentButton(nullptr);
}

// Expands a copy of the root and exchanges it for the old one only if the lists differ, so an
// unchanged row does not flicker. The Busy flag keeps a call made during this work from starting
// another.
void ItemBar::RefreshInPlace() {
  if ((ViewUpdateFlags & Busy) || !Root) return;
  GItem* fresh = Root->Clone();
  if (!fresh) return;
  fresh->DropLinks();
  if (!fresh->SubItemFlags) {
    fresh->Release();
    return;
  }
  ViewUpdateFlags |= Busy;
  fresh->Expand();
  if (ItemListsDiffer(fresh->FirstChild, Root->FirstChild)) {
    GItem* old = Root;
    Root = fresh;  // the copy's reference becomes the model's
    // The new buttons are built before the old root is released, because BuildView first deletes
    // the buttons that point at the old items.
    BuildView(fresh);
    ReleaseItemChain(old);
    old->Release();
    if (BarHwnd && IsWindowVisible(BarHwnd)) {
      InvalidateRect(BarHwnd, nullptr, TRUE);
      UpdateWindow(BarHwnd);
    }
  } else {
    ReleaseItemChain(fresh);
    fresh->Release();
  }
  ViewUpdateFlags &= static_cast<uint8_t>(~Busy);
}

GItem* ItemBar::CopySelectedItems() {
  BarButton* b = CurrentButton;
  // Without a highlighted button, or during a press, the item last chosen with the right button is
  // used, through SelectionIndex.
  if (!b || PressedButton) {
    b = BarButton::FindByIndex(Buttons, SelectionIndex);
    if (b) CurrentButton = b;  // repainted with the next paint
  }
  if (!b || !b->Item) return nullptr;
  GItem* copy = CloneItemDetached(b->Item);
  // The detached copy is given the container of its source, but is not linked into the row.
  if (copy) copy->SetContainer(b->Item->Container);
  return copy;
}

int ItemBar::PressedIndex() { return PressedButton ? PressedButton->Index : -1; }
