// The base look of the draw style: measuring and painting of entries,
// frame parts, buttons and scroll bar parts.
#include "menuview/DrawStyle.h"
#include "menuview/ListHeader.h"
#include <cstring>
#include <new>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/WinUtil.h"
#include "items/GItem.h"
#include "draw/DrawRoutines.h"
#include "menuview/AccessKeys.h"
#include "menuview/ItemColumns.h"
#include "draw/GdiHandles.h"
#include "shell/FileIcons.h"
#include "shell/IconDatabase.h"

int ItemBarDrawing = 0;
// Written by MeasureDirEntryLabel and read by DrawItemLabel, which draws the detail cells of a
// directory entry just while this is above 0. Entries therefore have to be measured before they
// are drawn.
int NameColumnWidth = 0;

namespace {

// LineTo leaves out the end point, so the pixel at x1, y1 is not drawn.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

bool IsSelected(UINT state) { return (state & ODS_SELECTED) != 0; }
bool IsGrayed(UINT state) { return (state & (ODS_GRAYED | ODS_DISABLED)) != 0; }

}  // namespace

// ------------------------------------------------------------ construction

MenuDrawStyle::MenuDrawStyle(const AppConfig* record) : CornerSizing(0), EdgeSizing(0), LookNumber(0) {
  Init(record);
  installed = 0;
  const int sides[3] = {16, 24, 32};
  // One lasting surface for each of the three sides; DrawIconBits makes a temporary one for
  // another side.
  for (int i = 0; i < 3; ++i) MakeIconSurface(IconSurfaces[i], sides[i]);
}

// Takes colours and font from the record, or from Config when it is null, and rebuilds what
// depends on them. It can run again on a live style because it first gives up the old objects.
void MenuDrawStyle::Init(const AppConfig* record) {
  const AppConfig& cfg = record ? *record : Config;
  ClrBackground = cfg.ClrBackground;
  ClrSelectedBackground = cfg.ClrSelectedBackground;
  ClrText = cfg.ClrText;
  ClrSelectedText = cfg.ClrSelectedText;
  // The measuring DC and the compose surface hold the item font, so both go before the font is
  // deleted.
  ReleaseTextDC();
  Compose.Release();
  GdiDelete(BackgroundBrush);
  GdiDelete(SelectedBrush);
  GdiDelete(ItemFont);
  BackgroundBrush = GdiSolidBrush(ClrBackground);
  SelectedBrush = GdiSolidBrush(ClrSelectedBackground);
  ItemLogFont = cfg.ItemMenuFont;
  ItemFont = GdiFont(&ItemLogFont);
  // Both need the new font, so they come after it is made.
  MakeTextDC();
  Compose.Make(ItemFont);
  Caption.Create(cfg.DrawStyle);
}

MenuDrawStyle::~MenuDrawStyle() {
  // The same order as in Init: the users of the font go first, then the brushes and the font.
  ReleaseTextDC();
  Compose.Release();
  GdiDelete(BackgroundBrush);
  BackgroundBrush = nullptr;
  GdiDelete(SelectedBrush);
  SelectedBrush = nullptr;
  GdiDelete(ItemFont);
  ItemFont = nullptr;
  Caption.Release();
  for (IconSurface& surface : IconSurfaces) FreeIconSurface(surface);
}

// The base constructor has already run Init with look 0 by now. That does no harm to the text
// height, since TextHeight applies the look's factor at each call and not when the font is
// measured.
MenuDrawStyle1::MenuDrawStyle1(const AppConfig* record) : MenuDrawStyle(record) {
  CornerSizing = 1;
  EdgeSizing = 1;
  LookNumber = 1;
}
MenuDrawStyle2::MenuDrawStyle2(const AppConfig* record) : MenuDrawStyle(record) {
  CornerSizing = 1;
  EdgeSizing = 1;
  LookNumber = 2;
}
MenuDrawStyle3::MenuDrawStyle3(const AppConfig* record) : MenuDrawStyle2(record) {
  // The system sizes look 3's windows.
  CornerSizing = 0;
  EdgeSizing = 0;
  LookNumber = 3;
}

// An unknown number gets the base look. The answer is null when memory runs out.
MenuDrawStyle* CreateDrawStyle(int drawStyle, const AppConfig& cfg) {
  switch (drawStyle) {
    case 1: return new (std::nothrow) MenuDrawStyle1(&cfg);
    case 2: return new (std::nothrow) MenuDrawStyle2(&cfg);
    case 3: return new (std::nothrow) MenuDrawStyle3(&cfg);
    default: return new (std::nothrow) MenuDrawStyle(&cfg);
  }
}

