// The draw style: the painter of every menu, list, self-drawn frame, strip
// and scroll bar of the program. It holds the colours, brushes and item font
// of the configuration and a set of caption resources, all made when the
// object is built (when the settings change), never per paint. Four looks
// exist: the base class (look 0) and MenuDrawStyle1..3.
#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>
#include "base/Char.h"
#include "draw/CaptionResources.h"
#include "draw/DrawRoutines.h"
#include "draw/GdiHandles.h"

struct AppConfig;
class GItem;

class ListHeader;

class MenuDrawStyle {
public:
  // Built from the configuration record; null means the global one.
  explicit MenuDrawStyle(const AppConfig* record);
  explicit MenuDrawStyle(const AppConfig& record) : MenuDrawStyle(&record) {}
  MenuDrawStyle(const MenuDrawStyle&) = delete;
  MenuDrawStyle& operator=(const MenuDrawStyle&) = delete;

  // Copies the colours, makes the brushes and the item font and builds the
  // caption resources for the record's DrawStyle value.
  void Init(const AppConfig* record);

  // ---- the virtual operations, in their order ----
  virtual ~MenuDrawStyle();
  virtual int DividerHeight();
  virtual int TextHeight();
  virtual void MeasureLabel(SIZE* size, GItem* item);
  // In: size->cy the height available for the label.
  virtual void LabelSpacing(SIZE* size, GItem* item);
  virtual void IconSize(SIZE* size, GItem* item);
  virtual void IconSpacing(SIZE* size, GItem* item);
  virtual void ItemMargins(SIZE* size, GItem* item);
  virtual void SubmenuMarkSize(SIZE* size, GItem* item);
  virtual void PaintBackground(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state);
  virtual void FillBackground(HDC dc, const RECT* rect);
  virtual void CaptionText(HDC dc, const RECT* rect, const char* text);
  virtual void PaintIcon(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state);
  virtual void PaintLabelBack(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state);
  virtual void PaintTreeLabelBack(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state);
  virtual void PaintIconFrame(HDC dc, const RECT* rect, GItem* item, int labelsHidden, UINT state);
  virtual void PaintSelection(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state);
  // direction 1: pointing down; any other: pointing right.
  virtual void DrawArrow(HDC dc, const RECT* rect, int direction);
  virtual void PaintCheckMark(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state);
  virtual void PaintDivider(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state);
  virtual void ExpandMark(HDC dc, const RECT* rect, GItem* item);
  // kind 0 onto the entry, 1 above, 2 below.
  virtual void DropMark(HDC dc, const RECT* rect, GItem* item, int kind);
  virtual void PaintCloseButton(HDC dc, const RECT* rect, int clicks, int pressed, HICON icon);
  virtual void PaintRollUpButton(HDC dc, int x, int y, int width, int height, int pressed, int rolledUp);
  // The roll-up button's bevel: light top and left, dark bottom and right,
  // swapped when pressed; leaves the dark pen selected.
  void PaintRollUpBevel(HDC dc, int x, int y, int width, int height, int pressed);
  virtual void PaintMinimizeButton(HDC dc, const RECT* rect, int pressed);
  virtual void PaintMaximizeButton(HDC dc, const RECT* rect, int pressed);
  virtual void PaintRestoreButton(HDC dc, const RECT* rect, int pressed);
  virtual void PaintSysMenuButton(HDC dc, HWND window, const RECT* rect, int pressed);
  virtual void PaintCaptionText(HDC dc, const RECT* rect, const char* text, int pressed, int active, int centred);
  virtual void PaintBorder(HDC dc, const RECT* rect, int active);
  virtual void PaintFrame(HDC dc, const RECT* rect, int active);
  virtual void PaintFrameEdge(HDC dc, const RECT* rect, int hitTest, int active, int pressed);
  virtual int MapHitTest(int hitTest);
  virtual void CaptionButtonSize(int unused, SIZE* size);
  // Scroll bar parts. flags: 1 pressed, 4 vertical. direction 0..3.
  virtual void ScrollArrow(HDC dc, const RECT* rect, int direction, int flags);
  virtual void ScrollThumb(HDC dc, RECT* rect, int flags);
  virtual void ScrollTrack(HDC dc, const RECT* rect, int flags);

