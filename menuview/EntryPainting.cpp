// Measuring and painting of one entry of a menu view. Every size and every
// pixel comes from the model's draw style; this code fixes what is asked of
// the style, in which order, and how the answers are combined. Each entry is
// composed in the draw style's memory bitmap and copied to the screen in one
// BitBlt.
#include <windows.h>
#include <algorithm>
#include "app/Application.h"
#include "app/SysUtil.h"
#include "items/GItem.h"
#include "items/SimpleItems.h"
#include "menuview/AccessKeys.h"
#include "menuview/DrawStyle.h"
#include "draw/GdiHandles.h"
#include "menuview/ItemListModel.h"
#include "menuview/SelfDrawing.h"

namespace {

// The public methods below test this first, which is what lets them and their helpers read
// item->Origin->SubItemFlags without further checks.
bool HasMenuFlags(GItem* item) { return item && item->Origin && item->Origin->SubItemFlags; }

// The effective bShowWithText of the entry's menu is not 0.
bool WithText(GItem* item) {
  // -1 means that a menu leaves the choice to the one above it. The walk up the Origin chain stops
  // at the first other value: -1, -1, 0 hides the text, while -1 all the way up shows it.
  int v = -1;
  for (GItem* m = item ? item->Origin : nullptr; m && m->SubItemFlags; m = m->Origin) {
    v = m->SubItemFlags->bShowWithText;
    if (v != -1) break;
  }
  return v != 0;
}

bool WithIcons(GItem* item) { return item && item->Origin && GetShowWithIcons(item->Origin) != 0; }

// The icon size: the item's own image size, else the style's.
void IconSizeOf(MenuDrawStyle* style, GItem* item, SIZE* size) {
  if (item->OwnImage) item->GetImageSize(size);
  else style->IconSize(size, item);
}

// The popup menu window that a WM_DRAWITEM's DC paints: the window of the DC
// when it is one, else the first visible one found by its class. The search
// by class walks every top-level window, which took milliseconds at times.
HWND MenuWindowOf(HDC dc) {
  HWND window = WindowFromDC(dc);
  // Room for the six characters of the popup class and the terminator. A longer class name is cut
  // to seven characters and therefore cannot compare equal.
  char cls[8] = "";
  if (window && GetClassNameA(window, cls, sizeof cls) && lstrcmpA(cls, "#32768") == 0) return window;
  return FindVisibleMenuWindow();
}

int TextHeightOf(MenuDrawStyle* style, GItem* item) {
  GItem* menu = item->Container;
  // A value other than -1 in the containing menu overrides the style's text height.
  if (menu && menu->SubItemFlags && menu->SubItemFlags->Unnamed3 != -1) return menu->SubItemFlags->Unnamed3;
  return style->TextHeight();
}

}  // namespace

void ItemListModel::MeasureLabel(SIZE* size, GItem* item) {
  // Without a style the size stays as the caller set it, so callers start from zero.
  if (MenuDrawStyle* style = Style()) style->MeasureLabel(size, item);
}

void ItemListModel::MeasureItem(HWND, MEASUREITEMSTRUCT* record, ULONG_PTR itemData) {
  if (!record) return;
  GItem* item = reinterpret_cast<GItem*>(itemData);
  MenuDrawStyle* style = Style();
  if (!item || !HasMenuFlags(item) || !item->Container || !item->Container->SubItemFlags || !style) {
    record->itemWidth = 0;
    record->itemHeight = 0;
    return;
  }
  if (item->SelfDrawing) {
    // -1 in both fields marks "not measured". If the self-drawing code leaves both that way, the
    // normal measuring below takes over; one changed field is enough to end here.
    record->itemWidth = static_cast<UINT>(-1);
    record->itemHeight = static_cast<UINT>(-1);
    MeasureSelfDrawing(item, record, style, this);
    if (record->itemWidth != static_cast<UINT>(-1) || record->itemHeight != static_cast<UINT>(-1)) return;
  }
  const bool text = WithText(item);
  const bool icons = WithIcons(item);
  SIZE margins = {0, 0}, label = {0, 0}, icon = {0, 0}, gap = {0, 0}, mark = {0, 0}, spacing = {0, 0};
  style->ItemMargins(&margins, item);
  if (text) MeasureLabel(&label, item);
  if (icons) {
    IconSizeOf(style, item, &icon);
    style->IconSpacing(&gap, item);
  }
  style->SubmenuMarkSize(&mark, item);
  // Icon and text share a row, so the taller one counts: margins 2, icon 16 + 1 and label 21 give
  // 2 + 21 = 23.
  int height = margins.cy + std::max<int>(icon.cy + gap.cy, label.cy);
  if (static_cast<UINT>(height) < static_cast<UINT>(CheckMarkHeight)) height = CheckMarkHeight;
  if (text) {
    spacing.cx = 0;
    // LabelSpacing takes the available height in cy and may derive the width from it, so the
    // height must be final by now. Only spacing.cx is used afterwards.
    spacing.cy = height - margins.cy;
    style->LabelSpacing(&spacing, item);
  }
  int width;
  if (!icons) {
    width = margins.cx + label.cx + spacing.cx + mark.cx + CheckMarkWidth;
  } else {
    width = margins.cx + label.cx + spacing.cx + icon.cx + gap.cx + mark.cx + 1;
    // The same 5 pixels that DrawItem leaves between icon and label. Change both together, or
    // labels no longer fit their entries.
    if (text) width += 5;
    else width += record->CtlType == ODT_MENU ? -15 : 5;
  }
  // Without isWindows4 the frame is drawn by hand in DrawItem. The last entry of a popup, or the
  // first entry elsewhere, gets 2 more rows.
  if (!App.isWindows4) {
    if (record->CtlType == ODT_MENU) {
      if (!item->Next) height += 2;
    } else if (item->Container->FirstChild == item) {
      height += 2;
    }
  }
  // Each level indents by 12 pixels, so an entry at level 3 is 36 wider.
  if (Kind == ModelKindHierList) width += item->Level * 12;
  record->itemWidth = static_cast<UINT>(width);
  record->itemHeight = static_cast<UINT>(height);
}