void RebuildCaptionResources() {
  // Rebuilds the caption part alone; the item font, the entry brushes and the text DC stay as they
  // are.
  if (GlobalDrawStyle) GlobalDrawStyle->Caption.Create(Config.DrawStyle);
}

// ------------------------------------------------------------ measuring

int MenuDrawStyle::DividerHeight() { return 4; }

// Text is measured on a memory DC of the display (see GdiDisplayMemoryDC)
// with the item font selected. It is made with the font and kept as long as
// the font: a menu measures every entry's label, a fitted label many
// prefixes, and making a DC for each measurement cost more than the
// measurement. The line height is measured once, with the font.
void MenuDrawStyle::MakeTextDC() {
  TextDC.reset(GdiDisplayMemoryDC());
  ItemLineHeight = 0;
  if (!TextDC) return;
  // With MM_TEXT one logical unit is one pixel, so the measured extents are pixel sizes.
  SetMapMode(TextDC.get(), MM_TEXT);
  if (ItemFont) TextDCFont = SelectObject(TextDC.get(), ItemFont);
  SIZE size = {0, 0};
  // Only the height is used. It is the line height of the font, whichever letters are measured.
  GetTextExtentPoint32A(TextDC.get(), "Wy\xDC", 3, &size);
  ItemLineHeight = size.cy;
}

void MenuDrawStyle::ReleaseTextDC() {
  // The font leaves the DC before either goes: a selected font cannot be
  // deleted.
  if (TextDC && TextDCFont) SelectObject(TextDC.get(), TextDCFont);
  TextDCFont = nullptr;
  TextDC.reset();
}

int MenuDrawStyle::TextHeight() {
  int height = ItemLineHeight;
  // Look 1 spreads its lines: a height of 16 becomes 19.2, cut to 19, plus 2, which is 21.
  // DrawItemLabel also widens the text rectangle for this look.
  if (LookNumber == 1) height = static_cast<int>(height * 1.2) + 2;
  return height;
}

void MenuDrawStyle::TextExtent(SIZE* size, const char* text) {
  if (!size) return;
  // Cleared first, so a style without a text DC answers an empty size and not the caller's old
  // values.
  size->cx = size->cy = 0;
  if (!TextDC) return;
  const char* t = text ? text : "";
  GetTextExtentPoint32A(TextDC.get(), t, lstrlenA(t), size);
}

void MenuDrawStyle::LabelExtent(SIZE* size, GItem* item) {
  TextExtent(size, item ? item->GetLabel(nullptr) : "");
}

void MenuDrawStyle::MeasureLabel(SIZE* size, GItem* item) {
  if (!size || !item) return;
  TextExtent(size, item->GetLabel(nullptr));
  GItem* menu = item->Container;
  // Besides answering the size, measuring raises the menu's Unnamed3 to the tallest label met so
  // far; a lower label leaves it alone.
  if (menu && menu->SubItemFlags && menu->SubItemFlags->Unnamed3 < size->cy) menu->SubItemFlags->Unnamed3 = size->cy;
}

namespace {
// The room between the name column and the first detail column.
constexpr int kNameColumnGap = 8;
}  // namespace

// Lays out an entry as one name cell followed by a cell for each shown detail column. Measuring
// and drawing share it so that both agree on the positions. With x = 0, a name width of 100 and
// columns of 60 and 80, the details span 108 to 168 and 168 to 248. Without texts the cells carry
// positions alone, which spares measuring the cost of fetching them.
void MenuDrawStyle::DirEntryCells(GItem* item, int x, int nameWidth, bool texts, std::vector<DirEntryCell>* cells) {
  if (!cells) return;
  cells->clear();
  if (!item) return;
  DirEntryCell name;
  name.left = x;
  name.right = x + nameWidth;
  name.column = ColumnLabel;
  if (texts) LabelWithAccessKey(item, name.text);
  cells->push_back(name);
  // The columns are those of the menu that lists the entry.
  GItem* menu = item->Origin ? item->Origin : item->Container;
  if (!menu) return;
  ColumnList columns;
  if (menu->GetColumns(&columns) <= 0) return;
  int left = name.right + kNameColumnGap;
  for (const ColumnRecord* r = columns.records; r; r = NextColumnRecord(&columns, r)) {
    if (r->bit == ColumnEnd) break;
    // The label already has the first cell, so its own record is passed over, as are hidden
    // columns.
    if (!(r->style & ColumnStyleShown) || r->bit == ColumnLabel || r->bit == ColumnNoSort) continue;
    DirEntryCell cell;
    cell.left = left;
    cell.right = left + r->width;
    cell.column = r->bit;
    cell.rightAligned = (r->style & ColumnStyleHeaderB) != 0;
    if (texts) {
      char text[260] = "";
      // A column without a text still gets its cell below; otherwise the later columns would move
      // left in this entry and no longer line up with the others.
      if (item->GetColumnText(static_cast<int>(r->bit), text)) cell.text = text;
    }
    cells->push_back(cell);
    left = cell.right;
  }
}

