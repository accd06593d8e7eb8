/*
 * Fills and empties a set of GDI brushes, pens and fonts made from the current system colours and
 * caption fonts. Create runs Release first, so it can be called again on a filled record after a
 * colour change without losing the old handles. Handles are made and deleted through the counting
 * wrappers of GdiHandles, which keeps the live-object count in step.
 */
#include "menuview/draw/CaptionResources.h"
#include "menuview/draw/DrawRoutines.h"
#include "menuview/draw/GdiHandles.h"

namespace {

// Overwrites the handles without deleting them, so the set must be empty or released beforehand.
void MakeColorSet(CaptionColorSet& set, COLORREF active, COLORREF inactive, COLORREF light, COLORREF dark) {
  set.active = active;
  set.inactive = inactive;
  set.activeBrush = GdiSolidBrush(active);
  set.inactiveBrush = GdiSolidBrush(inactive);
  set.lightPen = GdiPen(PS_SOLID, 1, light);
  set.darkPen = GdiPen(PS_SOLID, 1, dark);
}

void ReleaseColorSet(CaptionColorSet& set) {
  GdiDelete(set.activeBrush);
  GdiDelete(set.inactiveBrush);
  GdiDelete(set.lightPen);
  GdiDelete(set.darkPen);
  // GdiDelete leaves the caller's handle as it was; clearing the set keeps a second release from
  // deleting stale handles.
  set = CaptionColorSet();
}

void ReleaseTextSet(CaptionTextSet& set) {
  ReleaseColorSet(set.colors);
  GdiDelete(set.activeFont);
  GdiDelete(set.inactiveFont);
  set = CaptionTextSet();
}

}  // namespace

void CaptionResources::Create(int drawStyle) {
  Release();
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  MakeColorSet(buttonFace, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), highlight, shadow);

  NONCLIENTMETRICSA metrics = {};
  // The system checks this size to tell which layout the caller uses, so it must be set before the
  // call.
  metrics.cbSize = sizeof metrics;
  const bool haveMetrics = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != 0;
  LOGFONTA captionFont = {};
  LOGFONTA smallFont = {};
  if (haveMetrics) {
    captionFont = metrics.lfCaptionFont;
    smallFont = metrics.lfSmCaptionFont;
  } else {
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof captionFont, &captionFont);
    smallFont = captionFont;
  }

  MakeColorSet(caption.colors, GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_INACTIVECAPTION), highlight,
               shadow);
  // Two fonts from one description: each field owns its handle, and a shared one would be deleted
  // twice.
  caption.activeFont = GdiFont(&captionFont);
  caption.inactiveFont = GdiFont(&captionFont);
  caption.activeText = GetSysColor(COLOR_CAPTIONTEXT);
  caption.inactiveText = GetSysColor(COLOR_INACTIVECAPTIONTEXT);

  MakeColorSet(smallCaption.colors, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), highlight, shadow);
  smallCaption.activeFont = GdiFont(&smallFont);
  smallCaption.inactiveFont = GdiFont(&smallFont);
  smallCaption.activeText = 0;
  smallCaption.inactiveText = 0;

  COLORREF scroll = GetSysColor(COLOR_SCROLLBAR);
  if (drawStyle == 2) {
    scroll = DeriveContrastColor(scroll);
    HDC screen = GetDC(nullptr);
    if (screen) {
      // Without a screen DC the derived colour is used unmatched.
      scroll = GetNearestColor(screen, scroll);
      ReleaseDC(nullptr, screen);
    }
    scrollLightPen = GdiPen(PS_SOLID, 1, RGB(255, 255, 255));
    scrollDarkPen = GdiPen(PS_SOLID, 1, RGB(0, 0, 0));
  } else {
    scrollLightPen = GdiPen(PS_SOLID, 1, highlight);
    scrollDarkPen = GdiPen(PS_SOLID, 1, shadow);
  }
  scrollBrush = GdiSolidBrush(scroll);
}

void CaptionResources::Release() {
  ReleaseColorSet(buttonFace);
  ReleaseTextSet(caption);
  ReleaseTextSet(smallCaption);
  GdiDelete(scrollBrush);
  GdiDelete(scrollLightPen);
  GdiDelete(scrollDarkPen);
  scrollBrush = nullptr;
  scrollLightPen = nullptr;
  scrollDarkPen = nullptr;
}
