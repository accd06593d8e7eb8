// Painting of ZTabCtl: the page frame, then the tabs (the current one
// first), each clipped so that it does not cover the tabs drawn before it.
#include "app/window/TabControlState.h"
#include "draw/DrawRoutines.h"

namespace {
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void PaintTab(HDC dc, const TabPage* p, bool current, int stripHeight, HPEN white, HPEN black, HPEN shadow) {
  const RECT& r = p->tabRect;
  const int bottom = current ? stripHeight + 1 : stripHeight - 1;
  SelectObject(dc, white);
  Line(dc, r.left, bottom, r.left, r.top + 2);
  Line(dc, r.left, r.top + 2, r.left + 2, r.top);
  Line(dc, r.left + 2, r.top, r.right - 2, r.top);
  SelectObject(dc, shadow);
  Line(dc, r.right - 2, r.top + 1, r.right - 2, bottom);
  SelectObject(dc, black);
  Line(dc, r.right - 1, r.top + 2, r.right - 1, bottom);
}
}  // namespace

void PaintTabs(TabCtlState* s, HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  // No background: the control is transparent over the dialog, and the
  // page's controls lie on top of it.
  HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, white);

  RECT frame = {client.left, s->stripHeight, client.right - 1, client.bottom - 1};
  Line(dc, frame.left, frame.bottom, frame.left, frame.top);
  const TabPage* cur = (s->current >= 0 && s->current < s->pageCount) ? s->pages[s->current] : nullptr;
  if (cur) {
    Line(dc, frame.left, frame.top, cur->tabRect.left + 1, frame.top);
    Line(dc, cur->tabRect.right - 1, frame.top, frame.right, frame.top);
  } else {
    Line(dc, frame.left, frame.top, frame.right, frame.top);
  }
  SelectObject(dc, black);
  Line(dc, frame.right, frame.top, frame.right, frame.bottom);
  Line(dc, frame.left, frame.bottom, frame.right + 1, frame.bottom);
  SelectObject(dc, shadow);
  Line(dc, frame.right - 1, frame.top + 1, frame.right - 1, frame.bottom - 1);
  Line(dc, frame.left + 1, frame.bottom - 1, frame.right, frame.bottom - 1);

  HFONT font = s->dialogFont;  // the font the layout measured with
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  // Display order: the current tab, then the others in index order.
  for (int n = -1; n < s->pageCount; ++n) {
    const int i = n < 0 ? s->current : n;
    if (i < 0 || i >= s->pageCount || (n >= 0 && i == s->current)) continue;
    const TabPage* p = s->pages[i];
    PaintTab(dc, p, i == s->current, s->stripHeight, white, black, shadow);
    RECT label = p->labelRect;
    DrawTextA(dc, p->label ? p->label : "", -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (i == s->current && GetFocus() == hwnd) DrawFocusRect(dc, &p->labelRect);
    RECT covered = p->tabRect;
    if (i == s->current) covered.bottom += 2;
    ExcludeClipRect(dc, covered.left, covered.top, covered.right, covered.bottom);
  }
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  DeleteObject(white);
  DeleteObject(black);
  DeleteObject(shadow);
  EndPaint(hwnd, &ps);
}
