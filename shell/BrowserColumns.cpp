// The chain of the Browser's pane models.
#include "shell/BrowserColumns.h"

// Opens each submenu in a list box column to the right of the one it was picked in, and closes
// columns again as the selection moves. A changed selection arrives in SelectionNotify and goes to
// OnSelectionChanged, which keeps the next column or closes it and calls Expand; Expand builds the
// list box, a cloned item, a pane model and a column, then links and fills them. Neighbouring pane
// models hold counted references to each other, a cycle that the column's destructor breaks when
// its window goes. Positions run from left to right: FitWindow reads the right edge of the
// previous column before it moves its own. Splitters, directory shelf and scroll bar follow from
// there, addressed by pane id.
BrowserPaneModel::BrowserPaneModel(GItem* root, MenuDrawStyle** styleCell, void* owner)
    : HierListModel(root, styleCell, owner) {
  Kind = ModelKindBrowserPane;
}

BrowserPaneModel::~BrowserPaneModel() {
  ReleaseNext();
  ReleasePrevious();
}

// Relies on the Kind tag that the constructor sets, so a null model or one of another kind gives
// null instead of a wrong cast.
BrowserPaneModel* AsBrowserPane(ItemListModel* model) {
  return model && model->Kind == ModelKindBrowserPane ? static_cast<BrowserPaneModel*>(model) : nullptr;
}

BrowserPaneModel* BrowserPaneModel::LastPane() {
  BrowserPaneModel* pane = this;
  while (pane->Next) pane = pane->Next;
  return pane;
}

BrowserPaneModel* BrowserPaneModel::NthPane(int n) {
  BrowserPaneModel* pane = this;
  // With n = 3 the loop follows Next twice. With n = 1, 0 or less it takes no step, and running
  // off the end stops it with null.
  for (int i = 1; i < n && pane; ++i) pane = pane->Next;
  return pane;
}

BrowserPaneModel* BrowserPaneModel::FindPaneById(int paneId) {
  for (BrowserPaneModel* pane = this; pane; pane = pane->Next)
    if (pane->Id == paneId) return pane;
  return nullptr;
}

void BrowserPaneModel::SetNext(BrowserPaneModel* next) {
  // The new reference is taken before the old one goes, so setting the link it already has cannot
  // drop the last reference in between.
  if (next) next->AddRef();
  ReleaseNext();
  Next = next;
}

void BrowserPaneModel::SetPrevious(BrowserPaneModel* previous) {
  if (previous) previous->AddRef();
  ReleasePrevious();
  Previous = previous;
}

void BrowserPaneModel::ReleaseNext() {
  BrowserPaneModel* next = Next;
  Next = nullptr;
  if (next) next->Release();
}

void BrowserPaneModel::ReleasePrevious() {
  BrowserPaneModel* previous = Previous;
  Previous = nullptr;
  if (previous) previous->Release();
}

// ---- the pane models' content and events ----

#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/window/DialogControls.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "menuview/DrawStyle.h"
#include "menuview/ListHeader.h"
#include "menuview/MenuWindowStrip.h"
#include "shell/BrowserScrollBar.h"
#include "shell/BrowserWindow.h"
#include "shell/PathResolution.h"

namespace {

constexpr int kMargin = 10;
constexpr int kMinColumnSize = 10;

// LB_GETSELCOUNT answers LB_ERR for a single-selection list box; the current selection then
// decides between 1 and 0. A null window counts as 0.
int SelectedCount(HWND list) {
  const LRESULT n = list ? SendMessageA(list, LB_GETSELCOUNT, 0, 0) : 0;
  if (n == LB_ERR) return list && SendMessageA(list, LB_GETCURSEL, 0, 0) != LB_ERR ? 1 : 0;
  return static_cast<int>(n);
}

void SetChildLevels(GItem* first, int level) {
  for (GItem* c = first; c; c = c->Next) c->Level = static_cast<uint8_t>(level);
}

}  // namespace

// The cast is unchecked: it rests on a pane model's ListWindow being a BrowserColumn. Callers must
// expect null, for a null pane as well as for a pane without a window.
BrowserColumn* ColumnOf(BrowserPaneModel* pane) {
  return pane && pane->ListWindow ? static_cast<BrowserColumn*>(pane->ListWindow) : nullptr;
}