void MenuDrawStyle::MeasureDirEntryLabel(SIZE* size, GItem* item) {
  if (!size) return;
  size->cx = size->cy = 0;
  // Reset first, so that a null item does not leave the previous entry's width behind for drawing.
  NameColumnWidth = 0;
  if (!item) return;
  MeasureLabel(size, item);
  NameColumnWidth = size->cx;
  std::vector<DirEntryCell> cells;
  // Laid out from 0, so the right edge of the last cell is the total width. An entry with nothing
  // but a name cell keeps its label width.
  DirEntryCells(item, 0, size->cx, false, &cells);
  if (cells.size() > 1) size->cx = cells.back().right;
}

void MenuDrawStyle::LabelSpacing(SIZE* size, GItem*) {
  if (!size) return;
  size->cx = 4;
  size->cy = 0;
}

void MenuDrawStyle::IconSize(SIZE* size, GItem* item) {
  if (size && item) item->GetImageSize(size);
}

void MenuDrawStyle::IconSpacing(SIZE* size, GItem*) {
  if (!size) return;
  size->cx = 2;
  size->cy = 1;
}

void MenuDrawStyle::ItemMargins(SIZE* size, GItem*) {
  if (!size) return;
  size->cx = 4;
  size->cy = 0;
}

void MenuDrawStyle::SubmenuMarkSize(SIZE* size, GItem* item) {
  if (!size) return;
  // An entry without a submenu reserves no room for the mark.
  const int v = item && item->HasSubmenu ? 4 : 0;
  size->cx = size->cy = v;
}

void MenuDrawStyle::CaptionButtonSize(int, SIZE* size) {
  if (!size) return;
  size->cx = 24;
  size->cy = 12;
}

// ------------------------------------------------------------ entries

void MenuDrawStyle::FillBackground(HDC dc, const RECT* rect) {
  if (dc && rect && BackgroundBrush) FillRect(dc, rect, BackgroundBrush);
}

void MenuDrawStyle::PaintBackground(HDC dc, const RECT* rect, GItem* item, UINT, UINT) {
  if (!dc || !rect) return;
  FillBackground(dc, rect);
  if (App.isWindows4 || !item) return;
  // Before Windows 4.x the entries carry their share of a raised frame
  // around the whole list.
  HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveToEx(dc, rect->left, rect->bottom, nullptr);
  LineTo(dc, rect->left, rect->top);
  // The first entry adds the top line and the last one the bottom line; those between draw just
  // their left and right sides, so the pieces join into one frame.
  if (item->Container && item->Container->FirstChild == item) LineTo(dc, rect->right, rect->top);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, rect->right, rect->top, nullptr);
  LineTo(dc, rect->right, rect->bottom);
  if (!item->Next) LineTo(dc, rect->left, rect->bottom);
  SelectObject(dc, old);
}

void MenuDrawStyle::CaptionText(HDC dc, const RECT* rect, const char* text) {
  if (!dc || !rect) return;
  // The font is a stock object: it is deselected at the end but needs no deleting.
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT r = *rect;
  DrawTextA(dc, text ? text : "", -1, &r, DT_CENTER | DT_VCENTER);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  SelectObject(dc, oldFont);
}

void MenuDrawStyle::PaintIcon(HDC dc, const RECT* rect, GItem* item, UINT, UINT state) {
  if (!dc || !rect || !item) return;
  IconDatabase* db = SelectIconDatabase(&App, item);
  if (!db) return;
  // The shell draws the icons of its own objects.
  if (item->TypeCode == ItemTypeGShellItem || item->TypeCode == ItemTypeGShellFolder) {
    // The icon belongs to this function and is destroyed after drawing. When the shell gives none,
    // the entry falls through to its icon file below.
    if (HICON icon = item->GetDragIcon(IsSelected(state) ? 1 : 0)) {
      DrawIconSized(dc, static_cast<short>(rect->left), static_cast<short>(rect->top), icon, db->IconSize());
      DestroyIcon(icon);
      return;
    }
  }
  char file[MAX_PATH] = "";
  int index = 0;
  item->GetIconLocation(file, &index, IsSelected(state) ? 1 : 0);
  // The finished pixels at the database's size, drawn once and kept there.
  const unsigned char* bits = GetFileIconBits(db, file, index);
  if (!bits) return;
  DrawIconBits(dc, static_cast<short>(rect->left), static_cast<short>(rect->top), bits, db->RecordLength(),
               db->IconSize());
}

