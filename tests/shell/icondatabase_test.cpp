// The icon database on its two files, with synthetic pixel buffers and a
// colour depth set through the seam (no drawing): creation, appending,
// validation against LastSize, the index parse, and reading records back.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "shell/IconDatabase.h"

using namespace shelltest;

namespace {

// Builds the names of a file pair. The suffix is the colour depth in two digits and then 1, 2 or 3
// for 16, 24 or 32 pixels, so "081" is 8 bits at 16 pixels.
struct Files {
  std::string dir;
  std::string Data(const char* suffix) const { return dir + "\\ICNDB." + suffix; }
  std::string Index(const char* suffix) const { return dir + "\\ICNIDX." + suffix; }
};

std::string Profile(const std::string& file, const char* section, const char* key) {
  char value[600] = "";
  GetPrivateProfileStringA(section, key, "<none>", value, sizeof value, file.c_str());
  return value;
}

// Fills the database's buffer with a pattern of its own.
void Paint(IconDatabase& db, int seed) {
  // Byte i is seed * 31 + i * 7, cut to eight bits: seed 1 gives 31, 38, 45 and so on. The small
  // seeds used here give buffers that differ in every byte, so a record mistaken for another is
  // noticed.
  unsigned char* p = db.PixelBuffer();
  for (int i = 0; i < db.RecordLength(); ++i) p[i] = static_cast<unsigned char>(seed * 31 + i * 7);
}

// Leaves the pattern in the database's buffer, ready for AppendIconRecord, and returns a copy to
// compare with later. Whatever the buffer held before is lost.
std::string Record(IconDatabase& db, int seed) {
  Paint(db, seed);
  return std::string(reinterpret_cast<const char*>(db.PixelBuffer()), static_cast<size_t>(db.RecordLength()));
}

// A missing record becomes "<null>", so a comparison fails with a readable message instead of
// reading through a null pointer.
std::string Bytes(const unsigned char* p, int n) {
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string("<null>");
}

// 29 bytes with the line feed, which is why the first record starts at offset 29 throughout these
// tests.
const char kHeader[] = "This is a dump icon database\n";

class IconDatabaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    cache_.reset(new IconCacheDir);
    files.dir = cache_->path;
    SetIconDatabaseDepthOverride(8);
  }
  void TearDown() override { cache_.reset(); }
  std::unique_ptr<IconCacheDir> cache_;
  Files files;
};

}  // namespace

