// GItem: the root of every menu entry. A reference-counted tree node with
// four counted links, four texts, a type code, presentation flags and three
// optional attribute records. Item classes derive from it virtually; kinds
// with children also derive from the marker class SubItem.
#pragma once
#include <windows.h>
#include <cstdint>
#include "base/Char.h"
#include "items/ItemAttributes.h"

struct ColumnList;

// Item type codes (set by each class's constructor).
enum GItemType {
  ItemTypeGItem = 0,
  ItemTypeINIItem = 1,
  ItemTypeDirItem = 2,
  ItemTypeTaskItem = 3,
  ItemTypeSelfDrawingItem = 4,
  ItemTypeHDivItem = 5,
  ItemTypeMenuHeadItem = 6,
  ItemTypeEmptyItem = 7,
  ItemTypeInternalMNUExecItem = 9,
  ItemTypeContextWindowMenu = 10,
  ItemTypeMoreItem = 11,
  ItemTypeSubINIItem = 12,
  ItemTypeSubDirItem = 14,
  ItemTypeDrivesItem = 15,
  ItemTypeTaskListMenu = 17,
  ItemTypeCBItem = 19,
  ItemTypeInternalMNUSubItem = 20,
  ItemTypeItemContextSubMenu = 21,
  ItemTypeGShellItem = 50,
  ItemTypeGShellFolder = 51,
  ItemTypeHMenuItem = 60,
  ItemTypeHMenuSubItem = 61,
};

// State bits.
enum : uint32_t {
  ItemStateDisabled = 2,
  ItemStateChecked = 4,
  ItemStateChecked2 = 8,
  ItemStateSelected = 16,
};

class GItem {
public:
  GItem();
  GItem(const GItem&) = delete;
  GItem& operator=(const GItem&) = delete;

