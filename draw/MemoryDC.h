// Drawing off screen: a memory DC compatible with a target and a bitmap
// of the area, optionally filled with a brush. The user draws into dc()
// in the target's coordinates (the memory DC's origin is moved to the
// area's corner), then copies the result to the target; the bitmap and DC
// go with the record.
#pragma once
#include <windows.h>
#include "draw/GdiHandles.h"

class MemoryDC {
public:
  // rect in the target's coordinates; brush may be null.
  MemoryDC(HDC target, const RECT& rect, HBRUSH brush);
  ~MemoryDC();
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;

  // Both the DC and the bitmap were made.
  bool ok() const { return ok_; }
  HDC dc() const { return dc_.get(); }
  const RECT& rect() const { return rect_; }
  // Copies the area to the target.
  void CopyToTarget();
  // Hands the bitmap, with what was drawn, to the caller (who deletes it
  // with GdiDelete); the record draws no more.
  HBITMAP TakeBitmap();

private:
  HDC target_;
  RECT rect_ = {};
  GdiDC dc_;
  GdiObject<HBITMAP> bitmap_;
  HGDIOBJ previous_ = nullptr;
  bool ok_ = false;
};
