/*
 * Paints frames, arrows, bitmaps and icons into a caller's DC, derives darker colours, and keeps
 * two small caches. The line routines switch between a light and a dark pen and put the old pen
 * back. The bitmap and icon routines compose in scratch memory DCs, whose guards are declared last
 * so that bitmaps leave their DC before either is deleted. Two pieces of state outlive a call: the
 * icon buffers, kept until ReleaseIconBitsCache, and the dialog font, kept until its user count
 * returns to zero.
 */
#include "draw/DrawRoutines.h"
#include <cstdlib>
#include <cstring>
#include "base/ModuleText.h"
#include "draw/GdiHandles.h"
#include "resources/ProgramStrings.h"

namespace {

// The size (w, h) of the target's device units in its logical units.
SIZE DeviceToLogicalSize(HDC dc, int w, int h) {
  // Converting two points and subtracting cancels the window and viewport origins, leaving the
  // extent alone. In MM_TEXT the size comes back unchanged; where the y axis points up, the height
  // comes back negative.
  POINT p[2] = {{0, 0}, {w, h}};
  DPtoLP(dc, p, 2);
  return SIZE{p[1].x - p[0].x, p[1].y - p[0].y};
}

int HalfOf(int v) { return v / 2; }

}  // namespace

void PenFrame(HDC dc, const RECT& r, HPEN first, HPEN second) {
  SelectGuard pen(dc, first);
  // LineTo leaves out its end pixel, which settles the corners: the top right one belongs to the
  // second pen, the bottom left one to the first. The lines run on r.right and r.bottom
  // themselves, one pixel beyond what FillRect would cover.
  MoveToEx(dc, r.left, r.bottom, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right, r.top);
  // The guard already holds the pen that the first one replaced, so selecting directly here still
  // restores the caller's pen at the end.
  SelectObject(dc, second);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
}

void Frame3D(HDC dc, const RECT& r, bool raised) {
  HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  PenFrame(dc, r, raised ? white : black, raised ? black : white);
}

void Draw3DCircle(HDC dc, const RECT& rect, bool raised) {
  if (!dc) return;
  RECT r = rect;
  InflateRect(&r, -1, -1);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  HGDIOBJ white = GetStockObject(WHITE_PEN), black = GetStockObject(BLACK_PEN);
  HGDIOBJ previous = SelectObject(dc, raised ? black : white);
  // Arc runs counterclockwise by default, so bottom to right gives the lower right quarter and,
  // below, top to left gives the upper left one. The other two quarters are not drawn.
  Arc(dc, r.left, r.top, r.right, r.bottom, cx, r.bottom, r.right, cy);
  SelectObject(dc, raised ? white : black);
  Arc(dc, r.left, r.top, r.right, r.bottom, cx, r.top, r.left, cy);
  SelectObject(dc, previous);
}

void Draw3DFrame(HDC dc, RECT r, int count) {
  if (!dc) return;
  for (int i = 0; i < count; ++i) {
    // r is the function's own copy, so shrinking it does not touch the caller's. With count 2,
    // (0,0,10,10) is followed by (1,1,9,9); a count of zero or less draws nothing.
    Frame3D(dc, r, true);
    InflateRect(&r, -1, -1);
  }
}

