// The column browser: a top-level window that shows the tree of one item
// as a row of columns, each an owner-drawn list box of one submenu.
// Selecting an entry with a submenu opens it in a new column to the right
// and closes the columns beyond. Above the columns lie three shelves and the
// main splitter, below them the scroll bar (its position the column at the
// left edge) and the status strip.
#pragma once
#include <windows.h>
#include <string>
#include "menuview/ItemListWindow.h"
#include "menuview/ListWindows.h"
#include "menuview/MenuWindows.h"
#include "shell/BrowserColumns.h"
#include "shell/BrowserSplitter.h"

class BrowserScrollBar;
class BrowserWindow;
class BrowserColumn;
class GItem;
struct WindowPosition;

// Set while a Browser closes its children: a column closing then asks for
// no new layout.
extern int BrowserClosing;

// A shelf above the Browser's columns: a row of item cells. The directory
// shelf holds one cell per column, centred over it.
class BrowserShelf : public ZWindow {
public:
  enum : int { KindDirectory = 1, KindSystem = 2, KindNamedMenu = 3 };
  BrowserShelf(ZWindow* browser, int kind);
  ~BrowserShelf() override;

  // Places a chain of items in the cell (dropping that cell and every cell
  // after it first), centred at x; the shelf takes its own references.
  virtual void PlaceCell(int cell, GItem* chain, int centreX) = 0;
  virtual void MoveCell(int cell, int centreX) = 0;
  // Drops the cell and every cell after it.
  virtual void RemoveCell(int cell) = 0;
  // The height of a cell.
  virtual int CellHeight() = 0;
  // The cells as text, one "cell:label,label@x" per cell, joined by "|".
  virtual std::string DescribeCells() = 0;
  // The part by which the main splitter moves the shelf.
  virtual SplitterPane* Pane() = 0;

  int Kind = 0;
};

// The shelf of the kind for the Browser; null when it cannot be made. The
// named-menu shelf lists the named menu (or nothing); the directory shelf
// knows the system shelf above it.
BrowserShelf* MakeBrowserShelf(BrowserWindow* browser, int kind, GItem* namedMenu, BrowserShelf* systemShelf);

// One column: the list window over the column's list box, its own splitter
// at its right edge and the keys that move between columns.
class BrowserColumn : public ItemListWindow {
public:
  // The part by which the splitters move and size the column.
  class Part : public SplitterPane {
  public:
    Part(HWND window, BrowserColumn* column) : SplitterPane(window, column), Column(column) {}
    int TestResize(const RECT* rect, BrowserSplitter* splitter) override;
    int ApplyResize(const RECT* rect, BrowserSplitter* splitter) override;
    BrowserColumn* Column;
  };

  // Deleted with its list box.
  BrowserColumn(HWND listBox, BrowserWindow* browser, BrowserPaneModel* model, int withHeader);
  ~BrowserColumn() override;

  LRESULT OnWindowPosChanged(HWND hwnd, WINDOWPOS* pos) override;
  LRESULT OnSize(HWND hwnd, int type, int width, int height) override;
  LRESULT OnClose(HWND hwnd) override;
  LRESULT OnNcPaint(HWND hwnd, HRGN region) override;
  LRESULT OnNcCalcSize(HWND hwnd, int zero, RECT* rect) override;
  LRESULT OnSetFocus(HWND hwnd, HWND losing) override;
  LRESULT OnKey(HWND hwnd, UINT key, int down, int repeat, UINT flags) override;
  LRESULT OnLButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnVScroll(HWND hwnd, HWND bar, int code, int position) override;
  // The header's width when it can be measured, else the widest entry.
  int WidestEntry() override;
  // Every change of selection made by program reaches the pane model.
  void SelectionNotify(UINT message, LRESULT result) override;

  int TestResize(const RECT* rect, BrowserSplitter* splitter);
  int ApplyResize(const RECT* rect, BrowserSplitter* splitter);
  BrowserPaneModel* Pane() const { return AsBrowserPane(Model); }
  BrowserWindow* Browser() const;
  // Paints the marks of the submenu entries in the margin right of the list.
  void PaintMargin();

  // ---- fields, in order ----
  Part SplitterPart;
  BrowserSplitter* OwnSplitter = nullptr;
};

// The column of a pane model, or null.
BrowserColumn* ColumnOf(BrowserPaneModel* pane);

class BrowserWindow : public MenuWindow {
public:
  enum : uint32_t { KindBrowser = 0x40 };

  // Opens on the item (the Browser takes its own reference); with a
  // position record at its normal rectangle and placement.
  BrowserWindow(GItem* item, const WindowPosition* position);
  ~BrowserWindow() override;

  int Create(const WindowPosition* position);
  LRESULT OnSize(HWND hwnd, int type, int width, int height) override;
  LRESULT OnClose(HWND hwnd) override;
  LRESULT OnActivate(HWND hwnd, int state, HWND other, int minimized) override;
  LRESULT OnHScroll(HWND hwnd, HWND bar, int code, int position) override;
  LRESULT OnDrawItem(HWND hwnd, DRAWITEMSTRUCT* record) override;
  LRESULT OnMeasureItem(HWND hwnd, MEASUREITEMSTRUCT* record) override;
  LRESULT OnCommand(HWND hwnd, int id, HWND control, int code) override;

  int BrowseTo(GItem* item);
  int ShowItem(GItem* item);
  void Layout();
  void UpdateScrollRange();
  int ScrollColumnsTo(int columnNumber);
  BrowserPaneModel* FindColumnForItem(GItem* item);
  BrowserPaneModel* OpenColumnForItem(GItem* item);
  BrowserPaneModel* OpenDirectoryPath(GItem* directory);

  BrowserPaneModel* FirstPane() const;
  BrowserColumn* FirstColumn() const;
  // Where Tab goes from a shelf of the kind: the directory shelf to the
  // system shelf, that to the named-menu shelf, that to the last column;
  // null when that pane is not there.
  HWND PaneAfterShelf(int shelfKind) const;

  // ---- fields, in order ----
  BrowserScrollBar* ScrollBar = nullptr;
  BrowserSplitter* MainSplitter = nullptr;
  BrowserShelf* NamedShelf = nullptr;
  BrowserShelf* SysShelf = nullptr;
  BrowserShelf* DirShelf = nullptr;
  HWND FocusPane = nullptr;
};

// The index of the first entry whose command equals the item's, or -1.
int FindEntryByCommand(ItemListModel* model, GItem* item);
// A clone of the item standing alone: its four links dropped.
GItem* DetachedClone(GItem* item);
