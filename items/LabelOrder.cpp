/*
 * Compares labels through the system's string comparison and builds sort keys with the same locale
 * and flags, so both give one order.
 */
#include "items/LabelOrder.h"
#include <windows.h>

namespace {
const DWORD kFlags = NORM_IGNORECASE | SORT_STRINGSORT;
}

int CompareLabels(const char* a, const char* b) {
  const int r = CompareStringA(LOCALE_USER_DEFAULT, kFlags, a ? a : "", -1, b ? b : "", -1);
  // 0 is a failure of the call (a locale the system cannot compare in).
  if (r == 0) return lstrcmpiA(a ? a : "", b ? b : "");
  // The call answers 1, 2 or 3 and CSTR_EQUAL is 2, so callers get -1, 0 or 1.
  return r - CSTR_EQUAL;
}

std::string LabelSortKey(const char* text) {
  if (!text) text = "";
  char buffer[512];
  const DWORD mapFlags = LCMAP_SORTKEY | kFlags;
  int n = LCMapStringA(LOCALE_USER_DEFAULT, mapFlags, text, -1, buffer, sizeof buffer);
  // n counts the key's terminating null, which is cut off; on 0 the needed size is asked for and
  // the key made again in a buffer that fits.
  if (n > 0) return std::string(buffer, static_cast<size_t>(n - 1));
  n = LCMapStringA(LOCALE_USER_DEFAULT, mapFlags, text, -1, nullptr, 0);
  if (n <= 0) return std::string();
  std::string key(static_cast<size_t>(n), '\0');
  n = LCMapStringA(LOCALE_USER_DEFAULT, mapFlags, text, -1, &key[0], n);
  key.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  return key;
}
