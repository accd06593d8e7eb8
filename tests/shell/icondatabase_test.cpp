// The icon database on its two files, with synthetic pixel buffers and a
// colour depth set through the seam (no drawing): creation, appending,
// validation against LastSize, the index parse, and reading records back.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "shell/IconDatabase.h"

using namespace shelltest;

namespace {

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
  unsigned char* p = db.PixelBuffer();
  for (int i = 0; i < db.RecordLength(); ++i) p[i] = static_cast<unsigned char>(seed * 31 + i * 7);
}

std::string Record(IconDatabase& db, int seed) {
  Paint(db, seed);
  return std::string(reinterpret_cast<const char*>(db.PixelBuffer()), static_cast<size_t>(db.RecordLength()));
}

std::string Bytes(const unsigned char* p, int n) {
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string("<null>");
}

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

TEST_F(IconDatabaseTest, TheCasesOfTheFilePair) {
  struct Case {
    const char* what;
    std::function<void(const Files&)> run;
  } cases[] = {
      {"first start: a 29-byte header, Start and LastSize 29",
       [](const Files& f) {
         IconDatabase db(16);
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
         EXPECT_EQ(db.AppendIconRecord("C:\\WINDOWS\\NOTEPAD.EXE", 0), 1);
         EXPECT_EQ(FileSize(f.Data("081")), 285);
         EXPECT_EQ(Profile(f.Index("081"), "ICN_Positions", "C:\\WINDOWS\\NOTEPAD.EXE,0"), "29");
         EXPECT_EQ(Profile(f.Index("081"), "LastSize", "LastSize"), "285");
         ASSERT_NE(db.FindEntry("C:\\WINDOWS\\NOTEPAD.EXE,0"), nullptr);
         EXPECT_EQ(db.FindEntry("C:\\WINDOWS\\NOTEPAD.EXE,0")->offset, 29);
         EXPECT_EQ(ReadBytes(f.Data("081")).substr(29), Record(db, 1));
       }},
      {"a second database on the same files finds the record",
       [](const Files& f) {
         IconDatabase first(16);
         const std::string pixels = Record(first, 2);
         first.AppendIconRecord(".INI", 0);
         Record(first, 3);
         first.AppendIconRecord("INTERNAL_ICON", -46);
         IconDatabase second(16);
         EXPECT_EQ(Bytes(second.FindRecord(".INI,0"), second.RecordLength()), pixels);
         ASSERT_NE(second.FindEntry("INTERNAL_ICON,-46"), nullptr);
         EXPECT_EQ(second.FindEntry("INTERNAL_ICON,-46")->offset, 29 + 256);
         EXPECT_EQ(FileSize(f.Data("081")), 29 + 2 * 256);
       }},
      {"a data file one byte longer than LastSize: both files start anew",
       [](const Files& f) {
         {
           IconDatabase db(16);
           Paint(db, 4);
           db.AppendIconRecord(".TXT", 0);
         }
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
           EXPECT_NE(db.FindEntry("C:\\TOOLS[1]\\X.EXE,0"), nullptr) << "known for the rest of the run";
         }
         IconDatabase db(16);
         EXPECT_EQ(db.FindEntry("C:\\TOOLS[1]\\X.EXE,0"), nullptr);
         Paint(db, 6);
         db.AppendIconRecord(source, 0);
         EXPECT_EQ(Profile(f.Index("081"), "ICN_Positions", "C:\\TOOLS[1]\\X.EXE,0"), "285");
       }},
      {"a key longer than 259 characters is cut when loaded",
       [](const Files& f) {
         {
           IconDatabase db(16);
         }
         const std::string key(300, 'K');
         WritePrivateProfileStringA("ICN_Positions", key.c_str(), "29", f.Index("081").c_str());
         WritePrivateProfileStringA(nullptr, nullptr, nullptr, f.Index("081").c_str());
         IconDatabase db(16);
         EXPECT_NE(db.FindEntry(key.substr(0, 259).c_str()), nullptr);
         EXPECT_EQ(db.FindEntry(key.c_str()), nullptr);
       }},
      {"an index with LF line ends loads",
       [](const Files& f) {
         WriteBytes(f.Data("081"), std::string(kHeader) + std::string(256, 'p'));
         WriteBytes(f.Index("081"), "[ICN_Positions]\nStart=29\n.INI,0=29\n[LastSize]\nLastSize=285\n");
         IconDatabase db(16);
         EXPECT_EQ(Bytes(db.FindRecord(".INI,0"), 256), std::string(256, 'p'));
         EXPECT_EQ(FileSize(f.Data("081")), 285) << "the files agree and stay";
       }},
      {"an offset beyond the data file is a miss, and the key takes a new record",
       [](const Files& f) {
         WriteBytes(f.Data("081"), std::string(kHeader) + std::string(256, 'p'));
         WriteBytes(f.Index("081"),
                    "[ICN_Positions]\r\nStart=29\r\n.INI,0=270\r\n.BAT,0=-5\r\n[LastSize]\r\nLastSize=285\r\n");
         IconDatabase db(16);
         Paint(db, 9);
         EXPECT_EQ(db.FindRecord(".INI,0"), nullptr) << "a short read";
         EXPECT_EQ(db.FindRecord(".BAT,0"), nullptr) << "a negative offset";
         EXPECT_EQ(db.ReadIconRecord(285), nullptr) << "at the end";
         const std::string pixels = Record(db, 10);
         db.AppendIconRecord(".INI", 0);
         EXPECT_EQ(Bytes(db.FindRecord(".INI,0"), 256), pixels);
         IconDatabase again(16);
         EXPECT_EQ(Bytes(again.FindRecord(".INI,0"), 256), pixels);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IconCacheDir dir;
    SetIconDatabaseDepthOverride(8);
    Files f{dir.path};
    c.run(f);
  }
}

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
  ApplicationObject saved = App;
  CreateIconDatabases(&App);
  for (const char* s : {"081", "082", "083"}) EXPECT_EQ(FileSize(files.Data(s)), 29) << s;
  SetIconDatabaseDepthOverride(16);
  App.OnDisplayChange(16, 1024, 768);
  ASSERT_NE(App.iconCache32, nullptr);
  EXPECT_EQ(std::string(App.iconCache16->DataPath()), files.Data("161"));
  EXPECT_EQ(std::string(App.iconCache24->DataPath()), files.Data("162"));
  EXPECT_EQ(std::string(App.iconCache32->DataPath()), files.Data("163"));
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
  SetIconDatabaseDepthOverride(0);
  HDC screen = GetDC(nullptr);
  for (int size : {16, 24, 32}) {
    IconDatabase db(size);
    ASSERT_GT(db.ColorDepth(), 0);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    BITMAP bm = {};
    GetObjectA(bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidthBytes * bm.bmHeight, db.RecordLength()) << size;
    std::vector<unsigned char> bits(static_cast<size_t>(db.RecordLength()) * 2);
    EXPECT_EQ(GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data()), db.RecordLength()) << size;
    DeleteObject(bitmap);
  }
  ReleaseDC(nullptr, screen);
}
