// The buttons of the "Title Bar" trigger menu, drawn into the caption of
// another program's active window and clicked through the global mouse hook.
#pragma once
#include <windows.h>
#include <cstdint>
#include "hooklib/HookEventRecord.h"

class GItem;

class TitleBarButtons {
public:
  // Builds the buttons from the "Title Bar" trigger menu and registers
  // their mouse callback; Remove takes both away again and erases the
  // buttons from the window that shows them.
  void Install();
  void Remove();
  // Rebuilds the buttons from the "Title Bar" trigger menu.
  void Reload();
  // Draws the buttons into the window's caption: the active window, or the
  // window that shows them already.
  void Paint(HWND window, UINT message);
  // Renders the strip anew and paints it into the window that shows it.
  void Refresh();
  // A left press at point (screen) on the window, whose own hit test gave
  // hitTest: 1 when a button or divider took it. A press on a button is
  // answered at once when it came as a sent message; the button is then
  // tracked to its release (or until the window goes) and, released over
  // it, runs its item. A submenu button posts its popup.
  int HitTest(HWND window, POINT point, int hitTest);
  // The mouse callback of WM_NCLBUTTONDOWN: the object is the buttons.
  static uint32_t HookCallback(uint32_t hookType, uintptr_t zero, HookEvent* event, uintptr_t object);

  int immediateRepaint = 0;       // a caption click is being handled: repaint at once
  int installed = 0;
  int updateFlags = 0;            // 1 desktop, 2 tick, 4 poll, 8 window list
  GItem* menu = nullptr;          // the expanded copy of the "Title Bar" menu, or null
  GItem* currentItem = nullptr;   // the button whose menu is open, or null
  GItem* pressedItem = nullptr;   // the button drawn pressed, or null
  HWND window = nullptr;          // the window the buttons were last drawn in
  // Forgets the button whose menu was open.
  void ClearCurrentItem() {
    currentItem = nullptr;
    pressedItem = nullptr;
  }
  void OnTick();
  void OnPoll();
  void OnDesktopChanged();
  void OnWindowListChanged();

private:
  void DropStrip();
  int TrackPress(HWND window, GItem* item, int left, int right);
  void OpenSubmenu(HWND window, GItem* item, int right, int captionBottom);

  HBITMAP strip_ = nullptr;
  SIZE stripSize_ = {0, 0};
  GItem* pressedAtRender_ = nullptr;
  int tracking_ = 0;
};
extern TitleBarButtons TitleButtons;