// The caller owns the returned reference and must release it, as Expand and ShowRoot do. A null
// item or a failed clone gives null.
GItem* DetachedClone(GItem* item) {
  GItem* clone = item ? item->Clone() : nullptr;
  if (clone) clone->DropLinks();
  return clone;
}

void BrowserPaneModel::CloseNextColumn() {
  BrowserColumn* next = ColumnOf(Next);
  if (next && next->hwnd && IsWindow(next->hwnd))
    DestroyWindow(next->hwnd);  // its end cuts the chain
  // The destructor of the next column has normally emptied this link already; the call still
  // matters when the next model has no live window.
  ReleaseNext();
}

void BrowserPaneModel::OnSelectionChanged() {
  BrowserColumn* column = ColumnOf(this);
  if (!column) return;
  BrowserWindow* browser = column->Browser();
  if (Owner) static_cast<MenuWindowStrip*>(Owner)->UpdateStatus(this);
  HWND list = column->hwnd;
  const int n = SelectedCount(list);
  const int selectedIndex = GetFirstSelectedListItem(column);
  GItem* selected = selectedIndex >= 0 ? ItemAt(selectedIndex) : nullptr;
  if (Next) {
    // Compares contents, not pointers, because the next column shows a clone. With columns 0, 1
    // and 2 open, picking in column 0 the entry that column 1 already shows closes column 2 and
    // leaves 1 alone.
    if (n == 1 && Next->Root && selected && selected->IsEqual(Next->Root, 1)) {
      // The submenu shown already: the next column stays as it is.
      Next->CloseNextColumn();
      return;
    }
    // WM_CLOSE rather than DestroyWindow, so that the column's OnClose also lays the Browser out
    // again.
    if (BrowserColumn* next = ColumnOf(Next)) SendMessageA(next->hwnd, WM_CLOSE, 0, 0);
    ReleaseNext();
    // Next is null by now, so the column goes back to its full extent. For a single entry with a
    // submenu this is left to Expand, which fits the column after linking the new one.
    if (n == 1 && (!selected || !selected->HasSubmenu)) FitWindow();
  }
  if (n == 0) return;
  // The copies belong to this method from here on, so both exits below have to release the chain.
  GItem* copies = CopySelectedItems();
  if (!copies) return;
  if (n == 1 && copies->HasSubmenu) {
    // Must come before Expand, which clones this copy and resolves the clone's settings against
    // it; what the copy lacks from Root would be lacking in the new column too.
    if (Root) ResolveInheritedSettings(copies, Root);
    Expand(selectedIndex, copies);
  }
  if (!browser) {
    ReleaseChainReference(copies);
    return;
  }
  // The shelf cell is centred under the column just opened, or placed 50 pixels past this list
  // when none is. A next column from 304 to 504 gives 404; without one, a list ending at 300 gives
  // 350.
  int x;
  if (BrowserColumn* next = ColumnOf(Next)) {
    const RECT r = WindowRectInParent(next->hwnd);
    x = (r.left + r.right) / 2;
  } else {
    x = WindowRectInParent(list).right + 50;
  }
  // Cells are numbered by pane id, so Id + 1 is the place right of this column, used even if no
  // column opened there.
  if (browser->DirShelf) browser->DirShelf->PlaceCell(Id + 1, copies, x);
  ReleaseChainReference(copies);
  browser->UpdateScrollRange();
}