void DrawTransparentBitmap(HDC dc, int x, int y, HBITMAP bitmap, HBITMAP mask, HBRUSH brush, const RECT* rect) {
  if (!dc || !bitmap || !rect) return;
  GdiDC result(GdiMemoryDC(dc));
  GdiDC image(GdiMemoryDC(dc));
  GdiDC maskDc(GdiMemoryDC(dc));
  if (!result || !image || !maskDc) return;
  // Monochrome sources map 1 to the background colour and 0 to the text
  // colour of the DC they are copied into.
  SetBkColor(result.get(), RGB(255, 255, 255));
  SetTextColor(result.get(), RGB(0, 0, 0));
  BITMAP bm = {};
  if (!GetObjectA(bitmap, sizeof bm, &bm)) return;
  const SIZE size = DeviceToLogicalSize(dc, bm.bmWidth, bm.bmHeight);
  const int w = rect->right - rect->left;
  const int h = rect->bottom - rect->top;
  GdiObject<HBITMAP> scratch(GdiCompatibleBitmap(dc, w, h));
  if (!scratch) return;
  SelectGuard imageSel(image.get(), bitmap);
  SelectGuard maskSel(maskDc.get(), mask);
  SelectGuard resultSel(result.get(), scratch.get());
  if (brush) {
    RECT fill = {0, 0, w, h};
    FillRect(result.get(), &fill, brush);
  }
  // XOR, AND, XOR merges image and brush without a separate cut-out. Take brush 0x0F and image
  // 0x3C: the first XOR gives 0x33. Under a white mask it stays 0x33 and the last XOR returns
  // 0x0F, the brush; under a black mask it becomes 0 and the last XOR gives 0x3C, the image.
  // Without a mask the area is blackened, so the whole bitmap shows.
  BitBlt(result.get(), 0, 0, size.cx, size.cy, image.get(), 0, 0, SRCINVERT);
  if (mask) BitBlt(result.get(), 0, 0, size.cx, size.cy, maskDc.get(), 0, 0, SRCAND);
  else PatBlt(result.get(), 0, 0, size.cx, size.cy, BLACKNESS);
  BitBlt(result.get(), 0, 0, size.cx, size.cy, image.get(), 0, 0, SRCINVERT);
  BitBlt(dc, x, y, w, h, result.get(), 0, 0, SRCCOPY);
}

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
  if (!dc || !bitmap) return;
  BITMAP bm = {};
  if (!GetObjectA(bitmap, sizeof bm, &bm)) return;
  GdiDC mem(GdiMemoryDC(dc));
  if (!mem) return;
  SelectGuard sel(mem.get(), bitmap);
  // The memory DC takes the target's mapping mode so that one logical size describes the same
  // pixels on both sides of the BitBlt. The source origin is converted for the same reason.
  SetMapMode(mem.get(), GetMapMode(dc));
  const SIZE size = DeviceToLogicalSize(dc, bm.bmWidth, bm.bmHeight);
  POINT origin = {0, 0};
  DPtoLP(mem.get(), &origin, 1);
  BitBlt(dc, x, y, size.cx, size.cy, mem.get(), origin.x, origin.y, SRCCOPY);
}

int DrawIconStretched(HDC dc, int x, int y, int width, int height, HICON icon, int sourceX, int sourceY,
                      int sourceWidth, int sourceHeight, HBRUSH background) {
  if (!dc || !icon) return 0;
  GdiDC mem(GdiMemoryDC(dc));
  if (!mem) return 0;
  GdiObject<HBITMAP> scratch(GdiCompatibleBitmap(dc, 32, 32));
  if (!scratch) return 0;
  SelectGuard sel(mem.get(), scratch.get());
  // StretchBlt follows the mode of the destination DC, so it is set on dc and not on mem.
  // COLORONCOLOR drops surplus lines instead of combining them, which would spoil icon colours.
  SetStretchBltMode(dc, COLORONCOLOR);
  RECT all = {0, 0, 32, 32};
  if (background) FillRect(mem.get(), &all, background);
  DrawIcon(mem.get(), 0, 0, icon);
  StretchBlt(dc, x, y, width, height, mem.get(), sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY);
  return 1;
}

void DrawIconPart(HDC dc, HICON icon, const RECT* source, const RECT* target, COLORREF background) {
  if (!dc || !icon || !source || !target) return;
  const int tw = target->right - target->left;
  const int th = target->bottom - target->top;
  GdiObject<HBITMAP> square(GdiCompatibleBitmap(dc, 32, 32));
  GdiObject<HBITMAP> scaled(GdiCompatibleBitmap(dc, tw, th));
  GdiDC first(GdiMemoryDC(dc));
  GdiDC second(GdiMemoryDC(dc));
  if (!first || !second || !square || !scaled) return;
  SelectGuard s1(first.get(), square.get());
  SelectGuard s2(second.get(), scaled.get());
  {
    GdiObject<HBRUSH> brush(GdiSolidBrush(background));
    RECT fill = {0, 0, tw, th};
    if (brush) FillRect(first.get(), &fill, brush.get());
  }
  // The negative offset moves the source part to (0, 0), where the stretch starts reading. For a
  // source of (8,8,24,24) the icon is drawn at (-8,-8) and 16 x 16 pixels are scaled.
  DrawIcon(first.get(), -source->left, -source->top, icon);
  SetStretchBltMode(second.get(), COLORONCOLOR);
  StretchBlt(second.get(), 0, 0, tw, th, first.get(), 0, 0, source->right - source->left,
             source->bottom - source->top, SRCCOPY);
  BitBlt(dc, target->left, target->top, tw, th, second.get(), 0, 0, SRCCOPY);
}

