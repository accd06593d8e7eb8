// Free drawing routines shared by the menus, frames, strips, scroll bars,
// buttons, tray icons and the pager. Each takes the target DC first and
// leaves nothing selected in it unless said; scratch DCs and bitmaps are
// made and deleted within the call.
#pragma once
#include <windows.h>

// A raised (white, then black) or sunken (black, then white) one-pixel frame
// on the rectangle's own edges; the previous pen is restored.
void Frame3D(HDC dc, const RECT& r, bool raised);
// A one-pixel frame: the first pen up the left side and along the top, the
// second down the right side and back along the bottom (light then dark:
// raised; dark then light: sunken).
void PenFrame(HDC dc, const RECT& r, HPEN first, HPEN second);
// The rim of a circle in the rectangle, one pixel inside it: the lower
// right quarter in the light pen and the upper left in the dark one when
// sunken, the other way round when raised; the previous pen is restored.
void Draw3DCircle(HDC dc, const RECT& rect, bool raised);
// count nested raised frames, each one pixel inside the previous.
void Draw3DFrame(HDC dc, RECT rect, int count);
// The bitmap where the mask is black, the background brush (when given)
// where it is white, copied to (x, y) at the rectangle's size.
void DrawTransparentBitmap(HDC dc, int x, int y, HBITMAP bitmap, HBITMAP mask, HBRUSH brush, const RECT* rect);
// Copies the whole bitmap to (x, y).
void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y);
// Draws the icon over the background on a 32 x 32 scratch image and
// stretches the source part into the target rectangle; 1, or 0 when the DC,
// the icon or a scratch object is missing.
int DrawIconStretched(HDC dc, int x, int y, int width, int height, HICON icon, int sourceX, int sourceY,
                      int sourceWidth, int sourceHeight, HBRUSH background);
// The source part of the icon scaled into the target over the colour.
void DrawIconPart(HDC dc, HICON icon, const RECT* source, const RECT* target, COLORREF background);
// Arrow directions of FillArrow and DrawArrowOutline.
enum : int { ArrowLeft = 0, ArrowRight = 1, ArrowUp = 2, ArrowDown = 3 };
// A filled triangle with the brush and pen that the DC holds.
void FillArrow(HDC dc, const RECT* rect, int direction);
// The 3D outline of a triangle; the light and dark pens swap when pressed.
void DrawArrowOutline(HDC dc, const RECT* rect, int direction, int pressed);
// A darker colour for contrast.
COLORREF DeriveContrastColor(COLORREF colour);
// One channel of DeriveContrastColor with its two partner channels.
int ContrastChannel(int c, int p, int q);
// A new 32 x 32 icon from the bits of a bitmap of the display's format,
// with an all-zero mask; null when a buffer cannot be had. The two buffers
// and the display format are kept for the next call.
HICON CreateIconFromBitmap(HBITMAP bitmap);
// Frees the buffers of CreateIconFromBitmap and forgets the display format.
void ReleaseIconBitsCache();
// Planes times bits per pixel of the display.
int GetDisplayColorFormat(BYTE* planes, BYTE* bitsPerPixel);
int GetCaptionHeight();

// The program's small sans-serif font as a LOGFONT: the system font's with
// the face of the program's string IDS_MS_SANS_SERIF, 11 pixels high (-11),
// the width left to the font mapper, neither italic nor underlined. Callers
// set the weight (and what else differs) before creating it.
void SmallSansSerifLogFont(LOGFONTA* font);

// The shared dialog font, reference counted: the font is made on the first
// acquire and deleted when the last holder releases it. It is the small
// sans-serif font with weight 100 and a variable-pitch Swiss family.
HFONT AcquireDialogFont();
void ReleaseDialogFont();
