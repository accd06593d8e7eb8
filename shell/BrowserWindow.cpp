// The column browser's frame window: construction, the layout of its
// children, scrolling the columns, routing the columns' notices, finding
// and opening the column of an item, and closing.
#include "shell/BrowserWindow.h"
#include <new>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/WinUtil.h"
#include "app/window/DialogControls.h"
#include "app/window/WindowFrame.h"
#include "base/ModuleText.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/TriggerMenus.h"
#include "menuview/DrawStyle.h"
#include "menuview/MenuWindowStrip.h"
#include "resources/ProgramStrings.h"
#include "shell/Browser.h"
#include "shell/BrowserScrollBar.h"
#include "shell/DirItems.h"
#include "shell/PathResolution.h"
#include "shell/ShellFolders.h"

// Builds and runs a frame with shelves on top, a draggable splitter, a row of columns, a scroll
// bar and a strip at the bottom. The columns form a chain of pane models that starts at
// List->Model; layout, scrolling and message routing all walk it from FirstPane, which gives null
// while List is null. Scroll positions count columns from 1. ShowItem picks the menu to show,
// OpenColumnForItem reuses a column or rebuilds the chain for it, and the entries are then
// selected there. BrowserClosing is 1 while OnClose takes a window apart.
int BrowserClosing = 0;

namespace {

// A pane without a column window counts as 0 wide, so the sums in the scrolling code can include
// it.
int WindowWidth(BrowserPaneModel* pane) {
  BrowserColumn* column = ColumnOf(pane);
  if (!column || !column->hwnd) return 0;
  RECT r;
  GetWindowRect(column->hwnd, &r);
  const int w = r.right - r.left;
  return w < 0 ? -w : w;
}

// Turns a null string into an empty one, because std::string and the comparisons below need a real
// pointer.
const char* Text(const Char& c) { return c.c_str() ? c.c_str() : ""; }

bool IsDirectoryMenu(GItem* item) { return item && (item->IsDirMenu || item->IsDirEntry); }

HINSTANCE Instance() { return App.hInstance ? App.hInstance : GetModuleHandleA(nullptr); }

}  // namespace

// ---- shelves ----

BrowserShelf::BrowserShelf(ZWindow* browser, int kind)
    : ZWindow(Instance(), kBrowserClassName, browser ? browser->hwnd : nullptr, kind, nullptr,
              CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS),
      Kind(kind) {
  parentObject = browser;
}

BrowserShelf::~BrowserShelf() = default;

// ---- opening ----

void* OpenBrowser(GItem* item) {
  if (!item) return nullptr;
  GItem* clone = DetachedClone(item);
  if (!clone) return nullptr;
  // The clone is detached, so the settings it would inherit are resolved from the original item.
  ResolveInheritedSettings(clone, item);
  BrowserWindow* browser = new BrowserWindow(clone, nullptr);
  clone->Release();
  // A constructor cannot return failure; a null hwnd is how it shows that no window was made.
  if (browser && !browser->hwnd) {
    delete browser;
    return nullptr;
  }
  return browser;
}

void ShowItemInBrowser(void* browserWindow, GItem* item) {
  ZWindow* window = static_cast<ZWindow*>(browserWindow);
  // The flag is tested before the downcast, so null or another kind of window is left alone.
  if (!window || !(window->windowKindFlags & BrowserWindow::KindBrowser)) return;
  static_cast<BrowserWindow*>(window)->ShowItem(item);
}

