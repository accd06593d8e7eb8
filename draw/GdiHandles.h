// Small owners of GDI handles and the count of the program's own live GDI
// objects. Every brush, pen, font, bitmap and device context that the
// drawing code makes goes through these helpers, so a test can open and
// close menus many times and find the count back where it started (Wine's
// GetGuiResources cannot be relied on for that).
#pragma once
#include <windows.h>

// The number of GDI objects and device contexts made through the helpers
// below that are still alive.
long GdiLiveObjects();

// Counted creation and deletion. A failed creation gives null and counts
// nothing; deleting null does nothing.
HBRUSH GdiSolidBrush(COLORREF colour);
HBRUSH GdiHatchBrush(int hatch, COLORREF colour);
HPEN GdiPen(int style, int width, COLORREF colour);
HFONT GdiFont(const LOGFONTA* font);
HBITMAP GdiCompatibleBitmap(HDC dc, int width, int height);
HBITMAP GdiBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HRGN GdiPolygonRegion(const POINT* points, int count, int fillMode);
HDC GdiMemoryDC(HDC dc);
// An information context of the display device (driver "DISPLAY").
HDC GdiDisplayIC();
// A memory device context of the display, for measuring text: the same
// device as the information context at a twentieth of its cost under Wine.
HDC GdiDisplayMemoryDC();
void GdiDelete(HGDIOBJ object);
void GdiDeleteDC(HDC dc);

// Owner of one GDI object; deletes it (counted) when it goes.
template <class Handle>
class GdiObject {
public:
  GdiObject() = default;
  explicit GdiObject(Handle h) : h_(h) {}
  ~GdiObject() { reset(); }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  GdiObject(GdiObject&& o) noexcept : h_(o.release()) {}
  GdiObject& operator=(GdiObject&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void reset(Handle h = nullptr) {
    if (h_) GdiDelete(h_);
    h_ = h;
  }
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

private:
  Handle h_ = nullptr;
};

// Owner of a memory or information device context (DeleteDC).
class GdiDC {
public:
  GdiDC() = default;
  explicit GdiDC(HDC dc) : dc_(dc) {}
  ~GdiDC() { reset(); }
  GdiDC(const GdiDC&) = delete;
  GdiDC& operator=(const GdiDC&) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }
  void reset(HDC dc = nullptr) {
    if (dc_) GdiDeleteDC(dc_);
    dc_ = dc;
  }

private:
  HDC dc_ = nullptr;
};

// A memory DC with a bitmap in which entries are composed before one BitBlt
// to the screen, with a font selected. It is made once, kept for every entry
// of every view, and grown when an entry is larger than the bitmap: making a
// DC and a bitmap for each entry, and selecting the font into it, cost more
// than painting the entry under Wine.
class ComposeBitmap {
public:
  ComposeBitmap() = default;
  ~ComposeBitmap() { Release(); }
  ComposeBitmap(const ComposeBitmap&) = delete;
  ComposeBitmap& operator=(const ComposeBitmap&) = delete;

  // Makes the DC (compatible with the screen) with a bitmap of one pixel and
  // the font selected (none: the DC's own font); false when GDI refuses.
  bool Make(HFONT font);
  // Puts the DC's own objects back and deletes the DC and the bitmap; the
  // font is the caller's.
  void Release();

  // One entry: the DC to paint it in, at (0, 0) and at least width x height
  // big. Whatever the painting changes in the DC (objects, colours, modes)
  // is put back when the entry goes.
  class Entry {
  public:
    Entry(ComposeBitmap& owner, HDC target, int width, int height);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    HDC dc() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

  private:
    HDC dc_ = nullptr;
    int saved_ = 0;
  };

private:
  HDC Prepare(HDC target, int width, int height);
  GdiDC dc_;
  GdiObject<HBITMAP> bitmap_;
  HGDIOBJ originalBitmap_ = nullptr;  // the objects the new DC came with
  HGDIOBJ originalFont_ = nullptr;
  int width_ = 0, height_ = 0;
};

// Selects an object into a DC and puts back what it replaced when it goes.
class SelectGuard {
public:
  SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~SelectGuard() {
    if (dc_ && old_) SelectObject(dc_, old_);
  }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

private:
  HDC dc_;
  HGDIOBJ old_;
};

// The device context of a window's client area (GetDC/ReleaseDC); the
// screen's for a null window.
class WindowDC {
public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

private:
  HWND window_;
  HDC dc_;
};

// The device context of a whole window, non-client area included
// (GetWindowDC/ReleaseDC).
class WholeWindowDC {
public:
  explicit WholeWindowDC(HWND window) : window_(window), dc_(window ? GetWindowDC(window) : nullptr) {}
  ~WholeWindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WholeWindowDC(const WholeWindowDC&) = delete;
  WholeWindowDC& operator=(const WholeWindowDC&) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

private:
  HWND window_;
  HDC dc_;
};

// The painting context of WM_PAINT (BeginPaint/EndPaint).
class PaintDC {
public:
  explicit PaintDC(HWND window) : window_(window), dc_(BeginPaint(window, &ps_)) {}
  ~PaintDC() { EndPaint(window_, &ps_); }
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;
  HDC get() const { return dc_; }
  const PAINTSTRUCT& paint() const { return ps_; }

private:
  HWND window_;
  PAINTSTRUCT ps_ = {};
  HDC dc_;
};

// Owners of user-interface handles that the drawing code makes and hands
// out: icons (DestroyIcon) and menus (DestroyMenu). Not counted with the
// GDI objects.
template <class Handle, BOOL(WINAPI* Destroy)(Handle)>
class UserObject {
public:
  UserObject() = default;
  explicit UserObject(Handle h) : h_(h) {}
  ~UserObject() { reset(); }
  UserObject(const UserObject&) = delete;
  UserObject& operator=(const UserObject&) = delete;
  UserObject(UserObject&& o) noexcept : h_(o.release()) {}
  UserObject& operator=(UserObject&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void reset(Handle h = nullptr) {
    if (h_) Destroy(h_);
    h_ = h;
  }
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

private:
  Handle h_ = nullptr;
};
using IconHandle = UserObject<HICON, DestroyIcon>;
using MenuHandle = UserObject<HMENU, DestroyMenu>;
