// The scroll bars of list windows: an element bound to its list window,
// and the vertical bar at the right edge of the list box, whose range and
// position mirror the list box (range 0..entry count, position the top
// index, page the fully visible entries minus one).
#pragma once
#include <windows.h>
#include "menuview/ScrollElement.h"

class ItemListWindow;

class ListScrollBar : public virtual ScrollElement {
public:
  // The element's owner window becomes the list window's list box.
  explicit ListScrollBar(ItemListWindow* list);
  ~ListScrollBar() override;
  ItemListWindow* List = nullptr;
};

class SelfVertScrollBar : public ListScrollBar, public VertScrollGeometry {
public:
  explicit SelfVertScrollBar(ItemListWindow* list);
  ~SelfVertScrollBar() override;
  void Paint(HDC dc, int part) override;
  bool OwnsPart(int part) override { return part >= ScrollUpArrow && part <= ScrollBottomEnd; }
  int HitTest(int screenX, int screenY) override { return VertScrollGeometry::HitTest(screenX, screenY); }
  void BarRect(RECT* rect) override;
  void TrackRect(RECT* rect) override { VertScrollGeometry::TrackRect(rect); }
  void ThumbRect(RECT* rect) override;
  void ArrowRect(RECT* rect, int first) override { VertScrollGeometry::ArrowRect(rect, first); }
  int PosFromPoint(POINT screen) override;
  int ThumbSize() override;
  bool UpdateVisibility() override;
  SelfVertScrollBar* AsVertBar() override { return this; }
  ButtonScrollBar* AsButtonBar() override { return nullptr; }
  void SendScroll(HWND window, int vertical, int code, int position) override;

  // Reads the list box: range, position, page and the shown flag.
  int SyncFromList();
  // Records the flag and has the owner lay out its frame again.
  void SetShown(bool shown);
};

// Entries that fit fully in the client area from the top index on, minus
// one; 0 for fewer than two entries.
int PageEntryCount(HWND listBox);

// The bottom bar of a list window, or none.
ScrollElement* ListBottomBar(ItemListWindow* list);
