// Layout strips: their parts' layout, clipping and painting, and the panel
// buttons with their icons and tooltips.
#include "menuview/LayoutStrip.h"
#include <new>
#include "app/Application.h"
#include "app/Texts.h"
#include "menuview/DrawStyle.h"
#include "draw/CaptionResources.h"
#include "draw/DrawRoutines.h"
#include "draw/GdiHandles.h"
#include "resources/LanguageStrings.h"

// ------------------------------------------------------------ panel buttons

PanelButton::PanelButton(int kind, uint32_t buttonFlags, const char* text) {
  Kind = kind;
  ButtonFlags = buttonFlags;
  Text = text ? text : "";
  // PaintPart casts a part to PanelButton on the strength of this flag, so no other kind of part
  // may carry it.
  KindFlags = KindButton;
}

// Returns 1 when the click changed the button's state and 0 for a button without states. Toggle is
// tested first and wins when both flags are set.
int PanelButton::Action(HWND) {
  if (ButtonFlags & Toggle) {
    ButtonFlags ^= On;
  } else if (ButtonFlags & ThreeState) {
    // The cycle runs from neither bit to State2, to State3 and back to neither; each step clears
    // the old bit, so the two are not set together by clicks.
    if (ButtonFlags & State2) ButtonFlags = (ButtonFlags & ~State2) | State3;
    else if (ButtonFlags & State3) ButtonFlags &= ~State3;
    else ButtonFlags |= State2;
  } else {
    return 0;
  }
  return 1;
}

namespace {
struct ButtonKind {
  int icon;
  UINT tooltip;
};
// Indexed by kind - 1, so the order of the rows is the numbering of the kinds; the upper bound in
// KindOf must match the number of rows.
const ButtonKind kButtonKinds[] = {
    {50, IDL_TIP_BUTTON_1}, {51, IDL_TIP_BUTTON_2}, {52, IDL_TIP_BUTTON_3}, {53, IDL_TIP_BUTTON_4},
    {54, IDL_TIP_HISTORY},  {55, IDL_TIP_GOTO},     {64, IDL_TIP_BUTTON_7}, {64, IDL_TIP_COMMAND_LINE},
};
const ButtonKind* KindOf(int kind) { return kind >= 1 && kind <= 8 ? &kButtonKinds[kind - 1] : nullptr; }
}  // namespace

// Each icon is a 32 x 32 sheet of four 16 x 16 pictures, and quarter, from 1 to 4, tells which one
// fits the button's state. Kinds 7 and 8 share a sheet: 7 takes quarter 1, and 8 takes 4 when on
// and 3 when off. An unknown kind gives null and quarter 0.
HICON PanelButton::GetImage(int* quarter) const {
  const ButtonKind* k = KindOf(Kind);
  int q = 1;
  switch (Kind) {
    case 1:
    case 3: q = (ButtonFlags & On) ? 1 : 2; break;
    case 2: q = (ButtonFlags & State3) ? 3 : (ButtonFlags & State2) ? 2 : 1; break;
    case 8: q = (ButtonFlags & On) ? 4 : 3; break;
    default: q = 1; break;
  }
  if (quarter) *quarter = k ? q : 0;
  if (!k) return nullptr;
  // Loaded without LR_SHARED, so the caller owns the icon and must destroy it; Paint hands it to
  // an IconHandle.
  return static_cast<HICON>(LoadImageA(App.hInstance, MAKEINTRESOURCEA(k->icon), IMAGE_ICON, 32, 32, 0));
}

void PanelButton::Paint(HDC dc, const RECT* rect, int, const CaptionTextSet& set) const {
  int quarter = 0;
  IconHandle icon(GetImage(&quarter));
  if (!icon.get() || !rect) return;
  // Quarters count left to right, then down: quarter 3 gives qx = 2 % 2 * 16 = 0 and qy = 2 / 2 *
  // 16 = 16, the lower left picture.
  const int qx = (quarter - 1) % 2 * 16, qy = (quarter - 1) / 2 * 16;
  const RECT source = {qx, qy, qx + 16, qy + 16};
  DrawIconPart(dc, icon.get(), &source, rect, set.colors.inactive);
}

