// The windows that show a submenu on their own, the "Hierarchical List" and
// the "Pinned Menu", and what the list windows ask of them and of their
// column header and scroll bars.
#pragma once
#include <windows.h>

class GItem;
class ItemListModel;
class ItemListWindow;
class ListHeader;

// Makes the entry the only selected one of the model (none for -1): for a
// hierarchical list or a Browser column through the list box's selection
// (its selection notice runs), for other models by deselecting until none
// is left.
void SelectOnlyListItem(ItemListModel* model, int index);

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
// The column header of a list window, hidden unless shown; null when the
// window gets none.
ListHeader* CreateListHeader(ItemListWindow* window, int shown);
void DeleteListHeader(ListHeader* header);
// The header's part of the list window's non-client messages, for a list
// whose header shows: WM_NCMOUSEMOVE (also for moves while the header holds
// the mouse), WM_NCLBUTTONDOWN, WM_NCLBUTTONUP (also for the client
// release), WM_NCRBUTTONDOWN and WM_SETCURSOR, at a screen point; 1 when
// the header handled it (WM_SETCURSOR: set the resize cursor).
int ListHeaderMouse(ItemListWindow* window, UINT message, POINT screen);
// Paints the shown header into the list box's window DC (skipped when a
// sideways scroll has just repainted it).
void PaintListHeader(ItemListWindow* window, HDC windowDC);
// The height the header takes at the top of the list box while it shows;
// 0 while it is hidden or absent.
int ListHeaderTopInset(ItemListWindow* window);
// Has the virtual-desktop pager draw a new window at its next tick.
void SetPagerRepaintPending();
// Switches to the window's virtual desktop and activates it there.
void ShowWindowOnItsDesktop(HWND window);
