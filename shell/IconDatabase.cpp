#include "shell/IconDatabase.h"
#include <windows.h>

IconDatabase::IconDatabase(int iconSize) : iconSize_(iconSize), colorDepth_(0) {
  HDC dc = GetDC(nullptr);
  if (dc) {
    colorDepth_ = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(nullptr, dc);
  }
}
IconDatabase::~IconDatabase() = default;
