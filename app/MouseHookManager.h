// The mouse and hook manager: the one global object that ties the program's
// windows, dialogs and menu views together. It keeps the map from window
// handles to window objects (through which the window library dispatches
// every message), the lists of modeless and modal dialogs with the message
// filter of the loops, the list of live menu views with the notices that
// keep them current, the queue of changed items, and it lists and arranges
// the program's own top-level windows. It also starts and stops the hook
// services. Its members are defined beside the code that uses them: the
// window map and the dialogs in the framework (app/MouseHookManager.cpp),
// the views and their notices in the list views (menuview/ViewList.cpp),
// the changed items in the item model (items/ChangeQueue.cpp), the
// program's own windows in the window manager (winmgr/AppWindows.cpp), and
// the start and stop in the program's top (program/ManagerServices.cpp).
#pragma once
#include <windows.h>
#include <cstdint>

class ZDialog;
class ItemListModel;
class GItem;
struct ListNode;

// Map key of a window: the low 16 bits of the handle, the tag in the high half.
inline uint32_t WindowMapKey(HWND window, uint32_t tag) {
  return static_cast<uint32_t>(reinterpret_cast<UINT_PTR>(window) & 0xFFFF) | (tag << 16);
}

class MouseHookManager {
public:
  struct MapEntry {
    uint32_t key;
    void* object;
    MapEntry* next;
  };
  struct DialogEntry {
    ZDialog* dialog;
    DialogEntry* next;
  };
  struct ViewEntry {
    ViewEntry* next;
    ItemListModel* model;
  };

  void Start();
  void Stop();
  // Restarts the setting-dependent services after the settings changed.
  void ApplySettings();

  // ---- window map ----
  void RegisterWindowObject(uint16_t lowHandle, uint16_t tag, void* object);
  // Removes the first entry with the key (and, when given, the object).
  void UnregisterWindowObject(uint32_t key, void* object = nullptr);
  // The object of the key, or null. An entry found below the first three
  // moves to the head of the map (unless a list walk is under way).
  void* FindWindowObject(uint32_t key);
  // Sets the app-window flag of a registered window object or dialog.
  void MarkAppWindow(void* object);
  // The first registered object with the app-window flag, or null; its map
  // tag is stored in *tag when asked.
  void* NextAppWindowToClose(uint32_t* tag = nullptr);
  // After a change of the frame metrics: every app window gets F12 (the
  // list windows' refresh key) and a new frame.
  void RefreshAppWindows();
  // The window of NextAppWindowToClose when it still exists, else null.
  HWND FindOpenAppWindow();

  // ---- dialogs ----
  void AddModelessDialog(ZDialog* dialog);
  void RemoveModelessDialog(ZDialog* dialog);
  void AddModalDialog(ZDialog* dialog);
  void RemoveModalDialog(ZDialog* dialog);
  // The most recently registered modal dialog, or null.
  ZDialog* HeadModalDialog() const;
  // Its window, or null when there is none or it has no window.
  HWND TopModalDialog();
  // Closes the open modal dialogs with IDCANCEL, newest first.
  void EndModalDialogs();
  // Offers a message to the live modeless dialogs; nonzero consumes it.
  int PreTranslateMessage(MSG* msg);

  // ---- views and notices ----
  void AddView(ItemListModel* model);
  void RemoveView(ItemListModel* model);
  void TickViews();
  void PollViews();
  void NotifyDesktopChanged();
  // settle: first handle the messages of the next 300 ms, so that a burst of
  // window changes is seen as one.
  void NotifyWindowListChanged(int settle = 1);
  void NotifyClipboardChanged();

  // ---- changed items ----
  void QueueChangedItem(GItem* item);
  void QueueMenuFileSubmenus(const char* fileName);
  void FlushChangedItems();
  void PropagateChangedItems();
  void RefreshViewsOfItem(GItem* item);
  int IsItemQueued(GItem* item);

  // ---- the program's own windows ----
  // Top-level windows of the program whose window kind flags have a bit of
  // the mask (16 pinned menus, 4 hierarchical lists), on the desktop of the
  // given window when there is a pager; windows left out have their node
  // set to null. The caller frees the chain.
  ListNode* ListAppWindows(HWND window, uint32_t mask);
  void LineUpPinnedMenus(HWND window);
  void TileHierLists(HWND window);

  // ---- fields, in order (zero at program load) ----
  MapEntry* windowMap = nullptr;
  DialogEntry* modelessDialogs = nullptr;
  DialogEntry* modalDialogs = nullptr;
  ViewEntry* views = nullptr;
  ListNode* stickyWindows = nullptr;
  int middleTriggerSet = 0;
  int rightTriggerSet = 0;
  int doubleClickTriggerSet = 0;
  int ncRightTriggerSet = 0;
  void* triggerWindow = nullptr;
  // Opens an item as the trigger window's popup at a screen point with the
  // TrackPopupMenu alignment, once its message arrives; it keeps the item
  // alive until then. Null before the hook services start.
  void (*popupItemOpener)(GItem* item, POINT at, UINT alignment) = nullptr;
  UINT_PTR secondTimer = 0;
  void* pager = nullptr;
  UINT_PTR popupCloseTimer = 0;
  int listBusy = 0;
  GItem* changedItems = nullptr;
  bool started = false;

private:
  void ReleaseChangedItems();
  void WaitWhileBusy(ItemListModel* model);
  bool IsModelessRegistered(ZDialog* dialog) const;
  bool IsViewRegistered(ItemListModel* model) const;
};

extern MouseHookManager HookManager;

// The 1000 ms timer of the manager: poll, then tick.
void CALLBACK SecondTimerProc(HWND, UINT, UINT_PTR, DWORD);
// Forwards to the manager after the program itself changed the clipboard.
void NotifyClipboardChanged();
// Sets timer 5 of the message window: changed items propagate a second later.
void ScheduleChangePropagation();
// The grid of TileHierLists for n windows.
void TileGrid(int n, int* columns, int* rows);
// The window of the open clipboard menu, or null.
HWND FindClipboardMenuWindow();
void OpenClipboardMenu();
