// The vertical scroll bar of list windows.
#include "menuview/ListScrollBars.h"
#include <algorithm>
#include "app/Application.h"
#include "menuview/ButtonScrollBar.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListWindows.h"

// Keeps a self-drawn vertical bar in step with its list box, which stays the source of the entry
// count and top index. SyncFromList copies these into the range, position and page; the geometry
// methods turn them into a thumb rectangle, and a screen point back into an entry index.
// UpdateVisibility syncs before deciding whether the bar is needed, and Paint goes through it, so
// drawing uses fresh values unless position updates are blocked.
ScrollElement* ListBottomBar(ItemListWindow* list) {
  return list ? list->HorzScrollBar : nullptr;
}

// ---- ListScrollBar ----

ListScrollBar::ListScrollBar(ItemListWindow* list) : List(list) {
  // Without a list the owner window stays null, which the methods below check before querying it.
  OwnerWindow = list ? list->ListBoxWindow() : nullptr;
}
ListScrollBar::~ListScrollBar() = default;

// ---- SelfVertScrollBar ----

SelfVertScrollBar::SelfVertScrollBar(ItemListWindow* list) : ScrollElement(), ListScrollBar(list) {}
SelfVertScrollBar::~SelfVertScrollBar() = default;

// Measures entry by entry, so differing heights count correctly. With ten entries of 20 pixels, a
// client height of 100 and top index 0, five fit and the answer is 4; a bottom edge exactly on the
// client's edge still fits.
int PageEntryCount(HWND listBox) {
  const int count = static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
  if (count < 2) return 0;
  RECT client;
  GetClientRect(listBox, &client);
  int fitting = 0;
  for (int i = static_cast<int>(SendMessageA(listBox, LB_GETTOPINDEX, 0, 0)); i < count; ++i) {
    RECT r;
    if (SendMessageA(listBox, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)) == LB_ERR) break;
    if (r.bottom > client.bottom) break;
    ++fitting;
  }
  return fitting > 0 ? fitting - 1 : 0;
}

// Coordinates are relative to the window's top left corner, not the client area, because the bar
// lies in the non-client frame.
void SelfVertScrollBar::BarRect(RECT* rect) {
  RECT w = {};
  if (OwnerWindow) GetWindowRect(OwnerWindow, &w);
  *rect = {0, 0, w.right - w.left, w.bottom - w.top};
  rect->left = rect->right - GetSystemMetrics(SM_CXVSCROLL);
  if (ScrollElement* bottom = ListBottomBar(List))
    if (bottom->UpdateVisibility()) rect->bottom -= GetSystemMetrics(SM_CYVSCROLL);
  rect->top += ListHeaderTopInset(List);
  InflateRect(rect, -1, -1);
}

// Look 1 gives a thumb of three arrow heights and look 0 one; other looks scale it by Page /
// Maximum, at least half an arrow height. A track of 200 with page 4 of 10 entries gives 80.
int SelfVertScrollBar::ThumbSize() {
  const int v = GetSystemMetrics(SM_CYVSCROLL);
  const int look = Look();
  RECT track;
  BarRect(&track);
  TrackRect(&track);
  const int length = std::max(0, static_cast<int>(track.bottom - track.top));
  int size = v;
  if (look == 1) {
    size = static_cast<int>(v * 3.0);
  } else if (look != 0 && !(Maximum - Minimum - Page == 0 || Maximum == Minimum || Maximum == 0)) {
    size = static_cast<int>(static_cast<double>(length) * Page / Maximum);
    if (size < v / 2) size = v / 2;
  }
  // A thumb longer than a short track would be drawn past its ends and,
  // with no room left to move, turn a drag around: it takes half the track.
  return size > length ? length / 2 : size;
}

void SelfVertScrollBar::ThumbRect(RECT* rect) {
  RECT track;
  BarRect(&track);
  TrackRect(&track);
  const int size = ThumbSize();
  const int usable = (track.bottom - track.top) - size;
  // For 10 entries and page 4 this is 5, the top index at which the last five entries show, so the
  // thumb then reaches the track's end.
  const int divisor = Maximum - Minimum - Page - 1;
  const double fraction = divisor < 1 ? 0.0 : static_cast<double>(Position) / divisor;
  const int offset = fraction == 0.0 ? 0 : static_cast<int>(usable * fraction);
  rect->top += offset;
  rect->bottom = rect->top + size;
  rect->top += 1;
  rect->bottom -= 1;
}