// The order of steps matters here: the frame window comes first because all children need its
// handle, the children are then stacked from the top down, and Layout runs once they all exist. A
// child that gets no window is deleted and its pointer set to null, so later code need only test
// the pointer.
BrowserWindow::BrowserWindow(GItem* item, const WindowPosition* position)
    : MenuWindow(Instance(), kBrowserClassName, nullptr, 0, nullptr, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS) {
  windowKindFlags |= KindBrowser;
  frame = CreateWindowFrame(nullptr, DefWindowProcA, &GlobalDrawStyle, nullptr);
  // With no item or no window the constructor stops here, before any child is made.
  if (!item || !Create(position)) return;
  SetTitleFromItem(hwnd, item);
  const int g = BrowserGap();

  MenuWindowStrip* strip = new (std::nothrow) MenuWindowStrip(hwnd);
  if (strip && !strip->Window) {
    delete strip;
    strip = nullptr;
  }
  Strip = strip;
  MainSplitter = new BrowserSplitter(this, BrowserSplitter::KindHorizontal, 0);
  if (MainSplitter && !MainSplitter->Create()) {
    delete MainSplitter;
    MainSplitter = nullptr;
  }

  char section[260];
  GItem* named = GetNamedMenu(Config, LoadProgramText(IDS_NAMED_MENU_SYSSHELF, section, sizeof section));
  // A named menu without a submenu is treated as if there were none, and its reference is given
  // back at once.
  if (named && !named->HasSubmenu) {
    named->Release();
    named = nullptr;
  }
  RECT client;
  GetClientRect(hwnd, &client);
  NamedShelf = MakeBrowserShelf(this, BrowserShelf::KindNamedMenu, named, nullptr);
  // Made before the directory shelf, which takes it as an argument.
  SysShelf = MakeBrowserShelf(this, BrowserShelf::KindSystem, nullptr, nullptr);
  DirShelf = MakeBrowserShelf(this, BrowserShelf::KindDirectory, nullptr, SysShelf);
  if (named) named->Release();
  // Each shelf is as high as its cell plus 4, and a missing one takes no room. Three shelves with
  // cells of 28 are 32 high each and put the splitter at y 96.
  int y = 0;
  for (BrowserShelf* shelf : {NamedShelf, SysShelf, DirShelf}) {
    if (!shelf) continue;
    const int h = shelf->CellHeight() + 4;
    MoveWindow(shelf->hwnd, 0, y, client.right, h, TRUE);
    y += h;
  }
  if (MainSplitter) {
    MoveWindow(MainSplitter->hwnd, 0, y, client.right, g, TRUE);
    // In moving mode the directory shelf is first offered its present height against the bar's top
    // edge.
    if (DirShelf) MainSplitter->AttachPane(DirShelf->Pane(), BrowserSplitter::SideFirst, BrowserSplitter::ModeMoving);
    y = WindowRectInParent(MainSplitter->hwnd).bottom;
  }

  // Only the top matters for now: the width is set from the widest entry further down, and Layout
  // sets the height.
  const RECT first = {0, y, 100, 100};
  HWND box = CreateListBoxWindow(Instance(), hwnd, first,
                                 WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, 1, 0);
  if (box) {
    BrowserPaneModel* model = new (std::nothrow) BrowserPaneModel(item, &GlobalDrawStyle, Strip);
    BrowserColumn* column = model ? new BrowserColumn(box, this, model, 1) : nullptr;
    if (column) {
      // List is set before the reload because measure and draw requests find their column through
      // FirstPane, which starts from List; without it they would go unanswered.
      List = column;
      column->ReloadModel();
    } else {
      // No column took over the model and the list box, so both are given up here.
      if (model) model->Release();
      DestroyWindow(box);
    }
  }
  if (Strip && List) Strip->SetModel(List->Model);

  ScrollBar = new BrowserScrollBar(this);
  if (ScrollBar && !ScrollBar->hwnd) {
    delete ScrollBar;
    ScrollBar = nullptr;
  }
  if (List) {
    // The width has to be right before Layout, which places columns by their current width and
    // does not change it.
    const RECT r = WindowRectInParent(List->hwnd);
    MoveWindow(List->hwnd, r.left, r.top, List->WidestEntry(), r.bottom - r.top, TRUE);
  }
  Layout();
  if (position) {
    // ApplyWindowPosition takes a pointer it may write through, and the caller's position is
    // const.
    WindowPosition copy = *position;
    ApplyWindowPosition(&copy, hwnd);
  } else {
    ShowWindow(hwnd, SW_SHOW);
  }
  for (ZWindow* child : {static_cast<ZWindow*>(NamedShelf), static_cast<ZWindow*>(SysShelf),
                         static_cast<ZWindow*>(DirShelf), static_cast<ZWindow*>(MainSplitter),
                         static_cast<ZWindow*>(List)})
    if (child && child->hwnd) ShowWindow(child->hwnd, SW_SHOW);
  if (DirShelf && List) {
    // The shelf's first cell gets a clone of its own, placed around the middle of the first
    // column.
    if (GItem* clone = DetachedClone(item)) {
      const RECT r = WindowRectInParent(List->hwnd);
      DirShelf->PlaceCell(0, clone, (r.left + r.right) / 2);
      clone->Release();
    }
  }
  SetWindowIconFromItem(hwnd, item);
  // The root of a Browser belongs to no menu.
  item->SetOrigin(nullptr);
  // These calls change the item that was passed in. OpenBrowser passes a clone, so its caller's
  // item keeps its origin and container.
  item->SetContainer(nullptr);
  if (List) SetFocus(List->hwnd);
}

