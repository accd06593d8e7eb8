// The shelf windows of the Browser: a row of item icons with labels above
// the columns, selected by the mouse and the arrow keys, opened by a
// double click, with the item context menu, the clipboard keys and drag
// and drop through the shelf's model. Each is also a pane of the Browser's
// main splitter: a shelf accepts any height of at least its starting one,
// and the directory shelf moved by the splitter gives the system shelf
// above it the room it leaves.
#include <windows.h>
#include <new>
#include <string>
#include "app/window/Window.h"
#include "items/DragDrop.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "menuview/ContextMenuOpener.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "shell/BrowserWindow.h"
#include "shell/Shelves.h"

namespace {

// The window translates messages into calls on its ShelfModel, which holds the cells and the
// selection, and paints from the model's cell list. The model may be null, because its allocation
// can fail; the shelf then shows just its frame and reports a cell height of 50. The splitter
// talks to part_, which passes its questions to Accepts and its moves to Take.
class ShelfWindow : public BrowserShelf {
public:
  class ShelfPart : public SplitterPane {
  public:
    explicit ShelfPart(ShelfWindow* shelf) : SplitterPane(nullptr, shelf), Shelf(shelf) {}
    int TestResize(const RECT* rect, BrowserSplitter*) override { return Shelf->Accepts(rect) ? 1 : 0; }
    int ApplyResize(const RECT* rect, BrowserSplitter*) override {
      // The rectangle is tested again here, so a move applied without a prior TestResize still
      // keeps both shelves at their least heights.
      if (!Shelf->Accepts(rect)) return 0;
      // Resizing is set just for the span of Take, which moves this window and possibly the system
      // shelf as well.
      Resizing = 1;
      Shelf->Take(rect);
      Resizing = 0;
      return 1;
    }
    ShelfWindow* Shelf;
  };

  // The window holds the model's reference that it is given.
  ShelfWindow(BrowserWindow* browser, int kind, ShelfModel* model, BrowserShelf* systemShelf)
      : BrowserShelf(browser, kind), part_(this), model_(model), system_(systemShelf) {
    WindowCreationBlock.style = WS_CHILD | WS_VISIBLE;
    WindowCreationBlock.exStyle |= WS_EX_ACCEPTFILES;
    WindowCreationBlock.title = "";
    WindowCreationBlock.x = WindowCreationBlock.y = 0;
    WindowCreationBlock.width = 100;
    // Accepts uses the same sum as its lower limit, so a new shelf starts at its smallest height:
    // 54 with no model. model_ is already set here, because the initializer list runs before this
    // body.
    WindowCreationBlock.height = CellHeight() + 4;
    WindowCreationBlock.parent = browser ? browser->hwnd : nullptr;
    // For a child window the menu field carries the control identifier, so kind 2 would give the
    // identifier 1002.
    WindowCreationBlock.menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(1000 + kind));
    Create();
    part_.Window = hwnd;
    // The model learns the window and becomes its drop target only once Create has produced a
    // handle.
    if (model_ && hwnd) {
      model_->ShelfHwnd = hwnd;
      RegisterWindowDropTarget(model_, hwnd);
    }
  }
  // The drop target is revoked and the handle cleared while the model is surely alive; Release
  // comes last because it may destroy the model.
  ~ShelfWindow() override {
    if (model_) {
      RevokeWindowDropTarget(model_);
      model_->ShelfHwnd = nullptr;
      model_->Release();
      model_ = nullptr;
    }
  }

  // ---- what the Browser asks of a shelf ----
  void PlaceCell(int cell, GItem* chain, int centreX) override {
    if (model_) model_->PlaceCell(chain, cell, centreX, 1);
  }
  void MoveCell(int cell, int centreX) override {
    if (model_) model_->MoveCell(cell, centreX, 1);
  }
  void RemoveCell(int cell) override {
    if (model_) model_->RemoveCell(cell);
  }
  int CellHeight() override { return model_ ? model_->CellHeight : 50; }
  // Gives one entry per filled cell, as index, labels and horizontal centre. A cell 0 spanning 20
  // to 70 with a collection of two items A and B, followed by a cell 2 spanning 120 to 170 with
  // the item C, gives "0:A,B@45|2:C@145".
  std::string DescribeCells() override {
    std::string text;
    for (BarButton* c = model_ ? model_->FirstCell : nullptr; c; c = c->Next) {
      if (!c->Item) continue;
      std::string labels;
      // A collection with children is walked along its sibling chain. In the other case the loop
      // starts at the cell's own item, and the step then yields null, so that item's siblings are
      // not listed.
      for (GItem* i = c->Item->FirstChild && IsCollection(c->Item) ? c->Item->FirstChild : c->Item; i;
           i = i == c->Item ? nullptr : i->Next) {
        if (!labels.empty()) labels += ",";
        labels += i->Label.c_str() ? i->Label.c_str() : "";
      }
      if (!text.empty()) text += "|";
      text += std::to_string(c->Index) + ":" + labels + "@" + std::to_string((c->Rect.left + c->Rect.right) / 2);
    }
    return text;
  }
  SplitterPane* Pane() override { return &part_; }
  ItemListModel* GetIconSource() override { return model_; }

