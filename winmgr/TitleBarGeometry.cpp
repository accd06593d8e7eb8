// The title-bar buttons' windows, caption geometry and strip layout.
#include "winmgr/TitleBarGeometry.h"
#include <cstring>
#include "app/Application.h"
#include "base/ModuleText.h"
#include "draw/DrawRoutines.h"
#include "draw/GdiHandles.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemTree.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "resources/ProgramStrings.h"

namespace {

// Decides which windows get the title-bar strip, measures the caption it goes into, and renders
// and blits it. TitleBarQualifies comes first, CaptionGeometryFor then turns styles and system
// metrics into a left and right limit, RenderTitleStrip draws the menu's children into a bitmap,
// and CopyTitleStrip puts that against the right limit. TitleStripChildAt maps a click back to a
// child by repeating the renderer's walk. Both walks start one pixel in from the right, skip
// inline heads and step by the same widths, so a change to one must be made in the other.
bool ClassIs(const char* name, UINT id) {
  char text[64];
  return name && std::strcmp(name, LoadProgramText(id, text, sizeof text)) == 0;
}

constexpr int kButtonWidth = 18, kDividerWidth = 9, kStripHeight = 18;

bool IsStripDivider(GItem* item) { return item->TypeCode == ItemTypeHDivItem; }

// An offset in the strip as painted in a caption of the height.
int Scaled(int offset, int captionHeight) {
  // The strip is drawn 18 high and fits a 20-pixel caption unscaled. In a 29-pixel caption the
  // height is 27, so offset 19 becomes 19 * 27 / 18 = 28, truncated.
  const int height = captionHeight - 2;
  return height == kStripHeight ? offset : offset * height / kStripHeight;
}

}  // namespace

int TitleBarQualifies(const TitleBarWindowFacts& w) {
  if (w.hasParent || w.ours || w.minimized) return 0;
  if (ClassIs(w.className, IDS_SHELL_TRAY_CLASS) || ClassIs(w.className, IDS_DIALOG_CLASS)) return 0;
  // Accepted before the style tests below, so this class needs neither a border nor a system menu.
  if (ClassIs(w.className, IDS_TTY_CLASS)) return 1;
  if (ClassIs(w.className, IDS_CONSOLE_CLASS)) return 0;
  // Either frame bit is enough here, but the system menu is required.
  if (!(w.style & (WS_BORDER | WS_DLGFRAME)) || !(w.style & WS_SYSMENU)) return 0;
  if (w.exStyle & WS_EX_TOOLWINDOW) return 0;
  return 1;
}

int TitleBarQualifies(HWND window) {
  if (!window || !IsWindow(window)) return 0;
  char cls[128] = "";
  GetClassNameA(window, cls, sizeof cls);
  TitleBarWindowFacts facts = {cls,
                               GetParent(window) != nullptr,
                               IsOwnProcessWindow(window),
                               IsIconic(window) != FALSE,
                               GetWindowStyleForPosition(window),
                               GetWindowLongPtrA(window, GWL_EXSTYLE)};
  return TitleBarQualifies(facts);
}

// Works from plain values, without a window handle. Example with 4-pixel frames, caption 19 and
// box size 18: a sizable window 400 wide with all three boxes under windows4 gets right 396,
// rightLimit 396 - 36 - 18 = 342 and leftLimit 4 + 19 = 23.
CaptionGeometry CaptionGeometryFor(int windowWidth, LONG_PTR style, LONG_PTR exStyle, UINT classStyle, int windows4) {
  CaptionGeometry g = {};
  int top = 0, right = windowWidth, frame = 0;
  // The sizing frame is tested first because such windows usually have WS_BORDER set as well.
  if (style & WS_THICKFRAME) {
    top += GetSystemMetrics(SM_CYFRAME);
    right -= GetSystemMetrics(SM_CXFRAME);
    frame = GetSystemMetrics(SM_CXFRAME);
  } else if (style & WS_BORDER) {
    top += 1;
    right -= 1;
    frame = 1;
  }
  g.caption = {0, top, right, top + GetSystemMetrics(SM_CYCAPTION)};
  const int box = GetSystemMetrics(SM_CXSIZE);
  int limit = right;
  if (!windows4) {
    if (style & WS_MINIMIZEBOX) limit -= box;
    if (style & WS_MAXIMIZEBOX) limit -= box;
    limit -= 2;
  } else {
    // One of the two boxes is enough to reserve room for both, since the system then draws the
    // other one greyed.
    if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) limit -= 2 * box;
    if (!(classStyle & CS_NOCLOSE)) limit -= box;
    if (exStyle & WS_EX_CONTEXTHELP) limit -= box;
  }
  g.rightLimit = limit;
  // The system-menu icon is taken to be as wide as the caption is high.
  g.leftLimit = frame + ((style & WS_SYSMENU) ? GetSystemMetrics(SM_CYCAPTION) : 0);
  return g;
}