BrowserWindow::~BrowserWindow() = default;

int BrowserWindow::Create(const WindowPosition* position) {
  WindowCreationBlockRecord& b = WindowCreationBlock;
  b.title = "";
  b.style = WS_OVERLAPPED | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  b.exStyle = WS_EX_ACCEPTFILES | (App.isWindows4 ? WS_EX_APPWINDOW | WS_EX_CONTROLPARENT : 0);
  // A saved position supplies the normal, restored rectangle here; the constructor applies the
  // full position once the children are laid out.
  if (position) {
    b.x = position->iNormX;
    b.y = position->iNormY;
    b.width = position->iNormDX;
    b.height = position->iNormDY;
  } else {
    b.x = b.y = b.width = b.height = CW_USEDEFAULT;
  }
  return MenuWindow::Create();
}

// Null before the first column exists and again once closing has begun; message handlers run at
// both times and have to cope with it.
BrowserPaneModel* BrowserWindow::FirstPane() const { return List ? AsBrowserPane(List->Model) : nullptr; }
BrowserColumn* BrowserWindow::FirstColumn() const { return ColumnOf(FirstPane()); }

// The order runs from the directory shelf to the system shelf, the named-menu shelf and then the
// last column. A missing neighbour gives null; it is not skipped for the one after it.
HWND BrowserWindow::PaneAfterShelf(int shelfKind) const {
  BrowserShelf* next = nullptr;
  if (shelfKind == BrowserShelf::KindDirectory) next = SysShelf;
  else if (shelfKind == BrowserShelf::KindSystem) next = NamedShelf;
  if (next) return next->hwnd;
  if (shelfKind != BrowserShelf::KindNamedMenu) return nullptr;
  BrowserPaneModel* first = FirstPane();
  BrowserColumn* last = first ? ColumnOf(first->LastPane()) : nullptr;
  return last ? last->hwnd : nullptr;
}

// ---- layout and scrolling ----

LRESULT BrowserWindow::OnSize(HWND h, int type, int width, int height) {
  const LRESULT result = MenuWindow::OnSize(h, type, width, height);
  Layout();
  return result;
}

// The strip and the scroll bar are placed from the bottom up: with a height of 400, a strip of 20
// and a bar of 17, the bar's top is at 363. The splitter and the shelves keep their vertical
// place, which the user may have dragged, and only take the new width.
void BrowserWindow::Layout() {
  if (!hwnd) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const int W = client.right, H = client.bottom, g = BrowserGap();
  int strip = 0;
  if (Strip && Strip->Window) {
    SIZE size = {};
    Strip->GetSize(&size);
    strip = size.cy;
    MoveWindow(Strip->Window, 0, H - strip, W, strip, TRUE);
  }
  const int bar = GetSystemMetrics(SM_CYHSCROLL);
  if (ScrollBar) MoveWindow(ScrollBar->hwnd, 0, H - strip - bar, W, bar, TRUE);
  if (MainSplitter) MoveWindow(MainSplitter->hwnd, 0, WindowRectInParent(MainSplitter->hwnd).top, W, g, TRUE);
  for (BrowserShelf* shelf : {NamedShelf, SysShelf, DirShelf}) {
    if (!shelf || !shelf->hwnd) continue;
    const RECT r = WindowRectInParent(shelf->hwnd);
    MoveWindow(shelf->hwnd, 0, r.top, W, r.bottom - r.top, TRUE);
  }
  // The range comes first, because it may pull the position back, and the columns are then placed
  // by that position.
  UpdateScrollRange();
  ScrollColumnsTo(ScrollBar ? ScrollBar->GetPos() : 1);
}

