// The column header of list windows: its parts from the listed submenu's
// columns, its cached image and painting, the press, resize and release of
// its columns, its showing and hiding, and the column update of the models.
#include "menuview/ListHeader.h"
#include <algorithm>
#include <new>
#include <vector>
#include "app/Application.h"
#include "app/Texts.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "menuview/ButtonScrollBar.h"
#include "menuview/ContextMenuOpener.h"
#include "menuview/DrawStyle.h"
#include "menuview/ItemColumns.h"
#include "menuview/ItemListWindow.h"
#include "menuview/ListModels.h"
#include "menuview/ListWindows.h"
#include "menuview/ScrollElement.h"
#include "draw/CaptionResources.h"
#include "draw/DrawRoutines.h"
#include "draw/MemoryDC.h"
#include "resources/LanguageStrings.h"

namespace {

// The column-resize cursor (the program's cursor resource 6), shared by
// every header: loaded with the first, destroyed with the last.
HCURSOR g_resizeCursor = nullptr;
int g_cursorUsers = 0;
// The live headers, so that a bottom bar finds the header of its list.
std::vector<ListHeader*> g_headers;

constexpr int kResizeCursorId = 6;
// The grip of a column's right edge: from 4 pixels inside to 4 beyond.
constexpr int kEdgeInside = 4;
// Counted from the right edge after HitTest has moved it in by kEdgeInside: for a column ending at
// x = 100 the count starts at 96, and 1 to 8 beyond it is x = 97 to 104.
constexpr int kEdgeZone = 8;

// Each call takes one use and needs one ReleaseResizeCursor. A failed load is counted as well, so
// the result may be null and the load is not tried again until the count has gone back to zero.
HCURSOR AcquireResizeCursor() {
  if (g_cursorUsers++ == 0)
    g_resizeCursor = static_cast<HCURSOR>(
        LoadImageA(App.hInstance, MAKEINTRESOURCEA(kResizeCursorId), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
  return g_resizeCursor;
}

void ReleaseResizeCursor() {
  // The count is tested before it is lowered, so a surplus release cannot drive it below zero and
  // upset the next first load.
  if (g_cursorUsers > 0 && --g_cursorUsers == 0 && g_resizeCursor) {
    // Loaded without LR_SHARED, the cursor belongs to the program and has to be destroyed here.
    DestroyCursor(g_resizeCursor);
    g_resizeCursor = nullptr;
  }
}

// LineTo leaves out the end point, so the pixel at x2, y2 is not drawn.
void Line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2) {
  SelectGuard guard(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

HWND ListBoxOf(ItemListWindow* list) { return list ? list->hwnd : nullptr; }

}  // namespace

// ------------------------------------------------------------ life

ListHeader::ListHeader(ItemListWindow* list)
    : LayoutElement(ListBoxOf(list), &GlobalDrawStyle), List(list), Model(list ? list->Model : nullptr) {
  // Set before any part is made, because AddColumnPart places the parts by these values. With
  // margin and gap 2 and two columns 100 wide, the parts span x = 2 to 102 and 104 to 204.
  MarginX = MarginY = Gap = 2;
  ResizeCursor = AcquireResizeCursor();
  g_headers.push_back(this);
  if (Model && Model->Root) {
    SetColumnsFromItem(Model->Root);
  } else {
    // Without a root there are no columns to ask for: a single open-ended part carries a fixed
    // caption instead.
    const int widths[1] = {-1};
    SetParts(1, widths);
    if (Parts && Parts[0]) {
      char caption[260] = "";
      LoadLanguageText(IDL_LIST_HEADER_NO_ROOT, caption, sizeof caption);
      Parts[0]->Text = caption;
      Parts[0]->TextFlags = PartRaised;
    }
  }
}

ListHeader::~ListHeader() {
  // ButtonBarHeaderFollows walks this list and dereferences its entries, so a header must leave it
  // before its memory goes.
  g_headers.erase(std::remove(g_headers.begin(), g_headers.end(), this), g_headers.end());
  ReleaseResizeCursor();
  CachedImage.reset();
}

// Returns null without a window or when memory runs out. The header is freed with
// DeleteListHeader.
ListHeader* CreateListHeader(ItemListWindow* window, int shown) {
  if (!window) return nullptr;
  ListHeader* header = new (std::nothrow) ListHeader(window);
  // Visible is a one-bit field: a plain assignment of 2 would store 0, hence the reduction to 1 or
  // 0.
  if (header) header->Visible = shown ? 1 : 0;
  return header;
}

void DeleteListHeader(ListHeader* header) { delete header; }

// ------------------------------------------------------------ parts

void ListHeader::AddColumnPart(const char* caption, int kind, int width, uint32_t flags) {
  // The new part goes into the first empty slot. Parts are kept without holes from slot 0 on, and
  // the loops over them stop at the first null. With no slot left, or no memory, the column is
  // silently dropped.
  int index = 0;
  while (index < SlotCount && Parts[index]) ++index;
  if (index >= SlotCount) return;
  StripPart* part = new (std::nothrow) StripPart;
  if (!part) return;
  SIZE size;
  GetSize(&size);
  part->Text = caption ? caption : "";
  part->Kind = kind;
  part->TextFlags = flags;
  part->Rect.left = index == 0 ? MarginX : Parts[index - 1]->Rect.right + Gap;
  part->Rect.right = part->Rect.left + width;
  part->Rect.top = MarginY;
  // The height less the margin at both ends: a strip 20 high with margin 2 gives a part from y = 2
  // to 18.
  part->Rect.bottom = MarginY + size.cy - 2 * MarginY;
  Parts[index] = part;
}

// Replaces all parts by the shown columns of the item. Without an item or columns it returns 0 and
// the old parts stay, since they are deleted only after GetColumns has succeeded. Pointers to
// parts and widths set by dragging do not survive a successful call.
int ListHeader::SetColumnsFromItem(GItem* item) {
  if (!item) return 0;
  ColumnList columns;
  const int count = item->GetColumns(&columns);
  if (count <= 0) return 0;
  DeleteParts();
  // The trailing parentheses set every slot to null, which the search for a free slot depends on.
  // Hidden columns take no slot, so fewer than count may be filled.
  Parts = new (std::nothrow) StripPart*[count + 3]();
  if (!Parts) return 0;
  SlotCount = count + 2;
  CacheValid = 0;
  FirstColumnBaseWidth = 0;
  for (const ColumnRecord* r = columns.records; r; r = NextColumnRecord(&columns, r)) {
    if (r->bit == ColumnEnd) break;
    if (!(r->style & ColumnStyleShown)) continue;
    // Only a raised part answers a press in OnLButtonDown, so the columns with the sort key style
    // can be clicked and the others stay flat.
    uint32_t flags = (r->style & ColumnStyleSortKey) ? PartRaised : PartFlat;
    if (r->style & ColumnStyleHeaderA) flags |= PartResizable;
    if (r->style & ColumnStyleHeaderB) flags |= PartAlignRight;
    // While slot 0 is empty this is the first shown column. Its listed width is kept apart from
    // the part's, which dragging and FitIconColumn change.
    if (!Parts[0]) FirstColumnBaseWidth = r->width;
    AddColumnPart(r->caption.c_str(), static_cast<int>(r->bit), r->width, flags);
  }
  return 1;
}

// A new width makes the cached image stale, so the next Paint draws the strip afresh.
int ListHeader::SetPartWidth(int index, int width) {
  CacheValid = 0;
  return LayoutElement::SetPartWidth(index, width);
}

// The width of the whole window, frame included, because the header is painted in window and not
// client coordinates. It is 0 without a window.
int ListHeader::WindowWidth() const {
  RECT r = {0, 0, 0, 0};
  if (Window) GetWindowRect(Window, &r);
  return r.right - r.left;
}

RECT* ListHeader::ClipPartRect(const RECT* part, RECT* out) {
  *out = *part;
  // The open edge is resolved before the shift: once moved by the scroll position, -1 could no
  // longer be recognised. Scrolled by 30, a part from 104 to 204 comes out as 74 to 174.
  if (out->right == -1) out->right = WindowWidth() - MarginX;
  OffsetRect(out, -HorzPosition, 0);
  return out;
}

// Falls back to the global style when the strip has none of its own. The result can still be null,
// which PaintPart, Paint and PaintEdges allow for.
const CaptionTextSet* ListHeader::GetCaptionSet() {
  MenuDrawStyle* style = Style && *Style ? *Style : GlobalDrawStyle;
  return style ? &style->Caption.smallCaption : nullptr;
}

int ListHeader::PreferredHeight() {
  SIZE size;
  GetSize(&size);
  return size.cy;
}

int ListHeader::PreferredWidth() {
  SIZE size;
  GetSize(&size);
  if (!Parts || !Parts[0]) return size.cx;
  // The strip's measure, for a single column as well: the last part's
  // right edge, the margins and the gaps after the first part.
  int j = 0;
  while (j + 1 < SlotCount && Parts[j + 1]) ++j;
  int right = Parts[j]->Rect.right;
  if (right == -1) right = WindowWidth() - MarginX;
  // With margin and gap 2, parts ending at 102 and 204 give 204 + 4 + 0 = 208. A lone part ending
  // at 102 gives 102 + 4 - 2 = 104.
  return right + 2 * MarginX + (j - 1) * Gap;
}

// Only ever widens the first column. It starts from the listed width, not the present one, so
// repeated calls do not add up: base 100 and icon part 20 ask for 120, or for 150 if the label
// part is 150. An open-ended first part is left as it is.
void ListHeader::FitIconColumn(int iconPart, int labelPart) {
  if (!Parts || !Parts[0] || Parts[0]->Rect.right == -1) return;
  const int wanted = std::max(FirstColumnBaseWidth + iconPart, labelPart);
  if (Parts[0]->Rect.right - Parts[0]->Rect.left < wanted) SetPartWidth(0, wanted);
}

// Counts the filled slots, which can be fewer than SlotCount.
int ListHeader::PartCount() const {
  int n = 0;
  while (Parts && n < SlotCount && Parts[n]) ++n;
  return n;
}

int ListHeader::PartColumnId(int part) const {
  return part >= 0 && part < PartCount() ? Parts[part]->Kind : -1;
}

// Gives the place within the unscrolled strip; ClipPartRect is the one that applies the scroll
// position. On FALSE the rectangle is left untouched.
BOOL ListHeader::PartRect(int part, RECT* rect) const {
  if (!rect || part < 0 || part >= PartCount()) return FALSE;
  *rect = Parts[part]->Rect;
  if (rect->right == -1) rect->right = WindowWidth() - MarginX;
  return TRUE;
}

int ListHeader::PartRightAligned(int part) const {
  return part >= 0 && part < PartCount() && (Parts[part]->TextFlags & PartAlignRight) ? 1 : 0;
}

// ------------------------------------------------------------ painting

void ListHeader::PaintPart(HDC dc, StripPart* part) {
  const CaptionTextSet* look = GetCaptionSet();
  if (!dc || !part || !look) return;
  RECT r = part->Rect;
  // ClipPartRect is not used here: the image holds the unscrolled strip, and Paint applies the
  // scroll position when it copies.
  if (r.right == -1) r.right = WindowWidth() - MarginX;
  const uint32_t f = part->TextFlags;
  const HPEN light = look->colors.lightPen, dark = look->colors.darkPen;
  if (f & (PartFlat | PartRaised)) PenFrame(dc, r, light, dark);
  else if (f & PartPressed) PenFrame(dc, r, dark, light);
  else if (!(f & PartNoFrame)) PenFrame(dc, r, dark, light);
  if ((f & PartNoCaption) || !part->Text.c_str()[0]) return;
  SelectGuard font(dc, look->activeFont);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, look->activeText);
  RECT t = r;
  t.left += 4;
  t.right -= 2;
  DrawTextA(dc, part->Text.c_str(), -1, &t, DT_SINGLELINE | DT_NOPREFIX | ((f & PartAlignRight) ? DT_RIGHT : 0));
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

// Draws the whole strip into an image once and afterwards copies the part in view, so scrolling
// needs no new drawing. CacheValid must be cleared whenever the parts' widths or contents change.
void ListHeader::Paint(HDC windowDc) {
  if (!windowDc || !Parts || !Parts[0]) return;
  const int w = PreferredWidth(), h = PreferredHeight();
  if (w <= 0 || h <= 0) return;
  if (CacheValid && CachedImage) {
    GdiDC memory(GdiMemoryDC(windowDc));
    if (memory && w > HorzPosition) {
      SelectGuard image(memory.get(), CachedImage.get());
      // For a strip 500 wide scrolled by 120, the 380 pixels from x = 120 on land at the window's
      // left edge.
      BitBlt(windowDc, 0, 0, w - HorzPosition, h, memory.get(), HorzPosition, 0, SRCCOPY);
    }
    PaintEdges(windowDc);
    return;
  }
  CachedImage.reset();
  const CaptionTextSet* look = GetCaptionSet();
  MemoryDC image(windowDc, RECT{0, 0, w, h}, look ? look->colors.activeBrush : nullptr);
  if (!image.ok()) return;
  PaintAll(image.dc());
  // Scrolled past its end, nothing of the image shows (a negative width
  // would mirror it).
  if (w > HorzPosition) BitBlt(windowDc, 0, 0, w - HorzPosition, h, image.dc(), HorzPosition, 0, SRCCOPY);
  // The image is kept for later calls. If no bitmap comes back, CacheValid stays 0 and the next
  // call draws again.
  CachedImage.reset(image.TakeBitmap());
  CacheValid = CachedImage ? 1 : 0;
  PaintEdges(windowDc);
}

// Covers what the strip's image leaves open at either side of the parts. This depends on the
// scroll position and the window's width, so it is drawn on every paint and kept out of the cache.
void ListHeader::PaintEdges(HDC dc) {
  if (!Parts || !Parts[0]) return;
  const CaptionTextSet* look = GetCaptionSet();
  const int h = PreferredHeight(), m = MarginY;
  const HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  const HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  RECT first;
  ClipPartRect(&Parts[0]->Rect, &first);
  if (first.left > 0) {
    Line(dc, black, 0, h - m, first.left, h - m);
    Line(dc, white, 0, m, first.left, m);
  }
  // Parts[0] exists at this point, so the count is at least 1 and the index is valid.
  RECT last;
  ClipPartRect(&Parts[PartCount() - 1]->Rect, &last);
  const int width = WindowWidth();
  if (last.right < width) {
    const RECT filler = {last.right, 0, width, h};
    if (look && look->colors.inactiveBrush) FillRect(dc, &filler, look->colors.inactiveBrush);
    Line(dc, black, last.right, h - m, width, h - m);
    Line(dc, white, last.right, m, width, m);
  }
}

// Draws one part's frame straight onto the window after its flags have changed. The cached image
// is not touched, so a press and its release cost no rebuild.
void ListHeader::RedrawPartFrame(int index) {
  if (!ValidIndex(index) || !Window) return;
  WholeWindowDC dc(Window);
  if (!dc) return;
  RECT r;
  ClipPartRect(&Parts[index]->Rect, &r);
  const uint32_t f = Parts[index]->TextFlags;
  const HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  const HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  if (f & (PartFlat | PartRaised)) PenFrame(dc.get(), r, white, black);
  else if ((f & PartPressed) || !(f & PartNoFrame)) PenFrame(dc.get(), r, black, white);
}

int ListHeader::ListHorzPosition() const {
  if (List && List->HorzScrollBar) return List->HorzScrollBar->Position;
  // The list box's own offset, read as the bottom bar reads it: its first
  // entry reaches that far beyond the client area's right edge.
  RECT r, client;
  // An empty list has no first entry to measure, so the last known position stands.
  if (!Window || SendMessageA(Window, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)) == LB_ERR) return HorzPosition;
  GetClientRect(Window, &client);
  return r.right - client.right;
}

int ListHeader::RepaintIfScrolled() {
  const int position = ListHorzPosition();
  if (position == HorzPosition) return 0;
  // Stored before painting, as Paint and ClipPartRect read it. A hidden header keeps its position
  // up to date too.
  HorzPosition = position;
  if (Visible && Window) {
    WholeWindowDC dc(Window);
    Paint(dc.get());
  }
  return 1;
}

// The position argument counts for SB_THUMBPOSITION only. Codes other than that and SB_TOP read
// the position back from the list, which must have scrolled before the call.
void ListHeader::OnHScroll(int code, int position) {
  if (code == SB_THUMBPOSITION) {
    if (position == HorzPosition) return;
    HorzPosition = position;
  } else if (code == SB_TOP) {
    if (HorzPosition == 0) return;
    HorzPosition = 0;
  } else {
    RepaintIfScrolled();
    return;
  }
  if (Visible && Window) {
    WholeWindowDC dc(Window);
    Paint(dc.get());
  }
}

// ------------------------------------------------------------ mouse

int ListHeader::HitTest(POINT screen, POINT* windowPoint, int* onEdge) {
  if (onEdge) *onEdge = 0;
  if (!Parts || !Parts[0] || !Window) return -1;
  RECT w;
  GetWindowRect(Window, &w);
  w.top += MarginY;
  w.bottom -= MarginY;
  if (!PtInRect(&w, screen)) return -1;
  // Adds back the margin taken off the top, so that the point is measured from the window's true
  // corner: with the window at y = 100 and margin 2, w.top is 102 and 100 is subtracted.
  const POINT p = {screen.x - (w.left), screen.y - (w.top - MarginY)};
  if (windowPoint) *windowPoint = p;
  for (int i = 0; i < SlotCount && Parts[i]; ++i) {
    RECT r;
    ClipPartRect(&Parts[i]->Rect, &r);
    r.right -= kEdgeInside;
    // Parts are tried from the left, so a grip wins over the column after it: with one column
    // ending at 100 and the next starting at 102, x = 102 to 104 still belongs to the first.
    if (PtInRect(&r, p)) return i;
    const int beyond = p.x - r.right;
    if (beyond >= 1 && beyond <= kEdgeZone) {
      if (onEdge) *onEdge = 1;
      return i;
    }
  }
  return -1;
}

void ListHeader::OnLButtonDown(POINT screen) {
  int edge = 0;
  const int index = HitTest(screen, nullptr, &edge);
  if (index < 0) return;
  StripPart* part = Parts[index];
  if (edge && (part->TextFlags & PartResizable)) {
    // The capture brings the moves and the release to this window even when the pointer leaves it.
    SetCapture(Window);
    ScrollTracking.PressedPart = HTLISTHEADER;
    ResizingColumn = index;
  } else if (part->TextFlags & PartRaised) {
    SetCapture(Window);
    ScrollTracking.PressedPart = HTLISTHEADER;
    PressedColumn = index;
    // Raised and pressed replace each other. The later steps tell by PartPressed whether the
    // column is shown pushed in.
    part->TextFlags = (part->TextFlags & ~PartRaised) | PartPressed;
    RedrawPartFrame(index);
  }
}

void ListHeader::OnMouseMove(POINT screen) {
  if (!ScrollInputLeftButtonDown()) return;
  if (ValidIndex(PressedColumn)) {
    int edge = 0;
    // The column springs up when the pointer leaves it or reaches its grip, and goes down again on
    // return. The frame is redrawn only when the state turns over.
    const bool on = HitTest(screen, nullptr, &edge) == PressedColumn && !edge;
    StripPart* part = Parts[PressedColumn];
    if (!on && (part->TextFlags & PartPressed)) {
      part->TextFlags = (part->TextFlags & ~PartPressed) | PartRaised;
      RedrawPartFrame(PressedColumn);
    } else if (on && (part->TextFlags & PartRaised)) {
      part->TextFlags = (part->TextFlags & ~PartRaised) | PartPressed;
      RedrawPartFrame(PressedColumn);
    }
  }
  if (ValidIndex(ResizingColumn) && Parts[ResizingColumn]->Rect.right != -1) {
    POINT p = screen;
    ScreenToClient(Window, &p);
    RECT r;
    ClipPartRect(&Parts[ResizingColumn]->Rect, &r);
    // The width runs from the column's scrolled left edge to the pointer. A pointer left of the
    // column gives a negative value, which the minimum replaces.
    SetPartWidth(ResizingColumn, std::max(p.x - r.left, static_cast<LONG>(kMinColumnWidth)));
    if (Visible) {
      WholeWindowDC dc(Window);
      Paint(dc.get());
    }
  }
}

// Ends a press or a resize. A press counts as a click only if the button comes up over the same
// column and off its grip.
void ListHeader::OnLButtonUp(POINT screen) {
  ReleaseCapture();
  ScrollTracking.PressedPart = 0;
  if (PressedColumn >= 0) {
    const int pressed = PressedColumn;
    // Cleared before the model is refreshed, so the press is already over should the refresh lead
    // back to this header.
    PressedColumn = -1;
    if (ValidIndex(pressed)) {
      StripPart* part = Parts[pressed];
      if (part->TextFlags & PartPressed) {
        part->TextFlags = (part->TextFlags & ~PartPressed) | PartRaised;
        RedrawPartFrame(pressed);
      }
      int edge = 0;
      GItem* root = Model ? Model->Root : nullptr;
      if (root && HitTest(screen, nullptr, &edge) == pressed && !edge &&
          ToggleColumnFlag(root, static_cast<uint32_t>(part->Kind)))
        Model->RefreshAll();
    }
  }
  if (ResizingColumn >= 0) {
    ResizingColumn = -1;
    if (Window) {
      // During the drag only the header is repainted. The list's scroll range and its entries
      // catch up here, once the width is final.
      SendMessageA(Window, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(PreferredWidth()), 0);
      InvalidateRect(Window, nullptr, TRUE);
      UpdateWindow(Window);
    }
  }
}

// Ends a press or a resize without a click: the frame springs back and no column flag is toggled.
// A width already dragged to is kept.
void ListHeader::AbandonPress() {
  // Capture held by another window is left alone.
  if (Window && GetCapture() == Window) ReleaseCapture();
  ScrollTracking.PressedPart = 0;
  const int pressed = PressedColumn;
  PressedColumn = -1;
  if (ValidIndex(pressed) && (Parts[pressed]->TextFlags & PartPressed)) {
    Parts[pressed]->TextFlags = (Parts[pressed]->TextFlags & ~PartPressed) | PartRaised;
    RedrawPartFrame(pressed);
  }
  if (ResizingColumn >= 0) {
    ResizingColumn = -1;
    if (Window) {
      SendMessageA(Window, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(PreferredWidth()), 0);
      InvalidateRect(Window, nullptr, TRUE);
    }
  }
}

void ListHeader::OnRButtonDown(POINT) {
  if (Model && Model->Root && List) OpenHeaderContextMenu(List, Model);
}

// Returns 1 only when it has set the cursor, so that on 0 the caller can choose another.
int ListHeader::OnSetCursor(POINT screen) {
  int edge = 0;
  const int index = HitTest(screen, nullptr, &edge);
  if (index < 0 || !edge || !(Parts[index]->TextFlags & PartResizable) || !ResizeCursor) return 0;
  SetCursor(ResizeCursor);
  return 1;
}

// ------------------------------------------------------------ the list window's side

int ListHeaderTopInset(ItemListWindow* list) {
  ListHeader* header = list ? list->Header : nullptr;
  return header && header->Visible ? header->PreferredHeight() : 0;
}

void ButtonBarHeaderFollows(ButtonScrollBar* bar, int code, int position) {
  if (!bar) return;
  for (ListHeader* header : g_headers) {
    if (header->List && header->List->HorzScrollBar == bar) {
      header->OnHScroll(code, position);
      return;
    }
  }
}

namespace {
// Nothing moves or changes size: SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, by which the
// window works out its client area anew.
void RecomputeFrame(HWND list) {
  SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
void SetListHeaderFlag(GItem* root, int on) {
  if (root && root->SubItemFlags) root->SubItemFlags->WithListHeader = on;
}
}  // namespace

// Returns whether a header existed before the call, not whether one is showing now.
int ToggleListHeader(ItemListWindow* list, int show) {
  if (!list) return 0;
  ListItemModel* model = list->Model;
  ListHeader* header = list->Header;
  const int had = header != nullptr;
  if (!model) return had;
  HWND box = list->hwnd;
  if (header && !show) {
    // Hiding keeps the object, so a later show finds the same header with its column widths.
    header->Visible = 0;
    SetListHeaderFlag(model->Root, 0);
    if (model->ListWindow) SendMessageA(box, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(model->HorizontalExtent()), 0);
    RecomputeFrame(box);
    model->FitWindow();
    return had;
  }
  if (!show || (header && header->Visible)) return had;
  if (!header) {
    header = new (std::nothrow) ListHeader(list);
    if (!header) return had;
    list->Header = header;
    // The list and the model now point to the same header, so both pointers have to be cleared
    // when it is deleted.
    model->ColumnHeader = header;
  }
  header->Visible = 1;
  SetListHeaderFlag(model->Root, 1);
  // This may widen the first column, so it comes before PreferredWidth is read for the scroll
  // range.
  model->FitFirstColumn();
  SendMessageA(box, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(header->PreferredWidth()), 0);
  model->FitWindow();
  RecomputeFrame(box);
  return had;
}

void ToggleListColumns(ItemListWindow* list) {
  ListItemModel* model = list ? list->Model : nullptr;
  GItem* root = model ? model->Root : nullptr;
  if (!root || !root->SubItemFlags) return;
  // The toggle shows "on" while the parts are below 3 (the first set);
  // a click turns it over.
  const bool nowOn = root->SubItemFlags->iShowItemParts >= 3;
  // A stored 2 passes 1 and a stored 3 passes 0. The columns are then rebuilt from the new value.
  root->SubItemFlags->iShowItemParts = DefaultShowItemParts(root, nowOn ? 0 : 1);
  model->UpdateColumns(root);
}

void ItemListModel::UpdateColumns(GItem*) {
  if (Kind != ModelKindHierList && Kind != ModelKindBrowserPane) return;
  ListHeader* header = Header();
  if (!header) return;
  RECT old = {0, 0, 0, 0};
  // The first column's width is read now because SetColumnsFromItem deletes the parts. It is put
  // back afterwards, so a width the user dragged outlives the update.
  const bool hadFirst = header->PartRect(0, &old) && header->PartColumnId(0) != -1 && old.right != -1;
  header->SetColumnsFromItem(Root);
  if (hadFirst) header->SetPartWidth(0, old.right - old.left);
  HWND view = ViewHwnd();
  if (!view) return;
  InvalidateRect(view, nullptr, TRUE);
  // The cast rests on the kind check at the top of the method.
  auto* list = static_cast<ListItemModel*>(this)->ListWindow;
  // The bottom bar's toggles follow the columns.
  if (list && list->HorzScrollBar) list->HorzScrollBar->RebuildButtons();
  SendMessageA(view, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(header->PreferredWidth()), 0);
  UpdateWindow(view);
  RecomputeFrame(view);
}

int ItemListWindow::ShowColumnHeader(int show) { return ToggleListHeader(this, show); }

// Returns nonzero when the header has dealt with the message. Moves and the button's release go
// through even while it is hidden; presses and the cursor need it visible.
int ListHeaderMouse(ItemListWindow* window, UINT message, POINT screen) {
  ListHeader* header = window ? window->Header : nullptr;
  if (!header) return 0;
  switch (message) {
    case WM_NCMOUSEMOVE:
      header->OnMouseMove(screen);
      return 1;
    case WM_NCLBUTTONUP:
      // A press taken on the header ends here even if it was hidden since.
      header->OnLButtonUp(screen);
      return 1;
    default:
      break;
  }
  if (!header->Visible) return 0;
  switch (message) {
    case WM_NCLBUTTONDOWN:
      header->OnLButtonDown(screen);
      return 1;
    case WM_NCRBUTTONDOWN:
      header->OnRButtonDown(screen);
      return 1;
    case WM_SETCURSOR:
      return header->OnSetCursor(screen);
    default:
      return 0;
  }
}

// Checks the scroll position first: if it has changed, RepaintIfScrolled paints through a window
// DC of its own and the one passed in is not used.
void PaintListHeader(ItemListWindow* window, HDC windowDC) {
  ListHeader* header = window ? window->Header : nullptr;
  if (!header || !header->Visible) return;
  // A sideways scroll has just painted it at its new place.
  if (header->RepaintIfScrolled()) return;
  header->Paint(windowDC);
}