CaptionGeometry CaptionGeometryOf(HWND window) {
  RECT r = {0, 0, 0, 0};
  GetWindowRect(window, &r);
  return CaptionGeometryFor(r.right - r.left, GetWindowStyleForPosition(window), GetWindowLongPtrA(window, GWL_EXSTYLE),
                            static_cast<UINT>(GetClassLongPtrA(window, GCL_STYLE)), App.isWindows4);
}

// Three buttons and one divider give 2 + 54 + 8 = 64 by 18; in a 29-pixel caption that becomes 64
// * 27 / 18 = 96 by 27.
SIZE TitleStripSize(int buttons, int dividers, int captionHeight) {
  SIZE size = {2 + kButtonWidth * buttons + (kDividerWidth - 1) * dividers, kStripHeight};
  const int height = captionHeight - 2;
  if (height != kStripHeight) {
    size.cx = size.cx * height / kStripHeight;
    size.cy = height;
  }
  return size;
}

GItem* TitleStripChildAt(GItem* menu, int rightLimit, int captionHeight, int x, int* left, int* right) {
  int offset = 1;  // the strip's edge
  for (GItem* c = menu ? SkipInlineHeads(menu->FirstChild) : nullptr; c; c = SkipInlineHeads(c->Next)) {
    const int width = IsStripDivider(c) ? kDividerWidth : kButtonWidth;
    // Both edges are scaled from the unscaled running offset rather than by adding up scaled
    // widths. Neighbours therefore share an exact edge, and rounding errors do not pile up along
    // the strip.
    const int r = rightLimit - Scaled(offset, captionHeight);
    const int l = rightLimit - Scaled(offset + width, captionHeight);
    // The span is half open: with rightLimit 342 and a 20-pixel caption the first button takes x
    // from 323 to 340, and 341 belongs to the strip's edge.
    if (x >= l && x < r) {
      if (left) *left = l;
      if (right) *right = r;
      return c;
    }
    offset += width;
  }
  return nullptr;
}

namespace {

// A 1-pixel edge: light on the left and top, dark on the right and bottom
// (raised), or the other way round (sunk).
void Edge(HDC dc, const RECT& r, bool sunk) {
  HGDIOBJ light = GetStockObject(WHITE_PEN), dark = GetStockObject(BLACK_PEN);
  HGDIOBJ old = SelectObject(dc, sunk ? dark : light);
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, sunk ? light : dark);
  LineTo(dc, r.right - 1, r.bottom - 1);
  // LineTo leaves out its end point, so the line runs one pixel past the corner to colour it.
  LineTo(dc, r.left - 1, r.bottom - 1);
  SelectObject(dc, old);
}

void PaintButtonImage(HDC dc, const RECT& cell, GItem* item, MenuDrawStyle* style, bool open) {
  RECT icon = {cell.left + 1, cell.top, cell.left + 17, cell.top + 16};
  if (item->OwnImage) {
    HBITMAP painted = nullptr;
    const int ok = item->PaintImage(&painted, 16, 16, 0);
    GdiObject<HBITMAP> image(painted);
    if (ok && image) DrawBitmap(dc, image.get(), icon.left, icon.top);
    // An item with its own image never falls back to the style's icon, even when painting the
    // image failed.
    return;
  }
  if (style) style->PaintIcon(dc, &icon, item, ODA_DRAWENTIRE, open ? ODS_SELECTED : 0);
}

}  // namespace