// Slides a window of width W along the columns and counts those that drop out on the left. With W
// 500, a gap of 8 and four columns of 192, the third and the fourth each push one out, so hidden
// is 2 and the range is 1 to 3.
void BrowserWindow::UpdateScrollRange() {
  if (!ScrollBar) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const int W = client.right, g = BrowserGap();
  int hidden = 0, total = 0, pages = 0, run = 0;
  BrowserPaneModel* firstVisible = FirstPane();
  for (BrowserPaneModel* c = FirstPane(); c; c = c->Next) {
    const int w = WindowWidth(c);
    total += g + w;
    run += g + w;
    // The current column is never pushed out itself, so one wider than the window still counts as
    // shown.
    while (total > W && firstVisible && firstVisible != c) {
      ++hidden;
      total -= g + WindowWidth(firstVisible);
      firstVisible = firstVisible->Next;
    }
    // A page is counted each time the widths since the last page exceed W; in the example that
    // happens once, at the third column.
    if (run > W) {
      ++pages;
      run = 0;
    }
    if (!c->Next) {
      BrowserColumn* column = ColumnOf(c);
      const LRESULT selected = column ? SendMessageA(column->hwnd, LB_GETSELCOUNT, 0, 0) : 0;
      // A selection in the last column adds one more position when fewer than 100 pixels remain
      // beside it. In the example 8 + 400 + 100 is more than 500, so the range becomes 1 to 4.
      if (selected > 0 && g + total + 100 > W) ++hidden;
    }
  }
  ScrollBar->SetRange(1, hidden + 1);
  if (ScrollBar->GetPos() > hidden + 1) ScrollBar->SetPos(hidden + 1, 1);
  // When nothing is hidden or no page was filled, the earlier page size stays.
  if (hidden && pages) ScrollBar->Element.Page = pages;
}

