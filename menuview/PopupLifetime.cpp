// The lifetime of the single popup menu model: made by whoever opens a
// popup (a trigger, a list window's context menu, a frame's system menu),
// released 500 ms after its menu closed by the close timer, or at once.
// Also the list views' handler slots of the window library: the tracked
// popup's menu messages and the file-drag messages over list windows.
#include <new>
#include "app/HandlerSlots.h"
#include "app/MouseHookManager.h"
#include "app/window/Window.h"
#include "menuview/DrawStyle.h"
#include "menuview/DropMessages.h"
#include "menuview/PopupMenu.h"

PopupTriggerHost* PopupTriggers = nullptr;
HWND PreviousForegroundWindow = nullptr;
int TitleBarRepaintRequest = 0;

namespace {
// Lets go of the current popup: it is no longer current before its last
// reference may go.
void DropCurrentPopup() {
  PopupMenuModel* popup = CurrentPopup;
  CurrentPopup = nullptr;
  if (popup) popup->Release();
}

void CALLBACK PopupCloseTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  // While a menu message is being handed to the popup it must not go.
  if (InPopupCallback) return;
  if (HookManager.popupCloseTimer) {
    KillTimer(nullptr, HookManager.popupCloseTimer);
    HookManager.popupCloseTimer = 0;
  }
  DropCurrentPopup();
}
}  // namespace

PopupMenuModel* CreatePopupMenuModel(MouseHookManager&, GItem* root, MenuDrawStyle** style) {
  if (CurrentPopup) return nullptr;
  PopupMenuModel* model = new (std::nothrow) PopupMenuModel(root, style);
  if (!model) return nullptr;
  model->ModelOptions &= static_cast<uint8_t>(~(ItemListModel::AcceptsDrops | 0x04));
  CurrentPopup = model;
  return model;
}

void StartPopupCloseTimer(MouseHookManager& m) {
  if (m.popupCloseTimer) KillTimer(nullptr, m.popupCloseTimer);
  m.popupCloseTimer = SetTimer(nullptr, 0, 500, PopupCloseTimerProc);
}

void ClosePopupMenuModel(MouseHookManager& m, int release) {
  if (!CurrentPopup) return;
  if (m.popupCloseTimer) {
    KillTimer(nullptr, m.popupCloseTimer);
    m.popupCloseTimer = 0;
  }
  if (release && !InPopupCallback) DropCurrentPopup();
}

namespace {
void PopupMenuSelect(HWND window, HMENU menu, UINT itemId, HMENU submenu, int menuFlags) {
  if (CurrentPopup) CurrentPopup->SelectFromMenu(window, menu, itemId, submenu, menuFlags);
}
LRESULT PopupMenuChar(int character) { return CurrentPopup ? MenuCharResult(CurrentPopup, character) : 0; }
PopupMenuModel* CreateFramePopup(GItem* root, const RECT* clickRect) {
  PopupMenuModel* popup = CreatePopupMenuModel(HookManager, root, &GlobalDrawStyle);
  if (popup && clickRect) PopupClickRect = *clickRect;
  return popup;
}
}  // namespace

void FillListViewSlots(HandlerSlots& slots) {
  slots.popupMenuSelect = PopupMenuSelect;
  slots.popupMenuChar = PopupMenuChar;
  slots.dropCurrentPopup = DropCurrentPopup;
  slots.createPopup = CreateFramePopup;
  slots.dropQuery = ListDropQuery;
  slots.dropFiles = ListDropFiles;
  slots.dragEnded = EndListDrag;
}
