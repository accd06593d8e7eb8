// The program's own tooltips: one window of class ZToolTip shows one tip at
// a time. A tip belongs to a tool window (which the component subclasses to
// watch its mouse and keys) and is delayed (shown after the cursor rested a
// second), shown on a right click (tips of dialog controls), or shown at once
// at a given place (popup tips). Tips whose text depends on the cursor ask
// an owner window with WM_GETTOOLTIPINFO.
#pragma once
#include <windows.h>
#include <cstdint>

// Flags of a tip.
enum : uint32_t { TipDelayed = 1, TipRightClick = 2, TipPopup = 4 };

// The record of WM_GETTOOLTIPINFO (wParam the tool window, lParam the
// record): the owner fills it and answers nonzero when it has a tip for the
// cursor position. Its layout is an interface with the owners.
struct ToolTipInfo {
  POINT cursor;        // screen, set before sending
  int32_t x;           // top-left corner of the tip, screen
  int32_t y;
  RECT anchor;         // the tip stays while the cursor is inside
  int32_t above;       // nonzero: the tip's bottom edge is at (x, y)
  char text[552];      // NUL-terminated
};
static_assert(sizeof(ToolTipInfo) == 588, "ToolTipInfo is 588 bytes");

// One registered tip; a list, newest first, shared by all tool windows.
struct ToolTipRecord {
  HWND tool;
  RECT hot;            // screen; empty = the whole tool window
  RECT anchor;         // screen
  char* text;          // owned; null = none
  int32_t x, y;        // (-1, -1) = at the tool window's bottom-left corner
  int32_t above;
  WNDPROC previousProc;
  ToolTipRecord* next;
  HWND owner;          // asked with WM_GETTOOLTIPINFO, or null
  uint32_t flags;
};

extern "C" __declspec(dllexport) int _RegisterToolTip(HWND tool, const RECT* hot, const char* text, HWND owner);
extern "C" __declspec(dllexport) int _RegisterControlToolTip(HWND tool, const char* text, int flags);
extern "C" __declspec(dllexport) int _PopupToolTip(HWND tool, const POINT* position, const RECT* anchor,
                                                   const char* text);
extern "C" __declspec(dllexport) void _UnRegisterToolTip(HWND tool, const RECT* rect);
extern "C" __declspec(dllexport) void _UnRegisterControlToolTip(HWND tool);
extern "C" __declspec(dllexport) void _CancelShowingToolTip();

// Wraps a tip text in place: a line may pass 40 characters only with a
// single word.
void WrapToolTipText(char* text);

// What tests and other parts may read of the component's state.
HWND ToolTipWindow();
ToolTipRecord* CurrentToolTip();
ToolTipRecord* ToolTipList();
int IsToolTipVisible();
