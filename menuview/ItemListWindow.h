// The window object through which an owner-drawn list box shows a list
// model. It does not make the list box: it is laid over one that a menu
// window made or a dialog holds, routes the owner-draw messages to the
// model, turns clicks into model calls (selection, running an entry, inline
// expansion, the item context menu) and registers the model for live
// updates. Variants: the list of a hierarchical list window and the item
// list of a dialog. Also here: the items of a dropped file list and the
// start of a drag from a list.
#pragma once
#include <windows.h>
#include <cstdint>
#include "app/window/AttachedWindow.h"
#include "app/window/DialogControls.h"
#include "menuview/FileDrop.h"

class GItem;
class ItemListModel;
class ListItemModel;
class ListHeader;
class SelfVertScrollBar;
class ButtonScrollBar;

class ItemListWindow : public AttachedWindow, public ListBoxHost {
public:
  // ListFlags.
  enum : uint8_t { DragActive = 0x01, SubmenuOpen = 0x08 };

  // Laid over the list box; takes over the creator's reference to the
  // model. The creator (a menu window, a dialog list) deletes the object.
  ItemListWindow(HWND listBox, ZWindow* parentObject, ListItemModel* model, int withHeader);
  ~ItemListWindow() override;

  HWND ListBoxWindow() override { return hwnd; }
  // A selection set by the program: the window's strip follows it.
  void SelectionNotify(UINT message, LRESULT result) override;

  LRESULT OnEraseBkgnd(HWND hwnd, HDC dc) override;
  LRESULT OnLButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnRButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnMButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnTimer(HWND hwnd, UINT_PTR id) override;
  // The keys of every list window: the key map first, then the built-in
  // keys (moving, expanding, running, editing, the item clipboard), then
  // access keys.
  LRESULT OnKey(HWND hwnd, UINT key, int down, int repeat, UINT flags) override;
  // Alt+letter goes on to the menu window and its frame.
  LRESULT OnSysChar(HWND hwnd, int character, int repeat) override;
  LRESULT DefDrawItem(HWND hwnd, DRAWITEMSTRUCT* record) override;
  LRESULT DefMeasureItem(HWND hwnd, MEASUREITEMSTRUCT* record) override;

  // The non-client area: room for the self-drawn bars and the column
  // header, their painting, hit tests and mouse, and keeping them in step
  // with the list box (ListNonClient.cpp).
  LRESULT OnNcCalcSize(HWND hwnd, int zero, RECT* rect) override;
  LRESULT OnNcPaint(HWND hwnd, HRGN region) override;
  LRESULT OnNcHitTest(HWND hwnd, int x, int y) override;
  LRESULT OnNcMouseMove(HWND hwnd, int x, int y, UINT hit) override;
  LRESULT OnNcLButtonDown(HWND hwnd, int dbl, int x, int y, UINT hit) override;
  LRESULT OnNcLButtonUp(HWND hwnd, int x, int y, UINT hit) override;
  LRESULT OnNcRButtonDown(HWND hwnd, int dbl, int x, int y, UINT hit) override;
  LRESULT OnSetCursor(HWND hwnd, HWND under, UINT hit, UINT mouseMessage) override;
  LRESULT OnLButtonUp(HWND hwnd, int x, int y, UINT keys) override;
  LRESULT OnMouseMove(HWND hwnd, int x, int y, UINT keys) override;
  LRESULT OnWindowPosChanged(HWND hwnd, WINDOWPOS* pos) override;
  LRESULT OnHScroll(HWND hwnd, HWND bar, int code, int position) override;
  LRESULT OnVScroll(HWND hwnd, HWND bar, int code, int position) override;
  LRESULT OnUserMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // ---- own operations, in slot order ----
  virtual void InsertEntry(int index, GItem* item);   // 82
  virtual GItem* EntryData(int index);                // 83
  virtual void DeleteEntry(int index);                // 84
  // Deletes the entries from first up to, not including, end; the entries
  // that stay keep their selection, and the caret, anchor and top entry
  // stay on the entries they were on (on the first one after the range
  // when theirs went).
  void DeleteEntries(int first, int end);
  virtual int WidestEntry();                          // 85
  virtual int ContentBottom();                        // 86
  virtual int IndexOf(GItem* item);                   // 87
  // Reads the whole list again, the menu-file cache entry dropped.
  virtual void RefreshAll();                          // 88
  // Sends a message of the list box's own to it (an entry inserted, read
  // or deleted). Nothing of this window handles these, so while this
  // window's procedure is the list box's, the list box's procedure is
  // called directly: a sent message takes a round through the system's
  // message layer, which cost more than the list box's work for each of
  // thousands of entries.
  LRESULT ListBoxCall(UINT message, WPARAM wParam, LPARAM lParam);

  void ReloadModel();
  // Shows the item's submenu in this list in place of the one shown; the
  // submenu left behind goes onto the strip's history and its entry is
  // selected when the new submenu holds it. False when the window was
  // closed while the list settled (the object is gone then).
  bool BrowseInto(GItem* item);
  // Back into the newest container of the strip's history, leaving no new
  // history entry; 1 when it browsed.
  int BrowseBack();
  // Opens the item as the popup menu centred below the entry (the trigger
  // window's popup; the caller keeps its reference).
  void OpenPopupBelowEntry(int index, GItem* item);
  // Copies of the selected entries, chained (the drag's items).
  GItem* GetDragItem();
  void CollapseLevel(int level);
  // The self-drawn bars of the list; 1 when the bottom bar was made.
  int CreateScrollBars();
  // The bottom bar takes its buttons and visibility anew; 0 without one.
  int SyncButtonBar();
  // The vertical bar follows the list box's count, top index and page.
  void SyncVertScrollBar();
  // A press on the column header whose release was lost (the list no
  // longer holds the capture, or the button is up) is ended, so that the
  // header does not take the list's next moves and drags.
  void EndLostHeaderPress();
  // Shows, hides or makes the column header; whether the list had one.
  int ShowColumnHeader(int show);

  // ---- fields, in order ----
  ListItemModel* Model = nullptr;
  ListHeader* Header = nullptr;
  SelfVertScrollBar* VertScrollBar = nullptr;
  ButtonScrollBar* HorzScrollBar = nullptr;
  uint8_t ListFlags = 0;
  int32_t ClickAnchor = -1;   // the drag-start entry, -1 none
};

// The list of a hierarchical list window: its own scroll bars.
class HierListView : public ItemListWindow {
public:
  HierListView(HWND listBox, ZWindow* parentObject, ListItemModel* model, int withHeader);
};

// An item list in a dialog: a dialog control on the list box with the id,
// with a list window over it; the dialog hands it the list box's owner-draw
// requests. It keeps a reference of its own to the model; the creator
// keeps its own.
class DialogItemList : public ListBoxControl {
public:
  DialogItemList(ZDialog* dialog, int controlId, ListItemModel* model, int tooltip);
  ~DialogItemList() override;
  void DrawEntry(HWND window, DRAWITEMSTRUCT* record) override;
  void MeasureEntry(HWND window, MEASUREITEMSTRUCT* record) override;

  ItemListWindow* List = nullptr;
  ListItemModel* Model = nullptr;
};

// Starts an OLE drag of the list's selected entries.
void StartItemDrag(ItemListWindow* window);
// Test seam: what a list window runs when a press on an entry turns into a
// drag; null restores StartItemDrag.
void SetItemDragStarter(void (*starter)(ItemListWindow*));
// Set while an item drag from a list runs.
extern int ItemDragRunning;