char* PanelButton::GetTooltip(char* buffer, int size) const {
  if (!buffer || size <= 0) return buffer;
  // Terminated first, so that an unknown kind yields an empty text.
  buffer[0] = 0;
  if (const ButtonKind* k = KindOf(Kind)) LoadLanguageText(k->tooltip, buffer, size);
  return buffer;
}

// ------------------------------------------------------------ layout element

LayoutElement::LayoutElement(HWND window, MenuDrawStyle** style) : Style(style), Visible(1), Window(window) {}

LayoutElement::~LayoutElement() { DeleteParts(); }

void LayoutElement::DeleteParts() {
  if (Parts) {
    // The array has one pointer more than SlotCount, as SetParts allocates it; empty slots are
    // null, which delete accepts.
    for (int i = 0; i < SlotCount + 1; ++i) delete Parts[i];
    delete[] Parts;
  }
  Parts = nullptr;
  SlotCount = 0;
}

// The style cell is read on each call, so a style put into it later is picked up. The result
// points into the style and is not the caller's to free; it is null when there is no style at all.
const CaptionTextSet* LayoutElement::GetCaptionSet() {
  MenuDrawStyle* style = Style && *Style ? *Style : GlobalDrawStyle;
  return style ? &style->Caption.smallCaption : nullptr;
}

int LayoutElement::SetParts(int count, const int* widths) {
  DeleteParts();
  Height = 0;
  if (count < 0) count = 0;
  // Zero-filled, because the loops over the parts stop at or skip null slots. A count of 3
  // allocates 8 pointers and sets SlotCount to 7: three parts, four spare slots and a last one
  // beyond the count.
  Parts = new (std::nothrow) StripPart*[count + 5]();
  if (!Parts) return 0;
  SlotCount = count + 4;
  for (int i = 0; i < count; ++i) Parts[i] = new (std::nothrow) StripPart;
  return LayoutParts(count, widths);
}

int LayoutElement::LayoutParts(int count, const int* widths) {
  // Zero means not measured yet and makes GetSize work out the height anew.
  Height = 0;
  SIZE size;
  GetSize(&size);
  for (int i = 0; i < count && i < SlotCount && Parts[i]; ++i) {
    RECT& r = Parts[i]->Rect;
    r.left = i == 0 ? MarginX : Parts[i - 1]->Rect.right + Gap;
    // A width of -1 is kept as right = -1, an open end that ClipPartRect resolves to the left edge
    // of the buttons. The next part would be placed from that -1, so an open part belongs last.
    r.right = widths[i] == -1 ? -1 : r.left + widths[i];
    r.top = MarginY;
    r.bottom = r.top + size.cy - 2 * MarginY;
  }
  return 1;
}

void LayoutElement::GetSize(SIZE* size) {
  if (!Height) {
    Width = 2 * MarginX;
    Height = 2 * MarginY;
    const CaptionTextSet* set = GetCaptionSet();
    if (set && set->activeFont) {
      GdiDC ic(GdiDisplayIC());
      if (ic) {
        SIZE text = {0, 0};
        SelectGuard font(ic.get(), set->activeFont);
        GetTextExtentPoint32A(ic.get(), "yW\xDC", 3, &text);
        // Only the height of the sample text is used. Without a caption font the strip is just its
        // two margins high.
        Height += text.cy;
      }
    }
    if (Parts && SlotCount > 0 && Parts[SlotCount - 1])
      Width = Parts[SlotCount - 1]->Rect.right + 2 * MarginX + (SlotCount - 1) * Gap;
  } else if (Parts) {
    int j = -1;
    for (int i = 0; i < SlotCount && Parts[i]; ++i) j = i;
    if (j > 0) Width = Parts[j]->Rect.right + 2 * MarginX + (j - 1) * Gap;
  }
  if (size) {
    size->cx = Width;
    size->cy = Height;
  }
}