// Each case is a function that gets only its file names. The index is read as a profile file with
// two sections: ICN_Positions maps a key to an offset, and LastSize holds the length the data file
// should have.
TEST_F(IconDatabaseTest, TheCasesOfTheFilePair) {
  struct Case {
    const char* what;
    std::function<void(const Files&)> run;
  } cases[] = {
      {"first start: a 29-byte header, Start and LastSize 29",
       [](const Files& f) {
         IconDatabase db(16);
         // 16 * 16 pixels of 8 bits are 256 bytes.
         EXPECT_EQ(db.RecordLength(), 256);
         EXPECT_STREQ(db.DataPath(), f.Data("081").c_str());
         EXPECT_EQ(ReadBytes(f.Data("081")), kHeader);
         EXPECT_EQ(Profile(f.Index("081"), "ICN_Positions", "Start"), "29");
         EXPECT_EQ(Profile(f.Index("081"), "LastSize", "LastSize"), "29");
         EXPECT_EQ(db.FindEntry("Start") != nullptr, true) << "the Start line is an entry too";
       }},
      {"one 16-pixel icon at 8 bits: 285 bytes, the key at 29",
       [](const Files& f) {
         IconDatabase db(16);
         Paint(db, 1);
         // The key is the source, a comma and the icon index. The record goes to the old end of
         // the file, 29, and LastSize becomes 29 + 256 = 285.
         EXPECT_EQ(db.AppendIconRecord("C:\\WINDOWS\\NOTEPAD.EXE", 0), 1);
         EXPECT_EQ(FileSize(f.Data("081")), 285);
         EXPECT_EQ(Profile(f.Index("081"), "ICN_Positions", "C:\\WINDOWS\\NOTEPAD.EXE,0"), "29");
         EXPECT_EQ(Profile(f.Index("081"), "LastSize", "LastSize"), "285");
         ASSERT_NE(db.FindEntry("C:\\WINDOWS\\NOTEPAD.EXE,0"), nullptr);
         EXPECT_EQ(db.FindEntry("C:\\WINDOWS\\NOTEPAD.EXE,0")->offset, 29);
         // Record paints seed 1 once more, so the bytes on disk are compared with a fresh copy of
         // the pattern and not with what the append left in the buffer.
         EXPECT_EQ(ReadBytes(f.Data("081")).substr(29), Record(db, 1));
       }},
      {"a second database on the same files finds the record",
       [](const Files& f) {
         IconDatabase first(16);
         const std::string pixels = Record(first, 2);
         first.AppendIconRecord(".INI", 0);
         Record(first, 3);
         first.AppendIconRecord("INTERNAL_ICON", -46);
         // Opened while the first database still exists, so each append must have reached the disk
         // by the time it returned.
         IconDatabase second(16);
         EXPECT_EQ(Bytes(second.FindRecord(".INI,0"), second.RecordLength()), pixels);
         ASSERT_NE(second.FindEntry("INTERNAL_ICON,-46"), nullptr);
         EXPECT_EQ(second.FindEntry("INTERNAL_ICON,-46")->offset, 29 + 256);
         EXPECT_EQ(FileSize(f.Data("081")), 29 + 2 * 256);
       }},
      {"a data file one byte longer than LastSize: both files start anew",
       [](const Files& f) {
         {
           // The database lives in a block of its own, so it is gone before its data file is
           // changed behind its back.
           IconDatabase db(16);
           Paint(db, 4);
           db.AppendIconRecord(".TXT", 0);
         }
         // Now the file has 286 bytes and LastSize says 285. The check happens when the next
         // database is constructed, and a mismatch throws away the index together with the data.
         WriteBytes(f.Data("081"), ReadBytes(f.Data("081")) + "x");
         IconDatabase db(16);
         EXPECT_EQ(ReadBytes(f.Data("081")), kHeader);
         EXPECT_EQ(db.FindEntry(".TXT,0"), nullptr);
         EXPECT_EQ(Profile(f.Index("081"), "ICN_Positions", ".TXT,0"), "<none>") << "no stale key written back";
         EXPECT_EQ(Profile(f.Index("081"), "LastSize", "LastSize"), "29");
       }},
      {"a data file one byte shorter than LastSize: both files start anew",
       [](const Files& f) {
         {
           IconDatabase db(16);
           Paint(db, 5);
           db.AppendIconRecord(".TXT", 0);
         }
         const std::string data = ReadBytes(f.Data("081"));
         // 284 bytes against a LastSize of 285: the last record is incomplete, and the check must
         // catch a file that is too short as well as one too long.
         WriteBytes(f.Data("081"), data.substr(0, data.size() - 1));
         IconDatabase db(16);
         EXPECT_EQ(FileSize(f.Data("081")), 29);
         EXPECT_EQ(db.FindEntry(".TXT,0"), nullptr);
       }},
      {"a key with '[' is not loaded; appended again, the profile maps it to the new record",
       [](const Files& f) {
         const char* source = "C:\\TOOLS[1]\\X.EXE";
         {
           IconDatabase db(16);
           Paint(db, 6);
           db.AppendIconRecord(source, 0);
           // The append puts the key into the list in memory, whatever a later load makes of its
           // line in the index.
           EXPECT_NE(db.FindEntry("C:\\TOOLS[1]\\X.EXE,0"), nullptr) << "known for the rest of the run";
         }
         IconDatabase db(16);
         EXPECT_EQ(db.FindEntry("C:\\TOOLS[1]\\X.EXE,0"), nullptr);
         Paint(db, 6);
         db.AppendIconRecord(source, 0);
         // The second record starts at 285, behind the first. The profile holds one line for the
         // key, so its old value 29 is replaced, and the first record stays in the data file
         // without a key.
         EXPECT_EQ(Profile(f.Index("081"), "ICN_Positions", "C:\\TOOLS[1]\\X.EXE,0"), "285");
       }},
      {"a key longer than 259 characters is cut when loaded",
       [](const Files& f) {
         {
           // Constructed and dropped at once, only to create a valid pair of files for the key to
           // be added to.
           IconDatabase db(16);
         }
         const std::string key(300, 'K');
         WritePrivateProfileStringA("ICN_Positions", key.c_str(), "29", f.Index("081").c_str());
         // With all three names null the call flushes the profile cache, so the key is in the file
         // before the database reads it.
         WritePrivateProfileStringA(nullptr, nullptr, nullptr, f.Index("081").c_str());
         IconDatabase db(16);
         // The first 259 characters are the key after loading, and the full 300 no longer match.
         EXPECT_NE(db.FindEntry(key.substr(0, 259).c_str()), nullptr);
         EXPECT_EQ(db.FindEntry(key.c_str()), nullptr);
       }},
      {"an index with LF line ends loads",
       [](const Files& f) {
         WriteBytes(f.Data("081"), std::string(kHeader) + std::string(256, 'p'));
         // The sizes agree, 29 + 256 = 285, so only the line ends are on trial here.
         WriteBytes(f.Index("081"), "[ICN_Positions]\nStart=29\n.INI,0=29\n[LastSize]\nLastSize=285\n");
         IconDatabase db(16);
         EXPECT_EQ(Bytes(db.FindRecord(".INI,0"), 256), std::string(256, 'p'));
         EXPECT_EQ(FileSize(f.Data("081")), 285) << "the files agree and stay";
       }},
      {"an offset beyond the data file is a miss, and the key takes a new record",
       [](const Files& f) {
         WriteBytes(f.Data("081"), std::string(kHeader) + std::string(256, 'p'));
         // The sizes agree, so the files are kept, and the bad offsets are met only on reading:
         // from 270 just 15 of the 256 bytes are left.
         WriteBytes(f.Index("081"),
                    "[ICN_Positions]\r\nStart=29\r\n.INI,0=270\r\n.BAT,0=-5\r\n[LastSize]\r\nLastSize=285\r\n");
         IconDatabase db(16);
         Paint(db, 9);
         EXPECT_EQ(db.FindRecord(".INI,0"), nullptr) << "a short read";
         EXPECT_EQ(db.FindRecord(".BAT,0"), nullptr) << "a negative offset";
         EXPECT_EQ(db.ReadIconRecord(285), nullptr) << "at the end";
         // The new record goes to 285, the end of the file, and the key moves there from its
         // unusable offset; the second database shows that the index on disk was changed too.
         const std::string pixels = Record(db, 10);
         db.AppendIconRecord(".INI", 0);
         EXPECT_EQ(Bytes(db.FindRecord(".INI,0"), 256), pixels);
         IconDatabase again(16);
         EXPECT_EQ(Bytes(again.FindRecord(".INI,0"), 256), pixels);
       }},
  };
  // Each case gets a directory of its own, so the files one case leaves behind cannot reach the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IconCacheDir dir;
    SetIconDatabaseDepthOverride(8);
    Files f{dir.path};
    c.run(f);
  }
}

