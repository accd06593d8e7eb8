/*
 * Creates and deletes GDI objects while keeping one running count, and manages a reusable memory
 * DC for composing entries. Creation passes through Counted, and the two delete functions take the
 * count down again. ComposeBitmap needs Make before an Entry can get a DC; Prepare then enlarges
 * the bitmap on demand, and Release undoes it all.
 */
#include "draw/GdiHandles.h"
#include <utility>
#include "base/ModuleText.h"
#include "resources/ProgramStrings.h"

static long g_liveGdi = 0;

long GdiLiveObjects() { return g_liveGdi; }

template <class Handle>
static Handle Counted(Handle h) {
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
HRGN GdiPolygonRegion(const POINT* points, int count, int fillMode) {
  return points ? Counted(CreatePolygonRgn(points, count, fillMode)) : nullptr;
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
  // The count falls only when the deletion succeeds, so an object that GDI refuses to delete stays
  // counted. Pass handles made by the helpers above; others would upset the balance.
  if (object && DeleteObject(object)) --g_liveGdi;
}

void GdiDeleteDC(HDC dc) {
  if (dc && DeleteDC(dc)) --g_liveGdi;
}

bool ComposeBitmap::Make(HFONT font) {
  Release();
  HDC screen = GetDC(nullptr);
  dc_.reset(GdiMemoryDC(screen));
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would yield
  // another one.
  bitmap_.reset(GdiCompatibleBitmap(screen, 1, 1));
  if (screen) ReleaseDC(nullptr, screen);
  if (!dc_ || !bitmap_) {
    Release();
    return false;
  }
  originalBitmap_ = SelectObject(dc_.get(), bitmap_.get());
  if (font) originalFont_ = SelectObject(dc_.get(), font);
  width_ = height_ = 1;
  return true;
}

void ComposeBitmap::Release() {
  // The bitmap and the font leave the DC first: selected objects cannot be
  // deleted.
  if (dc_ && originalFont_) SelectObject(dc_.get(), originalFont_);
  if (dc_ && originalBitmap_) SelectObject(dc_.get(), originalBitmap_);
  originalFont_ = originalBitmap_ = nullptr;
  bitmap_.reset();
  dc_.reset();
  width_ = height_ = 0;
}

HDC ComposeBitmap::Prepare(HDC target, int width, int height) {
  if (!dc_ || !target || width <= 0 || height <= 0) return nullptr;
  if (width <= width_ && height <= height_) return dc_.get();
  // Grown to hold both the entries so far and this one.
  width = width > width_ ? width : width_;
  // Each side keeps its larger value: 100 x 20 asked for 60 x 30 becomes 100 x 30.
  height = height > height_ ? height : height_;
  GdiObject<HBITMAP> bigger(GdiCompatibleBitmap(target, width, height));
  if (!bigger) return nullptr;
  // Selecting the new bitmap frees the old one from the DC, so the assignment below can delete it.
  SelectObject(dc_.get(), bigger.get());
  bitmap_ = std::move(bigger);
  width_ = width;
  height_ = height;
  return dc_.get();
}

// Prepare runs before SaveDC, so RestoreDC does not bring back a bitmap replaced by growth. Let
// one entry end before making the next: growth inside a live entry would delete the bitmap its
// saved state refers to.
ComposeBitmap::Entry::Entry(ComposeBitmap& owner, HDC target, int width, int height)
    : dc_(owner.Prepare(target, width, height)), saved_(dc_ ? SaveDC(dc_) : 0) {}

ComposeBitmap::Entry::~Entry() {
  if (dc_ && saved_) RestoreDC(dc_, saved_);
}
