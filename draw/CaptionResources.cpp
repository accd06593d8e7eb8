/*
 * Builds a set of colour groups from the system colours and frees their GDI objects again. Create
 * starts with Release, makes the caption and button-face objects, then hands those handles to
 * other groups by plain assignment, so one brush, pen or font can sit in several fields. A group
 * therefore has to be finished before it is copied. Release gathers the handle fields into one
 * list and works on that.
 */
#include "draw/CaptionResources.h"
#include <cstring>
#include "draw/DrawRoutines.h"
#include "draw/GdiHandles.h"

namespace {

void MakeColorSet(CaptionColorSet& set, COLORREF active, COLORREF inactive) {
  set.active = active;
  set.inactive = inactive;
  set.activeBrush = GdiSolidBrush(active);
  // Equal colours share one brush, so both fields may hold the same handle; deleting the two
  // fields separately would delete it twice.
  set.inactiveBrush = active == inactive ? set.activeBrush : GdiSolidBrush(inactive);
}

// The handle fields of the record, one group after the other in the order
// of release: 1, 2, 3, 4, 6, 5, 7, 8.
struct HandleFields {
  // Pointers to the fields rather than copies of the handles, so that Release can null them. Four
  // text sets of 6 and four colour sets of 4 use 40 of the 64 places; a new group has to fit in
  // the rest.
  HGDIOBJ* fields[64];
  int count = 0;
  void AddSet(CaptionColorSet& s) {
    fields[count++] = reinterpret_cast<HGDIOBJ*>(&s.activeBrush);
    fields[count++] = reinterpret_cast<HGDIOBJ*>(&s.inactiveBrush);
    fields[count++] = reinterpret_cast<HGDIOBJ*>(&s.lightPen);
    fields[count++] = reinterpret_cast<HGDIOBJ*>(&s.darkPen);
  }
  void AddText(CaptionTextSet& s) {
    fields[count++] = reinterpret_cast<HGDIOBJ*>(&s.activeFont);
    fields[count++] = reinterpret_cast<HGDIOBJ*>(&s.inactiveFont);
    AddSet(s.colors);
  }
};

void ClearColors(CaptionColorSet& s) { s.active = s.inactive = 0; }
void ClearText(CaptionTextSet& s) {
  s.activeText = s.inactiveText = 0;
  ClearColors(s.colors);
}

}  // namespace

void CaptionResources::Create(int drawStyle) {
  Release();
  // 1: the caption.
  MakeColorSet(caption.colors, GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_INACTIVECAPTION));
  caption.colors.lightPen = GdiPen(PS_SOLID, 1, RGB(255, 255, 255));
  caption.colors.darkPen = GdiPen(PS_SOLID, 1, RGB(0, 0, 0));
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof metrics;
  LOGFONTA captionFont = {};
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    captionFont = metrics.lfCaptionFont;
  else
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof captionFont, &captionFont);
  caption.activeFont = caption.inactiveFont = GdiFont(&captionFont);
  caption.activeText = GetSysColor(COLOR_CAPTIONTEXT);
  caption.inactiveText = GetSysColor(COLOR_INACTIVECAPTIONTEXT);

  // 6: the button face, made before the groups that share its handles.
  MakeColorSet(buttonFace, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
  buttonFace.lightPen = GdiPen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  buttonFace.darkPen = GdiPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));

  // 2: the scroll bars.
  COLORREF scrollColour = GetSysColor(COLOR_SCROLLBAR);
  // Look 2 gets pens of its own here; otherwise the scroll group borrows the button-face pens,
  // which must exist by now.
  if (drawStyle == 2) {
    if (HDC screen = GetDC(nullptr)) {
      scrollColour = GetNearestColor(screen, scrollColour);
      ReleaseDC(nullptr, screen);
    }
    MakeColorSet(scroll, scrollColour, scrollColour);
    scroll.lightPen = GdiPen(PS_SOLID, 1, RGB(255, 255, 255));
    scroll.darkPen = GdiPen(PS_SOLID, 1, RGB(0, 0, 0));
  } else {
    MakeColorSet(scroll, scrollColour, scrollColour);
    scroll.lightPen = buttonFace.lightPen;
    scroll.darkPen = buttonFace.darkPen;
  }

  // 3: a copy of the button face.
  buttonFaceCopy = buttonFace;

  // 4: the small caption: the button face with its own small font.
  smallCaption.colors = buttonFace;
  LOGFONTA small;
  SmallSansSerifLogFont(&small);
  small.lfWeight = FW_NORMAL;
  smallCaption.activeFont = smallCaption.inactiveFont = GdiFont(&small);
  smallCaption.activeText = smallCaption.inactiveText = RGB(0, 0, 0);

  // 5 and 7: copies of the small caption and of the caption.
  smallCaptionCopy = smallCaption;
  captionCopy = caption;

  // 8: the border, with the caption's pens.
  MakeColorSet(border, GetSysColor(COLOR_ACTIVEBORDER), GetSysColor(COLOR_INACTIVEBORDER));
  border.lightPen = caption.colors.lightPen;
  border.darkPen = caption.colors.darkPen;
}

void CaptionResources::Release() {
  HandleFields all;
  all.AddText(caption);
  all.AddSet(scroll);
  all.AddSet(buttonFaceCopy);
  all.AddText(smallCaption);
  all.AddSet(buttonFace);
  all.AddText(smallCaptionCopy);
  all.AddText(captionCopy);
  all.AddSet(border);
  for (int i = 0; i < all.count; ++i) {
    HGDIOBJ handle = *all.fields[i];
    if (!handle) continue;
    GdiDelete(handle);
    // Nulls each field with this handle, field i included, so that the outer loop skips the
    // copies. The button-face brush, for example, sits in eight fields: active and inactive in
    // buttonFace, buttonFaceCopy, smallCaption and smallCaptionCopy. One delete clears them
    // together.
    for (int j = 0; j < all.count; ++j)
      if (*all.fields[j] == handle) *all.fields[j] = nullptr;
  }
  ClearText(caption);
  ClearColors(scroll);
  ClearColors(buttonFaceCopy);
  ClearText(smallCaption);
  ClearColors(buttonFace);
  ClearText(smallCaptionCopy);
  ClearText(captionCopy);
  ClearColors(border);
}