int ItemListModel::ItemHeight(GItem* item) {
  MenuDrawStyle* style = Style();
  if (!item || !HasMenuFlags(item) || !style) return 0;
  if (item->IsDivider) return style->DividerHeight();
  SIZE margins = {0, 0}, icon = {0, 0}, gap = {0, 0}, spacing = {0, 0};
  int textHeight = 0;
  if (WithText(item)) {
    // spacing goes in as zero, so only the vertical part that comes back is meaningful here, and
    // only that is used.
    style->LabelSpacing(&spacing, item);
    textHeight = TextHeightOf(style, item);
  }
  if (WithIcons(item)) {
    IconSizeOf(style, item, &icon);
    style->IconSpacing(&gap, item);
  }
  style->ItemMargins(&margins, item);
  int height = margins.cy + std::max<int>(icon.cy + gap.cy, textHeight + spacing.cy);
  if (static_cast<UINT>(height) < static_cast<UINT>(CheckMarkHeight)) height = CheckMarkHeight;
  return height;
}

void ItemListModel::DrawItem(HWND, DRAWITEMSTRUCT* record, ULONG_PTR itemData) {
  if (!record) return;
  GItem* item = reinterpret_cast<GItem*>(itemData);
  MenuDrawStyle* style = Style();
  if (!item || !item->Container || !HasMenuFlags(item) || (ModelOptions & CommandActive) || !style) return;
  HDC target = record->hDC;
  const bool popup = record->CtlType == ODT_MENU;

  // The popup's background, painted once per opening with its first entry.
  if (popup && item->Container->FirstChild == item && !item->FramePainted) {
    item->FramePainted = 1;
    HWND menuWindow = MenuWindowOf(target);
    // The screen size stands in when no menu window is found. With a window 200 wide, right
    // becomes 199 and the fill colours x 1 to 198, leaving a border one pixel wide.
    RECT all = {1, 1, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT window = {};
    if (menuWindow && GetWindowRect(menuWindow, &window)) {
      all.right = window.right - window.left - 1;
      all.bottom = window.bottom - window.top - 1;
    }
    HGDIOBJ oldPen = SelectObject(target, GetStockObject(BLACK_PEN));
    style->FillBackground(target, &all);
    if (!App.isWindows4) {
      HGDIOBJ p = SelectObject(target, GetStockObject(WHITE_PEN));
      MoveToEx(target, 0, all.bottom + 1, nullptr);
      LineTo(target, 0, 0);
      LineTo(target, all.right + 1, 0);
      // The right and bottom lines need the true window size, so they are left out when the window
      // is unknown.
      if (menuWindow) {
        const int w = window.right - window.left, h = window.bottom - window.top;
        SelectObject(target, GetStockObject(BLACK_PEN));
        MoveToEx(target, w - 1, 0, nullptr);
        LineTo(target, w - 1, h - 1);
        LineTo(target, 0, h - 1);
        MoveToEx(target, w - 2, 0, nullptr);
        LineTo(target, w - 2, h - 2);
        LineTo(target, 0, h - 2);
      }
      SelectObject(target, p);
    }
    SelectObject(target, oldPen);
  }

  if (item->SelfDrawing) {
    PaintSelfDrawing(item, record, style, this);
    return;
  }

  const UINT action = record->itemAction;
  const UINT state = record->itemState;
  int W = record->rcItem.right - record->rcItem.left;
  int H = record->rcItem.bottom - record->rcItem.top;
  // One column, and one row under the last entry, stay out of the bitmap and so out of the final
  // copy, on the sides where the black frame lines run.
  if (!App.isWindows4 && popup) {
    --W;
    if (!item->Next) --H;
  }
  if (W <= 0 || H <= 0) return;
  const int midY = H / 2;
  // From here on coordinates start at 0, 0 in the bitmap; rcItem matters again only for the copy
  // at the end.
  ComposeBitmap::Entry mem(style->Compose, target, W, H);
  if (!mem) return;
  const RECT all = {0, 0, W, H};
  // Background, selection, icon or check mark, then label: each step paints over the one before,
  // so the order must stay.
  style->PaintBackground(mem.dc(), &all, item, action, state);
  style->PaintSelection(mem.dc(), &all, item, action, state);

  const bool icons = WithIcons(item);
  const bool text = WithText(item);
  SIZE margins = {0, 0}, icon = {0, 0}, gap = {0, 0};
  style->ItemMargins(&margins, item);
  if (!icons) {
    style->PaintCheckMark(mem.dc(), &all, item, action, state);
  } else {
    style->IconSpacing(&gap, item);
    IconSizeOf(style, item, &icon);
    const int x = gap.cx / 2 + margins.cx;
    // Centred, then one pixel down: with H = 23 and an icon 16 high, y = 11 - 8 + 1 = 4.
    const int y = midY - icon.cy / 2 + 1;
    if (item->OwnImage) {
      // Done after x and y are settled, so the position does not shift, but the label further down
      // starts one pixel earlier.
      --icon.cx;
      --icon.cy;
      HBITMAP painted = nullptr;
      const int ok = item->PaintImage(&painted, icon.cx, icon.cy, state);
      // Wrapped before ok is looked at, so the holder also has the bitmap when PaintImage reports
      // failure.
      GdiObject<HBITMAP> image(painted);
      if (ok && image) {
        const bool barWithoutText = Kind == ModelKindItemBar && !text;
        DrawBitmap(mem.dc(), image.get(), barWithoutText ? x - 2 : x, y);
      }
    } else {
      RECT iconRect = {x, y, x + icon.cx, y + icon.cy};
      style->PaintIcon(mem.dc(), &iconRect, item, action, state);
    }
    if (Kind != ModelKindItemBar) {
      RECT iconRect = {x, y, x + icon.cx, y + icon.cy};
      style->PaintIconFrame(mem.dc(), &iconRect, item, text ? 0 : 1, state);
    }
  }
  if (text) {
    ListHeader* header = (Kind == ModelKindHierList || Kind == ModelKindBrowserPane) ? Header() : nullptr;
    SIZE spacing = {W - margins.cx, H - margins.cy};
    style->LabelSpacing(&spacing, item);
    RECT label = all;
    label.top += margins.cy / 2;
    label.bottom -= margins.cy / 2;
    label.left += (icons ? icon.cx + gap.cx + 5 : CheckMarkWidth) + margins.cx / 2;
    // The band gets the label area before the spacing is taken off, so it extends beyond the text
    // on each side. With spacing of 21 by 4, the text starts 10 pixels further in and 2 further
    // down.
    if (!(ViewUpdateFlags & FitLabels)) style->PaintLabelBack(mem.dc(), &label, item, action, state);
    label.top += spacing.cy / 2;
    label.bottom -= spacing.cy / 2;
    label.left += spacing.cx / 2;
    label.right -= spacing.cx / 2;
    // Declared outside the branch because shown points into it until DrawItemLabel returns. shown
    // stays null when labels are not being fitted.
    Char fitted;
    const char* shown = nullptr;
    if (ViewUpdateFlags & FitLabels) {
      style->FitLabel(item, label.right - label.left - 8, fitted);
      shown = fitted.c_str();
    }
    style->DrawItemLabel(mem.dc(), &label, shown, item, action, state, header);
  }
  BitBlt(target, record->rcItem.left, record->rcItem.top, W, H, mem.dc(), 0, 0, SRCCOPY);
}

int ItemListModel::LabelHitTest(POINT point, const RECT* entry, RECT* labelOut, GItem* item) {
  MenuDrawStyle* style = Style();
  if (!entry || !item || !HasMenuFlags(item) || item->Origin->SubItemFlags->bShowWithText == 0 || item->SelfDrawing ||
      !style)
    return 0;
  const bool icons = WithIcons(item);
  SIZE icon = {0, 0}, gap = {0, 0}, label = {0, 0}, margins = {0, 0};
  if (icons) {
    IconSizeOf(style, item, &icon);
    style->IconSpacing(&gap, item);
  }
  MeasureLabel(&label, item);
  style->ItemMargins(&margins, item);
  SIZE spacing = {entry->right - entry->left - margins.cx, entry->bottom - entry->top - margins.cy};
  style->LabelSpacing(&spacing, item);
  RECT r;
  r.left = entry->left + CheckMarkWidth + icon.cx + gap.cx + spacing.cx + (icons ? 5 : 0);
  // Only the measured label counts as a hit, not the rest of the row to its right.
  r.right = r.left + label.cx;
  // Centres the label in the calculated height, not in the height of entry: 23 and a label of 15
  // with margins of 2 give 4 + 1 = 5 below the top.
  r.top = entry->top + (ItemHeight(item) - label.cy) / 2 + margins.cy / 2;
  r.bottom = r.top + label.cy;
  // Filled in whether or not the point hits, but left untouched by the early return above.
  if (labelOut) *labelOut = r;
  return PtInRect(&r, point) ? 1 : 0;
}