  // ---- non-virtual operations ----
  void TextExtent(SIZE* size, const char* text);
  void LabelExtent(SIZE* size, GItem* item);
  // The line of a directory entry in a list without a column header: its
  // label in a name column, then the detail columns that the entry's menu
  // shows (its shown parts), each as wide as its column in a header.
  struct DirEntryCell {
    int left = 0, right = 0;
    uint32_t column = 0;      // the column bit; 1 for the label
    bool rightAligned = false;
    Char text;                // the entry's text of the column, when asked
  };
  // The extent of that line; sets NameColumnWidth to the label's width.
  void MeasureDirEntryLabel(SIZE* size, GItem* item);
  // The cells of the line from x, the name column nameWidth wide; with
  // texts, each cell's text (the label with its access-key mark).
  void DirEntryCells(GItem* item, int x, int nameWidth, bool texts, std::vector<DirEntryCell>* cells);
  // text null: the item's label with its access-key mark.
  void DrawItemLabel(HDC dc, const RECT* rect, const char* text, GItem* item, UINT action, UINT state,
                     ListHeader* header);
  void PaintColumns(HDC dc, const RECT* rect, GItem* item, ListHeader* header);
  // The text cut to the width with "..."; the result never exceeds the
  // width (empty when not even the dots fit). out holds size characters.
  void FitText(const char* text, int width, char* out, int size);
  void FitLabel(GItem* item, int width, Char& out);
  // The roll-up button of a frame: the button face, then PaintRollUpButton.
  void DrawRollUpButton(HDC dc, const RECT* rect, int pressed, int rolledUp) {
    if (!dc || !rect) return;
    if (Caption.buttonFace.activeBrush) FillRect(dc, rect, Caption.buttonFace.activeBrush);
    PaintRollUpButton(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, pressed,
                      rolledUp);
  }
  void DrawIconBits(HDC dc, short x, short y, const void* bits, int byteCount, int side);
  void DrawIconSized(HDC dc, short x, short y, HICON icon, int side);
  void DrawBevelMark(HDC dc, POINT centre, SIZE half, int raised);
  int Look() const { return LookNumber; }

  // ---- fields, in order ----
  COLORREF ClrBackground = 0;
  COLORREF ClrSelectedBackground = 0;
  COLORREF ClrText = 0;
  COLORREF ClrSelectedText = 0;
  HBRUSH BackgroundBrush = nullptr;
  HBRUSH SelectedBrush = nullptr;
  LOGFONTA ItemLogFont = {};
  HFONT ItemFont = nullptr;
  int installed = 0;                 // 1 for the current draw style, 0 for previews
  unsigned CornerSizing : 1;
  unsigned EdgeSizing : 1;
  unsigned LookNumber : 3;
  CaptionResources Caption;
  // Made by Init with the item font: a memory DC of the display with the
  // item font selected, on which text is measured, and the line height of
  // the font ("Wy\xDC").
  GdiDC TextDC;
  HGDIOBJ TextDCFont = nullptr;      // the font TextDC came with
  int ItemLineHeight = 0;
  // Made by Init: where the entries of every view are composed, with the
  // item font selected.
  ComposeBitmap Compose;

private:
  // The surfaces DrawIconBits copies icon pixels through, one per menu icon
  // size, made with the style: a bitmap made and selected at every paint
  // costs more than all the rest of an entry.
  struct IconSurface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    int side = 0;
    int bytes = 0;  // the bits of the bitmap at the display's depth
  };
  IconSurface IconSurfaces[3];
  void MakeIconSurface(IconSurface& surface, int side);
  void FreeIconSurface(IconSurface& surface);
  void MakeTextDC();
  void ReleaseTextDC();
};

