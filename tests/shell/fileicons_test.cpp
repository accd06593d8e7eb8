// File icons: which icon each location gets, what GetFileIconBits keeps in
// the database and how often it renders (a render counter), the document
// sheet, LoadFileIcon's decision order, and bad files and directories.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>
#include <memory>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "shell/FileIcons.h"
#include "shell/FileTypes.h"
#include "shell/IconDatabase.h"

using namespace shelltest;

namespace {

// A running total: the tests compare a reading before a step with one after it, so earlier renders
// do not matter.
long Renders() { return GetIconRenderStatistics().renders; }

// Works on a copy of the path in a buffer of its own, so the caller's string stays as it was;
// lstrcpynA cuts a path at 259 characters. The RecordLength() bytes of pixels are copied too, so
// results can be compared after the database is gone. A null comes back as the text "<null>".
std::string Bits(IconDatabase& db, const std::string& path, int index) {
  char buffer[MAX_PATH];
  lstrcpynA(buffer, path.c_str(), MAX_PATH);
  const unsigned char* bits = GetFileIconBits(&db, buffer, index);
  return bits ? std::string(reinterpret_cast<const char*>(bits), static_cast<size_t>(db.RecordLength())) : "<null>";
}

std::string ExePath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
std::string ExeName() {
  const std::string p = ExePath();
  return p.substr(p.rfind('\\') + 1);
}

std::string NotepadPath() {
  char dir[MAX_PATH];
  GetSystemDirectoryA(dir, MAX_PATH);
  return std::string(dir) + "\\notepad.exe";
}

// Document types of the test's own: one whose icon is an icon of this
// program file by index, one whose icon file does not exist.
class TestTypes {
public:
  // The keys are written before BuildFileTypeTable runs, so that the rebuilt App.fileTypes knows
  // both types. The old table is saved in between, before it is overwritten. A test must create
  // this object before it asks for a .qld or .qln icon.
  TestTypes() {
    Set(".qld\\DefaultIcon", ExePath() + ",12");  // the thirteenth icon: the closed folder
    Set(".qln\\DefaultIcon", "C:\\no\\such\\icons.dll,0");
    // The program that opens the type does not exist either, so it cannot supply an icon in place
    // of the one in DefaultIcon.
    Set(".qln\\shell\\open\\command", "C:\\no\\such\\viewer.exe %1");
    saved_ = App.fileTypes;
    BuildFileTypeTable(App.fileTypes);
  }
  ~TestTypes() {
    App.fileTypes = saved_;
    SHDeleteKeyA(HKEY_CLASSES_ROOT, ".qld");
    SHDeleteKeyA(HKEY_CLASSES_ROOT, ".qln");
  }

private:
  static void Set(const std::string& key, const std::string& value) {
    RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
  }
  FileTypeTable saved_;
};

class FileIconsTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    cache_.reset(new IconCacheDir);
    savedConfig_ = Config;
    Config.WithDocIconSheet = 0;
    Config.DocIcon = ExeName().c_str();
    Config.DocIconID = 45;
    // With 4 pixels of offset a 32 pixel icon on the sheet needs a canvas of 32 + 4 = 36, the size
    // the sheet test looks for.
    Config.DocIconLeftOffset = Config.DocIconTopOffset = 4;
    savedWindows4_ = App.isWindows4;
    App.isWindows4 = 1;
  }
  void TearDown() override {
    App.isWindows4 = savedWindows4_;
    Config.WithDocIconSheet = savedConfig_.WithDocIconSheet;
    Config.DocIcon = savedConfig_.DocIcon;
    cache_.reset();
  }
  std::unique_ptr<IconCacheDir> cache_;
  AppConfig savedConfig_;
  int savedWindows4_ = 0;
};

}  // namespace

