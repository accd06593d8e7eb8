// The draw styles' painting of the self-drawn window frame: caption
// buttons, the caption bar, the thin outline, the sizing edges, the mapping
// of hit-test codes, and the tree marks of hierarchical lists. Rectangles
// are in window coordinates of the framed window. Every routine puts back
// what it selected, except that the sizing edges of the base look and of
// look 2 leave a stock pen selected.
#include <windows.h>
#include <utility>
#include "app/WinUtil.h"
#include "items/GItem.h"
#include "menuview/DrawStyle.h"
#include "draw/GdiHandles.h"

namespace {

constexpr UINT kCaptionCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 37
constexpr UINT kCaptionLeft = DT_VCENTER | DT_SINGLELINE;                 // 36

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// A bevel on the rectangle's own pixels (right and bottom inclusive): the
// first pen from bottom left up and along the top, the second down the
// right and back along the bottom.
void Bevel(HDC dc, int l, int t, int r, int b, HPEN first, HPEN second) {
  HGDIOBJ old = SelectObject(dc, first);
  MoveToEx(dc, l, b, nullptr);
  LineTo(dc, l, t);
  LineTo(dc, r, t);
  SelectObject(dc, second);
  LineTo(dc, r, b);
  LineTo(dc, l, b);
  SelectObject(dc, old);
}

// Raised: highlight first; sunken: shadow first.
void FaceBevel(HDC dc, const CaptionResources& c, int l, int t, int r, int b, bool raised) {
  Bevel(dc, l, t, r, b, raised ? c.buttonFace.lightPen : c.buttonFace.darkPen,
        raised ? c.buttonFace.darkPen : c.buttonFace.lightPen);
}

// A caption button with a glyph box: the face, a raised bevel (sunken while
// pressed) and the box with the opposite bevel.
void GlyphButton(HDC dc, const CaptionResources& c, const RECT& r, RECT box, int pressed) {
  if (c.buttonFace.activeBrush) FillRect(dc, &r, c.buttonFace.activeBrush);
  FaceBevel(dc, c, r.left, r.top, r.right - 1, r.bottom - 1, !pressed);
  FaceBevel(dc, c, box.left, box.top, box.right - 1, box.bottom - 1, pressed != 0);
}

// The six corners of the L that a corner piece of the sizing frame fills:
// a vertical arm armW wide and vLength long and a horizontal arm armH high
// and hLength long, meeting in the corner of the rectangle r.
void CornerL(const RECT& r, int code, int armW, int armH, int vLength, int hLength, POINT p[6]) {
  const bool left = code == HTTOPLEFT || code == HTBOTTOMLEFT;
  const bool top = code == HTTOPLEFT || code == HTTOPRIGHT;
  const int x = left ? r.left : r.right;
  const int y = top ? r.top : r.bottom;
  const int dx = left ? 1 : -1;
  const int dy = top ? 1 : -1;
  p[0] = {x, y};
  p[1] = {x + dx * hLength, y};
  p[2] = {x + dx * hLength, y + dy * armH};
  p[3] = {x + dx * armW, y + dy * armH};
  p[4] = {x + dx * armW, y + dy * vLength};
  p[5] = {x, y + dy * vLength};
}

// A closed outline whose segments facing up or left take the first pen and
// those facing down or right the second (swapped while pressed).
void RaisedOutline(HDC dc, const POINT* p, int n, HPEN light, HPEN dark, int pressed) {
  // The polygon's inside lies to the right of a clockwise walk; a segment
  // runs along a top or left edge when it goes right or up.
  long area = 0;
  for (int i = 0; i < n; ++i) {
    const POINT& a = p[i];
    const POINT& b = p[(i + 1) % n];
    area += static_cast<long>(a.x) * b.y - static_cast<long>(b.x) * a.y;
  }
  const bool clockwise = area > 0;  // y grows downwards
  HGDIOBJ old = SelectObject(dc, light);
  for (int i = 0; i < n; ++i) {
    POINT a = p[i];
    POINT b = p[(i + 1) % n];
    if (!clockwise) std::swap(a, b);
    const bool upperLeft = b.x > a.x || b.y < a.y;
    SelectObject(dc, (upperLeft != (pressed != 0)) ? light : dark);
    Line(dc, a.x, a.y, b.x, b.y);
  }
  SelectObject(dc, old);
}

void FillPolygon(HDC dc, const POINT* p, int n, HBRUSH brush) {
  GdiObject<HRGN> region(GdiPolygonRegion(p, n, WINDING));
  if (region && brush) FillRgn(dc, region.get(), brush);
}

RECT Shrunk(const RECT* rect) { return RECT{rect->left, rect->top, rect->right - 1, rect->bottom - 1}; }

// The band of the sizing frame all round the window, SM_CXFRAME wide at
// the sides and SM_CYFRAME high at the top and bottom: the ground on which
// the sizing pieces are drawn, so that no pixel of the frame is left over
// from what the window covered before.
void FillFrameBand(HDC dc, const RECT& r, HBRUSH brush) {
  if (!brush) return;
  const int f = GetSystemMetrics(SM_CXFRAME), g = GetSystemMetrics(SM_CYFRAME);
  const RECT bands[4] = {{r.left, r.top, r.left + f, r.bottom},
                         {r.right - f, r.top, r.right, r.bottom},
                         {r.left, r.top, r.right, r.top + g},
                         {r.left, r.bottom - g, r.right, r.bottom}};
  for (const RECT& band : bands) FillRect(dc, &band, brush);
}

}  // namespace