// Look 1: rounded label bands, grip-lined captions, arrow-box system-menu
// buttons, a raised sizing frame in the border colour with banded edges
// whose plain edges move the window, arrows in place of tree lines, thumbs
// that hold the line arrows.
class MenuDrawStyle1 : public MenuDrawStyle {
public:
  explicit MenuDrawStyle1(const AppConfig* record);
  explicit MenuDrawStyle1(const AppConfig& record) : MenuDrawStyle1(&record) {}
  void MeasureLabel(SIZE* size, GItem* item) override;
  void LabelSpacing(SIZE* size, GItem* item) override;
  void ItemMargins(SIZE* size, GItem* item) override;
  void PaintLabelBack(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state) override;
  void PaintTreeLabelBack(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state) override;
  void PaintDivider(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state) override;
  void ExpandMark(HDC dc, const RECT* rect, GItem* item) override;
  void PaintCloseButton(HDC dc, const RECT* rect, int clicks, int pressed, HICON icon) override;
  void PaintRollUpButton(HDC dc, int x, int y, int width, int height, int pressed, int rolledUp) override;
  void PaintSysMenuButton(HDC dc, HWND window, const RECT* rect, int pressed) override;
  void PaintCaptionText(HDC dc, const RECT* rect, const char* text, int pressed, int active, int centred) override;
  void PaintFrame(HDC dc, const RECT* rect, int active) override;
  void PaintFrameEdge(HDC dc, const RECT* rect, int hitTest, int active, int pressed) override;
  int MapHitTest(int hitTest) override;
  void ScrollArrow(HDC dc, const RECT* rect, int direction, int flags) override;
  void ScrollThumb(HDC dc, RECT* rect, int flags) override;
  void ScrollTrack(HDC dc, const RECT* rect, int flags) override;
};
// Look 2: raised selection frames, deep dividers, an embossed close button,
// a bar-glyph system-menu button, a white and black border and eight raised
// sizing pieces on the border colour.
class MenuDrawStyle2 : public MenuDrawStyle {
public:
  explicit MenuDrawStyle2(const AppConfig* record);
  explicit MenuDrawStyle2(const AppConfig& record) : MenuDrawStyle2(&record) {}
  int DividerHeight() override;
  void LabelSpacing(SIZE* size, GItem* item) override;
  void IconSpacing(SIZE* size, GItem* item) override;
  void ItemMargins(SIZE* size, GItem* item) override;
  void PaintLabelBack(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state) override;
  void PaintIconFrame(HDC dc, const RECT* rect, GItem* item, int labelsHidden, UINT state) override;
  void PaintSelection(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state) override;
  void DrawArrow(HDC dc, const RECT* rect, int direction) override;
  void PaintDivider(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state) override;
  void DropMark(HDC dc, const RECT* rect, GItem* item, int kind) override;
  void PaintCloseButton(HDC dc, const RECT* rect, int clicks, int pressed, HICON icon) override;
  void PaintSysMenuButton(HDC dc, HWND window, const RECT* rect, int pressed) override;
  void PaintBorder(HDC dc, const RECT* rect, int active) override;
  void PaintFrame(HDC dc, const RECT* rect, int active) override;
  void PaintFrameEdge(HDC dc, const RECT* rect, int hitTest, int active, int pressed) override;
  void ScrollArrow(HDC dc, const RECT* rect, int direction, int flags) override;
  void ScrollTrack(HDC dc, const RECT* rect, int flags) override;
};
// Look 3, the default: look 2 with sunken selection frames, frame buttons
// in the system's button colours, the system's own sizing, the base
// system-menu button and a caption that is never drawn pressed.
class MenuDrawStyle3 : public MenuDrawStyle2 {
public:
  explicit MenuDrawStyle3(const AppConfig* record);
  explicit MenuDrawStyle3(const AppConfig& record) : MenuDrawStyle3(&record) {}
  void PaintSelection(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state) override;
  void PaintDivider(HDC dc, const RECT* rect, GItem* item, UINT action, UINT state) override;
  void PaintCloseButton(HDC dc, const RECT* rect, int clicks, int pressed, HICON icon) override;
  void PaintRollUpButton(HDC dc, int x, int y, int width, int height, int pressed, int rolledUp) override;
  void PaintMinimizeButton(HDC dc, const RECT* rect, int pressed) override;
  void PaintMaximizeButton(HDC dc, const RECT* rect, int pressed) override;
  void PaintRestoreButton(HDC dc, const RECT* rect, int pressed) override;
  void PaintSysMenuButton(HDC dc, HWND window, const RECT* rect, int pressed) override;
  void PaintCaptionText(HDC dc, const RECT* rect, const char* text, int pressed, int active, int centred) override;
  void PaintFrame(HDC dc, const RECT* rect, int active) override;
  void PaintFrameEdge(HDC dc, const RECT* rect, int hitTest, int active, int pressed) override;
  void ScrollThumb(HDC dc, RECT* rect, int flags) override;

private:
  // The frame of look 3's frame buttons: raised, sunken when pressed.
  void ButtonFrame(HDC dc, const RECT& rect, int pressed);
};

// The end areas of look 1's scroll bars (which have no arrows): raised,
// sunken when pressed.
void PaintScrollEnd(MenuDrawStyle* style, HDC dc, const RECT* rect, int flags);

// The current draw style. Views hold the address of this pointer, not the
// object, so a replacement reaches every open view at its next paint.
extern MenuDrawStyle* GlobalDrawStyle;

// Makes the draw style object of a DrawStyle value (1, 2, 3, else the base).
MenuDrawStyle* CreateDrawStyle(int drawStyle, const AppConfig& cfg);
// Rebuilds the caption resources of the global draw style after a colour change.
void RebuildCaptionResources();

// Set by the deskbar's item bar while it measures or paints its buttons.
extern int ItemBarDrawing;

// The shared width of the name column of directory entries painted without
// a column header. The hierarchical list sets it to its widest label before
// it paints an entry and back to 0 afterwards; measuring a directory entry
// sets it to that entry's label width. While it is 0, a directory entry
// shows its label alone.
extern int NameColumnWidth;