void BrowserPaneModel::Expand(int index, GItem* item) {
  if (index == -1) {
    // ShowRoot has already stored the item as Root when it calls this, and a new pane starts with
    // it; collapsing is only for a different root that is still shown.
    if (Root && Root != item) ListItemModel::Collapse(-1, Root);
    if (!item) return;
    item->Level = 0;
    // The qualified call goes straight to the base list's version, so it does not come back into
    // this override.
    ListItemModel::Expand(-1, item);
    // Marks just the direct children as level 1 under the root's 0; deeper submenus get columns of
    // their own, where levels start again.
    SetChildLevels(item->FirstChild, 1);
    return;
  }
  if (!item) return;
  if (Next) {
    // Commands are compared without regard to case, a missing one counting as empty. On a match
    // the next column stays and only those beyond it close.
    if (lstrcmpiA(item->Cmd.c_str() ? item->Cmd.c_str() : "",
                  Next->Root && Next->Root->Cmd.c_str() ? Next->Root->Cmd.c_str() : "") == 0) {
      Next->CloseNextColumn();
      return;
    }
    CloseNextColumn();
  }
  BrowserColumn* column = ColumnOf(this);
  BrowserWindow* browser = column ? column->Browser() : nullptr;
  // The splitter and the scroll bar bound the column above and below, so without either of them
  // there is no rectangle to give it.
  if (!browser || !browser->ScrollBar || !browser->MainSplitter) return;
  const RECT splitter = WindowRectInParent(browser->MainSplitter->hwnd);
  const RECT bar = WindowRectInParent(browser->ScrollBar->hwnd);
  const int newId = Id + 1;
  // The width of 100 is provisional, since FitWindow sets the real one below. The style has no
  // WS_VISIBLE, so the box stays hidden until the end of this method.
  const RECT r = {0, splitter.bottom, 100, bar.top};
  HWND box = CreateListBoxWindow(App.hInstance ? App.hInstance : GetModuleHandleA(nullptr), browser->hwnd, r,
                                 WS_CHILD | LBS_EXTENDEDSEL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, 0, newId);
  if (!box) return;
  // The new pane needs an item of its own: the one passed in may be a temporary copy that
  // OnSelectionChanged releases right after this call.
  GItem* clone = DetachedClone(item);
  if (!clone) {
    DestroyWindow(box);
    return;
  }
  ResolveInheritedSettings(clone, item);
  if (clone->IsDirMenu || clone->IsDirEntry) {
    char* path = const_cast<char*>(clone->Cmd.c_str());
    if (path) CollapseDotSegments(path);
  }
  BrowserPaneModel* next = new (std::nothrow) BrowserPaneModel(clone, &GlobalDrawStyle, Owner);
  if (!next) {
    clone->Release();
    DestroyWindow(box);
    return;
  }
  // Has to be set before the column is constructed, because the column copies the id for itself
  // and for its splitter.
  next->Id = newId;
  SetNext(next);  // the chain's reference
  // The column takes over the model's first reference.
  BrowserColumn* added = new BrowserColumn(box, browser, next, column->Header != nullptr);
  if (!added) {
    // Two references exist at this point, the chain's and the model's first one, which no column
    // has taken over; both must go.
    ReleaseNext();
    next->Release();
    DestroyWindow(box);
    clone->Release();
    return;
  }
  // The back link waits until the column exists, so the failure path above has only the forward
  // link to undo.
  next->SetPrevious(this);
  next->Expand(-1, clone);
  // Ends this method's own reference to the clone, as the failure paths above do.
  clone->Release();
  // This column may now shrink to its header's second column, and the call runs on along Next to
  // put the new column beside it.
  FitWindow();
  // The new column becomes the far side of this column's splitter, in moving mode: a drag resizes
  // this column and shifts the next.
  if (added->OwnSplitter && column->OwnSplitter)
    column->OwnSplitter->AttachPane(&added->SplitterPart, BrowserSplitter::SideSecond, BrowserSplitter::ModeMoving);
  browser->UpdateScrollRange();
  // The last column number is sent as a thumb position, so the Browser scrolls to the new column
  // by its ordinary scroll handling. The range must have been updated first, or the maximum would
  // still be the old one.
  int maximum = 1;
  browser->ScrollBar->GetRange(nullptr, &maximum);
  SendMessageA(browser->hwnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, maximum),
               reinterpret_cast<LPARAM>(browser->ScrollBar->hwnd));
  ShowWindow(box, SW_SHOW);
}

void BrowserPaneModel::ShowRoot(GItem* item) {
  BrowserColumn* column = ColumnOf(this);
  if (!column || !item) return;
  const int selected = GetFirstSelectedListItem(column);
  // The old selection is dropped while the old entries are still in the list, since its index
  // means nothing for the new ones.
  if (selected >= 0) SelectListItem(column, selected, 0);
  CloseNextColumn();
  if (Root) ListItemModel::Collapse(-1, Root);
  SendMessageA(column->hwnd, LB_RESETCONTENT, 0, 0);
  // Counted before the old root is released, so showing the same item again does not free it
  // midway.
  item->AddRef();
  GItem* old = Root;
  Root = item;
  if (old) old->Release();
  if (column->Header) {
    // Hiding and showing the header again makes it anew for the new root.
    column->ShowColumnHeader(0);
    column->ShowColumnHeader(1);
  }
  Expand(-1, item);
  BrowserWindow* browser = column->Browser();
  if (browser && browser->DirShelf) {
    // The cell with this id still stands for the old root, so it is taken out before one for the
    // new root goes in.
    browser->DirShelf->RemoveCell(Id);
    if (GItem* clone = DetachedClone(item)) {
      const RECT r = WindowRectInParent(column->hwnd);
      browser->DirShelf->PlaceCell(Id, clone, (r.left + r.right) / 2);
      clone->Release();
    }
  }
}