TEST_F(FileIconsTest, EachLocationGetsItsIconOnceInEveryDatabase) {
  TestTypes types;
  IconDatabase db(16);
  // These five calls put the program's own pictures into db ahead of the table. That is why the
  // rows that end at an internal icon cost 0 renders below: they find the record already there.
  const std::string internal46 = Bits(db, "INTERNAL_ICON", 46);
  const std::string internal7 = Bits(db, "INTERNAL_ICON", 7);
  const std::string internal8 = Bits(db, "INTERNAL_ICON", 8);
  const std::string internal9 = Bits(db, "INTERNAL_ICON", 9);
  const std::string internal13 = Bits(db, "INTERNAL_ICON", 13);
  ASSERT_NE(internal7, "<null>");
  ASSERT_NE(internal7, internal8) << "the icon set has distinct pictures";
  IconDatabase other(32);

  struct Case {
    const char* what;
    std::string path;
    int index;
    const std::string* expected;  // the pixels, or null: any icon
    const char* key;              // the key that holds them afterwards
    long renders;                 // the renders this call costs
  } cases[] = {
      {"the program's own set, negative index", "INTERNAL_ICON", -46, &internal46, "INTERNAL_ICON,46", 0},
      {"a name without extension", "C:\\NOWHERE\\README", 0, &internal7, "INTERNAL_ICON,7", 0},
      {"a batch file of no type", "C:\\x\\Run.bat", 0, &internal8, "INTERNAL_ICON,8", 0},
      {"a command script shares the batch icon", "C:\\x\\run.CMD", 0, &internal8, "INTERNAL_ICON,8", 0},
      {"a COM program of no type", "C:\\x\\OLD.COM", 0, &internal9, "INTERNAL_ICON,9", 0},
      {"an unknown document type", "C:\\x\\notes.qzz", 0, &internal7, "INTERNAL_ICON,7", 0},
      {"a known type's icon, index 12 of its file", "C:\\x\\a.qld", 0, &internal13, ".QLD,0", 1},
      {"a second document of the type shares it", "C:\\y\\B.QLD", 5, &internal13, ".QLD,0", 0},
      {"a shortcut named like a document", "C:\\x\\report.qld.lnk", 0, &internal13, ".QLD,0", 0},
      {"a type whose icon file is missing: the file icon, kept", "C:\\x\\a.qln", 0, &internal7, ".QLN,0", 1},
      {"...and not tried again", "C:\\x\\b.qln", 0, &internal7, ".QLN,0", 0},
      {"a program is its own icon", NotepadPath(), 0, nullptr, nullptr, 1},
      {"...once", NotepadPath(), 0, nullptr, nullptr, 0},
  };
  // The rows share db and depend on their order. a.qld is drawn and stored under ".QLD,0", so
  // B.QLD and report.qld.lnk after it cost nothing; moved to the front, either would cost the 1
  // render itself.
  for (const Case& c : cases) {
    const long before = Renders();
    const std::string got = Bits(db, c.path, c.index);
    EXPECT_EQ(Renders() - before, c.renders) << c.what;
    ASSERT_NE(got, "<null>") << c.what;
    if (c.expected) {
      EXPECT_TRUE(got == *c.expected) << c.what;
    }
    if (c.key) {
      EXPECT_NE(db.FindEntry(c.key), nullptr) << c.what << ": " << c.key;
    }
  }
  // The key is the full path, a comma and the index, in upper case. CharUpperA works in place and
  // keeps the length, so the string's own buffer will do.
  std::string upperNotepad = NotepadPath() + ",0";
  CharUpperA(&upperNotepad[0]);
  EXPECT_NE(db.FindEntry(upperNotepad.c_str()), nullptr) << "keyed by the upper-case path";
  EXPECT_EQ(db.FindEntry(".QZZ,0"), nullptr) << "unknown types share the internal record";
  EXPECT_EQ(db.FindEntry(".BAT,0"), nullptr);

  // Another size renders on its own, once.
  const long before = Renders();
  // Two documents of one type: the first draws, the second finds ".QLD,0" in this database, which
  // makes 1 render for both. The records in db are no help, being of size 16.
  EXPECT_NE(Bits(other, "C:\\x\\a.qld", 0), "<null>");
  EXPECT_NE(Bits(other, "C:\\x\\z.qld", 0), "<null>");
  EXPECT_EQ(Renders() - before, 1);
  // 32 * 32 = 1024 pixels against 16 * 16 = 256, so the record is four times as long, with no
  // fixed part added to it.
  EXPECT_EQ(other.RecordLength(), 4 * db.RecordLength());
}