void FillArrow(HDC dc, const RECT* r, int direction) {
  if (!dc || !r) return;
  const int midY = r->top + HalfOf(r->bottom - r->top);
  const int midX = r->left + HalfOf(r->right - r->left);
  POINT p[4] = {};
  switch (direction) {
    case ArrowLeft:
      p[0] = {r->left, midY};
      p[1] = {r->right, r->bottom};
      p[2] = {r->right, r->top};
      break;
    case ArrowRight:
      p[0] = {r->left, r->bottom};
      p[1] = {r->left, r->top};
      p[2] = {r->right, midY};
      break;
    case ArrowUp:
      p[0] = {midX, r->top};
      p[1] = {r->left, r->bottom};
      p[2] = {r->right, r->bottom};
      break;
    case ArrowDown:
      p[0] = {r->left, r->top};
      p[1] = {r->right, r->top};
      p[2] = {midX, r->bottom};
      break;
    default:
      break;  // a degenerate polygon at the origin
  }
  // Repeats the first corner to close the triangle. In a rectangle (0,0,8,8), ArrowRight gives
  // (0,8), (0,0), (8,4) and (0,8) again.
  p[3] = p[0];
  Polygon(dc, p, 4);
}

void DrawArrowOutline(HDC dc, const RECT* r, int direction, int pressed) {
  if (!dc || !r || direction < ArrowLeft || direction > ArrowDown) return;
  HGDIOBJ first = GetStockObject(pressed ? BLACK_PEN : WHITE_PEN);
  HGDIOBJ second = GetStockObject(pressed ? WHITE_PEN : BLACK_PEN);
  const int midY = r->top + HalfOf(r->bottom - r->top);
  const int midX = r->left + HalfOf(r->right - r->left);
  // The first pen draws the edges facing up or left and the second the remaining ones, as if lit
  // from the upper left. Each case continues from the current position, so the order of its LineTo
  // calls matters.
  HGDIOBJ old = SelectObject(dc, first);
  switch (direction) {
    case ArrowLeft:
      MoveToEx(dc, r->right, r->top, nullptr);
      LineTo(dc, r->left, midY);
      SelectObject(dc, second);
      LineTo(dc, r->right, r->bottom);
      LineTo(dc, r->right, r->top);
      break;
    case ArrowRight:
      MoveToEx(dc, r->left, r->bottom, nullptr);
      LineTo(dc, r->left, r->top);
      LineTo(dc, r->right, midY);
      SelectObject(dc, second);
      LineTo(dc, r->left, r->bottom);
      break;
    case ArrowUp:
      MoveToEx(dc, midX, r->top, nullptr);
      LineTo(dc, r->left, r->bottom);
      SelectObject(dc, second);
      LineTo(dc, r->right, r->bottom);
      LineTo(dc, midX, r->top);
      break;
    case ArrowDown:
      MoveToEx(dc, r->right, r->top, nullptr);
      LineTo(dc, r->left, r->top);
      LineTo(dc, midX, r->bottom);
      SelectObject(dc, second);
      LineTo(dc, r->right, r->top);
      break;
  }
  SelectObject(dc, old);
}

int ContrastChannel(int c, int p, int q) {
  c &= 0xFF;
  p &= 0xFF;
  q &= 0xFF;
  if (c == 0) return 0;
  // Keeping eight bits turns these additions into subtractions: 255 + 128 gives 127, and 100 + 192
  // gives 36.
  if (p == 255 && q == 255) return (c >= 128 ? c + 128 : c + 192) & 0xFF;
  if (p == 255 || q == 255) {
    if (p == 0 || q == 0) return c > 128 ? (c + 128) & 0xFF : 0;
    if (c >= 128) {
      const int d = p == 255 ? q : p;
      // d cannot be zero, because a zero partner returned above. The quotient is a whole number: c
      // 200 with d 150 gives 128, below 200, so the result is 199; with d 100 it gives 256, so the
      // result is 0.
      return (c / d) * 128 < c ? (c + 255) & 0xFF : 0;
    }
  }
  if (c == p && p == q) return c > 64 ? (c + 192) & 0xFF : 0;
  // c is at least 1 here, so the sum is never zero. For 200 with partners 100 and 50, t is 25600 /
  // 350 = 73 and the result 127.
  const int t = (c * 128) / (c + p + q);
  return t < c ? c - t : 0;
}