// Puts column n at the left edge. All columns are placed from the last one backwards, so the right
// edge of the last is worked out first: with three columns of 192, a gap of 8 and n 2, it is 392,
// column 2 spans 0 to 192 and column 1 ends at -8.
int BrowserWindow::ScrollColumnsTo(int n) {
  BrowserPaneModel* first = FirstPane();
  if (!first) return 0;
  const int g = BrowserGap();
  RECT client;
  GetClientRect(hwnd, &client);
  // The columns fill the height between splitter and scroll bar, so a dragged splitter takes
  // effect at the next call.
  const int top = MainSplitter ? WindowRectInParent(MainSplitter->hwnd).bottom : 0;
  const int bottom = ScrollBar ? WindowRectInParent(ScrollBar->hwnd).top : client.bottom;
  BrowserPaneModel* target = first->NthPane(n <= 1 ? 1 : n);
  bool past = false;
  if (!target) {
    target = first->LastPane();
    past = true;
  }
  int sum = 0;
  for (BrowserPaneModel* p = target; p; p = p->Next) sum += WindowWidth(p) + g;
  // A position beyond the last column puts its right edge at 0, which moves the whole row out of
  // view.
  int right = past ? 0 : sum - g;
  bool leftOfTarget = false;
  for (BrowserPaneModel* p = first->LastPane(); p; p = p->Previous) {
    BrowserColumn* column = ColumnOf(p);
    const int w = WindowWidth(p);
    if (column && column->hwnd) {
      const RECT want = {right - w, top, right, bottom};
      const RECT now = WindowRectInParent(column->hwnd);
      // Columns before the target end left of x 0, so they are moved without a repaint.
      if (leftOfTarget)
        MoveWindow(column->hwnd, want.left, want.top, w, want.bottom - want.top, FALSE);
      else if (!EqualRect(&now, &want)) {
        MoveWindow(column->hwnd, want.left, want.top, w, want.bottom - want.top, TRUE);
        // The move keeps the column's old pixels where it can, but a column
        // coming back from out of view or moving onto a closed column's
        // place has none worth keeping: it paints itself whole, frame too.
        RedrawWindow(column->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
      }
    }
    right = right - w - g;
    // Set after the target has been placed, so the target itself still gets the repainting branch.
    if (p == target) leftOfTarget = true;
  }
  return 1;
}

LRESULT BrowserWindow::OnHScroll(HWND h, HWND bar, int code, int position) {
  const LRESULT result = MenuWindow::OnHScroll(h, bar, code, position);
  // Only the browser's own bar scrolls the columns. It updates its position from the code first,
  // and that position is then read back.
  if (ScrollBar && bar && bar == ScrollBar->hwnd) {
    ScrollBar->OnHScroll(code, position);
    ScrollColumnsTo(ScrollBar->GetPos());
  }
  return result;
}

// ---- the columns' messages ----

LRESULT BrowserWindow::OnDrawItem(HWND, DRAWITEMSTRUCT* record) {
  if (!record || record->CtlType != ODT_LISTBOX) return 0;
  // A row with no item behind it, marked by 0 or -1, is not passed on to the column.
  if (record->itemData == 0 || record->itemData == static_cast<ULONG_PTR>(-1)) return 0;
  BrowserPaneModel* first = FirstPane();
  // A column's list box must have its pane's id as control id; draw, measure and command messages
  // all find the column that way.
  BrowserColumn* column = ColumnOf(first ? first->FindPaneById(static_cast<int>(record->CtlID)) : nullptr);
  return column ? column->DefDrawItem(column->hwnd, record) : 0;
}

LRESULT BrowserWindow::OnMeasureItem(HWND, MEASUREITEMSTRUCT* record) {
  if (!record || record->CtlType != ODT_LISTBOX) return 0;
  BrowserPaneModel* first = FirstPane();
  BrowserColumn* column = ColumnOf(first ? first->FindPaneById(static_cast<int>(record->CtlID)) : nullptr);
  return column ? column->DefMeasureItem(column->hwnd, record) : 0;
}

LRESULT BrowserWindow::OnCommand(HWND h, int commandId, HWND control, int code) {
  if (code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL) {
    BrowserPaneModel* first = FirstPane();
    // A notice from a control that is no pane falls through to the base class.
    BrowserPaneModel* pane = first ? first->FindPaneById(commandId) : nullptr;
    if (pane) {
      if (code == LBN_DBLCLK) {
        pane->OnDoubleClick();
      } else {
        if (BrowserColumn* column = ColumnOf(pane)) column->SyncVertScrollBar();
        pane->OnSelectionChanged();
      }
      return 0;
    }
  }
  return MenuWindow::OnCommand(h, commandId, control, code);
}

// ---- focus and closing ----

LRESULT BrowserWindow::OnActivate(HWND h, int state, HWND other, int minimized) {
  // Only on being activated: deactivation must not pull the focus back.
  if (state != WA_INACTIVE && !minimized && FocusPane && IsWindow(FocusPane) && IsChild(h, FocusPane)) {
    // Returning here skips the base handler, so it cannot move the focus somewhere else.
    SetFocus(FocusPane);
    return 0;
  }
  return MenuWindow::OnActivate(h, state, other, minimized);
}

// Each child's pointer is set to null before its window gets WM_CLOSE. Messages that reach this
// object during the closing then find no child rather than one that is half gone.
LRESULT BrowserWindow::OnClose(HWND h) {
  BrowserClosing = 1;
  auto closeWindow = [](HWND w) {
    if (w && IsWindow(w)) SendMessageA(w, WM_CLOSE, 0, 0);
  };
  HWND first = List ? List->hwnd : nullptr;
  List = nullptr;
  closeWindow(first);
  // The array keeps the shelves reachable after the members are cleared.
  BrowserShelf* shelves[3] = {DirShelf, NamedShelf, SysShelf};
  DirShelf = NamedShelf = SysShelf = nullptr;
  for (BrowserShelf* shelf : shelves) closeWindow(shelf ? shelf->hwnd : nullptr);
  HWND splitter = MainSplitter ? MainSplitter->hwnd : nullptr;
  MainSplitter = nullptr;
  closeWindow(splitter);
  HWND strip = Strip ? Strip->Window : nullptr;
  Strip = nullptr;
  closeWindow(strip);
  HWND bar = ScrollBar ? ScrollBar->hwnd : nullptr;
  ScrollBar = nullptr;
  closeWindow(bar);
  // The base handler may destroy the window and this object with it, so no member is used from
  // here on.
  const LRESULT result = MenuWindow::OnClose(h);
  // The object may be gone now: only the handle is used.
  if (IsWindow(h)) DestroyWindow(h);
  BrowserClosing = 0;
  return result;
}

// ---- showing an item ----

int BrowserWindow::BrowseTo(GItem* item) {
  BrowserPaneModel* first = FirstPane();
  if (!item || !item->HasSubmenu || !first) return 0;
  // The first column is kept and given a new root, so the browser does not need a new list box.
  first->ShowRoot(item);
  SetTitleFromItem(hwnd, item);
  SetWindowIconFromItem(hwnd, item);
  return 1;
}

// Compares with case and returns the lowest index if a command occurs twice. An item with an empty
// command matches the first entry whose command is empty too.
int FindEntryByCommand(ItemListModel* model, GItem* item) {
  if (!model || !item) return -1;
  for (int i = 0;; ++i) {
    GItem* entry = model->ItemAt(i);
    if (!entry) return -1;
    if (lstrcmpA(Text(entry->Cmd), Text(item->Cmd)) == 0) return i;
  }
}

// The leftmost column whose root has the same type and, ignoring case, the same command. That is
// not enough for a directory menu: only shell folders with equal Csidl match here, and other
// directories are left to OpenDirectoryPath.
BrowserPaneModel* BrowserWindow::FindColumnForItem(GItem* item) {
  if (!item) return nullptr;
  for (BrowserPaneModel* pane = FirstPane(); pane; pane = pane->Next) {
    GItem* root = pane->Root;
    if (!root || root->TypeCode != item->TypeCode || lstrcmpiA(Text(root->Cmd), Text(item->Cmd)) != 0) continue;
    if (IsDirectoryMenu(item)) {
      GShellFolder* a = dynamic_cast<GShellFolder*>(item);
      GShellFolder* b = dynamic_cast<GShellFolder*>(root);
      if (item->TypeCode == ItemTypeGShellFolder && a && b && a->Csidl == b->Csidl) return pane;
      continue;
    }
    // Items of this one type must also agree in their label, since the same type and command do
    // not tell them apart.
    if (item->TypeCode != ItemTypeSubINIItem || lstrcmpA(Text(root->Label), Text(item->Label)) == 0) return pane;
  }
  return nullptr;
}

// Tries the cheapest way first: an open column is reused and the columns after it are closed.
// Failing that, a plain directory is looked up by its path, and anything else becomes the new root
// of the first column.
BrowserPaneModel* BrowserWindow::OpenColumnForItem(GItem* item) {
  if (BrowserPaneModel* found = FindColumnForItem(item)) {
    if (found->Next) {
      found->CloseNextColumn();
      found->FitWindow();
    }
    return found;
  }
  if (IsDirectoryMenu(item) && item->TypeCode != ItemTypeGShellFolder) return OpenDirectoryPath(item);
  GItem* clone = DetachedClone(item);
  if (!clone) return nullptr;
  ResolveInheritedSettings(clone, item);
  BrowseTo(clone);
  clone->Release();
  return FirstPane();
}

namespace {

// The root command's length when it names the target or a directory above
// it (ignoring case, ending on a component boundary); -1 otherwise.
int RootPrefixLength(GItem* root, const std::string& target) {
  if (!IsDirectoryMenu(root)) return -1;
  const std::string cmd = Text(root->Cmd);
  if (cmd.empty() || cmd.size() > target.size()) return -1;
  if (CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, cmd.c_str(), static_cast<int>(cmd.size()),
                     target.c_str(), static_cast<int>(cmd.size())) != CSTR_EQUAL)
    return -1;
  if (cmd.size() == target.size() || target[cmd.size()] == '\\' || cmd.back() == '\\')
    return static_cast<int>(cmd.size());
  return -1;
}

// Selects the path's components one column after another, from the pane
// and the cut (npos: the whole target); with once set only the component
// up to the cut.
BrowserPaneModel* LookUpPath(BrowserPaneModel* pane, const std::string& target, size_t cut, bool once = false) {
  for (;;) {
    // For C:\Win\Sys and a first cut of 2 the prefixes are C:, then C:\Win, then the whole target.
    const std::string prefix = cut == std::string::npos ? target : target.substr(0, cut);
    SelectOnlyListItem(pane, -1);
    int found = -1;
    for (int i = 0;; ++i) {
      GItem* entry = pane->ItemAt(i);
      if (!entry) break;
      // Entries without a label are passed over even if their command matches.
      if (lstrcmpiA(Text(entry->Cmd), prefix.c_str()) == 0 && *Text(entry->Label)) {
        found = i;
        break;
      }
    }
    if (found >= 0) {
      BrowserColumn* column = ColumnOf(pane);
      if (column) SelectListItem(column, found, 1);
      // Selecting an entry has to have opened the next column, and the search goes on there. The
      // result is thus the column that shows the directory's contents, not the one that lists it.
      // Without a match the pane stays, and the next longer prefix is tried in it.
      if (!pane->Next) return nullptr;
      pane = pane->Next;
    }
    if (cut == std::string::npos || once) return pane;
    cut = target.find('\\', cut + 1);
  }
}

}  // namespace

