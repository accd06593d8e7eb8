// The list of a pinned menu: a popup menu that stays open. A press on a
// submenu entry (or a drag onto one) opens its submenu as a popup beside
// it; a release on the entry pressed runs it. While a popup is open, two
// hook callbacks watch the mouse and keyboard so that a move or click onto
// another entry closes the popup and carries on to the list.
#pragma once
#include <windows.h>
#include <cstdint>
#include "hooklib/HookEventRecord.h"
#include "menuview/ItemListWindow.h"

class PinnedMenuList : public ItemListWindow {
public:
  PinnedMenuList(HWND listBox, ZWindow* owner, ListItemModel* model);
  ~PinnedMenuList() override;

  LRESULT OnMouseMove(HWND hwnd, int x, int y, UINT keys) override;
  LRESULT OnLButtonDown(HWND hwnd, int dbl, int x, int y, UINT keys) override;
  LRESULT OnLButtonUp(HWND hwnd, int x, int y, UINT keys) override;
  LRESULT OnSysTimer(HWND hwnd, UINT_PTR id) override;
  // Shift moves the window; Right, Enter and Space open a submenu entry's
  // popup; the rest as in every list.
  LRESULT OnKey(HWND hwnd, UINT key, int down, int repeat, UINT flags) override;

  // Opens the entry's submenu as a popup beside it and returns when the
  // popup closed; 1 when one was shown.
  int OpenSubmenu(int index, int byMouse);

  int32_t PressedEntry = -1;
};

// Process-wide state of the pinned lists' submenu tracking.
extern DWORD SubmenuOpenTime;        // (DWORD)-1 after a popup closed
extern DWORD LastPinnedClickTime;
extern int ClickReplayed;

uint32_t SubmenuMouseHook(uint32_t hookType, uintptr_t zero, HookEvent* event, uintptr_t object);
uint32_t SubmenuKeyboardHook(uint32_t hookType, uintptr_t zero, HookEvent* event, uintptr_t object);