  // ---- the virtual operations, in their fixed slot order ----
  virtual ~GItem();                                                              // 0
  virtual GItem* Clone();                                                        // 1
  virtual int IsEqual(GItem* other, int ignorePlacement);                        // 2
  virtual char* GetFilePath(char* buffer);                                       // 3
  virtual int GetIconLocation(char* buffer, int* index, int selected);           // 4
  // The bitmap is a counted GDI object (draw/GdiHandles.h) that the caller
  // deletes with GdiDelete.
  virtual int PaintImage(HBITMAP* bitmap, int width, int height, UINT flags);    // 5
  virtual int GetImageSize(SIZE* size);                                          // 6
  virtual int OnTimer();                                                         // 7
  virtual const char* GetLabel(char* buffer);                                    // 8
  virtual GItem* CloneTree();                                                    // 9
  // Appends deep copies of the chain that starts at first as this item's children.
  void AppendTreeClones(GItem* first);
  virtual void ReleaseTree();                                                    // 10
  virtual UINT GetMenuState();                                                   // 11
  virtual int GetCommandId();                                                    // 12
  virtual int MatchesPattern(const char* pattern);                               // 13
  virtual int IsStorable();                                                      // 14
  virtual DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState);   // 15
  virtual void Expand();                                                         // 16
  virtual int Execute(GItem* droppedItems);                                      // 17
  virtual GItem* GetChainEnd();                                                  // 18
  virtual int InsertItemsAt(GItem* items, int position, GItem* reference, DWORD* effect);  // 19
  virtual int Rename(const char* newLabel);                                      // 20
  // With record index -3 the file argument is the definition text being
  // built (a writable buffer of kDefinitionTextSize characters).
  virtual int Write(int N, const char* file, GItem* owner);                      // 21
  virtual int Read(int N, const char* file, GItem* owner);                       // 22
  virtual GItem* EditProperties(HWND parent, int* cancelled);                    // 23
  virtual int ReplaceChild(GItem* oldChild, GItem* edited);                      // 24
  virtual int InsertChild(GItem* reference, GItem* newItem, int after);          // 25
  virtual int RemoveChild(GItem* child);                                         // 26
  virtual int DropItems(GItem* items, GItem* reference, int position, DWORD* effect);  // 27
  virtual HICON GetDragIcon(int selected);                                       // 28
  // The columns this submenu's children can show (menuview/ItemColumns.h);
  // their number.
  virtual int GetColumns(ColumnList* list);                                      // 29
  // The text of a column bit in a 260-character buffer (emptied first);
  // 1 when the item has a text for it.
  virtual int GetColumnText(int column, char* buffer);                           // 30
  // The window a task entry stands for; null for every other item (views
  // below the task list match their task entries to windows through it).
  virtual HWND TaskWindow();                                                     // 31

  // ---- counted links and shared operations (not virtual) ----
  GItem* SetFirstChild(GItem* item);
  GItem* SetContainer(GItem* item);
  GItem* SetNext(GItem* item);
  GItem* SetOrigin(GItem* item);
  void AddRef() { ++RefCount; }
  // Drops one reference; the item deletes itself when the count reaches 0.
  void Release();
  static GItem* Assign(GItem* source, GItem* target);
  static int IsEqualTo(GItem* a, GItem* b, int ignorePlacement);
  static GItem* LastChild(GItem* item);
  // Drops the four links (counted), in the order Next, Container,
  // FirstChild, Origin.
  void DropLinks();
  // The default Execute: opens a submenu in a window of its own.
  int ExecuteDefault();
  // Write and delete of the whole record N in the owner's section.
  int DeleteKeys(int N, const char* file, GItem* owner);

  // Number of item objects alive in the process (tests check it returns
  // to its start).
  static long LiveItems();

  // ---- fields ----
  int32_t RefCount = 1;
  GItem* FirstChild = nullptr;
  GItem* Container = nullptr;
  GItem* Next = nullptr;
  GItem* Origin = nullptr;
  Char Label;
  Char Cmd;
  Char Params;
  Char WorkDir;
  uint32_t State = 0;
  HMENU NativeMenu = nullptr;
  int32_t AccessKeyIndex = -1;  // position of the access key in the label, -1 none
  uint8_t Level = 0;
  int32_t CommandId = 0;
  int32_t TypeCode = ItemTypeGItem;
  int32_t RecordIndex = 0;
  int32_t Type = 0;
  int32_t ExtraValue = 0;
  // first flag group (compared by equality)
  unsigned HasSubmenu : 1;
  unsigned Storable : 1;
  unsigned IsHeadEntry : 1;
  unsigned IsDivider : 1;
  unsigned IsDirEntry : 1;
  unsigned IsDirMenu : 1;
  unsigned IsMenuFileSubmenu : 1;
  unsigned IsMoreEntry : 1;
  unsigned SelfDrawing : 1;
  unsigned FromMenuFile : 1;
  unsigned IsWindowItem : 1;
  unsigned InlineChild : 1;
  // second flag group
  unsigned HasFileInfo : 1;
  unsigned OwnImage : 1;
  unsigned FramePainted : 1;
  unsigned Ticking : 1;
  unsigned DesktopDependent : 1;
  unsigned DesktopListMenu : 1;
  // third flag group
  unsigned IsShortcut : 1;  // the item stands for a shortcut file (.LNK)
  unsigned NotRecorded : 1;  // a temporary entry of the program's own: never among the recent items
  ::SubItemFlags* SubItemFlags = nullptr;
  ::ItemIcons* ItemIcons = nullptr;
  ::WindowPosition* WindowPosition = nullptr;
  int32_t ExtraValue2 = 0;
};

// Marker of the item kinds that have children.
class SubItem {
public:
  virtual ~SubItem();
};

// Whether the first flag groups of two items are equal.
int CompareItemFlagBytes(const GItem* a, const GItem* b);
// Copies both flag groups.
void CopyItemFlags(GItem* target, const GItem* source);
// The answer of an item that has nothing to edit: a box with the language
// texts of the ids tells so, and the edit counts as cancelled.
GItem* RefuseEditProperties(GItem* item, HWND parent, UINT titleId, UINT textId, UINT icon, int* cancelled);

// Pinned windows without a stored position open at this point, taken once
// from the cursor the first time it is needed.
extern POINT PinPosition;
// The screen position at which the hidden trigger window opens an item
// sent to it with WM_POPUPITEM and wParam 0 (the item's stored position).
extern POINT PopupItemPosition;

// Test seam: observer of the window-opening step of the default Execute
// (form 2 hierarchical list, 3 browser, 4 popup, others pinned menu).
typedef void (*SubmenuOpenObserver)(GItem* copy, int form);
void SetSubmenuOpenObserver(SubmenuOpenObserver observer);

// The item model's handler slot of the framework: releasing the items the
// framework holds (a frame's system menu).
struct HandlerSlots;
void FillItemSlots(HandlerSlots& slots);