BrowserPaneModel* BrowserWindow::OpenDirectoryPath(GItem* directory) {
  BrowserPaneModel* first = FirstPane();
  if (!first || !directory) return nullptr;
  const std::string target = Text(directory->Cmd);
  // Going from the right, the first match is the deepest open column that contains the target, so
  // the fewest columns have to change.
  for (BrowserPaneModel* p = first->LastPane(); p; p = p->Previous) {
    const int len = RootPrefixLength(p->Root, target);
    if (len < 0) continue;
    if (p->Next) {
      p->CloseNextColumn();
      p->FitWindow();
    }
    // The column already shows the target itself, so nothing in it needs selecting.
    if (static_cast<size_t>(len) == target.size()) {
      SelectOnlyListItem(p, -1);
      return p;
    }
    // The search starts one past the root's length to step over the separator. Root C:\Windows and
    // target C:\Windows\System\Drivers give a cut of 17, which is the prefix C:\Windows\System.
    return LookUpPath(p, target, target.find('\\', static_cast<size_t>(len) + 1), true);
  }
  char drives[64];
  LoadProgramText(IDS_MNU_DRIVES, drives, sizeof drives);
  // The first column already lists the drives: it is kept, and the path is walked from its first
  // component.
  if (first->Root && IsDirectoryMenu(first->Root) && lstrcmpA(Text(first->Root->Cmd), drives) == 0) {
    first->CloseNextColumn();
    first->FitWindow();
    return LookUpPath(first, target, target.find('\\'));
  }
  DrivesItem* list = new (std::nothrow) DrivesItem;
  if (!list) return nullptr;
  // A new drives item has no settings to inherit, so it takes them from the directory that was
  // asked for.
  ResolveInheritedSettings(list, directory);
  BrowseTo(list);
  list->Release();
  first = FirstPane();
  return first ? LookUpPath(first, target, target.find('\\')) : nullptr;
}

