// Locale settings of WIN.INI [intl] and the formatters that use them. The
// settings are read once at start-up; the formatters write into the
// caller's buffer, never allocate, first empty the buffer and answer 1.
#pragma once
#include <windows.h>
#include <string>
#include <cstdint>

struct IntlSettings {
  char sTime[3] = ":";       // time separator (one character kept)
  char sShortDate[20] = "";  // short date pattern (18 characters kept)
  char sDate[3] = "";        // date separator
  char sDecimal[3] = "";     // decimal separator
  char sThousand[3] = "";    // thousands separator
  char sList[3] = "";        // list separator
};
extern IntlSettings Intl;  // the program's one record, filled at start-up

// Fills the record from WIN.INI [intl]; missing keys give the defaults
// (":" for sTime, empty for the others).
void ReadIntlSettings(IntlSettings& intl);
// The same from a private profile file; null reads WIN.INI.
void ReadIntlSettingsFrom(IntlSettings& intl, const char* iniFile);

// Buffer sizes that hold the longest result of each formatter.
enum : size_t {
  kTimeTextSize = 16,
  kDateTextSize = 32,
  kAttributeTextSize = 6,
  kThousandsTextSize = 32,
};

// A file-system (DOS) time: hours, minutes and seconds, two digits each,
// joined with sTime. 9:05:04 gives "09:05:04".
int FormatDosTime(WORD dosTime, char* out, const IntlSettings& intl = Intl);
// The date of a DOS date-time (date in the high 16 bits) by the sShortDate
// pattern, its fields joined with sDate. Without sDate in the pattern (or an
// empty sDate) the result is empty.
int FormatDosDate(DWORD dosDateTime, char* out, const IntlSettings& intl = Intl);
// One field of a DOS date by a pattern part: "M..." the month, "d..." the
// day (a two-character part pads to two digits), anything else the year
// (four digits, or the last two for a two-character part).
int FormatDatePart(const char* part, char* out, WORD dosDate);
// Five letters: d, r, h, s, a for directory, read-only, hidden, system and
// archive, a blank where the attribute is not set.
int FormatAttributeLetters(DWORD attributes, char* out);
// The signed decimal text of number with its digits grouped by three,
// the groups joined with sThousand.
int FormatThousands(int64_t number, char* out, const IntlSettings& intl = Intl);
// 1 when every character of text is a decimal digit (an empty text too).
int IsAllDigits(const char* text);

// The one order of labels and names in the program: the user locale's
// comparison without regard to case, with word-sort characters (the hyphen,
// the apostrophe) counting like any other. Directory listings, shell
// folders and the sorting of submenus all use it, and sort stably, so
// entries that compare equal keep the order they came in. Negative when a
// comes first, 0 when the two are equal, positive when b comes first.
int CompareListTexts(const char* a, const char* b);

// The sort key of a text for that order: two keys compare (as byte
// strings, std::string's operator<) exactly as CompareListTexts compares
// the texts. A key made once per entry keeps a sort of many entries cheap.
std::string ListSortKey(const char* text);