COLORREF DeriveContrastColor(COLORREF colour) {
  const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  // Each channel is worked out from the original three, not from results already darkened.
  // RGB(200,100,50) becomes RGB(127,64,32).
  const int nr = ContrastChannel(r, b, g);
  const int nb = ContrastChannel(b, r, g);
  const int ng = ContrastChannel(g, r, b);
  return static_cast<COLORREF>(nr | (ng << 8) | (nb << 16));
}

int GetDisplayColorFormat(BYTE* planes, BYTE* bitsPerPixel) {
  GdiDC ic(GdiDisplayIC());
  BYTE bpp = 0, pl = 0;
  if (ic) {
    bpp = static_cast<BYTE>(GetDeviceCaps(ic.get(), BITSPIXEL));
    pl = static_cast<BYTE>(GetDeviceCaps(ic.get(), PLANES));
  }
  if (planes) *planes = pl;
  if (bitsPerPixel) *bitsPerPixel = bpp;
  return pl * bpp;
}

namespace {
struct IconBitsCache {
  int depth = 0;
  BYTE planes = 0;
  BYTE bitsPerPixel = 0;
  BYTE* colorBits = nullptr;
  BYTE* maskBits = nullptr;
} g_iconBits;
}  // namespace

HICON CreateIconFromBitmap(HBITMAP bitmap) {
  IconBitsCache& c = g_iconBits;
  // Depth 0 means the display format is not known yet. The buffers go too, since the colour
  // buffer's size depends on it; if the query fails, depth stays 0 and the next call asks again.
  if (c.depth == 0) {
    std::free(c.colorBits);
    std::free(c.maskBits);
    c.colorBits = c.maskBits = nullptr;
    c.depth = GetDisplayColorFormat(&c.planes, &c.bitsPerPixel);
  }
  // 32 x 32 pixels at one bit each take 128 bytes, so a depth of 32 needs 4096. GetBitmapBits is
  // held to this size, whatever the bitmap's own.
  const int colorBytes = c.depth * 128;
  if (!c.colorBits) {
    c.colorBits = static_cast<BYTE*>(std::calloc(colorBytes > 0 ? colorBytes : 1, 1));
    if (!c.colorBits) return nullptr;
  }
  if (bitmap) GetBitmapBits(bitmap, colorBytes, c.colorBits);
  if (!c.maskBits) {
    c.maskBits = static_cast<BYTE*>(std::malloc(256));
    if (!c.maskBits) return nullptr;
  }
  std::memset(c.maskBits, 0, 256);
  return CreateIcon(GetModuleHandleA(nullptr), 32, 32, c.planes, c.bitsPerPixel, c.maskBits, c.colorBits);
}

void ReleaseIconBitsCache() {
  std::free(g_iconBits.colorBits);
  std::free(g_iconBits.maskBits);
  g_iconBits = IconBitsCache();
}

int GetCaptionHeight() { return GetSystemMetrics(SM_CYCAPTION); }

static HFONT g_dialogFont = nullptr;
static int g_dialogFontUsers = 0;

void SmallSansSerifLogFont(LOGFONTA* font) {
  if (!font) return;
  *font = LOGFONTA();
  // The system font fills in the fields not set below, such as the character set, so this must
  // come before the overrides.
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof *font, font);
  char face[LF_FACESIZE] = "";
  LoadProgramText(IDS_MS_SANS_SERIF, face, sizeof face);
  lstrcpynA(font->lfFaceName, face[0] ? face : "MS Sans Serif", LF_FACESIZE);
  font->lfHeight = -11;
  font->lfWidth = 0;
  font->lfItalic = FALSE;
  font->lfUnderline = FALSE;
}

HFONT AcquireDialogFont() {
  if (!g_dialogFont) {
    LOGFONTA font;
    SmallSansSerifLogFont(&font);
    font.lfWeight = 100;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    g_dialogFont = GdiFont(&font);
    // Only a font mapper that refuses even this one gets the GUI font.
    if (!g_dialogFont) {
      LOGFONTA lf = {};
      GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
      g_dialogFont = GdiFont(&lf);
    }
  }
  // Counted even when no font could be made, so each acquire is paired with one release; a later
  // acquire tries again.
  ++g_dialogFontUsers;
  return g_dialogFont;
}

void ReleaseDialogFont() {
  // The first test keeps a surplus release from taking the count below zero. After two acquires,
  // the first release leaves 1 and the font, and the second deletes it.
  if (g_dialogFontUsers > 0 && --g_dialogFontUsers == 0 && g_dialogFont) {
    GdiDelete(g_dialogFont);
    g_dialogFont = nullptr;
  }
}