  // ---- messages ----
  LRESULT OnPaint(HWND h) override {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (dc) Paint(dc, ps.rcPaint);
    EndPaint(h, &ps);
    return 0;
  }

  LRESULT OnSetFocus(HWND h, HWND losing) override {
    const LRESULT result = BrowserShelf::OnSetFocus(h, losing);
    if (BrowserWindow* browser = Browser()) browser->FocusPane = h;
    RepaintFrame();
    return result;
  }
  LRESULT OnKillFocus(HWND h, HWND gaining) override {
    const LRESULT result = BrowserShelf::OnKillFocus(h, gaining);
    RepaintFrame();
    return result;
  }

  // Tab moves the focus when the Browser names a following pane; without one it goes on to the
  // model like other keys. A result of 0 from the model means the key was used, and anything else
  // leaves it to the base class.
  LRESULT OnKey(HWND h, UINT key, int down, int repeat, UINT flags) override {
    if (down && key == VK_TAB) {
      if (BrowserWindow* browser = Browser())
        if (HWND next = browser->PaneAfterShelf(Kind)) {
          SetFocus(next);
          return 0;
        }
    }
    if (down && model_ && model_->KeyDown(key, down, repeat, flags) == 0) return 0;
    return BrowserShelf::OnKey(h, key, down, repeat, flags);
  }

  LRESULT OnLButtonDown(HWND h, int dbl, int x, int y, UINT keys) override {
    SetFocus(h);
    if (!model_) return 0;
    BarButton* cell = model_->CellAtPoint(x, y);
    // Empty cells are turned away before the selection changes, so a click on one keeps the old
    // selection and the code below can read the cell's item.
    if (!cell || ShelfModel::IsEmptyCell(cell)) return 0;
    model_->SetSelected(cell->Index, 1);
    if (!dbl) {
      // The capture keeps mouse moves coming after the pointer has left the window, which
      // OnMouseMove needs to notice the start of a drag.
      SetCapture(h);
      return 0;
    }
    GItem* item = cell->Item;
    if (item->HasSubmenu) {
      if (BrowserWindow* browser = Browser()) {
        // The extra reference keeps the item alive through ShowItem, even if the cell lets go of
        // it during the call.
        item->AddRef();
        browser->ShowItem(item);
        item->Release();
      }
      return 0;
    }
    (void)keys;
    model_->OpenSelected(0);
    return 0;
  }
  LRESULT OnLButtonUp(HWND h, int x, int y, UINT keys) override {
    if (GetCapture() == h) ReleaseCapture();
    return BrowserShelf::OnLButtonUp(h, x, y, keys);
  }
  // A drag begins when the pointer leaves the selected cell with the left button down. PtInRect
  // leaves out the right and bottom edges, so for a cell spanning 20 to 70 the position 69 is
  // still inside and 70 starts the drag.
  LRESULT OnMouseMove(HWND h, int x, int y, UINT keys) override {
    if (!model_ || !(keys & MK_LBUTTON) || model_->DragFromHere || CurrentPopup) return 0;
    BarButton* selected = BarButton::FindHighlighted(model_->FirstCell);
    if (!selected) return 0;
    const POINT p = {x, y};
    if (PtInRect(&selected->Rect, p)) return 0;
    model_->SetSelected(selected->Index, 1);
    // The flag stays set until StartDrag returns, so moves that arrive meanwhile fail the first
    // test and cannot start a second drag.
    model_->DragFromHere = 1;
    // The capture from OnLButtonDown is given up before the drag begins, so this window does not
    // hold on to the mouse during it.
    if (GetCapture() == h) ReleaseCapture();
    model_->StartDrag();
    model_->DragFromHere = 0;
    return 0;
  }
  LRESULT OnRButtonDown(HWND h, int, int x, int y, UINT) override {
    SetFocus(h);
    if (!model_) return 0;
    BarButton* cell;
    if (Kind == KindSystem) {
      // On the system shelf a slot without an item also counts as hit, so the menu can be opened
      // on an empty place. The other shelves accept filled cells alone.
      cell = model_->CellSlotAtPoint(x, y);
      if (cell && !cell->Item) {
        // An empty collection gives the menu a target; the cell still
        // looks empty and is never saved.
        if (GItem* placeholder = MakeCollectionItem(nullptr)) {
          model_->SetCellItem(cell->Index, placeholder, 1);
          // This gives back the reference held by the local pointer; from here on the item is
          // reached through the cell.
          placeholder->Release();
          cell->Flags &= ~static_cast<uint32_t>(BarButton::Shown);
        }
      }
    } else {
      cell = model_->CellAtPoint(x, y);
    }
    // This also catches a system cell whose placeholder could not be made: no item, no menu.
    if (!cell || !cell->Item) return 0;
    model_->SetSelected(cell->Index, 1);
    OpenItemContextMenu(this, model_, cell->Item);
    return 0;
  }