// ------------------------------------------------------------ caption buttons

void MenuDrawStyle::PaintMinimizeButton(HDC dc, const RECT* rect, int pressed) {
  if (!dc || !rect) return;
  const RECT& r = *rect;
  const int w = r.right - r.left, h = r.bottom - r.top;
  // A small dot in the middle: the horizontal offsets take half the height,
  // the vertical ones half the width.
  GlyphButton(dc, Caption, r, RECT{r.left + h / 2 - 1, r.top + w / 2 - 1, r.right - h / 2 + 1, r.bottom - w / 2 + 1},
              pressed);
}

void MenuDrawStyle::PaintMaximizeButton(HDC dc, const RECT* rect, int pressed) {
  if (!dc || !rect) return;
  const RECT& r = *rect;
  GlyphButton(dc, Caption, r, RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, pressed);
}

void MenuDrawStyle::PaintRestoreButton(HDC dc, const RECT* rect, int pressed) {
  if (!dc || !rect) return;
  const RECT& r = *rect;
  GlyphButton(dc, Caption, r, RECT{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4}, pressed);
}

void MenuDrawStyle::PaintSysMenuButton(HDC dc, HWND window, const RECT* rect, int pressed) {
  if (!dc || !rect) return;
  // The window's icon in a square as high as the button; nothing is filled.
  if (HICON icon = GetWindowIcon(window))
    DrawIconSized(dc, static_cast<short>(rect->left), static_cast<short>(rect->top), icon, rect->bottom - rect->top);
  FaceBevel(dc, Caption, rect->left, rect->top, rect->right - 1, rect->bottom - 1, !pressed);
}

void MenuDrawStyle1::PaintSysMenuButton(HDC dc, HWND, const RECT* rect, int pressed) {
  if (!dc || !rect) return;
  const RECT& r = *rect;
  const CaptionColorSet& face = Caption.buttonFace;
  if (face.activeBrush) FillRect(dc, &r, face.activeBrush);
  HPEN first = pressed ? face.darkPen : Caption.caption.colors.lightPen;
  HPEN second = pressed ? face.lightPen : Caption.caption.colors.darkPen;
  HGDIOBJ oldPen = SelectObject(dc, face.darkPen);
  if (pressed) Rectangle(dc, r.left, r.top, r.right, r.bottom + 1);
  SelectObject(dc, oldPen);
  Bevel(dc, r.left, r.top, r.right - 1, r.bottom - 1, first, second);
  const int d = (r.bottom - r.top) / 8;
  const RECT in = {r.left + d, r.top + d, r.right - d, r.bottom - d};
  POINT p[3] = {{in.left + 2, in.top + 2}, {in.right - 2, in.top + 2}, {(in.left + in.right) / 2, in.bottom - 2}};
  oldPen = SelectObject(dc, first);
  Polygon(dc, p, 3);
  SelectObject(dc, second);
  Line(dc, p[1].x, p[1].y, p[2].x, p[2].y);
  Line(dc, p[2].x, p[2].y, p[0].x, p[0].y);
  SelectObject(dc, oldPen);
}