// The record length is size * size * depth / 8, for example 24 * 24 * 16 / 8 = 1152, and 128 for
// 16 pixels at 4 bits. Each new pair starts with the header alone, so its data file has 29 bytes.
TEST_F(IconDatabaseTest, NamesFollowTheDepthAndTheSize) {
  struct Case {
    int depth;
    int size;
    const char* suffix;
    int recordLength;
  } cases[] = {
      {8, 16, "081", 256},   {8, 24, "082", 576},   {8, 32, "083", 1024},  {16, 16, "161", 512},
      {16, 24, "162", 1152}, {16, 32, "163", 2048}, {4, 16, "041", 128},   {32, 32, "323", 4096},
  };
  for (const Case& c : cases) {
    SetIconDatabaseDepthOverride(c.depth);
    IconDatabase db(c.size);
    EXPECT_EQ(std::string(db.DataPath()), files.Data(c.suffix));
    EXPECT_EQ(std::string(db.IndexPath()), files.Index(c.suffix));
    EXPECT_EQ(db.RecordLength(), c.recordLength) << c.suffix;
    EXPECT_EQ(FileSize(files.Data(c.suffix)), 29) << c.suffix;
  }
}

// A change of the display's depth makes the application's three databases
// anew on the files of the new depth; the old files stay.
TEST_F(IconDatabaseTest, ADepthChangeMovesTheThreeToNewFiles) {
  // CreateIconDatabases puts its databases into App. They are destroyed before the saved object is
  // put back, because the assignment overwrites the pointers to them.
  ApplicationObject saved = App;
  CreateIconDatabases(&App);
  for (const char* s : {"081", "082", "083"}) EXPECT_EQ(FileSize(files.Data(s)), 29) << s;
  // The databases take their depth from the override, so it changes before the application is told
  // of the new display.
  SetIconDatabaseDepthOverride(16);
  App.OnDisplayChange(16, 1024, 768);
  ASSERT_NE(App.iconCache32, nullptr);
  EXPECT_EQ(std::string(App.iconCache16->DataPath()), files.Data("161"));
  EXPECT_EQ(std::string(App.iconCache24->DataPath()), files.Data("162"));
  EXPECT_EQ(std::string(App.iconCache32->DataPath()), files.Data("163"));
  // Comparing pointers shows that the databases were left alone, and not made again on the same
  // files.
  IconDatabase* kept = App.iconCache16;
  App.OnDisplayChange(16, 1024, 768);
  EXPECT_EQ(App.iconCache16, kept) << "the same depth keeps the databases";
  for (const char* s : {"081", "082", "083", "161", "162", "163"}) EXPECT_EQ(FileSize(files.Data(s)), 29) << s;
  DestroyIconDatabases(&App);
  App = saved;
}

