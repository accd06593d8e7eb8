// The buttons of the "Title Bar" trigger menu, shown in the title bars of
// windows.
#pragma once
#include <windows.h>

class GItem;

class TitleBarButtons {
public:
  // Builds the buttons from the "Title Bar" trigger menu and registers
  // their mouse callback; Remove takes both away again.
  void Install();
  void Remove();
  void Paint(HWND window, UINT message);
  // Rebuilds the buttons from the "Title Bar" trigger menu.
  void Reload();
  int immediateRepaint = 0;
  int installed = 0;
  int updateFlags = 0;          // 1 desktop, 2 tick, 4 poll, 8 window list
  GItem* menu = nullptr;        // the "Title Bar" menu, or null
  GItem* currentItem = nullptr; // the button whose menu is open, or null
  int pressed = 0;              // that button is drawn pressed
  // Forgets the button whose menu was open.
  void ClearCurrentItem() {
    currentItem = nullptr;
    pressed = 0;
  }
  void OnTick();
  void OnPoll();
  void OnDesktopChanged();
  void OnWindowListChanged();
};
extern TitleBarButtons TitleButtons;