void MenuDrawStyle2::PaintSysMenuButton(HDC dc, HWND, const RECT* rect, int pressed) {
  if (!dc || !rect) return;
  const RECT& r = *rect;
  const int w = r.right - r.left;
  // A flat bar across the middle.
  GlyphButton(dc, Caption, r, RECT{r.left + 2, r.top + w / 2 - 1, r.right - 2, r.bottom - w / 2 + 1}, pressed);
}

void MenuDrawStyle3::PaintSysMenuButton(HDC dc, HWND window, const RECT* rect, int pressed) {
  MenuDrawStyle::PaintSysMenuButton(dc, window, rect, pressed);
}

// ------------------------------------------------------------ caption bar

void MenuDrawStyle::PaintCaptionText(HDC dc, const RECT* rect, const char* text, int pressed, int active,
                                     int centred) {
  if (!dc || !rect) return;
  const CaptionTextSet& set = Caption.caption;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HBRUSH brush = active ? set.colors.activeBrush : set.colors.inactiveBrush;
  if (brush) FillRect(dc, rect, brush);
  HGDIOBJ oldFont = SelectObject(dc, active ? set.activeFont : set.inactiveFont);
  const COLORREF oldColour = SetTextColor(dc, active ? set.activeText : set.inactiveText);
  RECT r = *rect;
  if (!centred) r.left += 5;
  DrawTextA(dc, text ? text : "", -1, &r, centred ? kCaptionCentred : kCaptionLeft);
  SetTextColor(dc, oldColour);
  if (oldFont) SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
  if (active) FaceBevel(dc, Caption, rect->left, rect->top, rect->right - 1, rect->bottom - 2, !pressed);
}

void MenuDrawStyle1::PaintCaptionText(HDC dc, const RECT* rect, const char* text, int, int active, int) {
  if (!dc || !rect) return;
  const CaptionTextSet& set = Caption.caption;
  const RECT& r = *rect;
  HBRUSH brush = active ? set.colors.activeBrush : set.colors.inactiveBrush;
  if (brush) FillRect(dc, &r, brush);
  if (active) {
    HGDIOBJ old = SelectObject(dc, set.colors.lightPen);
    Line(dc, r.left + 2, r.top + 2, r.right - 2, r.top + 2);
    Line(dc, r.left + 2, r.bottom - 3, r.right - 2, r.bottom - 3);
    SelectObject(dc, set.colors.darkPen);
    Line(dc, r.left + 2, r.top + 3, r.right - 2, r.top + 3);
    Line(dc, r.left + 2, r.bottom - 2, r.right - 2, r.bottom - 2);
    SelectObject(dc, old);
  }
  if (text && *text) {
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, active ? set.activeFont : set.inactiveFont);
    const COLORREF oldColour = SetTextColor(dc, active ? set.activeText : set.inactiveText);
    RECT t = r;
    DrawTextA(dc, text, -1, &t, kCaptionCentred);
    SetTextColor(dc, oldColour);
    if (oldFont) SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
  }
}

void MenuDrawStyle3::PaintCaptionText(HDC dc, const RECT* rect, const char* text, int, int active, int centred) {
  MenuDrawStyle::PaintCaptionText(dc, rect, text, 0, active, centred);
}

// ------------------------------------------------------------ outline and sizing frame

void MenuDrawStyle::PaintBorder(HDC dc, const RECT* rect, int) {
  if (!dc || !rect) return;
  FaceBevel(dc, Caption, rect->left, rect->top, rect->right - 1, rect->bottom - 1, true);
}

void MenuDrawStyle2::PaintBorder(HDC dc, const RECT* rect, int) {
  if (!dc || !rect) return;
  // Raised in white and black, as the look's sizing pieces are.
  Bevel(dc, rect->left, rect->top, rect->right - 1, rect->bottom - 1, static_cast<HPEN>(GetStockObject(WHITE_PEN)),
        static_cast<HPEN>(GetStockObject(BLACK_PEN)));
}