TEST_F(IconDatabaseTest, ResetDeletesTheFilesOfTheCurrentDepth) {
  ApplicationObject saved = App;
  CreateIconDatabases(&App);
  Paint(*App.iconCache24, 1);
  App.iconCache24->AppendIconRecord(".INI", 0);
  // One record of 24 pixels at 8 bits is 576 bytes, so the file must shrink from 605 to 29 for the
  // reset to show.
  EXPECT_EQ(FileSize(files.Data("082")), 29 + 576);
  ResetIconCache(&App);
  ASSERT_NE(App.iconCache24, nullptr);
  EXPECT_EQ(FileSize(files.Data("082")), 29);
  EXPECT_EQ(App.iconCache24->FindEntry(".INI,0"), nullptr);
  EXPECT_EQ(Profile(files.Index("082"), "ICN_Positions", ".INI,0"), "<none>");
  DestroyIconDatabases(&App);
  App = saved;
}

// What the databases rely on of the display: a bitmap of the icon size
// gives exactly one record's length of bits at every size.
TEST_F(IconDatabaseTest, TheDisplaysBitmapBitsAreOneRecordLong) {
  // With 0 the database is given no depth by the test and has to report one itself, which is
  // checked to be above 0.
  SetIconDatabaseDepthOverride(0);
  HDC screen = GetDC(nullptr);
  for (int size : {16, 24, 32}) {
    IconDatabase db(size);
    ASSERT_GT(db.ColorDepth(), 0);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    BITMAP bm = {};
    GetObjectA(bitmap, sizeof bm, &bm);
    // The bytes per line times the height is the size of the bitmap's bits, which must leave no
    // padding beyond the record.
    EXPECT_EQ(bm.bmWidthBytes * bm.bmHeight, db.RecordLength()) << size;
    // Twice the length of a record, so that GetBitmapBits can return too much and be caught; a
    // buffer of the exact size would hide it.
    std::vector<unsigned char> bits(static_cast<size_t>(db.RecordLength()) * 2);
    EXPECT_EQ(GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data()), db.RecordLength()) << size;
    DeleteObject(bitmap);
  }
  ReleaseDC(nullptr, screen);
}

