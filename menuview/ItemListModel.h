// The item list model: the reference-counted content object behind every
// menu-like view (the popup menu, list windows, pinned menus, hierarchical
// lists, the item tree list, the deskbar's item bar, the browser's panes and
// shelves). It is not a window: it holds the item tree shown, the
// selection, the entry last chosen and the cell of the draw style that
// measures and paints its entries. The window that shows it calls its
// virtual operations for every owner-draw message, click and key.
#pragma once
#include <windows.h>
#include <cstdint>

class GItem;
class MenuDrawStyle;
class ListHeader;
struct DragState;

// ItemListModelKind.
enum ItemListModelKind : int32_t {
  ModelKindBase = 0,
  ModelKindPopup = 1,
  ModelKindList = 2,
  ModelKindPinned = 3,
  ModelKindHierList = 4,
  ModelKindTreeList = 5,
  ModelKindItemBar = 6,
  ModelKindBrowserPane = 7,
  ModelKindShelf = 8,
};

class ItemListModel {
public:
  // ViewUpdateFlags: what the view's content depends on.
  enum : uint8_t {
    DependsOnDesktop = 0x01,
    TicksEverySecond = 0x02,
    PollsEverySecond = 0x04,
    DependsOnWindowList = 0x08,
    ShowsClipboard = 0x10,
    FitLabels = 0x40,
    Busy = 0x80,
  };
  // ModelOptions.
  enum : uint8_t { CommandActive = 0x01, AcceptsDrops = 0x02, LiveView = 0x08 };

  // root: counted; styleCell: the cell that holds the style to paint with
  // (null or an empty cell: the global cell of the current draw style);
  // owner: the caption strip of the view's window, or null.
  ItemListModel(GItem* root, MenuDrawStyle** styleCell, void* owner);
  ItemListModel();
  ItemListModel(const ItemListModel&) = delete;
  ItemListModel& operator=(const ItemListModel&) = delete;

  void AddRef() { ++RefCount; }
  // Drops one reference; the model deletes itself at 0.
  void Release();

  // ---- the virtual operations, in slot order ----
  virtual ~ItemListModel();                                                               // 0
  virtual HWND ViewHwnd();                                                                // 1
  // itemData: the item of the entry (the owner-draw item data).
  virtual void DrawItem(HWND window, DRAWITEMSTRUCT* record, ULONG_PTR itemData);         // 2
  virtual void MeasureItem(HWND window, MEASUREITEMSTRUCT* record, ULONG_PTR itemData);   // 3
  virtual void MeasureLabel(SIZE* size, GItem* item);                                     // 4
  virtual int LabelHitTest(POINT point, const RECT* entry, RECT* label, GItem* item);     // 5
  virtual int ItemHeight(GItem* item);                                                    // 6
  virtual void BuildView(GItem* submenu);                                                 // 7
  virtual void DrawDropMark(int index, int where);                                        // 8
  virtual LRESULT OpenSelected(int argument);                                             // 9
  virtual int SetSelection(int index);                                                    // 10
  virtual GItem* CopySelectedItems();                                                     // 11
  virtual int SelectedIndex();                                                            // 12
  virtual int HasSelection();                                                             // 13
  virtual int SetItemData(int index, GItem* item);                                        // 14
  virtual void SetSelected(int index, int on);                                            // 15
  virtual void SetSelectedItem(GItem* item, int on);                                      // 16
  virtual int EnsureVisible(int index);                                                   // 17
  virtual void* BeginIteration(int firstIndex);                                           // 18
  virtual int NextEntry(void* cursor, int* index, GItem** item);                          // 19
  virtual int EndIteration(void* cursor);                                                 // 20
  virtual int IndexOf(GItem* item);                                                       // 21
  virtual int GetItemRect(int index, RECT* rect);                                         // 22
  virtual void Collapse(int index, GItem* item);                                          // 23
  virtual void Refresh(int index, int dropCachedMenu);                                    // 24
  virtual GItem* ItemAt(int index);                                                       // 25
  // where: -2 into the root, 1 below the entry, other values at the entry.
  // *effect: the move asked for (0 copy); what the receiving menu left of it,
  // 0 when it refused the items or took none.
  virtual void DropItems(GItem* items, DWORD* effect, int where);                         // 26
  virtual void EditSelectedItem();                                                        // 27
  virtual void DeleteSelectedItems(int leaveFiles);                                       // 28
  virtual void InvalidateItem(GItem* item);                                               // 29
  virtual void RefreshInPlace();                                                          // 30
  virtual void OnWindowListChanged();                                                     // 31
  virtual void RefreshClipboardMenus();                                                   // 32
  virtual void RepaintFlagged(GItem* start);                                              // 33
  virtual void TickItems(GItem* start);                                                   // 34
  virtual void Reserved();                                                                // 35
  virtual int RemoveEntry(int index, int relayout);                                       // 36
  virtual int InsertEntries(int index, GItem* items, int relayout);                       // 37
  virtual int ReplaceEntry(int index, GItem* item, int relayout);                         // 38
  virtual void FitWindow();                                                               // 39
  // Where and how dragged items would land (point in screen coordinates);
  // the drop effect. The base model and the item bar take no drops; the
  // list kinds mark the entry, or the line above or below it.
  virtual DWORD DragOverHitTest(GItem* items, DWORD keyState, POINT point, GItem** target);  // 40
  // Carries out the drop the drag state marks; the effect carried out.
  virtual DWORD DropOnTarget(DragState* state, DWORD keyState, DWORD effect);             // 41
  // mode 1 access keys, 0 first letters; the found entry's index in *index.
  virtual GItem* FindByChar(int* index, int character, int mode);                         // 42
  // The operations of the list kinds (nothing in the other kinds).
  // Fills the list below the entry at index (-1: the list itself, for the root).
  virtual void Expand(int index, GItem* item);                                            // 43
  // Fills the visible window's background; 1: the list never erases itself.
  virtual int EraseBackground(HWND window, HDC dc);                                       // 44
  virtual void PaintDropMark(HDC dc, const RECT* rect, GItem* item, int where);           // 45
  virtual int WidestEntry();                                                              // 46
  virtual int ContentBottom();                                                            // 47
  virtual int HorizontalExtent();                                                         // 48