void BrowserPaneModel::OnDoubleClick() {
  BrowserColumn* column = ColumnOf(this);
  if (!column || SelectedCount(column->hwnd) != 1) return;
  GItem* item = ItemAt(GetFirstSelectedListItem(column));
  if (!item || item->HasSubmenu) return;
  // Runs a clone held by this method, so the run does not depend on the entry staying in the list.
  // Its links are dropped only after Execute, just before the release.
  GItem* clone = item->Clone();
  if (!clone) return;
  clone->Execute(nullptr);
  clone->DropLinks();
  clone->Release();
}

void BrowserPaneModel::FitWindow() {
  BrowserColumn* column = ColumnOf(this);
  if (!column || !column->hwnd) return;
  const int g = BrowserGap();
  int x = 0;
  // Starts one gap right of the previous column; the first column starts at 0.
  if (BrowserColumn* previous = ColumnOf(Previous)) x = WindowRectInParent(previous->hwnd).right + g;
  // A column with a next one shows up to its header's second column; a
  // header that is hidden or has no second column gives no width, so the
  // column then takes its full extent as the last one does.
  int width = 0;
  RECT second = {};
  if (Next && column->Header && column->Header->Visible && column->Header->PartRect(1, &second))
    width = second.right;
  if (width <= 0) width = HorizontalExtent();
  const RECT now = WindowRectInParent(column->hwnd);
  const int count = static_cast<int>(SendMessageA(column->hwnd, LB_GETCOUNT, 0, 0));
  // Entries taller than the window bring a vertical scroll bar, which would otherwise cover part
  // of the width: 160 pixels with a 17 pixel bar become 177.
  if (count > 0 && ContentBottom() > now.bottom - now.top) width += GetSystemMetrics(SM_CXVSCROLL);
  MoveWindow(column->hwnd, x, now.top, width, now.bottom - now.top, IsWindowVisible(column->hwnd));
  // Last, because the next column reads the right edge that the move above has just set.
  if (Next) Next->FitWindow();
}

// ---- the column window ----

int BrowserColumn::Part::TestResize(const RECT* rect, BrowserSplitter* splitter) {
  return Column ? Column->TestResize(rect, splitter) : 0;
}
int BrowserColumn::Part::ApplyResize(const RECT* rect, BrowserSplitter* splitter) {
  return Column ? Column->ApplyResize(rect, splitter) : 0;
}

BrowserColumn::BrowserColumn(HWND listBox, BrowserWindow* browser, BrowserPaneModel* model, int withHeader)
    : ItemListWindow(listBox, browser, model, withHeader), SplitterPart(listBox, this) {
  // Goes with its list box.
  flags |= FlagAutoDelete;
  // The id is read from the model, which is why Expand numbers the pane before making its column.
  id = model ? model->Id : 0;
  if (hwnd) SendMessageA(hwnd, LB_SETHORIZONTALEXTENT, 0, 0);
  if (browser) {
    OwnSplitter = new BrowserSplitter(browser, BrowserSplitter::KindVertical, id);
    // A splitter whose window cannot be made is dropped, and the column works without one; later
    // uses therefore test OwnSplitter.
    if (OwnSplitter && !OwnSplitter->Create()) {
      delete OwnSplitter;
      OwnSplitter = nullptr;
    }
    if (OwnSplitter)
      OwnSplitter->AttachPane(&SplitterPart, BrowserSplitter::SideFirst, BrowserSplitter::ModeResizing);
    // The column hangs below the main splitter, so moving that bar changes the column's height.
    if (browser->MainSplitter)
      browser->MainSplitter->AttachPane(&SplitterPart, BrowserSplitter::SideSecond, BrowserSplitter::ModeResizing);
  }
  CreateScrollBars();
  SyncButtonBar();
  // Gives the list the header's full width to scroll over, even while the column is shown
  // narrower.
  if (Header && hwnd) SendMessageA(hwnd, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(Header->PreferredWidth()), 0);
}

