// The column header of a list window: one part per shown detail column of
// the listed submenu, drawn by the program along the top of the list box's
// non-client area. A click on a sortable column makes it the sort key and
// reads the list again; dragging a column's right edge resizes it; the
// header scrolls sideways with the list. The list window routes its
// non-client mouse messages for the code HTLISTHEADER to it.
#pragma once
#include <windows.h>
#include <cstdint>
#include "menuview/LayoutStrip.h"
#include "draw/GdiHandles.h"

class GItem;
class ItemListWindow;
class ListItemModel;
class MenuDrawStyle;
class ButtonScrollBar;

// The hit-test code of the header in a list box's non-client area.
constexpr int HTLISTHEADER = 33;

class ListHeader : public LayoutElement {
public:
  // Part flags as the header reads them.
  enum : uint32_t {
    PartNoFrame = 0x0100,
    PartFlat = 0x0200,        // raised, not pressable
    PartAlignRight = 0x0400,
    PartNoCaption = 0x1000,
    PartRaised = 0x2000,      // pressable, shown raised
    PartPressed = 0x4000,     // pressable, shown pressed
    PartResizable = 0x8000,   // resizable at its right edge
  };
  // The narrowest a column can be dragged: the width of its edge's grip
  // zone, so that the edge can always be taken again.
  static constexpr int kMinColumnWidth = 8;

  // For the list window (its list box, its model); hidden until shown.
  explicit ListHeader(ItemListWindow* list);
  ~ListHeader() override;

  // ---- the strip's operations, as the header replaces them ----
  void PaintPart(HDC dc, StripPart* part) override;
  int SetPartWidth(int index, int width) override;
  // The part's rectangle: a right edge of -1 resolved, moved left by the
  // horizontal position.
  RECT* ClipPartRect(const RECT* part, RECT* out) override;
  // The header lies outside the client area: it repaints itself.
  int InvalidatePart(int, int) override { return 1; }
  const CaptionTextSet* GetCaptionSet() override;

  // One part per shown column of the item's column list; 0 (the parts
  // stay) when the item lists no columns.
  int SetColumnsFromItem(GItem* item);
  // Paints the header into the list box's whole-window DC (nothing
  // without parts).
  void Paint(HDC windowDc);
  // Follows the list's horizontal position: 1 when it changed and the
  // header was repainted.
  int RepaintIfScrolled();
  void OnHScroll(int code, int position);

  // The part under a screen point (-1 none); the point relative to the
  // window and whether it lies on the part's right edge are given back.
  int HitTest(POINT screen, POINT* windowPoint, int* onEdge);
  void OnLButtonDown(POINT screen);
  // The left button moved while pressed on the header.
  void OnMouseMove(POINT screen);
  void OnLButtonUp(POINT screen);
  // Ends a press whose release never came (the capture went elsewhere or
  // the button was let go outside): a pressed column is raised again and
  // sorts nothing; a resized column keeps the width it was dragged to.
  void AbandonPress();
  void OnRButtonDown(POINT screen);
  // 1 when the resize cursor was set (over a resizable edge).
  int OnSetCursor(POINT screen);

  // Width and height of the whole header.
  int PreferredWidth();
  int PreferredHeight();
  // The entries' widest icon part and widest icon part with label: the
  // first column is widened to the larger of its caption's width plus the
  // icon part and the label part when it is narrower.
  void FitIconColumn(int iconPart, int labelPart = 0);

  // ---- what the entry painter reads ----
  int PartCount() const;
  // The column id of a part; -1 past the last.
  int PartColumnId(int part) const;
  // The part's rectangle in unscrolled header coordinates.
  BOOL PartRect(int part, RECT* rect) const;
  int PartRightAligned(int part) const;

  // ---- fields ----
  ItemListWindow* List = nullptr;
  ListItemModel* Model = nullptr;
  int32_t HorzPosition = 0;
  GdiObject<HBITMAP> CachedImage;
  int CacheValid = 0;
  HCURSOR ResizeCursor = nullptr;
  int PressedColumn = -1;
  int ResizingColumn = -1;
  // The width the first column had from its record, before the icon part.
  int FirstColumnBaseWidth = 0;

private:
  void PaintEdges(HDC windowDc);
  void RedrawPartFrame(int index);
  // The list's horizontal position now: the bottom bar's, or the list
  // box's own.
  int ListHorzPosition() const;
  int WindowWidth() const;
  void AddColumnPart(const char* caption, int kind, int width, uint32_t flags);
};

// Shows (1) or hides (0) a list window's header, making it on first show;
// the root's WithListHeader follows, and the list's extent and frame. 1
// when the list had a header before.
int ToggleListHeader(ItemListWindow* list, int show);
// Switches the root's shown columns between the two default sets (the
// second while the first is shown, else the first) and lets the header's
// columns follow.
void ToggleListColumns(ItemListWindow* list);
// The bottom bar scrolled: the header of its list follows.
void ButtonBarHeaderFollows(ButtonScrollBar* bar, int code, int position);