void MenuDrawStyle::PaintLabelBack(HDC dc, const RECT* rect, GItem*, UINT, UINT state) {
  if (dc && rect && IsSelected(state) && SelectedBrush) FillRect(dc, rect, SelectedBrush);
}

void MenuDrawStyle::PaintTreeLabelBack(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state) {
  PaintLabelBack(dc, rect, item, action, state);
}

void MenuDrawStyle::PaintIconFrame(HDC dc, const RECT* rect, GItem*, int labelsHidden, UINT state) {
  // The frame stands in for the label background of PaintLabelBack when the labels are hidden.
  if (!dc || !rect || !labelsHidden || !IsSelected(state)) return;
  RECT r = {rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
  Frame3D(dc, r, false);
}

void MenuDrawStyle::PaintSelection(HDC, const RECT*, GItem*, UINT, UINT) {}

// Draws a filled triangle at the left edge, centred in height: direction 1 points down, any other
// value right. In a rectangle from 0 to 20 the middle is 10, so the down arrow runs from y = 7 to
// its tip at 11, and the right arrow from 6 to 14 with its tip at 10.
void MenuDrawStyle::DrawArrow(HDC dc, const RECT* rect, int direction) {
  if (!dc || !rect) return;
  const double m = rect->top + (rect->bottom - rect->top) * 0.5;
  const int x = rect->left;
  POINT p[4];
  if (direction == 1) {
    const int y = static_cast<int>(m - 3);
    p[0] = {x, y};
    p[1] = {x + 4, y + 4};
    p[2] = {x + 8, y};
  } else {
    const int y = static_cast<int>(m - 4);
    p[0] = {x, y};
    p[1] = {x, y + 8};
    p[2] = {x + 4, y + 4};
  }
  p[3] = p[0];
  // The stock black brush and pen stay selected: both are stock objects.
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, p, 4);
}

void MenuDrawStyle::PaintCheckMark(HDC dc, const RECT* rect, GItem* item, UINT, UINT state) {
  if (!dc || !rect || !item) return;
  const int m = rect->top + (rect->bottom - rect->top) / 2;
  // Checked2 is tested first, so an item with both flags shows the round mark and not the tick.
  if (item->State & ItemStateChecked2) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    RoundRect(dc, rect->left + 2, m - 3, rect->left + 8, m + 3, 6, 6);
    SelectObject(dc, old);
  } else if (item->State & ItemStateChecked) {
    // The pen follows the selection so that the tick stands out from the entry's background.
    HGDIOBJ old = SelectObject(dc, GetStockObject(IsSelected(state) ? WHITE_PEN : BLACK_PEN));
    MoveToEx(dc, rect->left + 2, m, nullptr);
    LineTo(dc, rect->left + 4, m + 3);
    LineTo(dc, rect->left + 10, m - 6);
    SelectObject(dc, old);
  }
}

void MenuDrawStyle::PaintDivider(HDC dc, const RECT* rect, GItem*, UINT, UINT) {
  if (!dc || !rect) return;
  FillBackground(dc, rect);
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
  // The black line with the white one right below it looks like a groove. They take the second and
  // third row of the divider's four.
  Line(dc, rect->left, rect->top + 1, rect->right, rect->top + 1);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  Line(dc, rect->left, rect->top + 2, rect->right, rect->top + 2);
  SelectObject(dc, old);
}

void MenuDrawStyle::DropMark(HDC dc, const RECT* rect, GItem*, int kind) {
  if (!dc || !rect) return;
  // R2_NOT inverts the pixels under the line, so drawing the same mark a second time takes it away
  // again. The pen's colour has no effect in this mode.
  const int oldRop = SetROP2(dc, R2_NOT);
  HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_PEN));
  const RECT& r = *rect;
  POINT p[5];
  // Kind 1 marks a strip at the top edge, kind 2 one at the bottom edge, and any other kind
  // outlines the whole entry.
  if (kind == 1) {
    p[0] = {r.left, r.top};
    p[1] = {r.right, r.top};
    p[2] = {r.right, r.top + 2};
    p[3] = {r.left, r.top + 2};
    p[4] = {r.left, r.top};
  } else if (kind == 2) {
    p[0] = {r.left, r.bottom - 2};
    p[1] = {r.right, r.bottom - 2};
    p[2] = {r.right, r.bottom};
    p[3] = {r.left, r.bottom};
    p[4] = {r.left, r.bottom - 2};
  } else {
    p[0] = {r.left, r.top};
    p[1] = {r.right, r.top};
    p[2] = {r.right, r.bottom};
    p[3] = {r.left, r.bottom};
    p[4] = {r.left, r.top};
  }
  Polyline(dc, p, 5);
  SelectObject(dc, old);
  SetROP2(dc, oldRop);
}

