// Selection in the owner-drawn list boxes of the list windows. Extended-
// selection list boxes (LBS_EXTENDEDSEL) are told apart on every call.
#include "app/window/DialogControls.h"

namespace {
bool Extended(HWND list) { return (GetWindowLongA(list, GWL_STYLE) & LBS_EXTENDEDSEL) != 0; }
LRESULT Send(HWND list, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(list, msg, w, l); }
}  // namespace

int GetListItemAtCursor(ListBoxHost* host) {
  HWND list = host ? host->ListBoxWindow() : nullptr;
  if (!list) return -1;
  POINT p;
  GetCursorPos(&p);
  RECT window;
  GetWindowRect(list, &window);
  // Compared in screen coordinates, before the point is converted for the item rectangles.
  if (!PtInRect(&window, p)) return -1;
  ScreenToClient(list, &p);
  RECT client;
  GetClientRect(list, &client);
  // Walks from item 0. Items scrolled off above simply do not match, and LB_ERR ends the walk
  // after the last one. With a client bottom of 100 and items 30 high from the top, item 3 spans
  // 90 to 120 and is the last one tested.
  for (int i = 0;; ++i) {
    RECT item;
    if (Send(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)) == LB_ERR) return -1;
    if (PtInRect(&item, p)) return i;
    if (item.bottom > client.bottom) return -1;
  }
}

int GetListSelection(ListBoxHost* host) {
  HWND list = host ? host->ListBoxWindow() : nullptr;
  if (!list) return -1;
  // In an extended list LB_GETCURSEL reports the item with the focus, which need not be selected.
  if (Extended(list)) return GetFirstSelectedListItem(host);
  return static_cast<int>(Send(list, LB_GETCURSEL));
}

int GetFirstSelectedListItem(ListBoxHost* host) {
  HWND list = host ? host->ListBoxWindow() : nullptr;
  if (!list) return -1;
  if (!Extended(list)) return static_cast<int>(Send(list, LB_GETCURSEL));
  int first = -1;
  // Room for one index is enough for the first selected item; both an empty selection (0) and an
  // error (-1) give -1.
  if (Send(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first)) < 1) return -1;
  return first;
}

LRESULT SetListSelection(ListBoxHost* host, int index) {
  HWND list = host ? host->ListBoxWindow() : nullptr;
  if (!list) return LB_ERR;
  LRESULT result;
  if (Extended(list)) {
    // Index -1 addresses all items, so the old selection is cleared before one item is chosen.
    Send(list, LB_SETSEL, FALSE, -1);
    result = index != -1 ? Send(list, LB_SETSEL, TRUE, index) : 0;
    host->SelectionNotify(LB_SETSEL, result);
  } else {
    // Index -1 clears the selection, and the list box then answers LB_ERR although nothing failed.
    result = Send(list, LB_SETCURSEL, static_cast<WPARAM>(index));
    host->SelectionNotify(LB_SETCURSEL, result);
  }
  return result;
}

LRESULT SelectListItem(ListBoxHost* host, int index, int select) {
  HWND list = host ? host->ListBoxWindow() : nullptr;
  if (!list) return LB_ERR;
  LRESULT result;
  if (Extended(list)) {
    // Changes only the given item and leaves the others selected, unless the index is -1, which
    // means all of them.
    result = Send(list, LB_SETSEL, select ? TRUE : FALSE, index);
    host->SelectionNotify(LB_SETSEL, result);
    return result;
  }
  if ((index == -1 && !select) || (!select && Send(list, LB_GETCURSEL) == index))
    result = Send(list, LB_SETCURSEL, static_cast<WPARAM>(-1));
  else
    result = Send(list, LB_SETCURSEL, static_cast<WPARAM>(index));
  host->SelectionNotify(LB_SETCURSEL, result);
  return result;
}

int IsListItemSelected(ListBoxHost* host, int index) {
  HWND list = host ? host->ListBoxWindow() : nullptr;
  if (!list) return 0;
  // Testing for more than 0 also turns LB_ERR, the answer for an invalid index, into not selected.
  if (Extended(list)) return Send(list, LB_GETSEL, static_cast<WPARAM>(index)) > 0 ? 1 : 0;
  return Send(list, LB_GETCURSEL) == index ? 1 : 0;
}

int HasListSelection(ListBoxHost* host) {
  HWND list = host ? host->ListBoxWindow() : nullptr;
  if (!list) return 0;
  if (Extended(list)) return Send(list, LB_GETSELCOUNT) > 0 ? 1 : 0;
  return Send(list, LB_GETCURSEL) != LB_ERR ? 1 : 0;
}