int LayoutElement::SetPartText(int code, const char* text) {
  // The low byte of code is the part's index and the rest its text flags: 0x102 means part 2 with
  // flags 0x100.
  const int index = code & 0xFF;
  if (!ValidIndex(index)) return 0;
  Parts[index]->TextFlags = static_cast<uint32_t>(code - index);
  Parts[index]->Text = text ? text : "";
  // Painted at once instead of waiting for the next paint message.
  if (InvalidatePart(index, 1) && Window) UpdateWindow(Window);
  return 1;
}

int LayoutElement::SetPartKind(int index, int kind) {
  if (!ValidIndex(index)) return 0;
  Parts[index]->Kind = kind;
  return 1;
}

// Hands out the stored rectangle unclipped, so right may be -1 for an open part.
int LayoutElement::GetPartRect(int index, RECT* out) {
  if (!ValidIndex(index) || !out) return 0;
  *out = Parts[index]->Rect;
  return 1;
}

int LayoutElement::SetPartWidth(int index, int width) {
  if (!ValidIndex(index)) return 0;
  SIZE size;
  GetSize(&size);
  // Invalidated before and after the change, so that both the old and the new area are repainted;
  // the parts moved below are treated the same way.
  InvalidatePart(index, 1);
  RECT& r = Parts[index]->Rect;
  r.right = r.left + width;
  r.top = MarginY;
  r.bottom = r.top + size.cy - 2 * MarginY;
  InvalidatePart(index, 1);
  for (int i = index + 1; i < SlotCount && Parts[i]; ++i) {
    InvalidatePart(i, 1);
    RECT& n = Parts[i]->Rect;
    // The distance that restores the gap to the part before: when that part's right edge moves by
    // 30, this one follows by 30, and so on down the row. An open end of -1 is a marker and must
    // not be shifted.
    const int shift = Parts[i - 1]->Rect.right + Gap - n.left;
    n.left += shift;
    if (n.right != -1) n.right += shift;
    InvalidatePart(i, 1);
  }
  return 1;
}

// Each button takes the strip's height plus a margin. A client width of 400, a height of 20 and
// three buttons give 400 - MarginX - 3 * (MarginX + 20).
int LayoutElement::ButtonAreaLeft() {
  RECT client = {0, 0, 0, 0};
  if (Window) GetClientRect(Window, &client);
  SIZE size;
  GetSize(&size);
  return client.right - MarginX - CountButtonParts() * (MarginX + size.cy);
}

RECT* LayoutElement::ClipPartRect(const RECT* part, RECT* out) {
  const int x = ButtonAreaLeft();
  *out = *part;
  if (out->right == -1 || out->right > x) out->right = x;
  // Keeps the rectangle from turning inside out: with x = 300, a part from 310 to 350 becomes 300
  // to 300, which is empty.
  if (out->left > x) out->left = x;
  return out;
}

int LayoutElement::InvalidatePart(int index, int erase) {
  if (!ValidIndex(index) || !Window) return 0;
  RECT r;
  ClipPartRect(&Parts[index]->Rect, &r);
  return InvalidateRect(Window, &r, erase ? TRUE : FALSE) ? 1 : 0;
}

// Null slots are skipped, not taken as the end, so buttons that stand after a gap are counted too.
int LayoutElement::CountButtonParts() const {
  int n = 0;
  for (int i = 0; Parts && i < SlotCount; ++i)
    if (Parts[i] && (Parts[i]->KindFlags & StripPart::KindButton)) ++n;
  return n;
}

StripPart* LayoutElement::FirstHistoryPart() const {
  for (int i = 0; Parts && i < SlotCount; ++i)
    if (Parts[i] && (Parts[i]->KindFlags & StripPart::KindHistory)) return Parts[i];
  return nullptr;
}

