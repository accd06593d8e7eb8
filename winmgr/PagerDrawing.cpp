// The pager's picture of the plane: drawn once per paint into a kept bitmap
// and copied to the window in one transfer; the desktop entries cut their
// miniatures out of the same bitmap.
#include <cstring>
#include "app/AppConfig.h"
#include "app/MouseHookManager.h"
#include "app/WinUtil.h"
#include "base/ListNode.h"
#include "base/ModuleText.h"
#include "draw/DrawRoutines.h"
#include "draw/GdiHandles.h"
#include "items/GItem.h"
#include "resources/ProgramStrings.h"
#include "winmgr/DesktopMenus.h"
#include "winmgr/Pager.h"
#include "winmgr/WindowList.h"
#include "winmgr/WindowListNode.h"

namespace {

// The drawing objects of one paint, selected back out when it ends.
struct PagerDrawTools {
  // The system font's description serves as a base, so only height, width, weight and face need
  // setting. A negative height asks for a character height of 11 pixels, and width 0 lets GDI
  // choose the matching width.
  explicit PagerDrawTools(HDC target) : dc(target) {
    LOGFONTA lf = {};
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    lf.lfHeight = -11;
    lf.lfWidth = 0;
    lf.lfWeight = FW_NORMAL;
    LoadProgramText(IDS_PAGER_FONT, lf.lfFaceName, sizeof lf.lfFaceName);
    font.reset(GdiFont(&lf));
    activePen.reset(GdiPen(PS_SOLID, 2, GetSysColor(COLOR_ACTIVEBORDER)));
    inactivePen.reset(GdiPen(PS_SOLID, 2, GetSysColor(COLOR_INACTIVEBORDER)));
    inactiveCaption.reset(GdiSolidBrush(GetSysColor(COLOR_INACTIVECAPTION)));
    activeCaption.reset(GdiSolidBrush(GetSysColor(COLOR_ACTIVECAPTION)));
    workspace.reset(GdiSolidBrush(GetSysColor(COLOR_APPWORKSPACE)));
    // An old object is kept only if its replacement could be made and selected, so a null one
    // tells the destructor that there is nothing to put back.
    oldFont = font ? SelectObject(dc, font.get()) : nullptr;
    oldPen = inactivePen ? SelectObject(dc, inactivePen.get()) : nullptr;
    oldBrush = inactiveCaption ? SelectObject(dc, inactiveCaption.get()) : nullptr;
  }
  // This body runs before the members are destroyed, so the pens, brushes and font have left the
  // DC by then. GDI does not delete a pen or brush that is still selected.
  ~PagerDrawTools() {
    if (oldFont) SelectObject(dc, oldFont);
    if (oldPen) SelectObject(dc, oldPen);
    if (oldBrush) SelectObject(dc, oldBrush);
  }
  PagerDrawTools(const PagerDrawTools&) = delete;
  PagerDrawTools& operator=(const PagerDrawTools&) = delete;