  // Two limits apply: this shelf's own least height, and, when a system shelf lies above, enough
  // room between its top and the new top of this one. With a system cell height of 50 and its top
  // at 10, a new top of 63 is refused and 64 is accepted.
  bool Accepts(const RECT* rect) const {
    const int start = model_ ? model_->CellHeight + 4 : 54;
    if (!rect || rect->bottom - rect->top < start) return false;
    if (!system_ || !system_->hwnd) return true;
    const RECT above = WindowRectInParent(system_->hwnd);
    return rect->top - above.top >= system_->CellHeight() + 4;
  }
  // Expects a rectangle that Accepts has passed. The system shelf keeps its top and width and is
  // stretched or shrunk until its bottom meets this shelf's new top: a top of 10 above a new top
  // of 80 gives a height of 70.
  void Take(const RECT* rect) {
    MoveWindow(hwnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    if (system_ && system_->hwnd) {
      const RECT above = WindowRectInParent(system_->hwnd);
      MoveWindow(system_->hwnd, above.left, above.top, above.right - above.left, rect->top - above.top, TRUE);
    }
  }

private:
  // A null command text is replaced by an empty one, since a std::string must not be built from a
  // null pointer.
  static bool IsCollection(GItem* item) { return std::string(item->Cmd.c_str() ? item->Cmd.c_str() : "") == "MNU_ITEMCOLLECTION"; }

  // The kind flag is tested before the cast, so a parent of another kind gives null and callers
  // skip what needs the Browser.
  BrowserWindow* Browser() const {
    return parentObject && (parentObject->windowKindFlags & BrowserWindow::KindBrowser)
               ? static_cast<BrowserWindow*>(parentObject)
               : nullptr;
  }

  // The focus lines are drawn by Paint according to GetFocus, so a change of focus needs the whole
  // client area redrawn; UpdateWindow does it at once instead of waiting for the queue.
  void RepaintFrame() {
    if (hwnd) {
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateWindow(hwnd);
    }
  }

  void Paint(HDC dc, const RECT& area) {
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    const int w = client.right, h = client.bottom;
    // The first pen is kept and put back at the end, as the device context must not be returned
    // with another one selected. The stock pens need no deletion.
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 0, h - 1, nullptr);
    LineTo(dc, w, h - 1);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, w, 0);
    if (GetFocus() == hwnd) {
      MoveToEx(dc, 2, 1, nullptr);
      LineTo(dc, 2, h - 1);
      SelectObject(dc, GetStockObject(BLACK_PEN));
      MoveToEx(dc, w - 2, 1, nullptr);
      LineTo(dc, w - 2, h - 1);
    }
    SelectObject(dc, old);
    // The frame is finished by now; a missing root or a model in the middle of an update leaves
    // the shelf without cells for this round.
    if (!model_ || !model_->Root || !model_->Root->SubItemFlags || (model_->ViewUpdateFlags & ItemListModel::Busy))
      return;
    // Sizes other than 32 and 24 are drawn as 16, so a setting of 48 also gives 16.
    const int s = model_->Root->SubItemFlags->iIconSize == 32 ? 32 : model_->Root->SubItemFlags->iIconSize == 24 ? 24 : 16;
    BarButton* selected = nullptr;
    for (BarButton* c = model_->FirstCell; c; c = c->Next) {
      if (!Paintable(c, area)) continue;
      if (!selected && (c->Flags & BarButton::Selected)) {
        selected = c;  // drawn last, its label over its neighbours
        continue;
      }
      PaintCell(dc, c, s);
    }
    if (selected) PaintCell(dc, selected, s);
  }

  static bool Paintable(BarButton* c, const RECT& area) {
    // A cell is drawn whenever its item is no empty placeholder.
    if (ShelfModel::IsEmptyCell(c) || !c->Item->Container || c->Item->TypeCode == ItemTypeHDivItem) return false;
    RECT wide = c->Rect, meet;
    // The label may reach below the cell, so the test area is 20 pixels taller: a cell ending at
    // 54 is still repainted for an update area that starts at 60.
    wide.bottom += 20;
    return IntersectRect(&meet, &wide, &area) != 0;
  }

  void PaintCell(HDC dc, BarButton* c, int s) {
    MenuDrawStyle* style = model_->Style();
    // All bits are set for a highlighted cell; DrawShelfLabel tests bit 0 of this value to choose
    // the colours.
    const UINT state = (c->Flags & (BarButton::Selected | BarButton::Current)) ? ~0u : 0u;
    const int width = c->Rect.right - c->Rect.left;
    RECT icon;
    // Centres the icon in the cell: for a cell from 10 to 110 and a size of 32, the left edge is
    // 10 + 50 - 16 = 44.
    icon.left = c->Rect.left + width / 2 - s / 2;
    icon.top = c->Rect.top + 2;
    icon.right = icon.left + model_->CellWidth;
    icon.bottom = icon.top + s;
    if (style) style->PaintIcon(dc, &icon, c->Item, 0, state);
    if (state) {
      RECT focus = icon;
      // The rectangle given to PaintIcon is as wide as a cell, so the focus frame is narrowed to
      // the icon itself.
      focus.right = icon.left + s;
      DrawFocusRect(dc, &focus);
    }
    RECT label = c->Rect;
    label.top += s + 1;
    DrawShelfLabel(style, dc, label, c->Item, state);
  }

  static void DrawShelfLabel(MenuDrawStyle* style, HDC dc, RECT r, GItem* item, UINT state) {
    const int mode = SetBkMode(dc, OPAQUE);
    const COLORREF text = SetTextColor(dc, style ? ((state & 1) ? style->ClrSelectedText : style->ClrText)
                                                 : GetSysColor(COLOR_BTNTEXT));
    // A selected label stands on the selection colour: the selected text
    // colour on the plain background could not be read.
    const COLORREF back = SetBkColor(dc, style ? ((state & 1) ? style->ClrSelectedBackground : style->ClrBackground)
                                               : GetSysColor(COLOR_BTNFACE));
    // The font is selected before the text is measured, because the extent depends on it.
    HGDIOBJ font = style && style->ItemFont ? SelectObject(dc, style->ItemFont) : nullptr;
    const char* label = item->GetLabel(nullptr);
    if (!label) label = "";
    SIZE extent = {0, 0};
    GetTextExtentPointA(dc, label, static_cast<int>(std::string(label).size()), &extent);
    const int m = r.left + (r.right - r.left) / 2;
    // The background box follows the text and not the cell: a centre of 60 and an extent of 40
    // give 38 to 82. A long label therefore runs over its neighbours.
    r.left = m - extent.cx / 2 - 2;
    r.right = m + extent.cx / 2 + 2;
    DrawTextA(dc, label, -1, &r, DT_CENTER | DT_VCENTER);
    // What was changed in the device context is put back, so the next cell starts from the same
    // state.
    if (font) SelectObject(dc, font);
    SetBkColor(dc, back);
    SetTextColor(dc, text);
    SetBkMode(dc, mode);
  }

  ShelfPart part_;
  ShelfModel* model_;
  // Not owned here, and set for the directory shelf alone. Its handle is read at each splitter
  // move, so the system shelf must live at least as long as those moves go on.
  BrowserShelf* system_;
};

}  // namespace