TEST_F(FileIconsTest, DocumentsSitOnTheSheetAndProgramsNever) {
  TestTypes types;
  std::string plain;
  {
    // The key ".QLD,0" does not tell whether a sheet was used, so each variant gets a cache
    // directory of its own; otherwise an earlier record could be returned instead of a new
    // drawing. dir is declared before db and so is destroyed after it.
    IconCacheDir dir;
    IconDatabase db(32);
    plain = Bits(db, "C:\\x\\a.qld", 0);
  }
  struct Case {
    const char* what;
    std::string sheetFile;
  } cases[] = {
      {"the program's file name: its own sheet icon", ExeName()},
      {"the program's full path: the same", ExePath()},
      {"the program's own set named directly", "INTERNAL_ICON"},
  };
  std::string first;
  for (const Case& c : cases) {
    IconCacheDir dir;
    Config.WithDocIconSheet = 1;
    Config.DocIcon = c.sheetFile.c_str();
    IconDatabase db(32);
    const std::string onSheet = Bits(db, "C:\\x\\a.qld", 0);
    EXPECT_EQ(GetIconRenderStatistics().canvasWidth, 36) << c.what;
    EXPECT_EQ(GetIconRenderStatistics().canvasHeight, 36) << c.what;
    EXPECT_NE(onSheet, plain) << c.what;
    if (first.empty()) first = onSheet;
    EXPECT_TRUE(onSheet == first) << c.what << ": the sheet is icon 45 of the program's set";
    // The canvas size belongs to the last render. db is new here, so this call does draw; a record
    // from the cache would leave the 36 of the document in place.
    Bits(db, NotepadPath(), 0);
    EXPECT_EQ(GetIconRenderStatistics().canvasWidth, 32) << c.what << ": a program";
    Bits(db, "C:\\x\\run.bat", 0);
    EXPECT_EQ(GetIconRenderStatistics().canvasWidth, 32) << c.what << ": the program's own icon of a kind";
  }
  // Another sheet file: the index goes to that file.
  IconCacheDir dir;
  Config.WithDocIconSheet = 1;
  Config.DocIcon = NotepadPath().c_str();
  Config.DocIconID = 0;
  IconDatabase db(32);
  const std::string notepadSheet = Bits(db, "C:\\x\\a.qld", 0);
  EXPECT_NE(notepadSheet, plain);
  EXPECT_NE(notepadSheet, first);
}

TEST_F(FileIconsTest, LoadFileIconDecidesInItsOrder) {
  testsupport::TempDir dir("qlfileicon");
  const std::string menu = dir.File("TOOLS.MNU");
  WriteBytes(menu, "[Tools]\r\n");
  const std::string ini = dir.File("settings.ini");
  WriteBytes(ini, "[x]\r\n");
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  HICON notepad = ExtractIconA(GetModuleHandleA(nullptr), NotepadPath().c_str(), 0);
  ASSERT_NE(notepad, nullptr);

  // In this program file -13 names a resource id and 12 counts from zero, so both rows reach icon
  // 13.
  struct Case {
    const char* what;
    std::string path;
    int index;
    std::vector<unsigned char> expected;  // empty: null
  } cases[] = {
      {"the program's own set", "INTERNAL_ICON", 9, InternalIconPixels(9)},
      {"...with a negative index", "INTERNAL_ICON", -46, InternalIconPixels(46)},
      {"an icon file", NotepadPath(), 0, IconPixels(notepad)},
      {"an icon file with a resource id", ExePath(), -13, InternalIconPixels(13)},
      {"...and with an index", ExePath(), 12, InternalIconPixels(13)},
      {"a menu file", menu, 0, InternalIconPixels(12)},
      {"a directory", dir.path, 0, InternalIconPixels(13)},
      {"a drive root", "C:\\", 0, InternalIconPixels(37)},
      {"a document: its program's icon", ini, 0, IconPixels(notepad)},
      {"a bare name", "nosuchfile.qzz", 0, {}},
      {"nothing", "", 0, {}},
  };
  for (const Case& c : cases) {
    HICON icon = LoadFileIcon(c.path.c_str(), c.index);
    EXPECT_EQ(icon != nullptr, !c.expected.empty()) << c.what;
    if (icon) {
      EXPECT_TRUE(IconPixels(icon) == c.expected) << c.what;
      EXPECT_TRUE(DestroyIcon(icon)) << c.what << ": the caller's own copy";
    }
  }
  DestroyIcon(notepad);
  // The shared icon of the program's set is still there after the copies went.
  EXPECT_TRUE(InternalIconPixels(9) == cases[0].expected);
}

