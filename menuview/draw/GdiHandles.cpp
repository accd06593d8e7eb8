/*
 * Wraps GDI creation and deletion so that one counter tells how many objects made here are still
 * alive. The count is right only if a handle made by these wrappers is also given back through
 * them: GdiDeleteDC for device contexts, GdiDelete for the rest.
 */
#include "menuview/draw/GdiHandles.h"
#include "app/Texts.h"
#include "resources/ProgramStrings.h"

static long g_liveGdi = 0;

long GdiLiveObjects() { return g_liveGdi; }

template <class Handle>
static Handle Counted(Handle h) {
  // A failed creation returns null and is not counted, so callers need not undo anything.
  if (h) ++g_liveGdi;
  return h;
}

HBRUSH GdiSolidBrush(COLORREF colour) { return Counted(CreateSolidBrush(colour)); }
HBRUSH GdiHatchBrush(int hatch, COLORREF colour) { return Counted(CreateHatchBrush(hatch, colour)); }
HPEN GdiPen(int style, int width, COLORREF colour) { return Counted(CreatePen(style, width, colour)); }
HFONT GdiFont(const LOGFONTA* font) { return font ? Counted(CreateFontIndirectA(font)) : nullptr; }
HBITMAP GdiCompatibleBitmap(HDC dc, int width, int height) {
  return dc ? Counted(CreateCompatibleBitmap(dc, width, height)) : nullptr;
}
HBITMAP GdiBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  return Counted(CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
HDC GdiMemoryDC(HDC dc) { return Counted(CreateCompatibleDC(dc)); }

HDC GdiDisplayIC() {
  // The driver name comes from the program's own string table.
  char driver[64];
  LoadProgramText(IDS_DISPLAY_DRIVER, driver, sizeof driver);
  return Counted(CreateICA(driver[0] ? driver : "DISPLAY", nullptr, nullptr, nullptr));
}

HDC GdiDisplayMemoryDC() { return Counted(CreateCompatibleDC(nullptr)); }

void GdiDelete(HGDIOBJ object) {
  // Null is ignored, and a deletion the system refuses leaves the object counted as alive.
  if (object && DeleteObject(object)) --g_liveGdi;
}

void GdiDeleteDC(HDC dc) {
  if (dc && DeleteDC(dc)) --g_liveGdi;
}