void LayoutElement::PaintAll(HDC dc) {
  // Without a first part the strip is only a frame, one pixel inside the client area.
  if (!Parts || !Parts[0]) {
    RECT client;
    GetClientRect(Window, &client);
    const RECT r = {1, 1, client.right - 1, client.bottom - 1};
    PenFrame(dc, r, static_cast<HPEN>(GetStockObject(BLACK_PEN)), static_cast<HPEN>(GetStockObject(WHITE_PEN)));
    return;
  }
  for (int i = 0; i < SlotCount; ++i)
    if (Parts[i]) PaintPart(dc, Parts[i]);
}

extern int CurrentPartCode;

void LayoutElement::PaintPart(HDC dc, StripPart* part) {
  const CaptionTextSet* set = GetCaptionSet();
  if (!dc || !part || !set) return;
  const CaptionColorSet& c = set->colors;
  if (!(part->KindFlags & StripPart::KindButton)) {
    RECT r;
    // Clipped into a copy at each paint, so the stored rectangle keeps its open end and the part
    // follows the window's width.
    ClipPartRect(&part->Rect, &r);
    if (c.inactiveBrush) FillRect(dc, &r, c.inactiveBrush);
    const uint32_t f = part->TextFlags;
    // The raised frame goes before the dividers, and those before TextNoFrame; with none of these
    // flags the part gets the raised frame's pens swapped.
    if (f & StripPart::TextRaised) {
      PenFrame(dc, r, c.lightPen, c.darkPen);
    } else if (f & (StripPart::TextDividerLight | StripPart::TextDividerDark)) {
      const bool light = (f & StripPart::TextDividerLight) != 0;
      SelectGuard pen(dc, light ? c.lightPen : c.darkPen);
      MoveToEx(dc, r.left, r.top, nullptr);
      LineTo(dc, r.left, r.bottom);
      SelectObject(dc, light ? c.darkPen : c.lightPen);
      MoveToEx(dc, r.right, r.top, nullptr);
      LineTo(dc, r.right, r.bottom);
    } else if (!(f & StripPart::TextNoFrame)) {
      PenFrame(dc, r, c.darkPen, c.lightPen);
    }
    if (!(f & StripPart::TextHidden) && part->Text.c_str()[0]) {
      SelectGuard font(dc, set->activeFont);
      const COLORREF oldColor = SetTextColor(dc, set->activeText);
      const int oldMode = SetBkMode(dc, TRANSPARENT);
      RECT t = r;
      t.left += 4;
      DrawTextA(dc, part->Text.c_str(), -1, &t,
                DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | ((f & StripPart::TextRight) ? DT_RIGHT : 0));
      // The other parts are painted into the same DC, so its mode and colour are put back.
      SetBkMode(dc, oldMode);
      SetTextColor(dc, oldColor);
    }
    return;
  }
  auto* button = static_cast<PanelButton*>(part);
  RECT client = {0, 0, 0, 0};
  GetClientRect(Window, &client);
  SIZE size;
  GetSize(&size);
  const int s = size.cy - 2 * MarginY;
  // The button's place counted from the right, so Ids start at 55. With client.right = 400 and s =
  // 18, Id 55 spans 381 to 399 and Id 56 spans 361 to 379.
  const int n = button->Id - 54;
  RECT& r = part->Rect;
  // Written into the part itself: a button's rectangle is set by painting and follows the window's
  // width from one paint to the next.
  r.left = client.right - (s + 2) * n + 1;
  r.right = r.left + s;
  r.top = MarginY + 1;
  r.bottom = r.top + s + 1;
  if (c.activeBrush) FillRect(dc, &r, c.activeBrush);
  // Compared by Id alone with a variable shared by all strips.
  const int pressed = button->Id == CurrentPartCode;
  const RECT image = {r.left, r.top, r.left + 14, r.top + 14};
  button->Paint(dc, &image, pressed, *set);
  if (pressed) PenFrame(dc, r, c.darkPen, c.lightPen);
  else PenFrame(dc, r, c.lightPen, c.darkPen);
}