BrowserColumn::~BrowserColumn() {
  BrowserWindow* browser = Browser();
  BrowserPaneModel* pane = Pane();
  if (pane && pane->Next) {
    // The neighbour's back link is cut first, so its destructor finds no left side and leaves this
    // pane's Next alone until the release below. That destructor does the same to its own right,
    // so closing column 1 of 0 to 3 takes 2 and 3 along.
    pane->Next->ReleasePrevious();
    BrowserColumn* next = ColumnOf(pane->Next);
    if (next && next->hwnd && IsWindow(next->hwnd)) DestroyWindow(next->hwnd);
    pane->ReleaseNext();
  }
  // Looked up before the left link is released, as the previous column's splitter still has to let
  // go of this one further down.
  BrowserColumn* previous = pane ? ColumnOf(pane->Previous) : nullptr;
  if (pane && pane->Previous) {
    // The left neighbour's link to this one (and this one's back).
    BrowserPaneModel* left = pane->Previous;
    // The left pane may have dropped or replaced its link already, so it is released only if it
    // still names this pane. The pane itself outlasts both releases through the column's own
    // reference and is used below for its id.
    if (left->Next == pane) left->ReleaseNext();
    pane->ReleasePrevious();
  }
  if (OwnSplitter) {
    OwnSplitter->DetachPane(&SplitterPart);
    BrowserSplitter* own = OwnSplitter;
    // Cleared before the window is destroyed, so that a message arriving meanwhile finds no
    // splitter to move.
    OwnSplitter = nullptr;
    if (own->hwnd && IsWindow(own->hwnd)) DestroyWindow(own->hwnd);
  }
  if (browser && browser->MainSplitter) browser->MainSplitter->DetachPane(&SplitterPart);
  if (previous && previous->OwnSplitter) previous->OwnSplitter->DetachPane(&SplitterPart);
  if (browser && browser->DirShelf && pane) browser->DirShelf->RemoveCell(pane->Id);
  // The Browser keeps plain pointers to its first column and focused window; they are cleared here
  // so they do not outlive the column.
  if (browser && browser->List == this) browser->List = nullptr;
  if (browser && browser->FocusPane == hwnd) browser->FocusPane = nullptr;
}

BrowserWindow* BrowserColumn::Browser() const {
  // The kind flag is tested before the cast, so a parent of another kind gives null.
  ZWindow* parent = parentObject;
  return parent && (parent->windowKindFlags & BrowserWindow::KindBrowser) ? static_cast<BrowserWindow*>(parent)
                                                                           : nullptr;
}

int BrowserColumn::TestResize(const RECT* rect, BrowserSplitter* splitter) {
  if (!rect || rect->right - rect->left < kMinColumnSize || rect->bottom - rect->top < kMinColumnSize) return 0;
  // A resize that comes from another splitter, such as the main one, also shifts this column's own
  // bar, so that bar's panes must agree too. With a right edge at 200 and a bar 4 wide, 200 to 204
  // is tested. The own splitter is not asked back when it is the caller.
  if (OwnSplitter && OwnSplitter != splitter && !OwnSplitter->Dragging) {
    RECT own = OwnSplitter->RectInParent();
    const int w = own.right - own.left;
    own = {rect->right, rect->top, rect->right + w, rect->bottom};
    return OwnSplitter->LayoutPanes(&own, 1);
  }
  return 1;
}