// A data file that does not begin with its header -- empty with LastSize
// 0, or another file of that name -- starts anew; otherwise every record
// would go where it cannot be read back, and each paint, in each run, would
// draw and append again.
TEST_F(IconDatabaseTest, ADataFileWithoutItsHeaderStartsAnew) {
  // The wrong header is 30 characters cut to 29, as long as the right one, so it can be told apart
  // only by its content.
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"an empty data file", ""},
      {"a data file of another header", std::string("This is no dump icon database\n").substr(0, 29)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IconCacheDir dir;
    SetIconDatabaseDepthOverride(8);
    const Files f{dir.path};
    WriteBytes(f.Data("081"), c.data);
    // Start and LastSize are written to match the data file, 0 or 29, so the size check passes and
    // the header alone decides.
    WriteBytes(f.Index("081"), "[ICN_Positions]\r\nStart=" + std::to_string(c.data.size()) + "\r\n[LastSize]\r\nLastSize=" +
                                   std::to_string(c.data.size()) + "\r\n");
    std::string pixels;
    {
      IconDatabase db(16);
      EXPECT_EQ(ReadBytes(f.Data("081")), kHeader);
      EXPECT_EQ(Profile(f.Index("081"), "LastSize", "LastSize"), "29");
      pixels = Record(db, 3);
      EXPECT_EQ(db.AppendIconRecord(".INI", 0), 1);
    }
    // Two further runs find the record and leave the file at 285 bytes, so nothing was thrown away
    // or appended again.
    for (int run = 0; run < 2; ++run) {
      IconDatabase db(16);
      EXPECT_EQ(Bytes(db.FindRecord(IconKey(".INI", 0).c_str()), 256), pixels) << run;
      EXPECT_EQ(FileSize(f.Data("081")), 29 + 256) << run;
    }
  }
}

// A key the profile file cannot give back as written would be a new key in
// every run, its record drawn and appended again and its line written once
// more. Sources holding '=' and the escape character keep one record and
// one line each, and stay apart.
TEST_F(IconDatabaseTest, KeysHoldingEqualsSignsAreReadBackAndStoredOnce) {
  // The second source holds "|3D", with 3D the hex code of '='. If '=' were escaped that way and
  // '|' left as it is, the first two sources would share one key.
  const char* sources[] = {"C:\\A=B\\X.EXE", "C:\\A|3DB\\X.EXE", "=", "C:\\PLAIN.EXE", "C:\\X=.EXE"};
  const size_t n = sizeof sources / sizeof sources[0];
  for (int run = 0; run < 3; ++run) {
    IconDatabase db(16);
    int appended = 0;
    for (size_t i = 0; i < n; ++i) {
      const std::string key = IconKey(sources[i], 1);
      // Each source has a letter of its own, 'a' to 'e', so a record returned for the wrong key is
      // recognised at once.
      const std::string pixels = std::string(256, static_cast<char>('a' + i));
      const unsigned char* found = db.FindRecord(key.c_str());
      if (found) {
        EXPECT_EQ(Bytes(found, 256), pixels) << run << " " << sources[i];
        continue;
      }
      std::memcpy(db.PixelBuffer(), pixels.data(), 256);
      EXPECT_EQ(db.AppendIconRecord(sources[i], 1), 1);
      ++appended;
    }
    // The first run appends five records and the later ones none, so the data file stays at 29 + 5
    // * 256 = 1309 bytes.
    EXPECT_EQ(appended, run == 0 ? static_cast<int>(n) : 0) << run;
    EXPECT_EQ(FileSize(files.Data("081")), 29 + 256 * static_cast<long long>(n)) << run;
  }
  char names[4096];
  const DWORD length = GetPrivateProfileSectionA("ICN_Positions", names, sizeof names, files.Index("081").c_str());
  int lines = 0;
  // The section comes back as strings ending in a zero each, with an empty one after the last,
  // where the loop stops. Five keys and Start make six lines.
  for (const char* p = names; p < names + length && *p; p += std::strlen(p) + 1) ++lines;
  EXPECT_EQ(lines, static_cast<int>(n) + 1) << "one line a key, and Start";
  EXPECT_EQ(IconKey("C:\\PLAIN.EXE", 0), "C:\\PLAIN.EXE,0") << "a key without them is as it was";
}

