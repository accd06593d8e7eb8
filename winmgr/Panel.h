// The panel window: the submenu of one item as a row of buttons (an item
// bar) in a top-level window of its own. The deskbar is a panel too.
#pragma once
#include <windows.h>
#include "menuview/MenuWindows.h"

class GItem;
class ItemBar;

class ZPanel : public MenuWindow {
public:
  enum : uint32_t { KindPanel = 0x20 };

  // A panel for the item (a submenu; the panel holds the caller's
  // reference), shown at the item's placement; none: an empty panel.
  explicit ZPanel(GItem* item);
  ~ZPanel() override;

  // The item bar is the panel's model.
  ItemListModel* GetModel() override;
  // -1: the bar's root (a clone with clone set); any other index none.
  GItem* GetItemAt(int index, int clone) override;

  LRESULT OnWindowPosChanged(HWND hwnd, WINDOWPOS* pos) override;
  LRESULT OnMove(HWND hwnd, int x, int y) override;
  LRESULT OnSize(HWND hwnd, int type, int width, int height) override;
  LRESULT OnPaint(HWND hwnd) override;
  // F12 reads the menu file again and rebuilds the row.
  LRESULT OnKey(HWND hwnd, UINT key, int down, int repeat, UINT flags) override;
  LRESULT OnMouseMove(HWND hwnd, int x, int y, UINT keys) override;
  // Only a single press reaches the bar: a double click runs nothing twice.
  LRESULT OnLButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnLButtonUp(HWND hwnd, int x, int y, UINT keys) override;
  LRESULT OnRButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnUserMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // ---- fields, in order ----
  ItemBar* Bar = nullptr;
  int IsDeskBar = 0;
  int Align = -1;  // screen edge: -1 none, 0 bottom, 1 top
  int AutoHide = 0;
  int HideDesktopIcons = 0;
  int BarHeight = 0;
  int BarWidth = 0;
  int AppBarRegistered = 0;

private:
  void TakeWindowSize();
};

// A new panel window for the item, which it takes over (null when the
// window could not be made; the item is released then).
ZPanel* OpenItemAsPanel(GItem* item);