// Makes the model that suits the kind, then the window that takes over its reference. The result
// is null when the window could not be created.
BrowserShelf* MakeBrowserShelf(BrowserWindow* browser, int kind, GItem* namedMenu, BrowserShelf* systemShelf) {
  ShelfModel* model = nullptr;
  if (kind == BrowserShelf::KindSystem) {
    model = new (std::nothrow) SysShelfModel(nullptr, &GlobalDrawStyle);
  } else if (kind == BrowserShelf::KindDirectory) {
    model = new (std::nothrow) DirShelfModel(&GlobalDrawStyle);
  } else {
    // The reference taken here is paired with the Release below, so the caller's own count is the
    // same afterwards, even when the model could not be allocated.
    if (namedMenu) namedMenu->AddRef();
    model = new (std::nothrow) CollectionShelfModel(namedMenu, &GlobalDrawStyle);
    if (namedMenu) namedMenu->Release();
  }
  ShelfWindow* shelf = new ShelfWindow(browser, kind, model, kind == BrowserShelf::KindDirectory ? systemShelf : nullptr);
  if (shelf && !shelf->hwnd) {
    // Deleting the shelf also releases the model through the destructor, so nothing is left over
    // from a failed creation.
    delete shelf;
    return nullptr;
  }
  return shelf;
}