// ------------------------------------------------------------ buttons
// The caption buttons and frame pieces of the self-drawn window frame are
// painted in FramePainting.cpp.

void MenuDrawStyle::PaintCloseButton(HDC dc, const RECT* rect, int, int pressed, HICON icon) {
  if (!dc || !rect) return;
  if (Caption.buttonFace.activeBrush) FillRect(dc, rect, Caption.buttonFace.activeBrush);
  // The icon is drawn as a square with the width of the button as its side; the button's height is
  // not used for it.
  if (icon)
    DrawIconSized(dc, static_cast<short>(rect->left), static_cast<short>(rect->top), icon,
                  rect->right - rect->left);
  Frame3D(dc, *rect, !pressed);
}

void MenuDrawStyle::PaintRollUpBevel(HDC dc, int x, int y, int w, int h, int pressed) {
  // Swapping the two pens makes the same lines look sunken. The light pen draws the left and top
  // edges, the dark one the bottom and right.
  HPEN light = pressed ? Caption.buttonFace.darkPen : Caption.buttonFace.lightPen;
  HPEN dark = pressed ? Caption.buttonFace.lightPen : Caption.buttonFace.darkPen;
  SelectObject(dc, light);
  MoveToEx(dc, x, y + h - 1, nullptr);
  LineTo(dc, x, y);
  LineTo(dc, x + w, y);
  LineTo(dc, x + w, y + 1);
  // The dark pen is still selected on return. PaintRollUpButton, which calls this, puts the DC's
  // earlier pen back at its end.
  SelectObject(dc, dark);
  MoveToEx(dc, x, y + h, nullptr);
  LineTo(dc, x + w, y + h);
  LineTo(dc, x + w, y);
}

void MenuDrawStyle::PaintRollUpButton(HDC dc, int x, int y, int w, int h, int pressed, int rolledUp) {
  if (!dc) return;
  HPEN light = pressed ? Caption.buttonFace.darkPen : Caption.buttonFace.lightPen;
  HPEN dark = pressed ? Caption.buttonFace.lightPen : Caption.buttonFace.darkPen;
  // Selected here to get hold of the earlier pen, before PaintRollUpBevel changes the selection.
  HGDIOBJ old = SelectObject(dc, light);
  PaintRollUpBevel(dc, x, y, w, h, pressed);
  const int half = w / 2;
  // The triangle has its tip at the top while the window is open and at the bottom while it is
  // rolled up. Light and dark sides give it the same relief as the button's edge.
  if (!rolledUp) {
    SelectObject(dc, light);
    MoveToEx(dc, x + half, y + 2, nullptr);
    LineTo(dc, x + w - 2, y + h - 2);
    LineTo(dc, x + 2, y + h - 2);
    SelectObject(dc, dark);
    MoveToEx(dc, x + half, y + 2, nullptr);
    LineTo(dc, x + 2, y + h - 2);
    LineTo(dc, x + half, y + 2);
  } else {
    SelectObject(dc, light);
    MoveToEx(dc, x + half, y + h - 2, nullptr);
    LineTo(dc, x + w - 2, y + 2);
    SelectObject(dc, dark);
    MoveToEx(dc, x + half, y + h - 2, nullptr);
    LineTo(dc, x + 2, y + 2);
    LineTo(dc, x + w - 2, y + 2);
    LineTo(dc, x + w - 3, y + 2);
  }
  SelectObject(dc, old);
}

// ------------------------------------------------------------ scroll bar parts

void MenuDrawStyle::ScrollArrow(HDC dc, const RECT* rect, int direction, int flags) {
  if (!dc || !rect) return;
  const int pressed = flags & 1;
  if (Caption.buttonFace.activeBrush) FillRect(dc, rect, Caption.buttonFace.activeBrush);
  Frame3D(dc, *rect, !pressed);
  // The arrow stays two pixels inside the button, clear of the frame drawn just before.
  RECT inner = {rect->left + 2, rect->top + 2, rect->right - 2, rect->bottom - 2};
  DrawArrowOutline(dc, &inner, direction, pressed);
}

void MenuDrawStyle::ScrollThumb(HDC dc, RECT* rect, int flags) {
  if (!dc || !rect) return;
  // The long sides move in: by 1 in the base look, by 2 in look 2. Neither
  // shows the pressed state.
  const int inset = LookNumber == 2 ? 2 : 1;
  // Flag 4 moves the left and right sides in, otherwise the top and bottom. The caller's rectangle
  // is changed itself, so it holds the narrowed thumb afterwards.
  if (flags & 4) {
    rect->left += inset;
    rect->right -= inset;
  } else {
    rect->top += inset;
    rect->bottom -= inset;
  }
  if (Caption.buttonFace.activeBrush) FillRect(dc, rect, Caption.buttonFace.activeBrush);
  Frame3D(dc, *rect, true);
}

