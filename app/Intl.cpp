/*
 * Reads the [intl] settings into a record and formats times, dates, attributes and numbers with
 * them. The formatters build their text in the caller's buffer without checking its size, so
 * callers must provide the sizes given in the header. A date is made by cutting the pattern at its
 * separators and formatting each part by itself. The list order exists as a direct comparison and
 * as a sort key; both use the same flags, and must go on doing so to agree.
 */
#include "app/Intl.h"
#include <string>
#include "app/Texts.h"
#include "resources/ProgramStrings.h"
#include <cstdio>
#include <cstring>

IntlSettings Intl;

namespace {

void ReadField(const char* iniFile, const char* section, UINT keyId, const char* def, char* field, DWORD size) {
  char key[64];
  LoadProgramText(keyId, key, sizeof key);
  if (!key[0]) {  // without the key name nothing can be read: keep the default
    lstrcpynA(field, def, static_cast<int>(size));
    return;
  }
  if (iniFile)
    GetPrivateProfileStringA(section, key, def, field, size, iniFile);
  else
    GetProfileStringA(section, key, def, field, size);
}

// Appends to what is there, so out must already hold a terminated text.
void AppendNumber(char* out, unsigned value, bool pad2) {
  char digits[16];
  std::snprintf(digits, sizeof digits, pad2 ? "%02u" : "%u", value);
  std::strcat(out, digits);
}

}  // namespace

void ReadIntlSettingsFrom(IntlSettings& intl, const char* iniFile) {
  char section[32];
  LoadProgramText(IDS_INTL, section, sizeof section);
  // A size of 2 keeps the first character of a longer value, 19 the first 18.
  ReadField(iniFile, section, IDS_STIME, ":", intl.sTime, 2);
  ReadField(iniFile, section, IDS_SSHORTDATE, "", intl.sShortDate, 19);
  ReadField(iniFile, section, IDS_SDATE, "", intl.sDate, 2);
  ReadField(iniFile, section, IDS_SDECIMAL, "", intl.sDecimal, 2);
  ReadField(iniFile, section, IDS_STHOUSAND, "", intl.sThousand, 2);
  ReadField(iniFile, section, IDS_SLIST, "", intl.sList, 2);
}

void ReadIntlSettings(IntlSettings& intl) { ReadIntlSettingsFrom(intl, nullptr); }

int FormatDosTime(WORD dosTime, char* out, const IntlSettings& intl) {
  out[0] = '\0';
  AppendNumber(out, (dosTime >> 11) & 0x1F, true);
  std::strcat(out, intl.sTime);
  AppendNumber(out, (dosTime >> 5) & 0x3F, true);
  std::strcat(out, intl.sTime);
  // The low five bits count steps of two seconds: 0x48A2 (09:05:04) holds 2 there and gives "04".
  // An odd second cannot occur.
  AppendNumber(out, (dosTime & 0x1F) * 2, true);
  return 1;
}

int FormatDatePart(const char* part, char* out, WORD dosDate) {
  out[0] = '\0';
  if (!part || !part[0]) return 1;  // an empty part names no field
  const unsigned day = dosDate & 0x1F;
  const unsigned month = (dosDate >> 5) & 0x0F;
  // The seven year bits count from 1980. 0x586F holds year 44, month 3 and day 15, which is 15
  // March 2024; a part "yy" gives "24", "yyyy" gives "2024".
  const unsigned year = ((dosDate >> 9) & 0x7F) + 1980;
  const bool twoChars = std::strlen(part) == 2;
  if (part[0] == 'M')
    AppendNumber(out, month, twoChars);
  else if (part[0] == 'd')
    AppendNumber(out, day, twoChars);
  else
    AppendNumber(out, twoChars ? year % 100 : year, twoChars);
  return 1;
}