int BrowserColumn::ApplyResize(const RECT* rect, BrowserSplitter* splitter) {
  if (!rect || rect->right - rect->left < kMinColumnSize || rect->bottom - rect->top < kMinColumnSize) return 0;
  // Up only around MoveWindow, which sends its messages before it returns, so they run while the
  // part is marked as resizing.
  SplitterPart.Resizing = 1;
  MoveWindow(hwnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  SplitterPart.Resizing = 0;
  if (OwnSplitter && OwnSplitter != splitter && !OwnSplitter->Dragging) {
    RECT own = OwnSplitter->RectInParent();
    const int w = own.right - own.left;
    own = {rect->right, rect->top, rect->right + w, rect->bottom};
    // The same layout as in TestResize, with 0 to carry it out instead of trying it.
    return OwnSplitter->LayoutPanes(&own, 0);
  }
  return 1;
}

LRESULT BrowserColumn::OnWindowPosChanged(HWND h, WINDOWPOS* pos) {
  BrowserWindow* browser = Browser();
  BrowserPaneModel* pane = Pane();
  // The bar sticks to the column's right edge, except while it is dragged, when the drag decides
  // its place. A column at 0, 40 sized 200 by 300 puts a bar 4 wide at 200 to 204, from 40 down to
  // 340.
  if (pos && OwnSplitter && OwnSplitter->hwnd && !OwnSplitter->Dragging) {
    const RECT now = OwnSplitter->RectInParent();
    const int w = now.right - now.left;
    const RECT want = {pos->x + pos->cx, pos->y, pos->x + pos->cx + w, pos->y + pos->cy};
    if (!EqualRect(&now, &want)) {
      MoveWindow(OwnSplitter->hwnd, want.left, want.top, w, want.bottom - want.top, TRUE);
      // Like its column, the bar paints afresh rather than keep the pixels
      // its move carried along.
      RedrawWindow(OwnSplitter->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    }
    if (!IsWindowVisible(OwnSplitter->hwnd)) ShowWindow(OwnSplitter->hwnd, SW_SHOWNA);
    // Past the last column there is only a shelf cell, which keeps 50 pixels beyond the bar.
    if (pane && !pane->Next && browser && browser->DirShelf) browser->DirShelf->MoveCell(pane->Id + 1, want.right + 50);
  }
  const LRESULT result = ItemListWindow::OnWindowPosChanged(h, pos);
  if (pos && pane && browser && browser->DirShelf) browser->DirShelf->MoveCell(pane->Id, pos->x + pos->cx / 2);
  return result;
}

LRESULT BrowserColumn::OnSize(HWND h, int type, int width, int height) {
  if (App.osKind == 0) return 0;
  return ItemListWindow::OnSize(h, type, width, height);
}

LRESULT BrowserColumn::OnClose(HWND h) {
  BrowserWindow* browser = Browser();
  // Kept as a handle because the column goes with its list box below; the Browser is then looked
  // up afresh from it, in case it has gone as well.
  HWND browserWindow = browser ? browser->hwnd : nullptr;
  const LRESULT result = DefaultProc(h, WM_CLOSE, 0, 0);
  // The list box's default closing destroys nothing: the column goes here.
  if (IsWindow(h)) DestroyWindow(h);
  if (!BrowserClosing && browserWindow && IsWindow(browserWindow)) {
    if (BrowserWindow* live = static_cast<BrowserWindow*>(WindowObjectOf(browserWindow))) live->Layout();
  }
  return result;
}

LRESULT BrowserColumn::OnNcCalcSize(HWND h, int zero, RECT* rect) {
  const LRESULT result = ItemListWindow::OnNcCalcSize(h, zero, rect);
  // Takes 10 pixels off the right of the client area, the strip that PaintMargin fills with
  // submenu arrows.
  if (rect) rect->right -= kMargin;
  return result;
}

LRESULT BrowserColumn::OnNcPaint(HWND h, HRGN region) {
  const LRESULT result = ItemListWindow::OnNcPaint(h, region);
  PaintMargin();
  return result;
}

LRESULT BrowserColumn::OnVScroll(HWND h, HWND bar, int code, int position) {
  const LRESULT result = ItemListWindow::OnVScroll(h, bar, code, position);
  // Scrolling moves the entries but not the strip outside the client area, so the arrows are drawn
  // again for the rows now shown.
  PaintMargin();
  return result;
}

void BrowserColumn::PaintMargin() {
  if (!hwnd || !IsWindowVisible(hwnd)) return;
  MenuDrawStyle* style = GlobalDrawStyle;
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  POINT origin = {0, 0};
  ClientToScreen(hwnd, &origin);
  // The margin in window coordinates: right of the client area.
  const int left = origin.x - window.left + client.right;
  const int top = origin.y - window.top;
  RECT margin = {left, top, left + kMargin, top + client.bottom};
  // A window DC, because the strip lies outside the client area where an ordinary DC cannot draw.
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, margin.left, margin.top, margin.right, margin.bottom);
  HBRUSH brush = style && style->BackgroundBrush ? style->BackgroundBrush : GetSysColorBrush(COLOR_WINDOW);
  FillRect(dc, &margin, brush);
  const int count = static_cast<int>(SendMessageA(hwnd, LB_GETCOUNT, 0, 0));
  for (int i = static_cast<int>(SendMessageA(hwnd, LB_GETTOPINDEX, 0, 0)); i >= 0 && i < count; ++i) {
    GItem* item = Model ? Model->ItemAt(i) : nullptr;
    if (!item) break;
    RECT entry;
    if (SendMessageA(hwnd, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&entry)) == LB_ERR) break;
    // Entry rectangles are in client coordinates, hence the added top. The first entry not wholly
    // visible at the bottom ends the drawing.
    if (entry.bottom + top > margin.bottom) break;
    if (!item->HasSubmenu) continue;
    // The arrow is 8 pixels wide and high around this centre: for a strip from 190, cx is 195, the
    // tip lies at 199 and the back edge at 191.
    const int cx = margin.left + kMargin / 2, cy = top + (entry.top + entry.bottom) / 2;
    // Black from the tip up to the upper corner and down to the lower one,
    // white back to the tip.
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, cx + 4, cy, nullptr);
    LineTo(dc, cx - 4, cy - 4);
    LineTo(dc, cx - 4, cy + 4);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    LineTo(dc, cx + 4, cy);
    SelectObject(dc, old);
  }
  RestoreDC(dc, saved);
  ReleaseDC(hwnd, dc);
}