void MenuDrawStyle::PaintFrame(HDC, const RECT*, int) {}

void MenuDrawStyle1::PaintFrame(HDC dc, const RECT* rect, int active) {
  if (!dc || !rect) return;
  // The band in the border colour, raised along the window's outer edge;
  // the banded edges and the corner pieces come on top of it.
  FillFrameBand(dc, *rect, active ? Caption.border.activeBrush : Caption.border.inactiveBrush);
  const RECT r = Shrunk(rect);
  Bevel(dc, r.left, r.top, r.right, r.bottom, Caption.border.lightPen, Caption.border.darkPen);
}

void MenuDrawStyle2::PaintFrame(HDC dc, const RECT* rect, int active) {
  if (!dc || !rect) return;
  // The band in the border colour: it shows between the eight raised
  // pieces and along their inner side.
  GdiObject<HBRUSH> brush(GdiSolidBrush(GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)));
  FillFrameBand(dc, *rect, brush.get());
}

void MenuDrawStyle::PaintFrameEdge(HDC dc, const RECT* rect, int hitTest, int active, int) {
  if (!dc || !rect) return;
  const int f = GetSystemMetrics(SM_CXFRAME) - 1;
  const int g = GetSystemMetrics(SM_CYFRAME) - 1;
  const RECT r = Shrunk(rect);
  GdiObject<HBRUSH> brush(GdiSolidBrush(GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)));
  RECT strip;
  switch (hitTest) {
    case HTLEFT:
      strip = {r.left, r.top + g, r.left + f + 1, r.bottom};
      FillRect(dc, &strip, brush.get());
      SelectObject(dc, GetStockObject(WHITE_PEN));
      Line(dc, r.left, r.bottom, r.left, r.top);
      break;
    case HTRIGHT:
      strip = {r.right - f, r.top + g, r.right, r.bottom};
      FillRect(dc, &strip, brush.get());
      SelectObject(dc, GetStockObject(BLACK_PEN));
      Line(dc, r.right, r.top, r.right, r.bottom);
      break;
    case HTTOP:
      strip = {r.left, r.top, r.right, r.top + f + 1};
      FillRect(dc, &strip, brush.get());
      SelectObject(dc, GetStockObject(WHITE_PEN));
      Line(dc, r.left, r.top, r.right, r.top);
      break;
    case HTBOTTOM:
      strip = {r.left, r.bottom - f, r.right, r.bottom};
      FillRect(dc, &strip, brush.get());
      SelectObject(dc, GetStockObject(BLACK_PEN));
      Line(dc, r.left, r.bottom, r.right + 1, r.bottom);
      break;
    default:
      break;  // the corners are left to the edges
  }
}

void MenuDrawStyle1::PaintFrameEdge(HDC dc, const RECT* rect, int hitTest, int active, int pressed) {
  if (!dc || !rect) return;
  const bool corner = hitTest == HTTOPLEFT || hitTest == HTTOPRIGHT || hitTest == HTBOTTOMLEFT ||
                      hitTest == HTBOTTOMRIGHT;
  const int F = GetSystemMetrics(SM_CXFRAME) - (corner ? 1 : 0);
  const int G = GetSystemMetrics(SM_CYFRAME) - (corner ? 1 : 0);
  const int cap = GetSystemMetrics(SM_CYCAPTION);
  const RECT r = Shrunk(rect);
  HBRUSH fill = active ? Caption.border.activeBrush : Caption.border.inactiveBrush;
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const int band = active ? G / 2 + 1 : G / 3;
  RECT strip, outer;
  switch (hitTest) {
    case HTLEFT:
      strip = {r.left, r.top + cap, r.left + F, r.bottom - cap};
      outer = {strip.left, strip.top, strip.left + band, strip.bottom};
      break;
    case HTRIGHT:
      strip = {r.right - F, r.top + cap, r.right, r.bottom - cap};
      outer = {strip.right - band, strip.top, strip.right, strip.bottom};
      break;
    case HTTOP:
      strip = {r.left + cap, r.top, r.right - cap, r.top + G};
      outer = {strip.left, strip.top, strip.right, strip.top + band};
      break;
    case HTBOTTOM:
      strip = {r.left + cap, r.bottom - G, r.right - cap, r.bottom};
      outer = {strip.left, strip.bottom - band, strip.right, strip.bottom};
      break;
    default: {
      if (!corner) return;
      POINT p[6];
      CornerL(r, hitTest, F, G, cap + G, cap + F, p);
      FillPolygon(dc, p, 6, fill);
      RaisedOutline(dc, p, 6, Caption.border.lightPen, Caption.border.darkPen, pressed);
      return;
    }
  }
  if (fill) FillRect(dc, &strip, fill);
  FillRect(dc, &outer, black);
}

