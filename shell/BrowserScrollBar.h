// The column browser's horizontal scroll bar: its position is the number
// of the column shown at the left edge. The window is a system scroll bar
// control, subclassed; painting and mouse are the program's own
// self-drawn bar, which carries the two toggles of the column headers and
// the detail columns of every column.
#pragma once
#include <windows.h>
#include "app/window/Window.h"
#include "menuview/ButtonScrollBar.h"

class BrowserScrollBar;
class MenuWindow;

// The self-drawn bar of the Browser: a button bar without a list window,
// whose track spans column numbers rather than pixels.
class BrowserBarElement : public ButtonScrollBar {
public:
  explicit BrowserBarElement(BrowserScrollBar* bar);
  void Paint(HDC dc, int part) override;
  int HitTest(int screenX, int screenY) override;
  void BarRect(RECT* rect) override;
  void TrackRect(RECT* rect) override { ScrollGeometry::TrackRect(rect); }
  void ThumbRect(RECT* rect) override { ScrollGeometry::ThumbRect(rect); }
  int PosFromPoint(POINT screen) override { return ScrollGeometry::PosFromPoint(screen); }
  int ThumbSize() override { return ScrollGeometry::ThumbSize(); }
  bool UpdateVisibility() override { return true; }
  // To the parent of the given window, that window as the control.
  void SendScroll(HWND window, int vertical, int code, int position) override;
  int CreateButtons() override;
  bool ButtonClicked(int id) override;

  BrowserScrollBar* Bar = nullptr;
};

class BrowserScrollBar : public ZWindow {
public:
  // Button ids, in the order they are made.
  enum : int { HeaderButton = 55, ColumnsButton = 56 };

  // A child of the Browser's window, created at once; range and position 1.
  explicit BrowserScrollBar(MenuWindow* browser);
  ~BrowserScrollBar() override;

  LRESULT OnPaint(HWND hwnd) override;
  LRESULT OnMouseMove(HWND hwnd, int x, int y, UINT keys) override;
  LRESULT OnLButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnLButtonUp(HWND hwnd, int x, int y, UINT keys) override;
  LRESULT OnRButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  using ZWindow::OnHScroll;

  void SetRange(int minimum, int maximum);
  void GetRange(int* minimum, int* maximum) const;
  int GetPos() const { return Element.Position; }
  // Clamped into the range; the position held afterwards.
  int SetPos(int position, int repaint);
  // A scroll code from the bar turned into a new position.
  void OnHScroll(int code, int thumbPosition);
  // The two toggles, pressed or released by the Browser's root item; 1.
  int CreateButtons();
  // Toggles the button and applies it to every column; 1, or 0 without
  // that button or without a first column.
  int OnButtonClick(int buttonId);

  // ---- fields, in order ----
  MenuWindow* Browser = nullptr;
  BrowserBarElement Element;
};