HBITMAP RenderTitleStrip(GItem* menu, MenuDrawStyle* style, GItem* pressed, GItem* open, int captionHeight,
                         SIZE* size) {
  int buttons = 0, dividers = 0;
  GItem* first = menu ? SkipInlineHeads(menu->FirstChild) : nullptr;
  for (GItem* c = first; c; c = SkipInlineHeads(c->Next)) ++(IsStripDivider(c) ? dividers : buttons);
  const int width = 2 + kButtonWidth * buttons + (kDividerWidth - 1) * dividers;
  WindowDC screen(nullptr);
  GdiDC dc(GdiMemoryDC(screen.get()));
  GdiObject<HBITMAP> strip(GdiCompatibleBitmap(screen.get(), width, kStripHeight));
  if (!dc || !strip) return nullptr;
  {
    // The block ends this selection before the bitmap is selected again for stretching or handed
    // to the caller; GDI does not delete a bitmap that is still selected.
    SelectGuard keep(dc.get(), strip.get());
    RECT all = {0, 0, width, kStripHeight};
    FillRect(dc.get(), &all, style && style->BackgroundBrush ? style->BackgroundBrush : GetSysColorBrush(COLOR_MENU));
    Edge(dc.get(), all, false);
    int right = width - 1;
    for (GItem* c = first; c; c = SkipInlineHeads(c->Next)) {
      if (IsStripDivider(c)) {
        RECT bar = {right - kDividerWidth / 2 - 1, 2, right - kDividerWidth / 2 + 1, kStripHeight - 2};
        DrawEdge(dc.get(), &bar, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
        right -= kDividerWidth;
        continue;
      }
      const RECT cell = {right - kButtonWidth, 1, right, kStripHeight - 1};
      PaintButtonImage(dc.get(), cell, c, style, c == open);
      // Drawn after the icon so that the sunk edge stays on top.
      if (c == pressed) Edge(dc.get(), cell, true);
      right -= kButtonWidth;
    }
  }
  SIZE result = {width, kStripHeight};
  const int height = captionHeight - 2;
  if (height != kStripHeight && height > 0) {
    result = TitleStripSize(buttons, dividers, captionHeight);
    // Truncation can bring the width to 0: an empty menu in a 10-pixel caption gives 2 * 8 / 18 =
    // 0. The bitmap is still made one pixel wide.
    GdiObject<HBITMAP> scaled(GdiCompatibleBitmap(screen.get(), result.cx > 0 ? result.cx : 1, result.cy));
    GdiDC target(GdiMemoryDC(screen.get()));
    if (!scaled || !target) return nullptr;
    {
      SelectGuard keepSource(dc.get(), strip.get());
      SelectGuard keepTarget(target.get(), scaled.get());
      SetStretchBltMode(target.get(), COLORONCOLOR);
      StretchBlt(target.get(), 0, 0, result.cx, result.cy, dc.get(), 0, 0, width, kStripHeight, SRCCOPY);
    }
    strip.reset(scaled.release());
  }
  if (size) *size = result;
  return strip.release();
}

int CopyTitleStrip(HDC windowDC, const CaptionGeometry& g, HBITMAP strip, SIZE size) {
  const int room = g.rightLimit - g.leftLimit;
  // The copy drops one row, so a strip of height 1 would leave nothing to paint.
  if (!windowDC || !strip || room <= 0 || size.cx <= 0 || size.cy <= 1) return 0;
  int left = g.rightLimit - size.cx, width = size.cx;
  // With limits 23 and 83, a strip 64 wide would start at 19; it starts at 23 instead and only its
  // first 60 columns are copied.
  if (left < g.leftLimit) {
    left = g.leftLimit;
    width = room;
  }
  GdiDC source(GdiMemoryDC(windowDC));
  if (!source) return 0;
  SelectGuard keep(source.get(), strip);
  return BitBlt(windowDC, left, g.caption.top, width, size.cy - 1, source.get(), 0, 0, SRCCOPY) ? 1 : 0;
}