// Measures to the thumb's middle, hence the half size taken off, and clamps points beyond the
// track to the range.
int SelfVertScrollBar::PosFromPoint(POINT screen) {
  RECT track;
  BarRect(&track);
  TrackRect(&track);
  const int size = ThumbSize();
  const int usable = (track.bottom - track.top) - size;
  double scale = 1.0;
  if (usable != 0)
    scale = App.isWindows4 ? static_cast<double>(Maximum - Minimum - Page + 1) / usable
                           : static_cast<double>(Maximum - Minimum) / usable;
  const int y = WindowRelative(screen).y - ScrollTracking.GrabOffset - track.top - size / 2;
  int position = static_cast<int>(y * scale);
  if (position < Minimum) position = Minimum;
  if (position > Maximum) position = Maximum;
  return position;
}

int SelfVertScrollBar::SyncFromList() {
  if (!PositionUpdatesAllowed || !OwnerWindow) return Position;
  const int old = Position;
  Maximum = static_cast<int>(SendMessageA(OwnerWindow, LB_GETCOUNT, 0, 0));
  Position = static_cast<int>(SendMessageA(OwnerWindow, LB_GETTOPINDEX, 0, 0));
  Page = PageEntryCount(OwnerWindow);
  // Item rectangles move with scrolling, so the difference is the full content height: five
  // 20-pixel entries scrolled by three span -60 to 40, which is 100.
  if (Position != 0) {
    RECT first, last, client;
    GetClientRect(OwnerWindow, &client);
    if (SendMessageA(OwnerWindow, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)) != LB_ERR &&
        SendMessageA(OwnerWindow, LB_GETITEMRECT, Maximum - 1, reinterpret_cast<LPARAM>(&last)) != LB_ERR &&
        last.bottom - first.top < client.bottom) {
      // Everything fits again: back to the first entry.
      if (!Shown) SetShown(true);
      SendMessageA(OwnerWindow, LB_SETTOPINDEX, 0, 0);
      Position = 0;
    }
  }
  if (Position != old) {
    if (!Shown) SetShown(true);
    if (PaintingAllowed) Redraw(0);
  }
  return Position;
}

// A scrolled list needs the bar even if its last entry is in view, so the last entry's bottom edge
// decides only at position 0.
bool SelfVertScrollBar::UpdateVisibility() {
  const int position = SyncFromList();
  if (position != 0) {
    if (!Shown) SetShown(true);
    return true;
  }
  if (!OwnerWindow) return false;
  const int count = static_cast<int>(SendMessageA(OwnerWindow, LB_GETCOUNT, 0, 0));
  const int lastIndex = App.isWindows4 ? Maximum - 1 : count - 1;
  RECT last, client;
  if (SendMessageA(OwnerWindow, LB_GETITEMRECT, lastIndex, reinterpret_cast<LPARAM>(&last)) == LB_ERR) return false;
  GetClientRect(OwnerWindow, &client);
  const bool needed = last.bottom > client.bottom;
  SetShown(needed);
  return needed;
}

void SelfVertScrollBar::SetShown(bool shown) {
  if (Shown == shown) return;
  const bool wasHidden = !Shown;
  // Set before the frame change, whose WM_NCCALCSIZE handling calls UpdateVisibility again; the
  // early return above then ends the recursion.
  Shown = shown;
  RECT bar;
  BarRect(&bar);
  if (OwnerWindow && IsWindowVisible(OwnerWindow)) {
    SetWindowPos(OwnerWindow, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (wasHidden) {
      InvalidateRect(OwnerWindow, &bar, TRUE);
      UpdateWindow(OwnerWindow);
    }
  }
}

void SelfVertScrollBar::Paint(HDC dc, int part) {
  if (!PaintingAllowed || !UpdateVisibility()) return;
  MenuDrawStyle* style = Style();
  if (!style || !dc) return;
  RECT bar;
  BarRect(&bar);
  PaintArrowsAndThumb(dc, style, bar, part, true);
}

void SelfVertScrollBar::SendScroll(HWND window, int vertical, int code, int position) {
  // Older systems take a thumb position as a percentage of the entries.
  if (!App.isWindows4 && code == SB_THUMBPOSITION && OwnerWindow) {
    const int count = static_cast<int>(SendMessageA(OwnerWindow, LB_GETCOUNT, 0, 0));
    // Entry 30 of 120 is sent as 25; an empty list skips the division.
    if (count > 0) position = position * 100 / count;
  }
  ScrollElement::SendScroll(window, vertical, code, position);
}