  HDC dc;
  GdiObject<HFONT> font;
  GdiObject<HPEN> activePen, inactivePen;
  GdiObject<HBRUSH> inactiveCaption, activeCaption, workspace;
  HGDIOBJ oldFont = nullptr, oldPen = nullptr, oldBrush = nullptr;
};

PagerDrawTools* g_tools = nullptr;  // those of the paint under way

// LineTo stops one pixel short of the end point, so callers that need the last pixel must aim one
// beyond it.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

// Zeroing the size together with the handle makes the next DrawPicture build a new bitmap. It must
// not run while the bitmap is selected into a DC; OnPaint calls it only after DrawPicture has
// returned.
void DesktopPager::DropPicture() {
  if (picture) GdiDelete(picture);
  picture = nullptr;
  pictureWidth = pictureHeight = 0;
}

// Fails during another drawing, without a window, with an empty client area, or when the DC or
// bitmap cannot be made. A null target refreshes the kept picture without touching the window.
bool DesktopPager::DrawPicture(HDC reference, HDC target) {
  if (drawing_ || !hwnd) return false;
  RECT client = {};
  GetClientRect(hwnd, &client);
  if (client.right <= 0 || client.bottom <= 0) return false;
  GdiDC memory(GdiMemoryDC(reference));
  if (!memory) return false;
  // The bitmap is reused until the client size changes. If the new one cannot be made, DropPicture
  // has already zeroed the size, so the next call tries again.
  if (!picture || pictureWidth != client.right || pictureHeight != client.bottom) {
    DropPicture();
    // The bitmap is made for the reference DC, not for the memory DC: a new memory DC holds a
    // monochrome bitmap, and one compatible with it would have no colours.
    picture = GdiCompatibleBitmap(reference, client.right, client.bottom);
    if (!picture) return false;
    pictureWidth = client.right;
    pictureHeight = client.bottom;
  }
  // While this is set, OnPaint and GetDesktopBitmap turn back, so nothing replaces the picture
  // while it is selected here.
  drawing_ = 1;
  {
    SelectGuard bitmap(memory.get(), picture);
    FillRect(memory.get(), &client, GetSysColorBrush(COLOR_BACKGROUND));
    // Declared after the bitmap's guard and so destroyed before it: the tools leave the DC first,
    // then the bitmap, and the DC itself goes last.
    PagerDrawTools tools(memory.get());
    g_tools = &tools;
    DrawGrid(memory.get());
    DrawWindows(memory.get());
    g_tools = nullptr;
    if (target) BitBlt(target, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
  }
  drawing_ = 0;
  return true;
}

LRESULT DesktopPager::OnPaint(HWND h) {
  // The scale is refreshed even if the paint is then skipped. A paint skipped for busy is made up
  // later: the busy timer sets dirty, and the next repaint tick invalidates the window.
  UpdateScale();
  PaintDC paint(h);
  if (busy || drawing_) return 0;
  if (!DrawPicture(paint.get(), paint.get())) return 0;
  // Without the cache no picture outlives the paint, and GetDesktopBitmap then returns 0.
  if (!Config.WithBitmapCache) DropPicture();
  HookManager.NotifyDesktopChanged();
  return 0;
}

void DesktopPager::DrawGrid(HDC dc) {
  // R2_NOT inverts what is already there, so the lines show on any background and the pens' black
  // has no effect.
  const int mode = SetROP2(dc, R2_NOT);
  RECT client = {};
  GetClientRect(hwnd, &client);
  {
    GdiObject<HPEN> dashed(GdiPen(PS_DOT, 1, RGB(0, 0, 0)));
    SelectGuard pen(dc, dashed.get());
    for (int i = 1; i < cols; ++i) {
      // Each line is computed from its index rather than by adding up rounded steps, so truncation
      // does not accumulate: a cell width of 50.5 gives 50, 101 and 151.
      const int x = static_cast<int>(static_cast<float>(i) * cellWidth);
      Line(dc, x, 0, x, client.bottom);
    }
    for (int i = 1; i < rows; ++i) {
      const int y = static_cast<int>(static_cast<float>(i) * cellHeight);
      Line(dc, 0, y, client.right, y);
    }
  }
  {
    GdiObject<HPEN> solid(GdiPen(PS_SOLID, 3, RGB(0, 0, 0)));
    SelectGuard pen(dc, solid.get());
    // Columns and rows count from 1. With cells 50 pixels wide, column 2 reaches from 50 to 100.
    const int left = static_cast<int>(static_cast<float>(currentColumn - 1) * cellWidth);
    const int right = static_cast<int>(static_cast<float>(currentColumn) * cellWidth);
    const int top = static_cast<int>(static_cast<float>(currentRow - 1) * cellHeight);
    const int bottom = static_cast<int>(static_cast<float>(currentRow) * cellHeight);
    MoveToEx(dc, left, top, nullptr);
    LineTo(dc, right, top);
    LineTo(dc, right, bottom);
    LineTo(dc, left, bottom);
    LineTo(dc, left, top);
  }
  // DrawWindows uses the same DC next; left in R2_NOT, its rectangles would invert the background
  // instead of filling it.
  SetROP2(dc, mode);
}

void DesktopPager::DrawWindows(HDC dc) {
  PagerDrawTools* tools = g_tools;
  if (!tools) return;
  ListNode* list = WindowList::BuildReversed();
  const HWND ownActive = GetActiveWindow();
  const HWND active = GetActiveOrForegroundWindow();
  // Later miniatures cover earlier ones, so the order of the list decides which window appears on
  // top.
  for (ListNode* n = list; n; n = n->next) {
    HWND w = static_cast<WindowListNode*>(n)->window;
    if (!w || w == hwnd || !IsDesktopManagedWindow(this, w)) continue;
    RECT r;
    if (!GetWindowRect(w, &r)) continue;
    RECT mini = ScreenToPagerRect(r);
    // GetActiveWindow sees only windows of the calling thread, so this pen marks the program's own
    // active window; the caption colours below follow the wider test.
    SelectObject(dc, w == ownActive ? tools->activePen.get() : tools->inactivePen.get());
    SelectObject(dc, tools->workspace.get());
    Rectangle(dc, mini.left, mini.top, mini.right, mini.bottom);
    // A minimized window gets just its rectangle, with neither title nor icon.
    if (IsIconic(w)) continue;
    int captionBottom = -1;
    char title[80] = "";
    GetWindowTextA(w, title, sizeof title);
    // Only the part before the first separator is shown: "Report - Editor" becomes "Report". A
    // title that begins with the separator ends up empty and gets no strip.
    if (char* dash = std::strstr(title, " - ")) *dash = 0;
    if (title[0]) {
      const bool isActive = w == active;
      SelectObject(dc, isActive ? tools->activeCaption.get() : tools->inactiveCaption.get());
      SetTextColor(dc, GetSysColor(isActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      SIZE text = {};
      GetTextExtentPoint32A(dc, "M", 1, &text);
      const LONG style = GetWindowLongA(w, GWL_STYLE);
      // Either style bit is enough for a strip, but the miniature must be at least one text line
      // high.
      if ((style & (WS_BORDER | WS_DLGFRAME)) && mini.bottom - mini.top >= text.cy) {
        Rectangle(dc, mini.left, mini.top, mini.right, mini.top + text.cy);
        const int mode = SetBkMode(dc, TRANSPARENT);
        ExtTextOutA(dc, mini.left, mini.top, ETO_CLIPPED, &mini, title, static_cast<UINT>(std::strlen(title)),
                    nullptr);
        SetBkMode(dc, mode);
        captionBottom = mini.top + text.cy;
      }
    }
    if (!Config.ShowIconsInVD) continue;
    HICON icon = GetWindowIcon(w);
    if (!icon) continue;
    RECT inner = mini;
    InflateRect(&inner, -1, -1);
    if (captionBottom >= 0) inner.top = captionBottom;
    // The icon is a square as large as the shorter side allows, at most 32: 40 by 25 gives 25, 60
    // by 50 gives 32. A miniature two pixels wide has nothing left inside its border and gets
    // none.
    int side = inner.right - inner.left < inner.bottom - inner.top ? inner.right - inner.left : inner.bottom - inner.top;
    if (side > 32) side = 32;
    if (side <= 0) continue;
    const int cx = inner.left + (inner.right - inner.left) / 2, cy = inner.top + (inner.bottom - inner.top) / 2;
    DrawIconStretched(dc, cx - side / 2, cy - side / 2, side, side, icon, 0, 0, 32, 32, tools->workspace.get());
  }
  ListNode::FreeChain(list);
}

int DesktopPager::GetDesktopBitmap(int column, int row, SIZE size, HBITMAP* bitmap) {
  // On success the caller owns the returned bitmap. After any later failure the result is 0 and
  // the handle null.
  if (!bitmap) return 0;
  *bitmap = nullptr;
  if (!hwnd || size.cx <= 0 || size.cy <= 0) return 0;
  UpdateScale();
  if (!picture) {
    // Drawn into the picture only: no copy to the window, no notice that
    // would start another paint, and never while a paint runs.
    if (busy || drawing_ || !Config.WithBitmapCache) return 0;
    WindowDC reference(hwnd);
    if (!reference || !DrawPicture(reference.get(), nullptr)) return 0;
  }
  WindowDC reference(hwnd);
  if (!reference) return 0;
  GdiDC source(GdiMemoryDC(reference.get())), target(GdiMemoryDC(reference.get()));
  GdiObject<HBITMAP> made(GdiCompatibleBitmap(reference.get(), size.cx, size.cy));
  if (!source || !target || !made) return 0;
  {
    SelectGuard from(source.get(), picture), to(target.get(), made.get());
    RECT all = {0, 0, size.cx, size.cy};
    // A desktop outside the present grid is shown as plain background.
    if (column > cols || row > rows) {
      FillRect(target.get(), &all, GetSysColorBrush(COLOR_BACKGROUND));
    } else {
      // The default stretch mode combines dropped rows and columns with the kept ones, which
      // darkens a shrunken picture; this one simply drops them.
      SetStretchBltMode(target.get(), COLORONCOLOR);
      // Two pixels are left out on each side to keep the grid lines and the thick frame out of the
      // miniature. For column 3 with cells 50 wide, the source starts at 102 and is 46 wide.
      StretchBlt(target.get(), 0, 0, size.cx, size.cy, source.get(),
                 static_cast<int>(static_cast<float>(column - 1) * cellWidth + 2.0f),
                 static_cast<int>(static_cast<float>(row - 1) * cellHeight + 2.0f),
                 static_cast<int>(cellWidth - 4.0f), static_cast<int>(cellHeight - 4.0f), SRCCOPY);
    }
    if (column == currentColumn && row == currentRow) {
      // A raised edge: white along the left and top, black along the right
      // and bottom.
      SelectGuard white(target.get(), GetStockObject(WHITE_PEN));
      Line(target.get(), 0, size.cy - 1, 0, 0);
      Line(target.get(), 0, 0, size.cx - 1, 0);
      SelectObject(target.get(), GetStockObject(BLACK_PEN));
      Line(target.get(), size.cx - 1, 0, size.cx - 1, size.cy - 1);
      // The end is -1 because LineTo omits its last pixel; this way column 0 is painted too.
      Line(target.get(), size.cx - 1, size.cy - 1, -1, size.cy - 1);
    }
  }
  *bitmap = made.release();
  return 1;
}

int PaintDesktopItemImage(GItem* item, HBITMAP* bitmap, int width, int height, UINT) {
  DesktopPager* pager = Pager;
  if (!item || !pager || !pager->hwnd) return 0;
  DesktopParams p = ParseDesktopParams(item->Params.c_str());
  // Both numbers are forced into 1 to 8, so 0 becomes 1 and 12 becomes 8. A value still beyond the
  // grid yields the plain background.
  p.column = p.column < 1 ? 1 : p.column > 8 ? 8 : p.column;
  p.row = p.row < 1 ? 1 : p.row > 8 ? 8 : p.row;
  return pager->GetDesktopBitmap(p.column, p.row, SIZE{width, height}, bitmap);
}