// An append whose write fails answers 0, and the data file stays as it
// was: the records before it are still read back in the next run.
TEST_F(IconDatabaseTest, AFailedAppendAnswersZeroAndChangesNeitherFile) {
  std::string first;
  {
    IconDatabase db(16);
    first = Record(db, 1);
    ASSERT_EQ(db.AppendIconRecord(".TXT", 0), 1);
  }
  // Both files are copied before the failure, the data to compare with and the index to write back
  // later.
  const std::string data = ReadBytes(files.Data("081"));
  const std::string index = ReadBytes(files.Index("081"));
  {
    IconDatabase db(16);
    // The index becomes a directory of that name, which no write can
    // replace (a read-only attribute does not stop every user).
    const std::string indexPath = files.Index("081");
    // Flushes the profile cache first, so that no cached copy of the index stands in for the file
    // that is about to be replaced.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, indexPath.c_str());
    ASSERT_TRUE(DeleteFileA(indexPath.c_str()));
    ASSERT_TRUE(CreateDirectoryA(indexPath.c_str(), nullptr));
    Paint(db, 2);
    // The pixels could be written but the line in the index could not, so the record must count as
    // not stored: no entry in memory, and a data file with the same bytes as before.
    EXPECT_EQ(db.AppendIconRecord(".INI", 0), 0);
    EXPECT_EQ(db.FindEntry(".INI,0"), nullptr);
    EXPECT_EQ(ReadBytes(files.Data("081")), data);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, indexPath.c_str());
    ASSERT_TRUE(RemoveDirectoryA(indexPath.c_str()));
    WriteBytes(indexPath, index);
  }
  // The index is back with a LastSize of 285. Had the data file kept the failed record, it would
  // be 541 bytes long, both files would start anew, and .TXT would be lost as well.
  IconDatabase db(16);
  EXPECT_EQ(Bytes(db.FindRecord(".TXT,0"), 256), first);
  EXPECT_EQ(db.FindRecord(".INI,0"), nullptr);
}

// Without an icon cache directory the databases have no files: the names
// would otherwise begin with a backslash and land in the root of the
// current drive.
TEST_F(IconDatabaseTest, WithoutADirectoryNoFileIsMade) {
  // A depth no display has, so that a file made in the root is this test's.
  SetIconDatabaseDepthOverride(7);
  // The names that an empty directory would give for depth 7 at the three sizes, each in the root
  // of the current drive.
  const char* rootFiles[] = {"\\ICNDB.071", "\\ICNIDX.071", "\\ICNDB.072", "\\ICNIDX.072", "\\ICNDB.073",
                             "\\ICNIDX.073"};
  Config.IconCacheDir.Clear();
  ApplicationObject saved = App;
  CreateIconDatabases(&App);
  // The databases are still made, with an empty path. They accept an append and answer 0, and find
  // nothing, so callers need no separate case.
  ASSERT_NE(App.iconCache16, nullptr);
  EXPECT_STREQ(App.iconCache16->DataPath(), "");
  EXPECT_FALSE(App.iconCache16->HasDataFile());
  Paint(*App.iconCache16, 1);
  EXPECT_EQ(App.iconCache16->AppendIconRecord(".INI", 0), 0);
  EXPECT_EQ(App.iconCache16->FindRecord(".INI,0"), nullptr);
  // A reset must also cope with databases that have no files to delete, and must make none when it
  // creates them again.
  ResetIconCache(&App);
  DestroyIconDatabases(&App);
  App = saved;
  for (const char* f : rootFiles) {
    EXPECT_EQ(GetFileAttributesA(f), INVALID_FILE_ATTRIBUTES) << f;
    // What a database without this rule left there goes again.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, f);
    DeleteFileA(f);
  }
}