void MenuDrawStyle2::PaintFrameEdge(HDC dc, const RECT* rect, int hitTest, int active, int pressed) {
  if (!dc || !rect) return;
  const int F = GetSystemMetrics(SM_CXFRAME) - 1;
  const int G = GetSystemMetrics(SM_CYFRAME) - 1;
  const int cap = GetSystemMetrics(SM_CYCAPTION);
  const RECT r = Shrunk(rect);
  GdiObject<HBRUSH> brush(GdiSolidBrush(GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)));
  HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  const int gap = F + cap + 1;
  RECT strip;
  switch (hitTest) {
    case HTLEFT: strip = {r.left, r.top + gap, r.left + F, r.bottom - gap}; break;
    case HTRIGHT: strip = {r.right - F, r.top + gap, r.right, r.bottom - gap}; break;
    case HTTOP: strip = {r.left + gap, r.top, r.right - gap, r.top + G}; break;
    case HTBOTTOM: strip = {r.left + gap, r.bottom - G, r.right - gap, r.bottom}; break;
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT: {
      POINT p[6];
      CornerL(r, hitTest, F, G, cap + G, cap + F, p);
      FillPolygon(dc, p, 6, brush.get());
      RaisedOutline(dc, p, 6, white, black, pressed);
      SelectObject(dc, black);
      return;
    }
    default: return;
  }
  FillRect(dc, &strip, brush.get());
  Bevel(dc, strip.left, strip.top, strip.right - 1, strip.bottom - 1, pressed ? black : white, pressed ? white : black);
  SelectObject(dc, black);
}

// ------------------------------------------------------------ hit codes

int MenuDrawStyle::MapHitTest(int hitTest) {
  switch (hitTest) {
    case HTGROWBOX:
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTOBJECT:
    case HTCLOSE:
    case HTHELP: return HTCAPTION;
    default: return hitTest;
  }
}

int MenuDrawStyle1::MapHitTest(int hitTest) {
  switch (hitTest) {
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTBOTTOM: return HTCAPTION;
    default: return MenuDrawStyle::MapHitTest(hitTest);
  }
}

// ------------------------------------------------------------ tree marks

void MenuDrawStyle::ExpandMark(HDC dc, const RECT* rect, GItem* item) {
  if (!dc || !rect || !item) return;
  const int step = 12;
  auto x = [&](int level) { return rect->left + level * step - 6; };
  const int level = item->Level;
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
  // The lines that go on past this entry: one for every ancestor with a
  // following sibling.
  for (GItem* c = item->Container; c; c = c->Container)
    if (c->Next) Line(dc, x(c->Level), rect->top, x(c->Level), rect->bottom);
  Line(dc, x(level), rect->top, x(level), rect->bottom);
  if (!item->Next) Line(dc, x(level), rect->bottom - 1, rect->left + level * step, rect->bottom - 1);
  if (item->HasSubmenu) {
    const int midY = rect->top + (rect->bottom - rect->top) / 2;
    const int end = rect->left + level * step + 6;
    Line(dc, x(level), midY, end, midY);
    if (item->FirstChild) Line(dc, end, midY, end, rect->bottom);
  }
  SelectObject(dc, old);
}

void MenuDrawStyle1::ExpandMark(HDC dc, const RECT* rect, GItem* item) {
  if (!dc || !rect || !item || !item->HasSubmenu) return;
  RECT r = *rect;
  r.left += (item->Level - 1) * 12;
  DrawArrow(dc, &r, item->FirstChild ? 1 : 0);
}