LRESULT BrowserColumn::OnSetFocus(HWND h, HWND losing) {
  if (BrowserWindow* browser = Browser()) browser->FocusPane = h;
  return ItemListWindow::OnSetFocus(h, losing);
}

LRESULT BrowserColumn::OnLButtonDown(HWND h, int dbl, int x, int y, UINT keys) {
  // The model's selection is cleared before the list box handles the click and makes its new one.
  if (Model) Model->SetSelection(-1);
  return DefaultProc(h, dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, keys, MAKELPARAM(x, y));
}

LRESULT BrowserColumn::OnKey(HWND h, UINT key, int down, int repeat, UINT keyFlags) {
  if (!down) return ItemListWindow::OnKey(h, key, down, repeat, keyFlags);
  BrowserWindow* browser = Browser();
  BrowserPaneModel* pane = Pane();
  switch (key) {
    case VK_TAB:
      if (browser && browser->DirShelf && browser->DirShelf->hwnd) {
        SetFocus(browser->DirShelf->hwnd);
        return 0;
      }
      break;
    case VK_ESCAPE:
      SetListSelection(this, -1);
      // Clearing the selection can run handlers that end this window; if it did, neither the
      // column nor the base class may be used any more.
      if (!IsWindow(h)) return 0;
      break;
    case VK_LEFT:
      if (pane && pane->Previous) {
        BrowserColumn* previous = ColumnOf(pane->Previous);
        // The handle is fetched before WM_CLOSE, which deletes this column; after that only locals
        // are used.
        HWND to = previous ? previous->hwnd : nullptr;
        SendMessageA(h, WM_CLOSE, 0, 0);
        if (to && IsWindow(to)) SetFocus(to);
        return 0;
      }
      break;
    case VK_RIGHT: {
      const int index = GetFirstSelectedListItem(this);
      GItem* item = index >= 0 && Model ? Model->ItemAt(index) : nullptr;
      // With an entry selected the key is used up, whether or not a next column takes the focus;
      // without one it goes to the base class.
      if (item) {
        if (item->HasSubmenu && pane && pane->Next)
          if (BrowserColumn* next = ColumnOf(pane->Next)) SetFocus(next->hwnd);
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return ItemListWindow::OnKey(h, key, down, repeat, keyFlags);
}

int BrowserColumn::WidestEntry() {
  // The header's width counts when it is positive; otherwise the entries themselves are measured.
  if (Pane() && Header) {
    const int width = Header->PreferredWidth();
    if (width > 0) return width;
  }
  return Model ? Model->WidestEntry() : 0;
}

void BrowserColumn::SelectionNotify(UINT, LRESULT) {
  if (BrowserPaneModel* pane = Pane()) pane->OnSelectionChanged();
}