void MenuDrawStyle::ScrollTrack(HDC dc, const RECT* rect, int) {
  if (dc && rect && Caption.scroll.activeBrush) FillRect(dc, rect, Caption.scroll.activeBrush);
}

// ------------------------------------------------------------ labels

void MenuDrawStyle::DrawItemLabel(HDC dc, const RECT* rect, const char* text, GItem* item, UINT, UINT state,
                                  ListHeader* header) {
  if (!dc || !rect) return;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // The selected text colour goes with the selected label background. Looks
  // 2 and 3 paint none (their selection is a frame around the entry): the
  // label stands on the entry's own background and keeps the text colour,
  // else a selected entry's label could vanish into it.
  const bool selectedBack = LookNumber < 2;
  const COLORREF colour = IsGrayed(state)                     ? ClrSelectedBackground
                          : IsSelected(state) && selectedBack ? ClrSelectedText
                                                              : ClrText;
  const COLORREF oldColour = SetTextColor(dc, colour);
  // The compose DC of the entries has the item font selected already.
  HGDIOBJ oldFont = ItemFont && GetCurrentObject(dc, OBJ_FONT) != ItemFont ? SelectObject(dc, ItemFont) : nullptr;
  RECT r = *rect;
  if (LookNumber == 1) {
    // Look 1 gives the text two more rows above and one below, which moves the centred label up by
    // about half a pixel.
    r.top -= 2;
    r.bottom += 1;
  }
  Char label;
  const char* shown = text;
  // There are four ways to the text: with a header, PaintColumns draws the parts; a given text is
  // drawn as it is; a measured directory entry is drawn cell by cell; any other entry shows its
  // label with the access key.
  if (!header) {
    if (!shown) {
      LabelWithAccessKey(item, label);
      shown = label.c_str();
    }
    RECT t = r;
    if (!text && item && item->IsDirEntry && NameColumnWidth > 0) {
      // A directory entry in a hierarchical list: its details follow the
      // name column, which all entries of the list share.
      shown = nullptr;
      std::vector<DirEntryCell> cells;
      DirEntryCells(item, r.left, NameColumnWidth, true, &cells);
      for (const DirEntryCell& cell : cells) {
        if (cell.text.IsEmpty()) continue;
        RECT c = {cell.left, r.top, cell.right, r.bottom};
        // The name is not shortened, as its column was measured from a label. DT_NOPREFIX is left
        // out here so that "&" underlines the access key.
        if (cell.column == ColumnLabel) {
          DrawTextA(dc, cell.text.c_str(), -1, &c, DT_SINGLELINE | DT_VCENTER);
          continue;
        }
        // Two pixels of room on each side keep neighbouring columns apart, also when one is
        // aligned right and the next left.
        c.left += 2;
        c.right -= 2;
        char fitted[260];
        FitText(cell.text.c_str(), c.right - c.left, fitted, sizeof fitted);
        // DT_NOPREFIX keeps an "&" in the detail text visible as a character.
        DrawTextA(dc, fitted, -1, &c, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (cell.rightAligned ? DT_RIGHT : 0));
      }
    } else {
      DrawTextA(dc, shown, -1, &t, DT_SINGLELINE | DT_VCENTER);
    }
  } else {
    PaintColumns(dc, &r, item, header);
  }
  // Grayed text gets a second, white copy one pixel to the right and below. Directory entries
  // drawn in cells have set shown to null and go without it.
  if (IsGrayed(state) && shown && *shown) {
    SetTextColor(dc, RGB(255, 255, 255));
    RECT t = {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    DrawTextA(dc, shown, -1, &t, DT_SINGLELINE | DT_VCENTER);
  }
  // oldFont is null when the item font was already selected, and then there is nothing to put
  // back.
  if (oldFont) SelectObject(dc, oldFont);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

// Draws one entry under a column header. The header decides the order, the horizontal extent and
// the alignment of each part, so the texts follow whatever the header shows.
void MenuDrawStyle::PaintColumns(HDC dc, const RECT* rect, GItem* item, ListHeader* header) {
  if (!dc || !rect || !item || !header) return;
  const int parts = header->PartCount();
  for (int i = 0; i < parts; ++i) {
    const int column = header->PartColumnId(i);
    if (column == -1) break;
    RECT r;
    if (!header->PartRect(i, &r)) continue;
    // The part's rectangle lies in the header, so its top and bottom are replaced by those of the
    // entry.
    r.top = rect->top;
    r.bottom = rect->bottom;
    char text[260] = "";
    if (column == 1) {
      Char label;
      LabelWithAccessKey(item, label);
      // lstrcpynA cuts a label to the 259 characters that fit and ends it with a NUL.
      lstrcpynA(text, label.c_str(), sizeof text);
    } else if (!item->GetColumnText(column, text)) {
      text[0] = 0;
    }
    if (!text[0]) continue;
    // The first column holds the entry's indentation and icon: its text
    // starts where the entry's label does.
    if (i == 0 && r.left < rect->left) r.left = rect->left;
    r.left += 2;
    r.right -= 2;
    char fitted[260];
    FitText(text, r.right - r.left, fitted, sizeof fitted);
    // The label shows its access key underlined, as it does without
    // columns; the other columns' texts are drawn as they are.
    DrawTextA(dc, fitted, -1, &r,
              DT_SINGLELINE | DT_VCENTER | (column == 1 ? 0 : DT_NOPREFIX) |
                  (header->PartRightAligned(i) ? DT_RIGHT : 0));
  }
}

// Shortens a text to a pixel width, ending it with dots. The text is first cut to size - 1
// characters, and what fits then is answered unchanged. If four letters and the dots are the most
// that fit, "Documents" becomes "Docu...".
void MenuDrawStyle::FitText(const char* text, int width, char* out, int size) {
  if (!out || size <= 0) return;
  out[0] = 0;
  const char* t = text ? text : "";
  lstrcpynA(out, t, size);
  SIZE full;
  TextExtent(&full, out);
  if (full.cx <= width) return;
  SIZE spacedDots;
  TextExtent(&spacedDots, " ... ");
  // Where even the spaced dots do not fit, the answer is an empty text, and the column stays
  // blank.
  if (spacedDots.cx > width) {
    out[0] = 0;
    return;
  }
  // The longest prefix (at most all but the last character) that fits
  // together with the dots; the result is never wider than the width.
  const int length = lstrlenA(out);
  std::string source(out);
  std::string best = "...";
  for (int n = 1; n < length; ++n) {
    std::string candidate = source.substr(0, static_cast<size_t>(n)) + "...";
    SIZE e;
    TextExtent(&e, candidate.c_str());
    // A longer prefix does not get narrower, so the search ends at the first one that is too wide;
    // best holds the one before it.
    if (e.cx > width) break;
    best = candidate;
  }
  SIZE e;
  // The bare dots that best starts with were not measured in the loop, so the choice is checked
  // once more.
  TextExtent(&e, best.c_str());
  if (e.cx > width) best.clear();
  lstrcpynA(out, best.c_str(), size);
}

// Works through a fixed buffer, so a label is cut to 519 characters before it is fitted.
void MenuDrawStyle::FitLabel(GItem* item, int width, Char& out) {
  Char label;
  LabelWithAccessKey(item, label);
  char buffer[520];
  FitText(label.c_str(), width, buffer, sizeof buffer);
  if (buffer[0]) out = buffer;
  else out.Clear();
}

// ------------------------------------------------------------ icons

void MenuDrawStyle::MakeIconSurface(IconSurface& surface, int side) {
  FreeIconSurface(surface);
  WindowDC screen(nullptr);
  if (!screen) return;
  surface.dc = GdiMemoryDC(screen.get());
  // Made from the screen DC so that it has the display's colour depth. A bitmap made from the new
  // memory DC would be monochrome.
  surface.bitmap = GdiCompatibleBitmap(screen.get(), side, side);
  BITMAP bm = {};
  // GetObjectA supplies the row size needed for the byte count below. If a step fails, the surface
  // is emptied, and DrawIconBits then uses a temporary one.
  if (!surface.dc || !surface.bitmap || !GetObjectA(surface.bitmap, sizeof bm, &bm)) {
    FreeIconSurface(surface);
    return;
  }
  surface.old = SelectObject(surface.dc, surface.bitmap);
  surface.side = side;
  // For example, a side of 16 at 32 bits per pixel gives 64 bytes a row and 1024 in all.
  // DrawIconBits compares this with the length of the icon's pixels.
  surface.bytes = bm.bmWidthBytes * bm.bmHeight;
}

void MenuDrawStyle::FreeIconSurface(IconSurface& surface) {
  // The bitmap is taken out of the DC first, since a selected bitmap cannot be deleted.
  if (surface.dc && surface.old) SelectObject(surface.dc, surface.old);
  GdiDeleteDC(surface.dc);
  GdiDelete(surface.bitmap);
  // Clears the handles just deleted, so that freeing or remaking the surface later does not use
  // them again.
  surface = IconSurface();
}

void MenuDrawStyle::DrawIconBits(HDC dc, short x, short y, const void* bits, int byteCount, int side) {
  if (!dc || !bits) return;
  IconSurface* surface = nullptr;
  for (IconSurface& s : IconSurfaces)
    if (s.side == side) surface = &s;
  // A surface made before the display's depth changed is made again.
  if (surface && surface->bytes != byteCount) MakeIconSurface(*surface, side);
  GdiDC scratchDC;
  GdiObject<HBITMAP> scratch;
  HDC mem = surface && surface->dc ? surface->dc : nullptr;
  HBITMAP bitmap = surface && surface->dc ? surface->bitmap : nullptr;
  // Without a usable surface for this side, a DC and a bitmap are made for this one call and go
  // when the function returns.
  if (!mem) {
    scratchDC.reset(GdiMemoryDC(dc));
    scratch.reset(GdiCompatibleBitmap(dc, side, side));
    if (!scratchDC || !scratch) return;
    mem = scratchDC.get();
    bitmap = scratch.get();
  }
  SetBitmapBits(bitmap, static_cast<DWORD>(byteCount), bits);
  // The temporary bitmap has to be selected here, while the lasting surface has its own selected
  // since MakeIconSurface; for that one the guard gets null.
  SelectGuard sel(scratchDC ? mem : nullptr, bitmap);
  SetMapMode(mem, GetMapMode(dc));
  // The side is in device pixels, but BitBlt takes logical units. With equal mapping modes,
  // converting the corners keeps the icon at its pixel size; under MM_TEXT a side of 16 with no
  // shifted origin stays 16.
  POINT p[2] = {{0, 0}, {side, side}};
  DPtoLP(dc, p, 2);
  POINT origin = {0, 0};
  DPtoLP(mem, &origin, 1);
  BitBlt(dc, x, y, p[1].x - p[0].x, p[1].y - p[0].y, mem, origin.x, origin.y, SRCCOPY);
}

void MenuDrawStyle::DrawIconSized(HDC dc, short x, short y, HICON icon, int side) {
  if (!dc || !icon) return;
  if (App.isWindows4) {
    // DrawIconEx scales the icon and keeps its transparent parts, so no helper bitmaps are needed.
    DrawIconEx(dc, x, y, icon, side, side, 0, nullptr, DI_NORMAL);
    return;
  }
  GdiDC mem(GdiMemoryDC(dc));
  GdiDC out(GdiMemoryDC(dc));
  if (!mem || !out) return;
  GdiObject<HBITMAP> square(GdiCompatibleBitmap(dc, 32, 32));
  GdiObject<HBITMAP> sized(GdiCompatibleBitmap(dc, side, side));
  if (!square || !sized) return;
  // The guards are declared after the bitmaps and so are destroyed before them, which takes each
  // bitmap out of its DC before it is deleted.
  SelectGuard s1(mem.get(), square.get());
  SelectGuard s2(out.get(), sized.get());
  {
    // The icon's transparent parts are lost once it is copied as a plain bitmap, so the square is
    // filled with the menu's background colour first.
    GdiObject<HBRUSH> brush(GdiSolidBrush(GlobalDrawStyle ? GlobalDrawStyle->ClrBackground : ClrBackground));
    RECT all = {0, 0, 32, 32};
    if (brush) FillRect(mem.get(), &all, brush.get());
  }
  DrawIcon(mem.get(), 0, 0, icon);
  // COLORONCOLOR drops the surplus rows and columns when shrinking. The default mode would combine
  // them with AND and darken the icon.
  SetStretchBltMode(out.get(), COLORONCOLOR);
  StretchBlt(out.get(), 0, 0, side, side, mem.get(), 0, 0, 32, 32, SRCCOPY);
  BitBlt(dc, x, y, side, side, out.get(), 0, 0, SRCCOPY);
}

// Draws the outline of a triangle pointing right around c. With c = (10, 10) and half = (3, 4) its
// corners are (13, 10), (7, 6) and (7, 14). The first pen draws the upper and left sides, the
// second the lower one, and raised decides which of them is white.
void MenuDrawStyle::DrawBevelMark(HDC dc, POINT c, SIZE half, int raised) {
  if (!dc) return;
  HGDIOBJ first = GetStockObject(raised ? WHITE_PEN : BLACK_PEN);
  HGDIOBJ second = GetStockObject(raised ? BLACK_PEN : WHITE_PEN);
  HGDIOBJ old = SelectObject(dc, first);
  MoveToEx(dc, c.x + half.cx, c.y, nullptr);
  LineTo(dc, c.x - half.cx, c.y - half.cy);
  LineTo(dc, c.x - half.cx, c.y + half.cy);
  SelectObject(dc, second);
  LineTo(dc, c.x + half.cx, c.y);
  SelectObject(dc, old);
}
