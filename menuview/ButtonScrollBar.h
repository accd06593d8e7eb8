// The bottom bar of a list window: it scrolls the list box sideways over
// the extent the list sets with LB_SETHORIZONTALEXTENT and carries up to
// six small button parts at its right end (in hierarchical lists the
// column-set and header toggles). A bar with buttons stays visible even
// when nothing needs scrolling; it then shows as an empty raised panel
// with its buttons.
#pragma once
#include <windows.h>
#include "menuview/ListScrollBars.h"

class PanelButton;

class ButtonScrollBar : public ListScrollBar, public ScrollGeometry {
public:
  static constexpr int kMaxButtons = 6;

  explicit ButtonScrollBar(ItemListWindow* list);
  ~ButtonScrollBar() override;

  void Paint(HDC dc, int part) override;
  bool OwnsPart(int part) override { return part >= ScrollLeftArrow && part <= ScrollLastButton; }
  int HitTest(int screenX, int screenY) override;
  void BarRect(RECT* rect) override;
  void ArrowRect(RECT* rect, int first) override { ScrollGeometry::ArrowRect(rect, first); }
  void TrackRect(RECT* rect) override;
  void ThumbRect(RECT* rect) override;
  int PosFromPoint(POINT screen) override;
  int ThumbSize() override;
  bool UpdateVisibility() override;
  int ButtonCount() override { return CountButtons(); }
  SelfVertScrollBar* AsVertBar() override { return nullptr; }
  ButtonScrollBar* AsButtonBar() override { return this; }
  void SendScroll(HWND window, int vertical, int code, int position) override;
  // The button set for the owner list: the header and column-set toggles
  // for a hierarchical list, none otherwise. Always 1.
  virtual int CreateButtons();
  // The action of a released button; false for an unknown id.
  virtual bool ButtonClicked(int id);

  // Takes at most six buttons from a list ended by null, with the ids 55,
  // 56, ... in order; the bar owns them from then on.
  void SetButtons(PanelButton* const* buttons);
  int CountButtons() const;
  PanelButton* FindButton(int id) const;
  void DeleteButtons();
  void RebuildButtons() {
    DeleteButtons();
    CreateButtons();
  }
  // Pops up the tooltip of a button part (the point is not used).
  bool ShowButtonTip(POINT point, int id);
  // The button's rectangle as painted, window-relative.
  bool ButtonRect(int id, RECT* rect);
  // True when the list is scrolled sideways or its extent is wider than
  // the client area.
  bool ContentWider();
  // Records the flag and has the owner lay out its frame again.
  void SetShown(bool shown);
  // The position from the first entry's rectangle in the list box; the
  // first sets it and updates the visibility, the second only stores it.
  int SyncPosition();
  int ReadPosition();

  int ClientWidth() const;

protected:
  void PaintButtons(HDC dc, const RECT& bar, int part);

private:
  int PositionFromList(bool* known) const;
  PanelButton* buttons_[kMaxButtons + 1] = {};
};

// Bridges from the scroll element and the list window, which know the bar
// only by its class: a released button, a button's tooltip, and the column
// header following a sideways scroll.
void ButtonBarClicked(ButtonScrollBar* bar, int part);
void ButtonBarShowTip(ButtonScrollBar* bar, POINT point, int part);
void ButtonBarHeaderFollows(ButtonScrollBar* bar, int code, int position);
