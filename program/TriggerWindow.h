// The hidden trigger window (class "PWZGMW"): the mouse triggers post their
// clicks to it, and it opens the trigger's item as the single transient
// popup menu. Any other part opens an item as a popup the same way, with
// WM_POPUPITEM. It is never shown.
#pragma once
#include <windows.h>
#include "app/window/Window.h"

class GItem;

class GlobalMouseWindow : public ZWindow {
public:
  GlobalMouseWindow();
  ~GlobalMouseWindow() override;
  // Makes the window object and its hidden WS_POPUP window; null on failure.
  static GlobalMouseWindow* CreateTriggerWindow();

  LRESULT OnLButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnRButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnMButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnUserMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Popups posted and not yet opened let their items go with the window.
  LRESULT OnDestroy(HWND hwnd) override;

  // Opens a clone of the item as the popup: at the cursor with PopupAlign
  // (atCursor nonzero) or at the stored position and alignment.
  void OpenTriggerMenu(GItem* item, int atCursor);
  // Posts WM_POPUPITEM to open the item later at the point with the
  // alignment. The message holds a reference of its own to the item until
  // the popup has opened, so the item may go from its owner meanwhile.
  void PostPopup(GItem* item, POINT at, UINT alignment);

  // Where and how the next menu opened with atCursor 0 appears (screen
  // coordinates, TrackPopupMenu flags).
  POINT popupPosition = {0, 0};
  UINT popupAlignment = 0;

private:
  // OpenTriggerMenu with the position used when atCursor is 0.
  void OpenMenuAt(GItem* item, int atCursor, POINT position);
};

// wParam bit of WM_POPUPITEM: the message holds a reference to its item,
// which the trigger window releases once it has handled the message (bit 0
// is "at the cursor").
constexpr WPARAM kPopupItemHeld = 2;

// Test seam: called with the popup model just before it is tracked.
class PopupMenuModel;
typedef void (*TriggerMenuObserver)(PopupMenuModel* model, POINT position, UINT alignment);
void SetTriggerMenuObserver(TriggerMenuObserver observer);
