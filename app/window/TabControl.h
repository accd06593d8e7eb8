// ZTabCtl: the tab control of the tabbed dialogs. It replaces a dialog's
// placeholder control 1666, draws rows of tabs above the placeholder's
// rectangle and a frame around it, and copies the controls of each page
// template into the tabbed dialog itself (hidden and disabled, placed
// relative to the page's frame control 1006), when the page is added or,
// when the dialog asks for it, when the page is first selected. Selecting a
// tab hides the previous page's controls and shows the new page's.
#pragma once
#include <windows.h>

// Private messages of ZTabCtl (wParam, lParam -> answer).
// Add a page: module, template id -> index; -1 full or no memory, -2 no
// control 1006 in the template, 0 for a null module or template.
#define TCM_ADDPAGE          (WM_USER + 0)
// Remove page wParam -> 1, or 0 when there is none.
#define TCM_REMOVEPAGE       (WM_USER + 1)
// Index of the page whose label equals the text at lParam (any case), or -1.
#define TCM_FINDPAGE         (WM_USER + 2)
// Page count.
#define TCM_PAGECOUNT        (WM_USER + 3)
// Current page index.
#define TCM_CURRENTPAGE      (WM_USER + 4)
// Select page wParam (low 16 bits) -> 1, or 0 for a bad index.
#define TCM_SELECTPAGE       (WM_USER + 5)
// Length of the label of page wParam, 0 for a bad index.
#define TCM_LABELLENGTH      (WM_USER + 6)
// Copy the label of page wParam into the buffer at lParam -> 1, or 0.
#define TCM_GETLABEL         (WM_USER + 7)
// Tab width.
#define TCM_TABWIDTH         (WM_USER + 8)
// Tab height.
#define TCM_TABHEIGHT        (WM_USER + 9)
// Set the tab width to wParam and lay out again.
#define TCM_SETTABWIDTH      (WM_USER + 10)
// Set the tab height to wParam and lay out again (the layout measures anew).
#define TCM_SETTABHEIGHT     (WM_USER + 11)
// Add a page keyed by its template: module, MAKELPARAM(template id, focus
// control id) -> index as for TCM_ADDPAGE.
#define TCM_ADDKEYEDPAGE     (WM_USER + 20)
// Remove the page whose key is wParam -> 1, or 0.
#define TCM_REMOVEKEYEDPAGE  (WM_USER + 21)
// Index of the page whose key is wParam, or -1.
#define TCM_FINDKEYEDPAGE    (WM_USER + 22)
// Show (lParam nonzero) or hide control wParam of the keyed pages -> 1 when found.
#define TCM_SHOWCONTROL      (WM_USER + 23)
// Enable (lParam nonzero) or disable control wParam of the keyed pages.
#define TCM_ENABLECONTROL    (WM_USER + 24)
// From now on the pages after the first are made when first selected
// (wParam nonzero) or when added (0) -> 1. A page made on selection is told
// to the parent dialog by a WM_NOTIFY TCN_PAGEMADE (TabPageNotice) before
// it is shown.
#define TCM_SETPAGESONDEMAND (WM_USER + 25)
// Whether the page whose key is wParam has its controls: 1 or 0, -1 for no
// such page.
#define TCM_ISPAGEMADE       (WM_USER + 26)
// Index of the page whose template holds control wParam (made or not), or -1.
#define TCM_FINDCONTROLPAGE  (WM_USER + 27)

#define TCN_PAGEMADE (0U - 1666U)
struct TabPageNotice {
  NMHDR header;
  int index;   // the page
  int key;     // its key, 0 for a page that is not keyed
};

// The frame control of a page template: the origin of the page's controls.
constexpr int kPageFrameId = 1006;
constexpr int kMaxTabPages = 20;

// Registers the ZTabCtl class; 1 when it registered it now, 0 when it was
// there already or could not be registered.
int RegisterTabCtlClass();
void UnregisterTabCtlClass();
// The class name (IDS_TAB_CONTROL_CLASS of the program's string table).
const char* TabCtlClassName();

extern "C" __declspec(dllexport) LRESULT CALLBACK TabDlgWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" __declspec(dllexport) INT_PTR CALLBACK dlgprocnull(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
