// Stand-ins of the shell part, each kept until the capability named above
// it replaces it. Each gives the simplest answer that lets the rest of the
// program run: saved desktop windows are not restored, the Browser's
// shelves hold no items of their own, and there is no junction folder.
#include <windows.h>
#include <new>
#include <string>
#include <vector>
#include "app/NotYet.h"
#include "app/Texts.h"
#include "base/Handles.h"
#include "base/MsgBox.h"
#include "commands/ContextCommands.h"
#include "items/GItem.h"
#include "resources/ProgramStrings.h"
#include "shell/Browser.h"
#include "shell/BrowserWindow.h"
#include "shell/DesktopItems.h"
#include "shell/DirItems.h"
#include "shell/FileManager.h"
#include "shell/FileTypes.h"
#include "shell/MenuBatch.h"
#include "shell/ShellFolders.h"
#include "shell/ShellItems.h"

// Replaced by the saved desktop windows of the shell part: nothing is saved
// at shutdown or restored at start.
void RestoreDesktopItems(MouseHookManager*) {}
void SaveDesktopItems(MouseHookManager*) {}

// Replaced by the file properties sheet of the file manager: it says that
// it is not there yet, and no file is touched.
void ShowFileProperties(ItemListModel*) { ShowNotYetAvailable(IDS_CAP_FILE_MANAGER); }

// Replaced by the shortcut maker of the shell part: the offer of the last
// new-item submenu is taken, and the user is told that no shortcut can be
// made yet.
GItem* CreateShortcutByDialog(HWND) {
  if (!PendingShortcutDirectory) return nullptr;
  SetPendingShortcutDirectory(nullptr);
  ShowNotYetAvailable(IDS_CAP_SHORTCUTS);
  return nullptr;
}

// Replaced by the shelves of the column browser: there are no shelves yet,
// so no list is the system shelf.
int IsSystemShelf(ItemListModel*) { return 0; }


// Replaced by the shelves of the column browser: three plain rows above
// the columns. The directory shelf keeps each column's cell (labels and
// centre only, no items); the system shelf says that the shelves are not
// there yet and takes no drops. A shelf accepts any height of at least its
// starting one; the directory shelf moved by the main splitter gives the
// system shelf above it the room it leaves (never less than its start).
namespace {

class StandInShelf : public BrowserShelf {
public:
  class ShelfPart : public SplitterPane {
  public:
    explicit ShelfPart(StandInShelf* shelf) : SplitterPane(nullptr, shelf), Shelf(shelf) {}
    int TestResize(const RECT* rect, BrowserSplitter*) override { return Shelf->Accepts(rect) ? 1 : 0; }
    int ApplyResize(const RECT* rect, BrowserSplitter*) override {
      if (!Shelf->Accepts(rect)) return 0;
      Resizing = 1;
      Shelf->Take(rect);
      Resizing = 0;
      return 1;
    }
    StandInShelf* Shelf;
  };

  StandInShelf(BrowserWindow* browser, int kind, int cellHeight, BrowserShelf* systemShelf)
      : BrowserShelf(browser, kind), part_(this), cellHeight_(cellHeight), system_(systemShelf) {
    WindowCreationBlock.style = WS_CHILD;
    WindowCreationBlock.title = "";
    WindowCreationBlock.x = WindowCreationBlock.y = 0;
    WindowCreationBlock.width = 100;
    WindowCreationBlock.height = cellHeight + 4;
    WindowCreationBlock.parent = browser ? browser->hwnd : nullptr;
    WindowCreationBlock.menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(1000 + kind));
    Create();
    part_.Window = hwnd;
  }

  void PlaceCell(int cell, GItem* chain, int centreX) override {
    RemoveCell(cell);
    std::string labels;
    for (GItem* c = chain; c; c = c->Next) {
      if (!labels.empty()) labels += ",";
      labels += c->Label.c_str() ? c->Label.c_str() : "";
    }
    cells_.push_back({cell, labels, centreX});
  }
  void MoveCell(int cell, int centreX) override {
    for (Cell& c : cells_)
      if (c.id == cell) c.x = centreX;
  }
  void RemoveCell(int cell) override {
    std::vector<Cell> kept;
    for (const Cell& c : cells_)
      if (c.id < cell) kept.push_back(c);
    cells_.swap(kept);
  }
  int CellHeight() override { return cellHeight_; }
  std::string DescribeCells() override {
    std::string text;
    for (const Cell& c : cells_) {
      if (!text.empty()) text += "|";
      text += std::to_string(c.id) + ":" + c.labels + "@" + std::to_string(c.x);
    }
    return text;
  }
  SplitterPane* Pane() override { return &part_; }

  LRESULT OnPaint(HWND h) override {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (dc) {
      RECT r;
      GetClientRect(h, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &r, EDGE_ETCHED, BF_BOTTOM);
      if (Kind == KindSystem) {
        const Char text = NotYetText(IDS_CAP_BROWSER_SHELVES);
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, text.c_str() ? text.c_str() : "", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      }
    }
    EndPaint(h, &ps);
    return 0;
  }

  bool Accepts(const RECT* rect) const {
    if (!rect || rect->bottom - rect->top < cellHeight_ + 4) return false;
    if (!system_ || !system_->hwnd) return true;
    const RECT above = WindowRectInParent(system_->hwnd);
    return rect->top - above.top >= system_->CellHeight() + 4;
  }
  void Take(const RECT* rect) {
    MoveWindow(hwnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    if (system_ && system_->hwnd) {
      const RECT above = WindowRectInParent(system_->hwnd);
      MoveWindow(system_->hwnd, above.left, above.top, above.right - above.left, rect->top - above.top, TRUE);
    }
  }

private:
  struct Cell {
    int id;
    std::string labels;
    int x;
  };
  ShelfPart part_;
  int cellHeight_;
  BrowserShelf* system_;
  std::vector<Cell> cells_;
};

}  // namespace

BrowserShelf* MakeBrowserShelf(BrowserWindow* browser, int kind, GItem* namedMenu, BrowserShelf* systemShelf) {
  // Cells of 50 pixels; the named-menu shelf's of 38 when the menu exists.
  const int cellHeight = kind == BrowserShelf::KindNamedMenu && namedMenu ? 38 : 50;
  StandInShelf* shelf = new StandInShelf(browser, kind, cellHeight, systemShelf);
  if (shelf && !shelf->hwnd) {
    delete shelf;
    return nullptr;
  }
  return shelf;
}