int FormatDosDate(DWORD dosDateTime, char* out, const IntlSettings& intl) {
  out[0] = '\0';
  const WORD date = static_cast<WORD>(dosDateTime >> 16);
  const char* sep = intl.sDate;
  const size_t sepLen = std::strlen(sep);
  if (!sepLen) return 1;  // no separator to split the pattern at

  // A copy, because the separators are overwritten with terminators below while the settings stay
  // as they are.
  char pattern[sizeof intl.sShortDate];
  lstrcpynA(pattern, intl.sShortDate, sizeof pattern);
  char field[16];

  char* cut = std::strstr(pattern, sep);
  if (!cut) return 1;
  *cut = '\0';
  FormatDatePart(pattern, field, date);
  std::strcat(out, field);
  std::strcat(out, sep);

  // With "M/d/yyyy" and "/", the first cut left "M" and rest is "d/yyyy"; the second cut leaves
  // "d" and "yyyy". The date 0x586F then gives "3/15/2024".
  char* rest = cut + sepLen;
  cut = std::strstr(rest, sep);
  if (!cut) return 1;
  *cut = '\0';
  FormatDatePart(rest, field, date);
  std::strcat(out, field);
  std::strcat(out, sep);
  FormatDatePart(cut + sepLen, field, date);
  std::strcat(out, field);
  return 1;
}

int FormatAttributeLetters(DWORD attributes, char* out) {
  out[0] = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 'd' : ' ';
  out[1] = (attributes & FILE_ATTRIBUTE_READONLY) ? 'r' : ' ';
  out[2] = (attributes & FILE_ATTRIBUTE_HIDDEN) ? 'h' : ' ';
  out[3] = (attributes & FILE_ATTRIBUTE_SYSTEM) ? 's' : ' ';
  out[4] = (attributes & FILE_ATTRIBUTE_ARCHIVE) ? 'a' : ' ';
  out[5] = '\0';
  return 1;
}

int FormatThousands(int64_t number, char* out, const IntlSettings& intl) {
  out[0] = '\0';
  char digits[24];
  // Grouping works on the printed digits, so the most negative number needs no negation, which
  // would overflow.
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(number));
  // The sign stays in front of the first group; only digits are grouped, so
  // -123456 gives -123.456 rather than a group holding the sign alone.
  const char* d = digits;
  if (*d == '-') {
    std::strcat(out, "-");
    ++d;
  }
  size_t n = std::strlen(d);
  // The first group takes what is left over from full groups of three: 1234567 has 7 digits, so
  // first is 1 and the groups are 1, 234 and 567. With 6 digits the remainder is 0 and the first
  // group is a full one.
  size_t first = n % 3 ? n % 3 : 3;
  std::strncat(out, d, first);
  for (size_t i = first; i < n; i += 3) {
    std::strcat(out, intl.sThousand);
    std::strncat(out, d + i, 3);
  }
  return 1;
}

int IsAllDigits(const char* text) {
  // A null text counts as an empty one.
  if (!text) return 1;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return 0;
  return 1;
}

namespace {
// Case-blind, with word-sort characters (the hyphen, the apostrophe)
// counting like any other.
const DWORD kListOrderFlags = NORM_IGNORECASE | SORT_STRINGSORT;
}  // namespace

int CompareListTexts(const char* a, const char* b) {
  const int r = CompareStringA(LOCALE_USER_DEFAULT, kListOrderFlags, a ? a : "", -1, b ? b : "", -1);
  // 0 is a failure of the call (a locale the system cannot compare in).
  if (r == 0) return lstrcmpiA(a ? a : "", b ? b : "");
  // CompareStringA answers 1, 2 or 3; taking off CSTR_EQUAL (2) gives -1, 0 or 1.
  return r - CSTR_EQUAL;
}

std::string ListSortKey(const char* text) {
  if (!text) text = "";
  char buffer[512];
  const DWORD mapFlags = LCMAP_SORTKEY | kListOrderFlags;
  int n = LCMapStringA(LOCALE_USER_DEFAULT, mapFlags, text, -1, buffer, sizeof buffer);
  // The length includes the key's terminating zero, which is left out of the string.
  if (n > 0) return std::string(buffer, static_cast<size_t>(n - 1));
  // The key did not fit the local buffer, or the call failed. Asking with size 0 gives the length
  // needed; a failure here ends in an empty key, which sorts before all others.
  n = LCMapStringA(LOCALE_USER_DEFAULT, mapFlags, text, -1, nullptr, 0);
  if (n <= 0) return std::string();
  std::string key(static_cast<size_t>(n), '\0');
  n = LCMapStringA(LOCALE_USER_DEFAULT, mapFlags, text, -1, &key[0], n);
  key.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  return key;
}
