// What looks 1, 2 and 3 paint differently from the base draw style: label
// bands, selection frames, dividers, frame buttons, look 3's sizing frame
// and the scroll bar parts of every look.
#include <windows.h>
#include "items/GItem.h"
#include "menuview/DrawStyle.h"
#include "draw/DrawRoutines.h"
#include "draw/GdiHandles.h"

namespace {

// LineTo leaves out its end point, so (x1, y1) itself stays unpainted: a line from x 2 to 48
// colours 2 to 47. The pen is whichever one the caller has selected.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}
bool IsSelected(UINT state) { return (state & ODS_SELECTED) != 0; }
// Stock objects belong to the system, so the callers select them and never delete them.
HGDIOBJ Stock(int id) { return GetStockObject(id); }

// The selection frame one pixel inside an entry: raised (look 2) or
// sunken (look 3).
void SelectionFrame(HDC dc, const RECT& r, bool raised) {
  const RECT inner = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  Frame3D(dc, inner, raised);
}

// Fills the divider's background and draws its lines: each (dx, dy, pen).
struct DividerLine {
  // inset is cut from both ends of the line, offset counts down from the top of the rectangle, and
  // pen is a stock object number such as BLACK_PEN, not a handle.
  int inset, offset, pen;
};
// N comes from the table itself, so a look adds a line by adding a row. There must be at least one
// row, because lines[0] is read before the loop.
template <size_t N>
void Divider(MenuDrawStyle* style, HDC dc, const RECT* rect, const DividerLine (&lines)[N]) {
  if (!dc || !rect) return;
  style->FillBackground(dc, rect);
  // Selecting the first pen here serves to obtain the pen that was in the DC. The loop replaces
  // pens freely, and old is put back at the end.
  HGDIOBJ old = SelectObject(dc, Stock(lines[0].pen));
  for (const DividerLine& l : lines) {
    SelectObject(dc, Stock(l.pen));
    Line(dc, rect->left + l.inset, rect->top + l.offset, rect->right - l.inset, rect->top + l.offset);
  }
  SelectObject(dc, old);
}

// The filled arrow of look 1 and looks 2/3 with a pen and brush, both
// restored.
void FilledArrow(HDC dc, const RECT& r, int direction, HPEN pen, HBRUSH brush) {
  // Pen and brush stay the caller's property. Both are out of the DC again on return, which lets
  // look 1 pass a brush that lives only for that call.
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  FillArrow(dc, &r, direction);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

// The three-sided frame of a scroll arrow, open toward the thumb. first
// and second are the pens of the two runs; inset is 0 for look 1, 1 for
// looks 2 and 3 (whose right and bottom edges are drawn one pixel inside).
void ArrowBox(HDC dc, const RECT& r, int direction, HPEN first, HPEN second, int inset) {
  HGDIOBJ old = SelectObject(dc, first);
  const int right = r.right - inset, bottom = r.bottom - inset;
  // Each case is one continuous path around three sides. LineTo goes on from the current position,
  // so changing the pen midway does not break the path; reordering the calls would. The side left
  // out is the one opposite the arrow's direction: ArrowLeft has no right edge, ArrowUp no bottom
  // edge.
  switch (direction) {
    case ArrowLeft:
      MoveToEx(dc, right, r.top, nullptr);
      LineTo(dc, r.left, r.top);
      LineTo(dc, r.left, bottom);
      SelectObject(dc, second);
      LineTo(dc, right, bottom);
      break;
    case ArrowRight:
      MoveToEx(dc, r.left, r.top, nullptr);
      LineTo(dc, right, r.top);
      SelectObject(dc, second);
      LineTo(dc, right, bottom);
      LineTo(dc, r.left, bottom);
      break;
    case ArrowUp:
      MoveToEx(dc, r.left, r.bottom, nullptr);
      LineTo(dc, r.left, r.top);
      LineTo(dc, right, r.top);
      SelectObject(dc, second);
      LineTo(dc, r.right, r.bottom);
      break;
    default:  // down
      MoveToEx(dc, r.left, r.top, nullptr);
      LineTo(dc, r.left, r.bottom);
      SelectObject(dc, second);
      LineTo(dc, right, r.bottom);
      LineTo(dc, right, r.top);
      break;
  }
  SelectObject(dc, old);
}

// Looks 2 and 3 share their track and arrows.
void TrackWithEdges(const CaptionResources& c, HDC dc, const RECT* rect, int flags, bool twoDark) {
  if (!dc || !rect) return;
  // The fill has to come first, since it would cover edges drawn earlier. Without a brush the old
  // pixels stay and only the edges are drawn.
  if (c.scroll.activeBrush) FillRect(dc, rect, c.scroll.activeBrush);
  const RECT& r = *rect;
  HGDIOBJ old = SelectObject(dc, c.scroll.darkPen);
  // Bit 4 means a vertical bar, whose edges run down the left and right sides. Otherwise they run
  // along the top and bottom.
  const bool vertical = (flags & 4) != 0;
  // Look 1 asks for two dark edges. Look 2 passes false and gets a dark edge at the left or top
  // and a light one opposite.
  if (twoDark) {
    if (vertical) {
      Line(dc, r.left, r.top, r.left, r.bottom);
      Line(dc, r.right, r.top, r.right, r.bottom);
    } else {
      Line(dc, r.left, r.top, r.right, r.top);
      Line(dc, r.left, r.bottom, r.right, r.bottom);
    }
  } else if (vertical) {
    Line(dc, r.left, r.top, r.left, r.bottom);
    SelectObject(dc, c.scroll.lightPen);
    Line(dc, r.right, r.top, r.right, r.bottom);
  } else {
    Line(dc, r.left, r.top, r.right, r.top);
    SelectObject(dc, c.scroll.lightPen);
    Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
  }
  SelectObject(dc, old);
}

}  // namespace

// ================================================================ look 1

void MenuDrawStyle1::MeasureLabel(SIZE* size, GItem* item) {
  MenuDrawStyle::MeasureLabel(size, item);
  // The base height grows by a fifth, cut to a whole number, plus 2: a base height of 16 gives 19
  // + 2 = 21.
  if (size && item) size->cy = static_cast<int>(size->cy * 1.2) + 2;
}

void MenuDrawStyle1::LabelSpacing(SIZE* size, GItem*) {
  if (!size) return;
  // cy is input and output: it arrives as the height available to the label and leaves as the
  // vertical spacing, so it must be read before it is overwritten. Outside an item bar, a height
  // of 21 becomes a width of 21. DrawItem takes half of that off each side of the text, which
  // keeps it clear of the rounded ends of the band.
  const int available = size->cy;
  size->cx = ItemBarDrawing ? 2 : available;
  size->cy = 4;
}

void MenuDrawStyle1::ItemMargins(SIZE* size, GItem*) {
  if (!size) return;
  size->cx = 2;
  size->cy = 2;
}

void MenuDrawStyle1::PaintLabelBack(HDC dc, const RECT* rect, GItem* item, UINT, UINT state) {
  // An unselected entry gets no band, so the background painted before it remains visible.
  if (!dc || !rect || !IsSelected(state)) return;
  RECT r = *rect;
  if (item && item->HasSubmenu) {
    SIZE mark = {0, 0};
    SubmenuMarkSize(&mark, item);
    // The band ends 2 pixels before the space of the submenu mark, so the mark stays outside it.
    r.right -= mark.cx + 2;
  }
  FillBackground(dc, &r);
  const int h = r.bottom - r.top, half = h / 2;
  HGDIOBJ oldBrush = SelectObject(dc, SelectedBrush);
  // The corner ellipse is as wide and as high as the band, which makes both ends half circles. The
  // right end is pulled in by half the height: for a label of 0, 0, 100, 20, h is 20, half is 10
  // and the band spans x 0 to 90.
  RoundRect(dc, r.left, r.top, r.right - half, r.bottom, h, h);
  HGDIOBJ oldPen = SelectObject(dc, Stock(WHITE_PEN));
  // White is laid over the lower edge in three pieces that must meet. With the default
  // counterclockwise direction and the same 100 by 20 label, this arc covers the lower left eighth
  // of the circle, the line runs from x 10 to 80 in row 19, and the last arc climbs around the
  // right end to its upper right.
  Arc(dc, r.left, r.top, r.left + h, r.bottom, r.left, r.bottom, r.left + half, r.bottom);
  Line(dc, r.left + half, r.bottom - 1, r.right - h, r.bottom - 1);
  Arc(dc, r.right - h - half - 1, r.top, r.right - half, r.bottom, r.right - h, r.bottom, r.right - half, r.top);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

void MenuDrawStyle1::PaintTreeLabelBack(HDC dc, const RECT* rect, GItem*, UINT, UINT state) {
  if (!dc || !rect || !IsSelected(state)) return;
  HGDIOBJ oldPen = SelectObject(dc, Stock(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, SelectedBrush);
  // Rectangle draws the black outline and the fill together. The white line must follow, because
  // it replaces the bottom row of that outline, which lies at bottom - 1.
  Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
  SelectObject(dc, Stock(WHITE_PEN));
  Line(dc, rect->left, rect->bottom - 1, rect->right, rect->bottom - 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

void MenuDrawStyle1::PaintDivider(HDC dc, const RECT* rect, GItem*, UINT, UINT) {
  // White in row 1 and black right below it in row 2, both 2 pixels short of the ends. In a
  // rectangle 50 wide they colour x 2 to 47.
  static const DividerLine lines[] = {{2, 1, WHITE_PEN}, {2, 2, BLACK_PEN}};
  Divider(this, dc, rect, lines);
}

void MenuDrawStyle1::PaintCloseButton(HDC dc, const RECT* rect, int, int pressed, HICON) {
  PaintSysMenuButton(dc, nullptr, rect, pressed);
}

void MenuDrawStyle1::PaintRollUpButton(HDC dc, int x, int y, int w, int h, int pressed, int rolledUp) {
  if (!dc) return;
  // A pressed button swaps the two pens, so all the edges drawn with them below change from raised
  // to sunken without separate code.
  HPEN light = pressed ? Caption.buttonFace.darkPen : Caption.buttonFace.lightPen;
  HPEN dark = pressed ? Caption.buttonFace.lightPen : Caption.buttonFace.darkPen;
  HGDIOBJ oldBrush = SelectObject(dc, Caption.buttonFace.activeBrush);
  HGDIOBJ oldPen = SelectObject(dc, Caption.buttonFace.darkPen);
  // Only the pressed state repaints the face here, and it does so before the bevel, which would
  // otherwise be covered.
  if (pressed) Rectangle(dc, x, y, x + w, y + h + 1);
  PaintRollUpBevel(dc, x, y, w, h, pressed);
  // The triangle, inset by an eighth of the height.
  const int d = h / 8;
  x += d;
  y += d;
  w -= 2 * d;
  h -= 2 * d;
  const int half = w / 2;
  POINT p[3];
  // p[0] is the tip, p[1] the right and p[2] the left corner of the base. The tip points up while
  // the window is open and down when it is rolled up. With the 24 by 24 button the upward points
  // are (12, 5), (19, 19) and (5, 19).
  if (!rolledUp) {
    p[0] = {x + half, y + 2};
    p[1] = {x + w - 2, y + h - 2};
    p[2] = {x + 2, y + h - 2};
  } else {
    p[0] = {x + half, y + h - 2};
    p[1] = {x + w - 2, y + 2};
    p[2] = {x + 2, y + 2};
  }
  SelectObject(dc, light);
  // Polygon closes the figure and fills it with the face brush that is still selected. The edges
  // are then drawn again one by one, since they need two different pens.
  Polygon(dc, p, 3);
  if (!rolledUp) {
    MoveToEx(dc, p[0].x, p[0].y, nullptr);
    LineTo(dc, p[1].x, p[1].y);
    LineTo(dc, p[2].x, p[2].y);
    SelectObject(dc, dark);
    MoveToEx(dc, p[0].x, p[0].y, nullptr);
    LineTo(dc, p[2].x, p[2].y);
    LineTo(dc, p[0].x, p[0].y);
  } else {
    MoveToEx(dc, p[0].x, p[0].y, nullptr);
    LineTo(dc, p[1].x, p[1].y);
    SelectObject(dc, dark);
    MoveToEx(dc, p[0].x, p[0].y, nullptr);
    LineTo(dc, p[2].x, p[2].y);
    LineTo(dc, p[1].x, p[1].y);
    // The LineTo before this one stops short of p[1]. One more step to the left colours that
    // corner pixel in the dark pen.
    LineTo(dc, p[1].x - 1, p[1].y);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

void MenuDrawStyle1::ScrollArrow(HDC dc, const RECT* rect, int direction, int flags) {
  if (!dc || !rect) return;
  const int pressed = flags & 1;
  if (Caption.buttonFace.activeBrush) FillRect(dc, rect, Caption.buttonFace.activeBrush);
  const RECT inner = {rect->left + 4, rect->top + 4, rect->right - 4, rect->bottom - 4};
  LOGPEN pen = {};
  // The pen's colour is read back so that the arrow can be filled with the same colour as its
  // outline.
  GetObjectA(Caption.buttonFace.darkPen, sizeof pen, &pen);
  GdiObject<HBRUSH> brush(GdiSolidBrush(pen.lopnColor));
  // Pressing does not alter the arrow; it only swaps the two pens of the box drawn after it.
  FilledArrow(dc, inner, direction, Caption.buttonFace.darkPen, brush.get());
  HPEN first = pressed ? Caption.buttonFace.darkPen : Caption.buttonFace.lightPen;
  HPEN second = pressed ? Caption.buttonFace.lightPen : Caption.buttonFace.darkPen;
  ArrowBox(dc, *rect, direction, first, second, 0);
}

void MenuDrawStyle1::ScrollThumb(HDC dc, RECT* rect, int flags) {
  if (!dc || !rect) return;
  if (Caption.buttonFace.activeBrush) FillRect(dc, rect, Caption.buttonFace.activeBrush);
  // The caller's rectangle stays as it is.
  RECT r = *rect;
  // Bits of flags used here: 1 pressed thumb, 4 vertical bar, 8 first arrow pressed, 16 last arrow
  // pressed. ScrollArrow knows only bit 1, so the arrow bits are translated for each call.
  const bool vertical = (flags & 4) != 0;
  if (vertical) r.right -= 1;
  else r.bottom -= 1;
  const int start = vertical ? r.top : r.left, end = vertical ? r.bottom : r.right;
  // The thumb carries an arrow at each end and a framed middle. A length of 50 gives third = 16:
  // first part 0 to 16, middle 16 to 31, last part 34 to 50. The pixels left over by the division
  // keep the plain fill.
  const int third = (end - start) / 3;
  // Builds a part of the thumb from two positions along the bar and keeps the extent across it, so
  // the code below need not distinguish the two orientations.
  auto span = [&](int from, int to) {
    RECT s = r;
    if (vertical) {
      s.top = from;
      s.bottom = to;
    } else {
      s.left = from;
      s.right = to;
    }
    return s;
  };
  if (third > 0) {
    const RECT first = span(start, start + third);
    ScrollArrow(dc, &first, vertical ? ArrowUp : ArrowLeft, (flags & 8) ? 1 : 0);
  }
  // A thumb shorter than 3 pixels has third = 0. It gets no arrows and no circle, and the frame
  // goes around all of it.
  const RECT middle = third > 0 ? span(start + third, start + 2 * third - 1) : r;
  Frame3D(dc, middle, true);
  if ((flags & 1) && third > 0) {
    // The grip circle of a pressed thumb, centred across the bar.
    RECT c = middle;
    const int length = vertical ? middle.bottom - middle.top : middle.right - middle.left;
    if (vertical) {
      // The circle's box is as wide as the middle part is long, centred across the bar. A middle
      // part 15 long on a bar from x 0 to 15 gives 7 - 7 = 0 to 15, and 2 to 13 after the
      // shrinking below.
      c.left = (middle.left + middle.right) / 2 - length / 2;
      c.right = c.left + length;
    } else {
      c.top = (middle.top + middle.bottom) / 2 - length / 2;
      c.bottom = c.top + length;
    }
    InflateRect(&c, -2, -2);
    HGDIOBJ oldPen = SelectObject(dc, Caption.buttonFace.darkPen);
    // The hollow brush keeps Ellipse from filling the circle, so the face inside it survives.
    HGDIOBJ oldBrush = SelectObject(dc, Stock(NULL_BRUSH));
    Ellipse(dc, c.left, c.top, c.right, c.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
  }
  if (third > 0) {
    // Measured back from the end, so that the last arrow sits flush there whatever the division
    // left over.
    const RECT last = span(end - third, end);
    ScrollArrow(dc, &last, vertical ? ArrowDown : ArrowRight, (flags & 16) ? 1 : 0);
  }
}

void MenuDrawStyle1::ScrollTrack(HDC dc, const RECT* rect, int flags) { TrackWithEdges(Caption, dc, rect, flags, true); }

// ================================================================ look 2

int MenuDrawStyle2::DividerHeight() { return 6; }

void MenuDrawStyle2::LabelSpacing(SIZE* size, GItem*) {
  if (size) size->cx = size->cy = 0;
}

void MenuDrawStyle2::IconSpacing(SIZE* size, GItem*) {
  if (!size) return;
  size->cx = 2;
  size->cy = 1;
}

void MenuDrawStyle2::ItemMargins(SIZE* size, GItem*) {
  if (!size) return;
  size->cx = 4;
  size->cy = 2;
}

// Draws nothing, so a selected entry of this look has the frame from PaintSelection but no band
// behind its text.
void MenuDrawStyle2::PaintLabelBack(HDC, const RECT*, GItem*, UINT, UINT) {}
void MenuDrawStyle2::PaintIconFrame(HDC, const RECT*, GItem*, int, UINT) {}

void MenuDrawStyle2::PaintSelection(HDC dc, const RECT* rect, GItem*, UINT, UINT state) {
  if (dc && rect && IsSelected(state)) SelectionFrame(dc, *rect, true);
}

void MenuDrawStyle2::DrawArrow(HDC dc, const RECT* rect, int direction) {
  if (!dc) return;
  HGDIOBJ oldBrush = SelectObject(dc, Stock(BLACK_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, Stock(BLACK_PEN));
  MenuDrawStyle::DrawArrow(dc, rect, direction);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

void MenuDrawStyle2::PaintDivider(HDC dc, const RECT* rect, GItem*, UINT, UINT) {
  // Within the 6 rows of DividerHeight, black falls in row 3 and white in row 4, leaving rows 0 to
  // 2 and row 5 as background.
  static const DividerLine lines[] = {{1, 3, BLACK_PEN}, {1, 4, WHITE_PEN}};
  Divider(this, dc, rect, lines);
}

void MenuDrawStyle2::DropMark(HDC dc, const RECT* rect, GItem* item, int kind) {
  if (!rect) return;
  // Works on a copy, so the caller's rectangle keeps its size: 16 by 16 reaches the base drawing
  // as 14 by 14.
  const RECT r = {rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
  MenuDrawStyle::DropMark(dc, &r, item, kind);
}

void MenuDrawStyle2::PaintCloseButton(HDC dc, const RECT* rect, int clicks, int pressed, HICON) {
  if (!dc || !rect) return;
  HPEN first = pressed ? Caption.buttonFace.lightPen : Caption.buttonFace.darkPen;
  HPEN second = pressed ? Caption.buttonFace.darkPen : Caption.buttonFace.lightPen;
  // The height s serves as the width too, so the button is drawn square from the left edge and
  // rect->right has no effect.
  const int s = rect->bottom - rect->top, x = rect->left, y = rect->top, h = s / 2;
  HGDIOBJ old = SelectObject(dc, first);
  MoveToEx(dc, x, y + s - 1, nullptr);
  LineTo(dc, x, y);
  LineTo(dc, x + s, y);
  // This extra step down colours the corner pixel at (x + s, y), which the line before it leaves
  // out.
  LineTo(dc, x + s, y + 1);
  SelectObject(dc, second);
  MoveToEx(dc, x, y + s, nullptr);
  LineTo(dc, x + s, y + s);
  LineTo(dc, x + s, y);
  // Fewer than two clicks shows a horizontal bar, two or more a vertical one. With s = 18 and h =
  // 9 the horizontal bar takes rows 8 to 10, between x 3 and 15.
  if (clicks < 2) {
    // A horizontal bar.
    MoveToEx(dc, x + 3, y + h, nullptr);
    LineTo(dc, x + 3, y + h - 1);
    LineTo(dc, x + s - 3, y + h - 1);
    LineTo(dc, x + s - 3, y + h);
    SelectObject(dc, first);
    MoveToEx(dc, x + 3, y + h + 1, nullptr);
    LineTo(dc, x + s - 3, y + h + 1);
    LineTo(dc, x + s - 3, y + h - 1);
  } else {
    // A vertical bar.
    MoveToEx(dc, x + h - 1, y + s - 3, nullptr);
    LineTo(dc, x + h - 1, y + 3);
    LineTo(dc, x + h + 1, y + 3);
    LineTo(dc, x + h + 1, y + 4);
    SelectObject(dc, Caption.buttonFace.lightPen);
    MoveToEx(dc, x + h - 1, y + s - 3, nullptr);
    LineTo(dc, x + h + 1, y + s - 3);
    LineTo(dc, x + h + 1, y + 3);
  }
  SelectObject(dc, old);
}

void MenuDrawStyle2::ScrollArrow(HDC dc, const RECT* rect, int direction, int flags) {
  if (!dc || !rect) return;
  if (Caption.scroll.activeBrush) FillRect(dc, rect, Caption.scroll.activeBrush);
  ArrowBox(dc, *rect, direction, Caption.scroll.darkPen, Caption.scroll.lightPen, 1);
  const RECT inner = {rect->left + 2, rect->top + 2, rect->right - 2, rect->bottom - 2};
  FilledArrow(dc, inner, direction, Caption.buttonFace.darkPen, Caption.buttonFace.activeBrush);
  // The outline must follow FilledArrow, as it lies over the filled shape. It is also the only
  // part that depends on the pressed bit; the box keeps its pens.
  DrawArrowOutline(dc, &inner, direction, flags & 1);
}

void MenuDrawStyle2::ScrollTrack(HDC dc, const RECT* rect, int flags) { TrackWithEdges(Caption, dc, rect, flags, false); }

// ================================================================ look 3

void MenuDrawStyle3::ButtonFrame(HDC dc, const RECT& r, int pressed) {
  HPEN highlight = Caption.buttonFace.lightPen, shadow = Caption.buttonFace.darkPen;
  // One path starts at the bottom left corner: left and top in the first pen, right and bottom in
  // the other. Pressing swaps the two. The last two edges lie on r.right and r.bottom themselves,
  // a column and a row that FillRect does not cover for the same rectangle.
  HGDIOBJ old = SelectObject(dc, pressed ? shadow : highlight);
  MoveToEx(dc, r.left, r.bottom, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right, r.top);
  SelectObject(dc, pressed ? highlight : shadow);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  SelectObject(dc, old);
}

void MenuDrawStyle3::PaintSelection(HDC dc, const RECT* rect, GItem*, UINT, UINT state) {
  if (dc && rect && IsSelected(state)) SelectionFrame(dc, *rect, false);
}

void MenuDrawStyle3::PaintDivider(HDC dc, const RECT* rect, GItem*, UINT, UINT) {
  static const DividerLine lines[] = {{1, 3, BLACK_PEN}};
  Divider(this, dc, rect, lines);
}

void MenuDrawStyle3::PaintCloseButton(HDC dc, const RECT* rect, int clicks, int pressed, HICON icon) {
  MenuDrawStyle::PaintCloseButton(dc, rect, clicks, pressed, icon);
}

void MenuDrawStyle3::PaintRollUpButton(HDC dc, int x, int y, int w, int h, int pressed, int rolledUp) {
  if (!dc) return;
  const RECT button = {x + 1, y, x + w, y + h};
  const RECT inner = {button.left + 2, button.top + 2, button.right - 2, button.bottom - 2};
  // An open window shows a black bar 3 rows high at the top of the inner area, a rolled-up one the
  // outline of the whole inner area.
  if (!rolledUp) {
    HGDIOBJ oldBrush = SelectObject(dc, Stock(BLACK_BRUSH));
    Rectangle(dc, inner.left, inner.top, inner.right, inner.top + 3);
    SelectObject(dc, oldBrush);
  } else {
    HGDIOBJ oldPen = SelectObject(dc, Caption.buttonFace.darkPen);
    MoveToEx(dc, inner.left, inner.bottom, nullptr);
    LineTo(dc, inner.left, inner.top);
    LineTo(dc, inner.right, inner.top);
    LineTo(dc, inner.right, inner.bottom);
    LineTo(dc, inner.left, inner.bottom);
    SelectObject(dc, oldPen);
  }
  ButtonFrame(dc, button, pressed);
}

namespace {
// Draws on right and bottom themselves, unlike Rectangle, which stays one pixel inside them.
// Ending at the starting point closes the last corner.
void Outline(HDC dc, int left, int top, int right, int bottom) {
  HGDIOBJ old = SelectObject(dc, Stock(BLACK_PEN));
  MoveToEx(dc, left, top, nullptr);
  LineTo(dc, right, top);
  LineTo(dc, right, bottom);
  LineTo(dc, left, bottom);
  LineTo(dc, left, top);
  SelectObject(dc, old);
}
}  // namespace

void MenuDrawStyle3::PaintMinimizeButton(HDC dc, const RECT* rect, int pressed) {
  if (!dc || !rect) return;
  if (Caption.buttonFace.activeBrush) FillRect(dc, rect, Caption.buttonFace.activeBrush);
  const RECT& r = *rect;
  // A small square in the middle: half the width across, half the height
  // down, so that it stays square on a button that is not.
  const int w = r.right - r.left, h = r.bottom - r.top;
  // On a width of 18 the square runs from 7 to 11, both included, so it is 5 pixels wide. An odd
  // width of 17 gives 6 to 11, one pixel more.
  Outline(dc, r.left + w / 2 - 2, r.top + h / 2 - 2, r.right - w / 2 + 2, r.bottom - h / 2 + 2);
  ButtonFrame(dc, r, pressed);
}

void MenuDrawStyle3::PaintMaximizeButton(HDC dc, const RECT* rect, int pressed) {
  if (!dc || !rect) return;
  if (Caption.buttonFace.activeBrush) FillRect(dc, rect, Caption.buttonFace.activeBrush);
  Outline(dc, rect->left + 3, rect->top + 3, rect->right - 3, rect->bottom - 3);
  ButtonFrame(dc, *rect, pressed);
}

void MenuDrawStyle3::PaintRestoreButton(HDC dc, const RECT* rect, int pressed) {
  if (!dc || !rect) return;
  if (Caption.buttonFace.activeBrush) FillRect(dc, rect, Caption.buttonFace.activeBrush);
  RECT q = {rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
  HGDIOBJ old = SelectObject(dc, Stock(BLACK_PEN));
  Line(dc, q.left, q.bottom, q.left, q.top);
  Line(dc, q.right, q.bottom, q.right, q.top);
  SelectObject(dc, old);
  q.left -= 2;
  q.right -= 2;
  Outline(dc, q.left, q.top, q.right, q.bottom);
  // These three rows lie over the top edge of the outline just drawn and form a title bar.
  const RECT bar = {q.left, q.top, q.right, q.top + 3};
  FillRect(dc, &bar, static_cast<HBRUSH>(Stock(BLACK_BRUSH)));
  ButtonFrame(dc, *rect, pressed);
}

void MenuDrawStyle3::PaintFrame(HDC dc, const RECT* rect, int active) {
  if (!dc || !rect) return;
  const int fx = GetSystemMetrics(SM_CXFRAME) - 1, fy = GetSystemMetrics(SM_CYFRAME) - 1;
  GdiObject<HBRUSH> brush(GdiSolidBrush(GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)));
  // One less at the right and bottom, so that lines drawn at r.right and r.bottom fall on the last
  // pixels inside the caller's rectangle.
  const RECT r = {rect->left, rect->top, rect->right - 1, rect->bottom - 1};
  // Left, right, top and bottom. They overlap in the corners, which does not show because all use
  // one brush. With fx = 3 and a rectangle 100 wide, the side bands cover 0 to 3 and 96 to 99.
  const RECT bands[4] = {{r.left, r.top, r.left + fx, r.bottom},
                         {r.right - fx, r.top, r.right, r.bottom},
                         {r.left, r.top, r.right, r.top + fy},
                         {r.left, r.bottom - fy, r.right, r.bottom}};
  HGDIOBJ old = SelectObject(dc, Stock(WHITE_PEN));
  for (int i = 0; i < 4; ++i) {
    FillRect(dc, &bands[i], brush.get());
    if (i == 0) Line(dc, r.left, r.bottom, r.left, r.top);
  }
  // White goes on the outer left and top and on the inner right and bottom; black then takes the
  // opposite edges. The border thus looks raised outside and sunken toward the window. All of it
  // must follow the fills.
  MoveToEx(dc, r.left, r.bottom, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right, r.top);
  MoveToEx(dc, r.right - fx, r.top + fy, nullptr);
  LineTo(dc, r.right - fx, r.bottom - fy);
  LineTo(dc, r.left + fx, r.bottom - fy);
  SelectObject(dc, Stock(BLACK_PEN));
  MoveToEx(dc, r.right, r.top, nullptr);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  MoveToEx(dc, r.left + fx, r.bottom - fy, nullptr);
  LineTo(dc, r.left + fx, r.top + fy);
  LineTo(dc, r.right - fx, r.top + fy);
  SelectObject(dc, old);
}

// Draws nothing: PaintFrame above draws both the outer and the inner edges of this look's frame.
void MenuDrawStyle3::PaintFrameEdge(HDC, const RECT*, int, int, int) {}

void MenuDrawStyle3::ScrollThumb(HDC dc, RECT* rect, int flags) {
  if (!dc || !rect) return;
  // Changes the caller's rectangle, unlike look 1, so the caller sees the narrowed thumb
  // afterwards. Passing the same rectangle in again narrows it once more.
  if (flags & 4) {
    rect->left += 1;
  } else {
    rect->top += 1;
    rect->bottom -= 1;
  }
  if (Caption.buttonFace.activeBrush) FillRect(dc, rect, Caption.buttonFace.activeBrush);
  Frame3D(dc, *rect, !(flags & 1));
}

void PaintScrollEnd(MenuDrawStyle* style, HDC dc, const RECT* rect, int flags) {
  if (!style || !dc || !rect) return;
  // A missing brush skips only the fill; the frame is still drawn, sunken when bit 1 is set.
  if (style->Caption.buttonFace.activeBrush) FillRect(dc, rect, style->Caption.buttonFace.activeBrush);
  Frame3D(dc, *rect, !(flags & 1));
}
