// The windows that show a submenu on their own, the "Hierarchical List" and
// the "Pinned Menu", and what the list windows ask of them and of their
// column header and scroll bars.
#pragma once
#include <windows.h>

class GItem;
class ItemListWindow;
class ListHeader;

// Opens a "Hierarchical List" window for a submenu item; 1 when a window was made.
int OpenHierListWindow(GItem* item);
// Opens a "Pinned Menu" window for a submenu item at a screen point, rolled up
// to its caption when rolledUp is 1; 1 when a window was made.
int OpenPinnedMenuWindow(GItem* item, POINT point, int rolledUp);

// Opens the submenu of the entry at index as a popup beside the entry (the
// pinned menu list's way); 1 when a popup was shown.
int OpenSubmenuBesideEntry(ItemListWindow* list, int index, int fromMouse);
// Sizes the pinned menu window that holds the list box to its list.
void FitPinnedMenuWindow(HWND listBox);
// The self-drawn scroll bars of a list window; 1 when they were made.
int CreateListScrollBars(ItemListWindow* window);
// Has the virtual-desktop pager draw a new window at its next tick.
void SetPagerRepaintPending();
// Switches to the window's virtual desktop and activates it there.
void ShowWindowOnItsDesktop(HWND window);