TEST_F(FileIconsTest, BadFilesRestartAndIconsStillPaint) {
  // The name depends on colour depth and size. The temporary database is there only to tell the
  // depth and is closed at the end of this statement, before the files are looked at.
  const std::string data = cache_->File("ICNDB." + IconDatabaseSuffix(IconDatabase(16).ColorDepth(), 16));
  std::string reference;
  {
    IconDatabase db(16);
    reference = Bits(db, "INTERNAL_ICON", 7);
    Bits(db, "INTERNAL_ICON", 8);
  }
  const long long full = FileSize(data);
  ASSERT_GT(full, 29);

  // A truncated data file: both files start anew, the icon is drawn again.
  WriteBytes(data, ReadBytes(data).substr(0, 100));
  {
    // The index still records the old length, which the cut to 100 bytes no longer matches. The
    // data file goes back to its bare header of 29 bytes, and icon 7 costs one render again.
    IconDatabase db(16);
    EXPECT_EQ(FileSize(data), 29);
    const long before = Renders();
    EXPECT_TRUE(Bits(db, "INTERNAL_ICON", 7) == reference);
    EXPECT_EQ(Renders() - before, 1);
  }

  // An index of garbage lines that still names the data file's length.
  const std::string index = cache_->File("ICNIDX." + IconDatabaseSuffix(IconDatabase(16).ColorDepth(), 16));
  const long long length = FileSize(data);
  // LastSize is the true length, so the files are kept and each entry has to be judged alone.
  // Offset 29 is where a record really lies, but those entries stand outside [ICN_Positions] and
  // must not count. Within the section are an empty key, a value that is no number, bytes outside
  // plain text and an offset too large for 32 bits.
  WriteBytes(index, "garbage without equals\r\nINTERNAL_ICON,7=29\r\n[ICN_Positions]\r\n=17\r\n"
                    "INTERNAL_ICON,7=nonsense\r\n\x01\x02\x03=\xff\r\nINTERNAL_ICON,8=123456789012345\r\n"
                    "[LastSize]\r\nLastSize=" + std::to_string(length) + "\r\nINTERNAL_ICON,7=29\r\n");
  {
    IconDatabase db(16);
    EXPECT_EQ(FileSize(data), length) << "the lengths agree: the files stay";
    long before = Renders();
    EXPECT_TRUE(Bits(db, "INTERNAL_ICON", 7) == reference) << "offset 0 is the header, not a record";
    EXPECT_NE(Bits(db, "INTERNAL_ICON", 8), "<null>") << "an offset far beyond the data";
    EXPECT_EQ(Renders() - before, 2) << "both drawn anew";
    // The new records go to the end, after what was there.
    EXPECT_EQ(FileSize(data), length + 2 * db.RecordLength());
  }
  {
    IconDatabase db(16);
    const long before = Renders();
    EXPECT_TRUE(Bits(db, "INTERNAL_ICON", 7) == reference);
    EXPECT_NE(Bits(db, "INTERNAL_ICON", 8), "<null>");
    EXPECT_EQ(Renders() - before, 0) << "the keys now name the new records";
  }
}

TEST_F(FileIconsTest, WithoutAWritableDirectoryOneBoxAndIconsStillPaint) {
  ApplicationObject saved = App;
  Config.IconCacheDir = "C:\\no such dir\\qlmx icons";
  BoxCounter boxes;
  CreateIconDatabases(&App);
  EXPECT_EQ(boxes.Count(), 1) << "one file error for the six files";
  EXPECT_NE(boxes.LastText().find("ICNDB"), std::string::npos) << boxes.LastText();
  ASSERT_NE(App.iconCache16, nullptr);
  EXPECT_FALSE(App.iconCache16->HasDataFile());
  // Two rounds, since a single render could still be a first drawing that was then kept; the
  // second must cost 1 as well.
  for (int round = 0; round < 2; ++round) {
    const long before = Renders();
    EXPECT_NE(Bits(*App.iconCache16, "INTERNAL_ICON", 7), "<null>") << round;
    EXPECT_EQ(Renders() - before, 1) << "drawn at every paint, without a cache";
  }
  ResetIconCache(&App);
  EXPECT_EQ(boxes.Count(), 2) << "a new set of databases may report once again";
  // Must come before App is put back: the assignment overwrites the pointers to the databases made
  // here.
  DestroyIconDatabases(&App);
  App = saved;
}