int BrowserWindow::ShowItem(GItem* item) {
  if (!item) return 0;
  GItem* menu;
  GItem* firstToSelect;
  // An item with children stands for a selection: the children are the entries to select, and the
  // first one's origin is the menu they live in. An item without children is shown itself, as a
  // column if it has a submenu and otherwise as an entry of its origin.
  if (item->FirstChild) {
    firstToSelect = item->FirstChild;
    menu = firstToSelect->Origin ? firstToSelect->Origin : item;
  } else {
    firstToSelect = item;
    menu = item->HasSubmenu ? item : item->Origin;
  }
  if (!menu || !menu->HasSubmenu) return 0;
  if (IsDirectoryMenu(menu)) {
    char* path = const_cast<char*>(menu->Cmd.c_str());
    // Columns are found by comparing path text, and C:\A\..\B would not match a column for C:\B.
    // The path is changed in place, so the menu keeps the shortened form.
    if (path) CollapseDotSegments(path);
  }
  BrowserPaneModel* pane = OpenColumnForItem(menu);
  if (!pane) return 0;
  SelectOnlyListItem(pane, -1);
  // The item is the column's own root, so there is no entry to look for; this is the one case that
  // returns 1.
  if (pane->Root && firstToSelect->IsEqual(pane->Root, 1)) return 1;
  BrowserColumn* column = ColumnOf(pane);
  bool any = false;
  // Siblings are followed only when the item has children; a lone item's own siblings must not be
  // selected with it.
  for (GItem* c = firstToSelect; c; c = item->FirstChild ? c->Next : nullptr) {
    const int index = FindEntryByCommand(pane, c);
    if (index >= 0 && column) {
      SelectListItem(column, index, 1);
      any = true;
    }
  }
  // With no entry selected, the range and the position are brought up to date here, with the
  // pane's id serving as the column number to scroll to.
  if (!any) {
    UpdateScrollRange();
    ScrollColumnsTo(pane->Id);
  }
  return 0;
}
