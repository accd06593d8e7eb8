// Where the title-bar buttons go: which windows get them, the caption and
// its limits in a window, and the size and places of the painted strip.
#pragma once
#include <windows.h>

class GItem;
class MenuDrawStyle;

// What the test of a window looks at.
struct TitleBarWindowFacts {
  const char* className;
  bool hasParent;
  bool ours;       // a window of this program
  bool minimized;
  LONG_PTR style;
  LONG_PTR exStyle;
};
// Whether such a window gets the buttons: not a child, not ours, not
// minimized, not the taskbar, a dialog or a console; a "tty" window always;
// any other only with a border or dialog frame and a system menu, and never
// a tool window (its small caption has no room for them).
int TitleBarQualifies(const TitleBarWindowFacts& facts);
int TitleBarQualifies(HWND window);

// The caption of a window, in window coordinates: its rectangle below the
// top frame and left of the right frame, the right limit left of the
// window's own caption buttons, and the left limit right of its frame and
// system-menu icon.
struct CaptionGeometry {
  RECT caption;
  int rightLimit;
  int leftLimit;
};
CaptionGeometry CaptionGeometryFor(int windowWidth, LONG_PTR style, LONG_PTR exStyle, UINT classStyle, int windows4);
CaptionGeometry CaptionGeometryOf(HWND window);

// The strip's size: 2 pixels and 18 per button, 8 per divider, 18 high;
// in a caption of another height stretched to the caption height less 2
// and trunc((caption height - 2) / 18 x width) wide.
SIZE TitleStripSize(int buttons, int dividers, int captionHeight);
// The child of the strip's menu painted at x (window coordinates) in a
// strip whose right edge is at rightLimit: the buttons from the right, one
// pixel in, 18 pixels each and 9 per divider, scaled as the strip is. Its
// painted span goes into left and right. Null where no child is painted.
GItem* TitleStripChildAt(GItem* menu, int rightLimit, int captionHeight, int x, int* left, int* right);

// Renders the strip of the menu's buttons for a caption of the height with
// the style: raised, each button's icon (an item with an image of its own
// gets that at 16 x 16; the open item's icon selected), the pressed item
// sunk, dividers as etched bars. Its size goes into size. A bitmap the
// caller owns (delete it with GdiDelete), or null when GDI refused one.
HBITMAP RenderTitleStrip(GItem* menu, MenuDrawStyle* style, GItem* pressed, GItem* open, int captionHeight,
                         SIZE* size);
// Copies the strip into a window's device context: its right edge at the
// right limit and its top at the caption's top, one pixel less high; where
// it would pass the left limit it starts there and is cut on the right.
// 0, with nothing painted, when the caption has no room left.
int CopyTitleStrip(HDC windowDC, const CaptionGeometry& geometry, HBITMAP strip, SIZE size);
