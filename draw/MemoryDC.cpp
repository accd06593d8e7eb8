/*
 * Each step of the constructor depends on the one before, so the first missing handle leaves ok_
 * false; copying then does nothing and taking yields null.
 */
#include "draw/MemoryDC.h"

MemoryDC::MemoryDC(HDC target, const RECT& rect, HBRUSH brush) : target_(target) {
  if (!target) return;
  rect_ = rect;
  dc_.reset(GdiMemoryDC(target));
  if (!dc_) return;
  bitmap_.reset(GdiCompatibleBitmap(target, rect.right - rect.left, rect.bottom - rect.top));
  if (!bitmap_) return;
  ok_ = true;
  previous_ = SelectObject(dc_.get(), bitmap_.get());
  SetWindowOrgEx(dc_.get(), rect.left, rect.top, nullptr);
  if (brush) FillRect(dc_.get(), &rect_, brush);
}

MemoryDC::~MemoryDC() {
  if (ok_ && previous_) SelectObject(dc_.get(), previous_);
}

void MemoryDC::CopyToTarget() {
  if (!ok_) return;
  BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, dc_.get(), rect_.left,
         rect_.top, SRCCOPY);
}

HBITMAP MemoryDC::TakeBitmap() {
  if (!ok_) return nullptr;
  // GDI does not delete a bitmap that is still selected into a DC, so the caller must get it
  // deselected.
  if (previous_) SelectObject(dc_.get(), previous_);
  previous_ = nullptr;
  ok_ = false;
  return bitmap_.release();
}