  // ---- non-virtual operations ----
  void RegisterView();
  void SetCurrentItem(GItem* item);
  // WM_MENUSELECT of the popup: the highlighted entry becomes current.
  void SelectFromMenu(HWND window, HMENU menu, UINT id, HMENU submenu, int flags);
  GItem* SelectedMarkItem();
  void RedrawItemAt(int index);
  void RepaintEntry(int index, GItem* item);
  void SetFlagsFromItem(GItem* item);
  // createFunction makes the new item for the view window (null: none).
  void InsertNewItem(GItem* (*createFunction)(HWND view));
  void RefreshMatching(GItem* item);
  void RefreshAll();
  // The entry whose rectangle holds the point (client coordinates); -1 none.
  int IndexAtPoint(POINT point);
  GItem* ItemAtPoint(int x, int y);
  int FirstIndex();
  int LastIndex();
  int NextIndex(int index);
  int PrevIndex(int index);
  // The style the model paints with now (the one its cell holds).
  MenuDrawStyle* Style() const;
  // The column header of the view window (kinds 4 and 7), or null.
  virtual ListHeader* Header() { return nullptr; }
  // After a change of the selection: the caption strip of the view's
  // window, when there is one, shows this model and its selection.
  void UpdateStrip();
  // After the item's shown parts changed: the detail columns of the
  // hierarchical lists and browser panes are computed again.
  void UpdateColumns(GItem* item);

  // ---- fields, in order ----
  int32_t RefCount = 1;
  uint8_t ViewUpdateFlags = 0;
  uint8_t ModelOptions = 0;
  GItem* Root = nullptr;
  int32_t SelectionIndex = -1;
  int32_t LastCommandId = 0;
  GItem* CurrentItem = nullptr;
  GItem* CurrentMenu = nullptr;
  int32_t Kind = ModelKindBase;
  MenuDrawStyle** StyleCell = nullptr;
  int32_t CheckMarkWidth = 0;
  int32_t CheckMarkHeight = 0;
  int32_t SavedTopIndex = -1;
  void* DropTarget = nullptr;   // the model's OLE drop target (a CDropTarget), or null
  void* Owner = nullptr;        // the caption strip of the view's window, or null

protected:
  // Message box of a refused command: text and title language ids; owned by
  // the view window's parent (or the view window; none for the popup).
  int ShowRefusal(UINT textId, UINT titleId, UINT flags, const char* extra = nullptr, HWND owner = nullptr,
                  bool ownerGiven = false);
};

// The item that the item context menu's commands act on in place of the
// list selection, or null (not counted).
extern GItem* ContextCommandTarget;
// The menu into which InsertNewItem is creating an entry, while its
// creation callback runs.
extern GItem* NewItemTargetMenu;
// Effective value of a tri-state SubItemFlags field along the Origin chain.
int EffectiveLocked(GItem* menu);
// The system's menu check-mark size, as GetMenuCheckMarkDimensions gives it.
// It is asked once and kept (asking costs a third of a millisecond under
// Wine, and every popup makes a model) until the system's settings change.
LONG MenuCheckMarkDimensions();
void ForgetMenuCheckMarkDimensions();
// The submenu in which the effective bLocked was found (for messages).
GItem* LockingMenu(GItem* menu);

// The confirmation of one deleted entry: IDYES, IDNO, 101 (all the rest)
// or 102 (stop). hasNext: further entries follow.
typedef int (*ItemDeleteConfirmer)(HWND owner, GItem* target, int hasNext);
void SetItemDeleteConfirmer(ItemDeleteConfirmer confirmer);
