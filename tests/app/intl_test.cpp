/*
 * Checks how the international settings are read from a profile and how DOS times, dates, file
 * attributes and large numbers are turned into text with them. The profile tests run in a fixture
 * that points App.hInstance at the built program and writes to a private INI file in its own
 * temporary directory, apart from one that uses WIN.INI and puts its entries back. The formatting
 * tests need no fixture: they run tables of packed input and expected text, mostly with settings
 * built by Make.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "app/Application.h"
#include "app/Intl.h"

namespace {

// The year counts from 1980 in bits 9 to 15, the month takes bits 5 to 8 and the day bits 0 to 4.
// 5 March 1997 gives 17 << 9 | 3 << 5 | 5 = 0x2265. Seven bits of year reach 2107.
WORD DosDate(int year, int month, int day) { return static_cast<WORD>(((year - 1980) << 9) | (month << 5) | day); }
// Seconds are kept in units of two, so an odd second is rounded down: 9:05:04 packs as 9 << 11 | 5
// << 5 | 2 = 0x48A2.
WORD DosTime(int h, int m, int s) { return static_cast<WORD>((h << 11) | (m << 5) | (s / 2)); }
// The date sits in the high word. The low word, the time, is nonzero so that a formatter reading
// the wrong half gives a wrong date.
DWORD DosDateTime(int year, int month, int day) { return static_cast<DWORD>(DosDate(year, month, day)) << 16 | 0x1234; }

// Sets four fields only; a test that looks at sDecimal or sList must fill them itself. lstrcpynA
// cuts a text that is too long and still ends it with a null.
IntlSettings Make(const char* sTime, const char* pattern, const char* sDate, const char* sThousand) {
  IntlSettings s;
  lstrcpynA(s.sTime, sTime, sizeof s.sTime);
  lstrcpynA(s.sShortDate, pattern, sizeof s.sShortDate);
  lstrcpynA(s.sDate, sDate, sizeof s.sDate);
  lstrcpynA(s.sThousand, sThousand, sizeof s.sThousand);
  return s;
}

// The key names come from the program's string table: take it from the
// built program for the tests that read profiles.
class IntlProfile : public ::testing::Test {
protected:
  HINSTANCE saved = nullptr;
  HMODULE program = nullptr;
  // Stays empty if SetUp stops at its assertion. TearDown runs even then, and finds nothing to
  // delete.
  char dir[MAX_PATH] = "";
  std::string ini;

  void SetUp() override {
    saved = App.hInstance;
    // Loading as a data file gives access to the string table without running any of the program's
    // code.
    program = LoadLibraryExA("qlmx32.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr) << "qlmx32.exe must be beside the tests";
    App.hInstance = program;
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    GetTempFileNameA(tmp, "itl", 0, dir);
    // GetTempFileNameA has created an empty file to reserve the name; it must go before a
    // directory can take that name.
    DeleteFileA(dir);
    CreateDirectoryA(dir, nullptr);
    // The full path matters: the profile functions look for a bare file name in the Windows
    // directory.
    ini = std::string(dir) + "\\test.ini";
  }
  void TearDown() override {
    // Put back before the library is freed, so that App.hInstance does not refer to an unloaded
    // module.
    App.hInstance = saved;
    if (program) FreeLibrary(program);
    // The file goes first because RemoveDirectoryA removes only an empty directory.
    DeleteFileA(ini.c_str());
    RemoveDirectoryA(dir);
  }
  void Write(const char* key, const char* value) { WritePrivateProfileStringA("intl", key, value, ini.c_str()); }
};

TEST_F(IntlProfile, ReadsAndCutsEachField) {
  Write("sTime", "::");                           // two characters: the first is kept
  Write("sShortDate", "dd.MM.yyyy-ABCDEFGHIJKLM"); // 24 characters: the first 18 are kept
  Write("sDate", ".");
  Write("sDecimal", ",");
  Write("sThousand", "'x");
  Write("sList", ";");
  // Three null arguments flush the cached profile to disk before it is read.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());
  IntlSettings s;
  ReadIntlSettingsFrom(s, ini.c_str());
  EXPECT_STREQ(s.sTime, ":");
  // "dd.MM.yyyy-" is 11 characters, so 7 of the letters after it still fit in the 18.
  EXPECT_STREQ(s.sShortDate, "dd.MM.yyyy-ABCDEFG");
  EXPECT_STREQ(s.sDate, ".");
  EXPECT_STREQ(s.sDecimal, ",");
  EXPECT_STREQ(s.sThousand, "'");
  EXPECT_STREQ(s.sList, ";");
}

TEST_F(IntlProfile, MissingSectionGivesDefaults) {
  // The file exists and even has an sTime, but in another section, which must not be picked up.
  // The "#" and "x" marks below show that each field is overwritten and not just left alone.
  WritePrivateProfileStringA("other", "sTime", ".", ini.c_str());
  IntlSettings s = Make("#", "x", "#", "#");
  lstrcpyA(s.sList, "#");
  lstrcpyA(s.sDecimal, "#");
  ReadIntlSettingsFrom(s, ini.c_str());
  EXPECT_STREQ(s.sTime, ":");
  EXPECT_STREQ(s.sShortDate, "");
  EXPECT_STREQ(s.sDate, "");
  EXPECT_STREQ(s.sDecimal, "");
  EXPECT_STREQ(s.sThousand, "");
  EXPECT_STREQ(s.sList, "");

  // With those defaults: times use ":", dates come out empty, thousands run together.
  char out[kDateTextSize];
  FormatDosTime(DosTime(9, 5, 4), out, s);
  EXPECT_STREQ(out, "09:05:04");
  FormatDosDate(DosDateTime(1997, 3, 5), out, s);
  EXPECT_STREQ(out, "");
  FormatThousands(1234567, out, s);
  EXPECT_STREQ(out, "1234567");
}

TEST_F(IntlProfile, ReadsWinIni) {
  char probe[8];
  // With a null key the call returns the list of key names, so a length above 0 means the section
  // has at least one entry.
  bool hadSection = GetProfileStringA("intl", nullptr, "", probe, sizeof probe) > 0;
  // The defaults can be checked only while WIN.INI has no entries here; otherwise the user's own
  // values would be read.
  if (!hadSection) {
    IntlSettings s = Make("#", "x", "#", "#");
    ReadIntlSettings(s);
    EXPECT_STREQ(s.sTime, ":");
    EXPECT_STREQ(s.sShortDate, "");
    EXPECT_STREQ(s.sDate, "");
  }
  // A section written into WIN.INI is read from there.
  char oldTime[8], oldDate[8];
  // "\x01" as the default marks a missing key, which keeps it apart from a key with an empty value
  // when the entries are put back.
  GetProfileStringA("intl", "sTime", "\x01", oldTime, sizeof oldTime);
  GetProfileStringA("intl", "sDate", "\x01", oldDate, sizeof oldDate);
  WriteProfileStringA("intl", "sTime", ".");
  WriteProfileStringA("intl", "sDate", "/");
  IntlSettings s;
  ReadIntlSettings(s);
  EXPECT_STREQ(s.sTime, ".");
  EXPECT_STREQ(s.sDate, "/");
  if (!hadSection) {
    // A null key deletes the whole section, which this test created.
    WriteProfileStringA("intl", nullptr, nullptr);
  } else {
    // A null value deletes the key, so one that was missing before is missing again.
    WriteProfileStringA("intl", "sTime", oldTime[0] == '\x01' ? nullptr : oldTime);
    WriteProfileStringA("intl", "sDate", oldDate[0] == '\x01' ? nullptr : oldDate);
  }
}

TEST(IntlFormat, DosTime) {
  struct Case { const char* what; WORD time; const char* sep; const char* expected; };
  const Case cases[] = {
      {"padded fields", DosTime(9, 5, 4), ":", "09:05:04"},
      {"two-digit fields", DosTime(23, 59, 58), ":", "23:59:58"},
      {"midnight", 0, ":", "00:00:00"},
      {"seconds are stored halved: 31 shows as 62", static_cast<WORD>((1 << 11) | (2 << 5) | 31), ":", "01:02:62"},
      {"other separator", DosTime(12, 30, 0), ".", "12.30.00"},
      {"empty separator", DosTime(12, 30, 0), "", "123000"},
  };
  for (const auto& c : cases) {
    IntlSettings s = Make(c.sep, "", "", "");
    // The buffer starts with text in it, so a formatter that writes nothing fails even where the
    // expected text is empty.
    char out[kTimeTextSize] = "junk";
    EXPECT_EQ(FormatDosTime(c.time, out, s), 1);
    EXPECT_STREQ(out, c.expected) << c.what;
  }
}

// The settings' separator is what divides the pattern. A pattern without it, or an empty
// separator, gives an empty text, and with one separator only the first part and the separator
// come out: "dd.MM" gives "02.". These cases still return 1.
TEST(IntlFormat, DosDate) {
  struct Case { const char* what; const char* pattern; const char* sep; int y, m, d; const char* expected; };
  const Case cases[] = {
      {"day first, two-digit year", "dd.MM.yy", ".", 1997, 3, 5, "05.03.97"},
      {"month first, four-digit year", "M/d/yyyy", "/", 1997, 3, 5, "3/5/1997"},
      {"year first", "yyyy-MM-dd", "-", 2001, 11, 30, "2001-11-30"},
      {"two-digit year of 2001", "d.M.yy", ".", 2001, 1, 2, "2.1.01"},
      {"three-letter year is whole", "d.M.yyy", ".", 2001, 1, 2, "2.1.2001"},
      {"long month part is not padded", "dd.MMM.yy", ".", 2001, 1, 2, "02.1.01"},
      {"no separator in the pattern", "ddMMyy", ".", 2001, 1, 2, ""},
      {"one separator only", "dd.MM", ".", 2001, 1, 2, "02."},
      {"empty separator", "dd.MM.yy", "", 2001, 1, 2, ""},
      {"empty pattern", "", ".", 2001, 1, 2, ""},
      {"last DOS year", "yyyy/MM/dd", "/", 2107, 12, 31, "2107/12/31"},
  };
  for (const auto& c : cases) {
    IntlSettings s = Make(":", c.pattern, c.sep, "");
    char out[kDateTextSize] = "junk";
    EXPECT_EQ(FormatDosDate(DosDateTime(c.y, c.m, c.d), out, s), 1);
    EXPECT_STREQ(out, c.expected) << c.what;
  }
}

// Takes the bare 16-bit date, not the combined value. Exactly two letters mean two digits; other
// lengths give the plain number or the whole year, so "MMM" gives "7" and "y" gives "2009".
TEST(IntlFormat, DatePart) {
  struct Case { const char* part; const char* expected; };
  const WORD date = DosDate(2009, 7, 4);
  const Case cases[] = {
      {"M", "7"}, {"MM", "07"}, {"MMM", "7"}, {"d", "4"}, {"dd", "04"}, {"dddd", "4"},
      {"yy", "09"}, {"yyyy", "2009"}, {"y", "2009"}, {"", ""},
  };
  for (const auto& c : cases) {
    char out[kDateTextSize] = "junk";
    EXPECT_EQ(FormatDatePart(c.part, out, date), 1);
    EXPECT_STREQ(out, c.expected) << "part " << c.part;
  }
}

// Each letter has a fixed column in the order d, r, h, s, a, and an unset attribute leaves a
// blank, so the text is five characters long. 0x37 sets all five bits.
TEST(IntlFormat, AttributeLetters) {
  struct Case { DWORD attributes; const char* expected; };
  const Case cases[] = {
      {0, "     "},
      {FILE_ATTRIBUTE_DIRECTORY, "d    "},
      {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, " r  a"},
      {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, "  hs "},
      {0x37, "drhsa"},
      {FILE_ATTRIBUTE_NORMAL, "     "},
  };
  for (const auto& c : cases) {
    char out[kAttributeTextSize];
    EXPECT_EQ(FormatAttributeLetters(c.attributes, out), 1);
    EXPECT_STREQ(out, c.expected) << std::hex << c.attributes;
  }
}

// The range goes past 32 bits, as 5000000000 shows. The lowest 32-bit number is written as a
// subtraction because 2147483648 does not fit in an int.
TEST(IntlFormat, Thousands) {
  struct Case { int64_t number; const char* sep; const char* expected; };
  const Case cases[] = {
      {0, ".", "0"},
      {-1, ".", "-1"},
      {999, ".", "999"},
      {1000, ".", "1.000"},
      {1234567, ".", "1.234.567"},
      {-1234, ".", "-1.234"},
      {-123456, ".", "-123.456"},  // the sign does not make a group of its own
      {2147483647, ",", "2,147,483,647"},
      {-2147483647 - 1, ",", "-2,147,483,648"},
      {5000000000LL, "'", "5'000'000'000"},
      {1234567, "", "1234567"},
  };
  for (const auto& c : cases) {
    IntlSettings s = Make(":", "", "", c.sep);
    char out[kThousandsTextSize] = "junk";
    EXPECT_EQ(FormatThousands(c.number, out, s), 1);
    EXPECT_STREQ(out, c.expected) << c.number;
  }
}

// An empty text and a null pointer both count as all digits, so a caller that needs a number must
// check for them separately. Signs, blanks and points are refused.
TEST(IntlFormat, IsAllDigits) {
  struct Case { const char* text; int expected; };
  const Case cases[] = {
      {"", 1}, {"0", 1}, {"0123456789", 1}, {"12a", 0}, {" 1", 0}, {"-1", 0}, {"1.5", 0}, {nullptr, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAllDigits(c.text), c.expected) << (c.text ? c.text : "(null)");
}

}  // namespace
