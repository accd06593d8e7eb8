/*
 * Tests the utility functions against real files, windows, drives and the environment of the
 * process. Tests that need files, the program's texts or changed settings run on the SysUtilFiles
 * fixture, which makes a directory of its own, points App at the program's string tables and saves
 * settings before the test body, and puts them back after it. The others are plain tests. Message
 * boxes and emulated key strokes go to recording functions, which leave what they saw in globals;
 * a test resets these before the call it wants to look at.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/InputEmulation.h"
#include "app/Intl.h"
#include "base/MsgBox.h"
#include "app/SysUtil.h"
#include "items/GItem.h"
#include "tests/support/TestSupport.h"

namespace {

// ---- fixture: real files in a temporary directory, the program's string
// tables, and the settings the utilities read, restored afterwards ----

using testsupport::RemoveTree;

// Binary mode keeps CR LF as it is, so contents can be compared byte for byte. A file that cannot
// be opened reads as an empty string, just like an empty file.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool IsDir(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so without the first test a
  // missing path would pass for a directory.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
// True for directories as well as files.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// GoogleTest calls SetUp and TearDown around each test body, also when an ASSERT ended the body
// early, so a test may change the saved settings freely. Anything else in App or Config that a
// test changes, it must restore itself.
class SysUtilFiles : public ::testing::Test {
protected:
  std::string dir;
  HINSTANCE savedInstance = nullptr;
  HMODULE savedLanguage = nullptr;
  HMODULE program = nullptr, language = nullptr;
  Char savedConfigDir, savedExtension;
  int savedZip = 0, savedFullDrag = 0, savedTips = 0, savedIconSize = 0, savedWin4 = 0;
  IntlSettings savedIntl;

  void SetUp() override {
    char tmp[MAX_PATH], name[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    GetTempFileNameA(tmp, "sut", 0, name);
    // GetTempFileName with number 0 not only picks an unused name but also creates an empty file
    // of that name, which has to go before a directory can take its place.
    DeleteFileA(name);
    CreateDirectoryA(name, nullptr);
    dir = name;

    savedInstance = App.hInstance;
    savedLanguage = App.hResourceLibrary;
    // Loaded as data files: their resources can be read, but none of their code runs. The test
    // program's own module is not where the program's texts are, so App gets these handles
    // instead.
    program = LoadLibraryExA("qlmx32.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    language = LoadLibraryExA("QLRC32E.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(language, nullptr);
    App.hInstance = program;
    App.hResourceLibrary = language;
    savedConfigDir = Config.ConfigDir;
    savedExtension = Config.DLLExtension;
    savedZip = Config.ShowZipAsDir;
    savedFullDrag = Config.FullDrag;
    savedTips = Config.UseDialogToolTips;
    savedIconSize = Config.IconSize;
    savedWin4 = App.isWindows4;
    savedIntl = Intl;
  }
  void TearDown() override {
    SetMessageBoxAnswerer(nullptr);
    // App gets its old handles back before the libraries are freed, so it does not keep a handle
    // to an unloaded module.
    App.hInstance = savedInstance;
    App.hResourceLibrary = savedLanguage;
    if (program) FreeLibrary(program);
    if (language) FreeLibrary(language);
    Config.ConfigDir = savedConfigDir;
    Config.DLLExtension = savedExtension;
    Config.ShowZipAsDir = savedZip;
    Config.FullDrag = savedFullDrag;
    Config.UseDialogToolTips = savedTips;
    Config.IconSize = savedIconSize;
    App.isWindows4 = savedWin4;
    Intl = savedIntl;
    RemoveTree(dir);
  }

  std::string Path(const std::string& rel) const { return dir + "\\" + rel; }
  // Inside the fixture this name hides the Windows function WriteFile. An existing file is
  // replaced, and the directory part of rel must already exist, because a stream does not create
  // directories.
  void WriteFile(const std::string& rel, const std::string& content) {
    std::ofstream out(Path(rel), std::ios::binary);
    out << content;
  }
};

// ---- paths ----

TEST_F(SysUtilFiles, ResolveConfigPath) {
  // A name counts as plain when it has no directory or just a leading ".\", which is dropped. The
  // backslash is added even after an empty configuration directory, so "" and "a.mnu" give
  // "\a.mnu".
  struct Case { const char* what; const char* configDir; const char* name; const char* expected; };
  const Case cases[] = {
      {"plain name goes to the configuration directory", "C:\\cfg\\me", "a.mnu", "C:\\cfg\\me\\a.mnu"},
      {"dot-backslash name the same", "C:\\cfg\\me", ".\\a.mnu", "C:\\cfg\\me\\a.mnu"},
      {"full path stays", "C:\\cfg\\me", "d:\\x\\a.mnu", "d:\\x\\a.mnu"},
      {"relative path with a directory stays", "C:\\cfg", "sub\\a.mnu", "sub\\a.mnu"},
      {"dot without backslash is a plain name", "C:\\cfg", ".a", "C:\\cfg\\.a"},
      {"empty configuration directory", "", "a.mnu", "\\a.mnu"},
      {"empty name", "C:\\cfg", "", "C:\\cfg\\"},
  };
  for (const auto& c : cases) {
    Config.ConfigDir = c.configDir;
    // Filled beforehand, so that a call which leaves the buffer alone would be noticed.
    char out[MAX_PATH] = "junk";
    EXPECT_EQ(ResolveConfigPath(c.name, out), out);
    EXPECT_STREQ(out, c.expected) << c.what;
  }
  // A result longer than the buffer is cut, never written past it.
  Config.ConfigDir = std::string(300, 'x').c_str();
  char small[16];
  std::memset(small, '#', sizeof small);
  ResolveConfigPath("a.mnu", small, 10);
  // With a size of 10 the function may write nine characters and the terminator, indexes 0 to 9.
  // Index 10 still lies inside the array, so an overrun shows as a lost '#' without harming other
  // memory.
  EXPECT_EQ(std::strlen(small), 9u);
  EXPECT_EQ(small[10], '#');
}

TEST_F(SysUtilFiles, ResourceAndHelpNames) {
  // The library name is the stem, "32", the language extension and ".DLL": "QLFM" with "DE" gives
  // "QLFM32DE.DLL", and an empty extension gives "QLCF32.DLL".
  struct Case { const char* stem; const char* ext; const char* expected; };
  const Case cases[] = {
      {"QLRC", "E", "QLRC32E.DLL"},
      {"QLCF", "", "QLCF32.DLL"},
      {"QLFM", "DE", "QLFM32DE.DLL"},
  };
  for (const auto& c : cases) {
    Config.DLLExtension = c.ext;
    EXPECT_STREQ(ResourceLibraryName(c.stem), c.expected);
  }
  // Set again because the last row above left "DE" in place; the help file's name carries the same
  // extension, without the "32".
  Config.DLLExtension = "E";
  char help[MAX_PATH], module[MAX_PATH];
  HelpFilePath(help);
  GetModuleFileNameA(nullptr, module, sizeof module);
  std::string expected = module;
  // Cuts the module path at its last backslash: the help file is expected in the directory of the
  // running program.
  expected = expected.substr(0, expected.rfind('\\')) + "\\QLMXE.HLP";
  EXPECT_STREQ(help, expected.c_str());
}

TEST_F(SysUtilFiles, CreateDirectoryPath) {
  WriteFile("file.txt", "x");
  struct Case { const char* what; std::string path; int expected; bool existsAfter; };
  // The order of the rows matters: "a\b" exists only because the row before it has made "a\b\c".
  const Case cases[] = {
      {"nested levels are made", Path("a\\b\\c"), 1, true},
      {"an existing directory", Path("a\\b"), 1, true},
      {"a trailing backslash", Path("t\\u\\"), 1, true},
      {"a file of that name", Path("file.txt"), 0, false},
      {"below a file", Path("file.txt\\sub"), 0, false},
      {"no backslash at all", "nobackslashdir", 0, false},
      {"empty", "", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CreateDirectoryPath(c.path.c_str()), c.expected) << c.what;
    EXPECT_EQ(IsDir(c.path), c.existsAfter) << c.what;
  }
  // A name without a backslash would be created in the current directory, outside the fixture's
  // own, where TearDown would not remove it.
  EXPECT_FALSE(IsDir("nobackslashdir"));
}

// The answer comes from actually writing a probe file, not from reading attributes. Two side
// effects follow: a missing directory is created with its parents, and the probe must be deleted
// again.
TEST_F(SysUtilFiles, IsDirectoryWritable) {
  WriteFile("file.txt", "x");
  std::string fresh = Path("new\\deeper");
  EXPECT_EQ(IsDirectoryWritable(fresh.c_str()), 1) << "a missing directory is created";
  EXPECT_TRUE(IsDir(fresh));
  EXPECT_FALSE(Exists(fresh + "\\PWZ~TMP.~~~")) << "the probe file is removed";
  EXPECT_EQ(IsDirectoryWritable(dir.c_str()), 1);
  EXPECT_EQ(IsDirectoryWritable((dir + "\\").c_str()), 1);
  EXPECT_EQ(IsDirectoryWritable(Path("file.txt").c_str()), 0) << "a file is not a directory";
  EXPECT_EQ(IsDirectoryWritable(""), 0);
  // A directory whose path is too long for the old open-file record.
  std::string longDir = dir;
  while (longDir.size() < 180) longDir += "\\directory_name_part";
  // The loop adds 20 characters a round and so ends between 180 and 199. That is more than the 128
  // that OFSTRUCT has for a path, yet with the probe's name added it stays below MAX_PATH.
  EXPECT_EQ(IsDirectoryWritable(longDir.c_str()), 1);
}

TEST_F(SysUtilFiles, FileAndArchiveTests) {
  WriteFile("file.txt", "x");
  // A directory with an archive's extension: its name alone would qualify, so the file system has
  // to be asked as well.
  CreateDirectoryA(Path("dir.zip").c_str(), nullptr);
  WriteFile("a.zip", "not really an archive");
  Config.ShowZipAsDir = 1;
  // A forward slash separates the archive from the member inside it. The rows under c:\x name
  // archives that need not exist and still give 1, so a missing archive is not a reason to say no;
  // a directory of that name is.
  struct Case { const char* what; std::string path; int exists; int archivePath; };
  const Case cases[] = {
      {"a file", Path("file.txt"), 1, 0},
      {"a directory is not a file", dir, 0, 0},
      {"missing", Path("none.txt"), 0, 0},
      {"member path of an archive", Path("a.zip/docs/readme"), 0, 1},
      {"archive part is a directory", Path("dir.zip/x"), 0, 0},
      {"extension is not an archive's", Path("file.txt/x"), 0, 0},
      {"upper-case extension", "c:\\x\\A.ZIP/readme", 0, 1},
      {"other archive kinds", "c:\\x\\a.lzh/readme", 0, 1},
      {"no slash", "c:\\x\\a.zip", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileOrMemberExists(c.path.c_str()), c.exists) << c.what;
    EXPECT_EQ(IsArchivePath(c.path.c_str()), c.archivePath) << c.what;
  }
  Config.ShowZipAsDir = 0;
  EXPECT_EQ(IsArchivePath("c:\\x\\a.zip/docs/readme"), 0) << "archives are only paths with ShowZipAsDir";
}

TEST_F(SysUtilFiles, FileNameKinds) {
  // programWin4 differs from program in one row: a .lnk file counts as a program only while
  // App.isWindows4 is set. The extension alone decides, which is why "root.mnu.bak" is no menu and
  // "a.zipx" no archive.
  struct Case { const char* name; int menu; int program; int programWin4; int archive; };
  const Case cases[] = {
      {"ROOT.MNU", 1, 0, 0, 0},
      {"root.mnu", 1, 0, 0, 0},
      {"root.mnu.bak", 0, 0, 0, 0},
      {"x.exe", 0, 1, 1, 0},
      {"x.Com", 0, 1, 1, 0},
      {"x.bat", 0, 1, 1, 0},
      {"x.cmd", 0, 1, 1, 0},
      {"x.pif", 0, 1, 1, 0},
      {"shortcut.lnk", 0, 0, 1, 0},
      {"x.exe.txt", 0, 0, 0, 0},
      {"noextension", 0, 0, 0, 0},
      {"a.zip", 0, 0, 0, 1},
      {"a.ARJ", 0, 0, 0, 1},
      {"a.arc", 0, 0, 0, 1},
      {"a.tar", 0, 0, 0, 1},
      {"a.rar", 0, 0, 0, 1},
      {"a.zoo", 0, 0, 0, 1},
      {"a.gz", 0, 0, 0, 0},
      {"a.zipx", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsMenuFile(c.name), c.menu) << c.name;
    App.isWindows4 = 0;
    EXPECT_EQ(IsProgramFile(c.name), c.program) << c.name;
    App.isWindows4 = 1;
    EXPECT_EQ(IsProgramFile(c.name), c.programWin4) << c.name;
    Config.ShowZipAsDir = 1;
    EXPECT_EQ(IsArchiveFile(c.name), c.archive) << c.name;
    // The same names are asked again with the setting off, where even a real archive extension
    // must give 0.
    Config.ShowZipAsDir = 0;
    EXPECT_EQ(IsArchiveFile(c.name), 0) << c.name;
  }
  EXPECT_EQ(IsMenuFile(nullptr), 0);
  EXPECT_EQ(LookupFileType("noextension"), 0);
  // A dot with nothing after it is treated like no extension at all.
  EXPECT_EQ(LookupFileType("name."), 0);
}

TEST(SysUtilNames, SameFileAndDrive) {
  struct Case { const char* what; const char* a; const char* b; int file; int drive; };
  // When one of the names has no directory, just the file names are compared: "C:\dir\a.txt" and
  // "A.TXT" are the same. When both have one, the directories count too. A drive matches only if
  // both paths name one, so two empty strings give the same file but not the same drive.
  const Case cases[] = {
      {"equal ignoring case", "C:\\Dir\\A.TXT", "c:\\dir\\a.txt", 1, 1},
      {"one with a directory, names equal", "C:\\dir\\a.txt", "A.TXT", 1, 0},
      {"the other way round", "a.txt", "d:\\x\\A.txt", 1, 0},
      {"both with different directories", "C:\\x\\a.txt", "C:\\y\\a.txt", 0, 1},
      {"names differ", "C:\\x\\a.txt", "b.txt", 0, 0},
      {"plain names differ", "a.txt", "b.txt", 0, 0},
      {"drive-relative name", "C:a.txt", "a.txt", 1, 0},
      {"empty and empty", "", "", 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSameFileName(c.a, c.b), c.file) << c.what;
    EXPECT_EQ(IsSameDrive(c.a, c.b), c.drive) << c.what;
  }
  EXPECT_EQ(IsSameDrive("c:\\", "C:\\x"), 1);
  EXPECT_EQ(IsSameDrive(nullptr, "C:"), 0);
  EXPECT_EQ(IsSameFileName(nullptr, "a"), 0);
}

TEST(SysUtilNames, DrivePathsAndTexts) {
  // The letter alone, with a colon, or with colon and backslash all count as a root; one more
  // character ends that.
  struct Case { const char* path; int root; int nonEmpty; };
  const Case cases[] = {
      {"", 0, 0}, {"C", 1, 1}, {"C:", 1, 1}, {"C:\\", 1, 1}, {"C:\\x", 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDriveRootPath(c.path), c.root) << c.path;
    EXPECT_EQ(IsNonEmptyString(c.path), c.nonEmpty) << c.path;
  }
  EXPECT_EQ(IsDriveRootPath(nullptr), 0);
  EXPECT_EQ(IsNonEmptyString(nullptr), 0);

  // C: is a fixed drive of the prefix; floppy letters never count.
  ASSERT_EQ(GetDriveTypeA("C:\\"), static_cast<UINT>(DRIVE_FIXED));
  // The drive is taken from the start of the path, so the rest of it plays no part here.
  // IsFixedDriveRoot below asks in addition that nothing follows the root.
  EXPECT_EQ(IsFixedDrive("C:\\windows"), 1);
  EXPECT_EQ(IsFixedDrive("c:\\windows"), 1);
  EXPECT_EQ(IsFixedDrive("A:\\"), 0);
  EXPECT_EQ(IsFixedDrive("b:"), 0);
  EXPECT_EQ(IsFixedDriveRoot("C:\\"), 1);
  EXPECT_EQ(IsFixedDriveRoot("C:\\windows"), 0);
  char label[64] = "junk";
  EXPECT_EQ(GetDriveTypeAndLabel(12345, "C:\\", label, sizeof label), static_cast<UINT>(DRIVE_FIXED));
  // The label is optional: with a null buffer the call still gives the drive type.
  EXPECT_EQ(GetDriveTypeAndLabel(0, "C:\\", nullptr, 0), static_cast<UINT>(DRIVE_FIXED));
}

TEST(SysUtilSizes, MemoryAndDisk) {
  DWORD total = 0, free = 0;
  EXPECT_EQ(GetMemoryTotals(&total, &free), 1);
  EXPECT_GT(total, 0u);
  EXPECT_GT(free, 0u);
  EXPECT_LE(free, total);
  // Either result may be left out by passing null, and the call still succeeds.
  EXPECT_EQ(GetMemoryTotals(nullptr, &free), 1);
  EXPECT_EQ(GetMemoryTotals(&total, nullptr), 1);

  // The drive sizes agree with the 64-bit call; above 4 GB they stop at the
  // largest 32-bit value instead of wrapping to a small number.
  ULARGE_INTEGER avail, bytes, freeBytes;
  ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &avail, &bytes, &freeBytes));
  DWORD dTotal = 0, dFree = 0;
  ASSERT_EQ(GetDriveSpace('C', &dTotal, &dFree), 1);
  // Example: 5 GB is 5,368,709,120 bytes, more than the limit of 4,294,967,295, so the limit is
  // returned. A plain cast would give 1,073,741,824, a believable but wrong size.
  auto saturated = [](ULONGLONG v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(v); };
  EXPECT_EQ(dTotal, saturated(bytes.QuadPart));
  // Free space can change between two calls, so it is held against the total instead of an exact
  // figure.
  EXPECT_LE(dFree, dTotal);
  EXPECT_EQ(GetDriveSpace('c', nullptr, nullptr), 1);

  EXPECT_EQ(GetDiskTotalBytes("C:\\"), static_cast<int64_t>(bytes.QuadPart));
  // Here a path below the root will do, since the drive letter is taken from it. A path without
  // one gives -1 and not 0, because 0 is a possible amount of free space.
  EXPECT_GT(GetDriveFreeBytes("C:\\windows"), 0);
  struct Case { const char* what; const char* path; };
  const Case failing[] = {{"no drive in the path", "windows"}, {"empty", ""}, {"UNC path", "\\\\server\\share"}};
  for (const auto& c : failing) EXPECT_EQ(GetDriveFreeBytes(c.path), -1) << c.what;
  EXPECT_EQ(GetDiskTotalBytes(""), -1);
  EXPECT_EQ(GetDiskTotalBytes(nullptr), -1);
}

TEST_F(SysUtilFiles, DirectorySizeAndOpenFileSize) {
  WriteFile("one.bin", std::string(100, 'a'));
  WriteFile("two.bin", std::string(2500, 'b'));
  WriteFile("empty.bin", "");
  CreateDirectoryA(Path("sub").c_str(), nullptr);
  WriteFile("sub\\deep.bin", std::string(7000, 'c'));  // not descended into
  int count = -1;
  // 100 + 2500 + 0 = 2600; the 7000 bytes inside sub are left out. The count takes in sub itself
  // but not the entries "." and "..", which a directory search also returns.
  EXPECT_EQ(GetDirectorySize(dir.c_str(), &count), 2600u);
  EXPECT_EQ(count, 4) << "three files and one directory";
  EXPECT_EQ(GetDirectorySize((dir + "\\").c_str(), nullptr), 2600u) << "trailing backslash";
  // Set to a value no count can have, so that the 0 below must have been written by the call.
  count = -1;
  EXPECT_EQ(GetDirectorySize(Path("missing").c_str(), &count), 0u);
  EXPECT_EQ(count, 0);

  HANDLE f = CreateFileA(Path("two.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // Moves off the start first; a size found by seeking to the end would have to bring the position
  // back to exactly 17.
  SetFilePointer(f, 17, nullptr, FILE_BEGIN);
  EXPECT_EQ(GetOpenFileSize(f), 2500);
  EXPECT_EQ(SetFilePointer(f, 0, nullptr, FILE_CURRENT), 17u) << "position kept";
  CloseHandle(f);
  EXPECT_EQ(GetOpenFileSize(INVALID_HANDLE_VALUE), -1);
}

TEST_F(SysUtilFiles, FileInfoLine) {
  WriteFile("info.txt", std::string(1234567, 'z'));
  std::string path = Path("info.txt");
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  // Fixed separators make the expected line independent of the regional settings of the machine.
  Intl = IntlSettings();
  lstrcpyA(Intl.sThousand, ".");
  lstrcpyA(Intl.sTime, ":");

  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA(path.c_str(), &fd);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  FindClose(find);
  FILETIME local;
  WORD dd, dt;
  // The expected time goes from UTC to local time and then to the DOS format, which counts in
  // steps of two seconds. Formatting the file time directly could differ from the tested line.
  FileTimeToLocalFileTime(&fd.ftLastWriteTime, &local);
  FileTimeToDosDateTime(&local, &dd, &dt);
  char time[kTimeTextSize];
  FormatDosTime(dt, time);

  char out[MAX_PATH];
  EXPECT_EQ(FormatFileInfoLine(path.c_str(), out), 1);
  // 1234567 is grouped as 1.234.567. The two attributes set above appear as r and a, with two
  // blanks between them.
  EXPECT_EQ(std::string(out), std::string("1.234.567 Bytes  ") + time + "   r  a");

  std::strcpy(out, "junk");
  EXPECT_EQ(FormatFileInfoLine(Path("missing").c_str(), out), 0);
  EXPECT_STREQ(out, "");
  char tiny[8];
  // A line that does not fit is still a success: eight bytes hold seven characters and the
  // terminator.
  EXPECT_EQ(FormatFileInfoLine(path.c_str(), tiny, sizeof tiny), 1);
  EXPECT_EQ(std::strlen(tiny), 7u) << "cut to the buffer";
  // Windows refuses to delete a read-only file, so the attribute has to go before TearDown removes
  // the directory.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SysUtilFiles, ProtectedAttributes) {
  struct Case { const char* what; DWORD attributes; int protectedBefore; };
  // Any one of read-only, hidden and system is enough to count as protected; the archive attribute
  // is not. Clearing takes away those three and must leave archive set, which the last row checks.
  const Case cases[] = {
      {"normal", FILE_ATTRIBUTE_NORMAL, 0},
      {"archive only", FILE_ATTRIBUTE_ARCHIVE, 0},
      {"read-only", FILE_ATTRIBUTE_READONLY, 1},
      {"hidden", FILE_ATTRIBUTE_HIDDEN, 1},
      {"system", FILE_ATTRIBUTE_SYSTEM, 1},
      {"all three and archive", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE, 1},
  };
  for (const auto& c : cases) {
    WriteFile("p.txt", "x");
    std::string p = Path("p.txt");
    ASSERT_TRUE(SetFileAttributesA(p.c_str(), c.attributes)) << c.what;
    EXPECT_EQ(HasProtectedAttributes(p.c_str()), c.protectedBefore) << c.what;
    EXPECT_EQ(ClearProtectedAttributes(p.c_str()), 1) << c.what;
    EXPECT_EQ(HasProtectedAttributes(p.c_str()), 0) << c.what;
    if (c.attributes & FILE_ATTRIBUTE_ARCHIVE) {
      EXPECT_TRUE(GetFileAttributesA(p.c_str()) & FILE_ATTRIBUTE_ARCHIVE) << c.what << ": other attributes stay";
    }
    // The next row then writes a new file and does not inherit attributes from this one.
    DeleteFileA(p.c_str());
  }
  EXPECT_EQ(HasProtectedAttributes(Path("missing").c_str()), 0);
  EXPECT_EQ(ClearProtectedAttributes(Path("missing").c_str()), 0);
}

// GetTempPath returns the directory with a backslash at its end, so GetTempDirectory has to cut it
// before other code appends "\name".
TEST(SysUtilTemp, TempDirectoryHasNoTrailingBackslash) {
  char buf[MAX_PATH];
  ASSERT_EQ(GetTempDirectory(buf), 1);
  size_t n = std::strlen(buf);
  ASSERT_GT(n, 0u);
  EXPECT_NE(buf[n - 1], '\\');
  EXPECT_TRUE(IsDir(buf));
  char small[2];
  // Unlike the functions that cut their text, this one fails on a short buffer and leaves it
  // empty, since a shortened path would name another directory.
  EXPECT_EQ(GetTempDirectory(small, sizeof small), 0);
  EXPECT_STREQ(small, "");
}

// ---- environment ----

TEST(SysUtilEnvironment, PutFindAndGet) {
  ASSERT_EQ(PutEnvironment(Char("QLMXTEST_VAR=some value")), 1);
  char out[128];
  // Finding gives the whole entry with its name, getting just the part after the "=".
  EXPECT_STREQ(FindEnvironmentEntry("QLMXTEST_VAR", out, sizeof out), "QLMXTEST_VAR=some value");
  ASSERT_EQ(GetEnvironmentValue("QLMXTEST_VAR", out, sizeof out), 1);
  EXPECT_STREQ(out, "some value");
  // getenv reads the copy of the environment kept by the C library, which a bare
  // SetEnvironmentVariable does not update, so both have to be changed.
  EXPECT_STREQ(std::getenv("QLMXTEST_VAR"), "some value") << "the run-time library sees it too";

  struct Case { const char* what; const char* name; };
  const Case missing[] = {
      {"names are case-sensitive", "qlmxtest_var"},
      {"a prefix of the name", "QLMXTEST_VA"},
      {"the name followed by more", "QLMXTEST_VARX"},
      {"unknown", "QLMXTEST_NONE"},
  };
  for (const auto& c : missing) {
    // Windows itself ignores case in variable names; this search compares them exactly and over
    // their full length.
    EXPECT_EQ(FindEnvironmentEntry(c.name, out, sizeof out), nullptr) << c.what;
    EXPECT_EQ(GetEnvironmentValue(c.name, out, sizeof out), 0) << c.what;
  }
  // A value with "=" in it keeps everything after the first one.
  ASSERT_EQ(PutEnvironment(Char("QLMXTEST_EQ=a=b")), 1);
  ASSERT_EQ(GetEnvironmentValue("QLMXTEST_EQ", out, sizeof out), 1);
  EXPECT_STREQ(out, "a=b");
  // A short buffer is filled without overrun.
  char small[6];
  // Six bytes hold "some " and the terminator. A cut value is reported as success, so the return
  // value does not tell a caller that something is missing.
  EXPECT_EQ(GetEnvironmentValue("QLMXTEST_VAR", small, sizeof small), 1);
  EXPECT_STREQ(small, "some ");
  // An entry without a name or without "=" is refused.
  EXPECT_EQ(PutEnvironment(Char("=x")), 0);
  EXPECT_EQ(PutEnvironment(Char("novalue")), 0);
  // An empty value removes the variable.
  ASSERT_EQ(PutEnvironment(Char("QLMXTEST_VAR=")), 1);
  EXPECT_EQ(GetEnvironmentValue("QLMXTEST_VAR", out, sizeof out), 0);
  PutEnvironment(Char("QLMXTEST_EQ="));
}

// ---- LZ expansion ----

// An LZ-compressed ("SZDD") file holding text as literal bytes only.
std::string CompressLiterals(const std::string& text) {
  // The length is given because the text is binary; after the signature a zero byte also follows,
  // which a string built from a plain literal would end at.
  std::string out("SZDD\x88\xF0\x27\x33", 8);
  out += 'A';
  out += '\0';
  uint32_t n = static_cast<uint32_t>(text.size());
  // The unpacked length goes in with the lowest byte first: 48 characters give 0x30, 0, 0, 0.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  // Each set bit of a flag byte announces one literal byte, so 0xFF covers a group of eight. The
  // last group may be shorter: "gamma" gives one flag byte and five letters, and the length in the
  // header tells the reader where to stop.
  for (size_t i = 0; i < text.size(); i += 8) {
    out += '\xFF';  // eight literal bytes follow
    out += text.substr(i, 8);
  }
  return out;
}

TEST_F(SysUtilFiles, LZCopyFileCopiesAndExpands) {
  WriteFile("plain.ini", "[x]\r\nkey=value\r\n");
  EXPECT_EQ(LZCopyFile(Path("plain.ini").c_str(), Path("copy.ini").c_str()), 1);
  EXPECT_EQ(ReadWhole(Path("copy.ini")), "[x]\r\nkey=value\r\n");

  const std::string text = "compressed text that spans more than eight bytes";
  // The text is 48 characters long, six full groups, so the expansion has to go on past the first
  // flag byte.
  WriteFile("packed.in_", CompressLiterals(text));
  EXPECT_EQ(LZCopyFile(Path("packed.in_").c_str(), Path("unpacked.ini").c_str()), 1);
  EXPECT_EQ(ReadWhole(Path("unpacked.ini")), text);

  // A read-only source can be copied.
  SetFileAttributesA(Path("plain.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  // The source must be opened for reading only; asking for write access would fail on this
  // attribute.
  EXPECT_EQ(LZCopyFile(Path("plain.ini").c_str(), Path("copy2.ini").c_str()), 1);
  SetFileAttributesA(Path("plain.ini").c_str(), FILE_ATTRIBUTE_NORMAL);

  // Both failures give 0: a source that does not exist, and a target whose directory is missing
  // and is not created.
  EXPECT_EQ(LZCopyFile(Path("missing.ini").c_str(), Path("x.ini").c_str()), 0);
  EXPECT_EQ(LZCopyFile(Path("plain.ini").c_str(), Path("nodir\\x.ini").c_str()), 0);
}

TEST_F(SysUtilFiles, ExpandFiles) {
  CreateDirectoryA(Path("src").c_str(), nullptr);
  CreateDirectoryA(Path("dst").c_str(), nullptr);
  // A directory whose name fits the pattern "*.INI". It must be passed over, and without turning
  // the result into a failure.
  CreateDirectoryA(Path("src\\folder.ini").c_str(), nullptr);
  WriteFile("src\\a.ini", "alpha");
  WriteFile("src\\b.INI", "beta");
  WriteFile("src\\root.mnu", "menu");
  // Compressed contents under an ordinary extension: expansion depends on what is in the file, not
  // on its name.
  WriteFile("src\\c.ini", CompressLiterals("gamma"));
  std::string src = Path("src"), dst = Path("dst");

  EXPECT_EQ(ExpandFiles(src.c_str(), "*.INI", dst.c_str()), 1);
  EXPECT_EQ(ReadWhole(Path("dst\\a.ini")), "alpha");
  EXPECT_EQ(ReadWhole(Path("dst\\b.INI")), "beta");
  EXPECT_EQ(ReadWhole(Path("dst\\c.ini")), "gamma");
  EXPECT_FALSE(Exists(Path("dst\\root.mnu"))) << "only the pattern's files";
  EXPECT_EQ(ExpandFiles(src.c_str(), "*.MNU", dst.c_str()), 1);
  EXPECT_EQ(ReadWhole(Path("dst\\root.mnu")), "menu");
  // No match is a success, unlike a file that was found but could not be written, as in the next
  // line.
  EXPECT_EQ(ExpandFiles(src.c_str(), "*.none", dst.c_str()), 1) << "nothing to copy";
  EXPECT_EQ(ExpandFiles(src.c_str(), "*.ini", Path("missing").c_str()), 0) << "target cannot be written";
}

// CTL3D is loaded by name when it is set up and let go when the program
// unregisters, so that the program holds it only in between.
TEST_F(SysUtilFiles, Ctl3dIsHeldFromSetUpToUnregistering) {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, sizeof system);
  if (!Exists(std::string(system) + "\\CTL3D32.DLL")) GTEST_SKIP() << "no CTL3D on this system";
  // If the library were already loaded by something else, the checks for null after unregistering
  // could not hold.
  ASSERT_EQ(GetModuleHandleA("CTL3D32.DLL"), nullptr);
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  // Runs the full round of set-up and release once for each of the two functions that unregister,
  // so the second round also shows that setting up again after a release works.
  for (void (*unregister)(HINSTANCE) : {UnregisterCtl3d, Ctl3dUnregisterApp}) {
    SetupCtl3d(instance);
    EXPECT_NE(GetModuleHandleA("CTL3D32.DLL"), nullptr) << "set up";
    unregister(instance);
    EXPECT_EQ(GetModuleHandleA("CTL3D32.DLL"), nullptr) << "unregistered";
  }
  UnregisterCtl3d(instance);   // a second time changes nothing
  EXPECT_EQ(GetModuleHandleA("CTL3D32.DLL"), nullptr);
}

// Moves the system's own CTL3D32.DLL (Wine has one) aside for a test and
// puts it back afterwards.
class SystemCtl3dAside {
public:
  // moved_ becomes true only when a file was there and the move worked, so the destructor does not
  // try to put back a backup that was never made.
  explicit SystemCtl3dAside(const std::string& installed) : installed_(installed), backup_(installed + ".qlmxtest") {
    moved_ = GetFileAttributesA(installed_.c_str()) != INVALID_FILE_ATTRIBUTES &&
             MoveFileExA(installed_.c_str(), backup_.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  ~SystemCtl3dAside() {
    // Replaces whatever the test has left under the installed name.
    if (moved_) MoveFileExA(backup_.c_str(), installed_.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  // True when the name is unused, whether the file was moved or there was none. If the move failed
  // it is false, and the test stops before it touches the system's library.
  bool Free() const { return GetFileAttributesA(installed_.c_str()) == INVALID_FILE_ATTRIBUTES; }
private:
  std::string installed_, backup_;
  bool moved_ = false;
};

TEST_F(SysUtilFiles, InstallCtl3dLibrary) {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, sizeof system);
  std::string installed = std::string(system) + "\\CTL3D32.DLL";
  {
    // The inner block ends the life of aside, and so puts the system's file back, before the
    // fixture is torn down.
    SystemCtl3dAside aside(installed);
    ASSERT_TRUE(aside.Free());
    WriteFile("CTL3D32.DLL", "library bytes");
    // Installing copies the file into the system directory and renames the local one from .DLL to
    // .DLS, so the local name is free afterwards.
    EXPECT_EQ(InstallCtl3dLibrary(Path("CTL3D32.DLL").c_str()), 1);
    EXPECT_EQ(ReadWhole(installed), "library bytes");
    EXPECT_FALSE(Exists(Path("CTL3D32.DLL")));
    EXPECT_EQ(ReadWhole(Path("CTL3D32.DLS")), "library bytes");

    // With one installed already it is not replaced; the local copy is still renamed.
    WriteFile("CTL3D32.DLL", "newer bytes");
    EXPECT_EQ(InstallCtl3dLibrary(Path("CTL3D32.DLL").c_str()), 1);
    EXPECT_EQ(ReadWhole(installed), "library bytes");
    EXPECT_EQ(ReadWhole(Path("CTL3D32.DLS")), "newer bytes");
    // Without this the installed copy would still be there, and the check after the next call
    // could not tell whether a missing source installs something.
    DeleteFileA(installed.c_str());
    EXPECT_EQ(InstallCtl3dLibrary(Path("missing.dll").c_str()), 0);
    EXPECT_FALSE(Exists(installed));
  }
}

// ---- message boxes ----

struct SeenBox { int count = 0; HWND owner = nullptr; std::string text, title; UINT flags = 0; };
SeenBox g_box;
// Takes the place of the real message box, so no test waits for a click. The texts are copied, and
// count lets a test demand exactly one box.
int RecordBox(HWND owner, const char* text, const char* title, UINT flags) {
  ++g_box.count;
  g_box.owner = owner;
  g_box.text = text;
  g_box.title = title;
  g_box.flags = flags;
  return IDOK;
}

TEST_F(SysUtilFiles, ShowFileErrorTable) {
  // Two levels of windows are needed because the box must belong to the top-level window: the rows
  // that pass child expect parent as the owner.
  HWND parent = CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "STATIC", "child", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  SetMessageBoxAnswerer(RecordBox);

  // modeText is the expected wording of the mode bits; several bits are joined, as in "delete
  // read/write ". OF_READ is 0, so there is no bit to name and the text stays empty.
  struct Case { const char* what; UINT mode; int code; HWND window; HWND owner; const char* modeText; const char* errorText; };
  const Case cases[] = {
      {"create, file not found", OF_CREATE, 2, child, parent, "create ", "File not found"},
      {"read/write and delete", OF_READWRITE | OF_DELETE, 5, parent, parent, "delete read/write ", "Access denied"},
      {"write", OF_WRITE, 32, nullptr, nullptr, "write ", "Sharing violation"},
      {"read only names no mode", OF_READ, 3, child, parent, "", "Path not found"},
  };
  for (const auto& c : cases) {
    g_box = SeenBox();
    OFSTRUCT of = {};
    of.cBytes = sizeof of;
    of.nErrCode = static_cast<WORD>(c.code);
    lstrcpyA(of.szPathName, "C:\\TRIED\\FILE.TXT");
    ShowFileError("C:\\asked\\file.txt", c.mode, &of, c.window);
    ASSERT_EQ(g_box.count, 1) << c.what;
    EXPECT_EQ(g_box.owner, c.owner) << c.what;
    EXPECT_EQ(g_box.flags, static_cast<UINT>(MB_ICONHAND | MB_TOPMOST)) << c.what;
    EXPECT_EQ(g_box.title, "File error") << c.what;
    EXPECT_EQ(g_box.text, std::string("Cannot open the file, mode: ") + c.modeText +
                              "\nFile: C:\\asked\\file.txt\nPath tried: C:\\TRIED\\FILE.TXT\nError: " + c.errorText)
        << c.what;
  }

  // The tried path of the record need not be terminated.
  g_box = SeenBox();
  OFSTRUCT of = {};
  // Fills the array to its last byte, with no terminator, so the reader has to stop at the array's
  // size.
  std::memset(of.szPathName, 'P', sizeof of.szPathName);
  ShowFileError("short", OF_CREATE, &of, nullptr);
  ASSERT_EQ(g_box.count, 1);
  // The text right after the run of P proves that exactly the whole array was taken over and
  // nothing from beyond it.
  EXPECT_NE(g_box.text.find("Path tried: " + std::string(sizeof of.szPathName, 'P') + "\nError: "), std::string::npos);

  // A path far longer than the box's buffer is cut, not written past it.
  g_box = SeenBox();
  std::string huge(5000, 'x');
  ShowFileError(huge.c_str(), OF_CREATE, &of, nullptr);
  ASSERT_EQ(g_box.count, 1);
  // 2047 characters and the terminator make a buffer of 2048 bytes.
  EXPECT_EQ(g_box.text.size(), 2047u);

  // Destroying a parent also destroys its child windows, so child needs no call of its own.
  DestroyWindow(parent);
}

TEST_F(SysUtilFiles, ErrorTexts) {
  EXPECT_STREQ(GetFileErrorText(2), "File not found");
  EXPECT_STREQ(GetFileErrorText(80), "The file already exists");
  // Codes past the table never show the texts of the error box itself.
  for (int code : {90, 96, 99, 183}) {
    // An unknown code must still give some text, so that a box built from it has something to say.
    std::string t = GetFileErrorText(code);
    EXPECT_FALSE(t.empty()) << code;
    EXPECT_EQ(t.find("File: "), std::string::npos) << code;
    EXPECT_NE(t, "File error") << code;
  }
  Char text;
  GetRuntimeErrorText(text, ENOENT);
  EXPECT_FALSE(text.IsEmpty());
  // text still holds the message for ENOENT here, so finding it empty shows that an unknown number
  // clears the old text.
  GetRuntimeErrorText(text, 99999);
  EXPECT_TRUE(text.IsEmpty());
  GetRuntimeErrorText(text, -1);
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(SysUtilFiles, ResourceErrorBox) {
  SetMessageBoxAnswerer(RecordBox);
  g_box = SeenBox();
  HWND w = CreateWindowExA(0, "STATIC", "w", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ShowResourceErrorBox(w);
  EXPECT_EQ(g_box.count, 1);
  // w is a top-level window already, so it is the owner itself.
  EXPECT_EQ(g_box.owner, w);
  EXPECT_EQ(g_box.text, "The language resource library could not be loaded.");
  EXPECT_EQ(g_box.title, "qlmx32 - Resource error");
  EXPECT_EQ(g_box.flags, static_cast<UINT>(MB_ICONHAND | MB_TOPMOST));
  DestroyWindow(w);
}

// ---- list boxes, settings, icon caches and menus ----

TEST_F(SysUtilFiles, ListBoxFactories) {
  HWND parent = CreateWindowExA(0, "STATIC", "p", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  RECT r = {10, 20, 110, 220};
  // Both factories have the same signature, which lets one loop run the same checks on either.
  struct Case { const char* what; HWND (*make)(HINSTANCE, HWND, const RECT&, int); int visible; DWORD style; };
  const Case cases[] = {
      {"pinned, hidden", CreatePinnedListBox, 0, 0x40000021},
      {"pinned, visible", CreatePinnedListBox, 1, 0x50000021},
      {"hierarchical, hidden", CreateHierListBox, 0, 0x40000821},
      {"hierarchical, visible", CreateHierListBox, 1, 0x50000821},
  };
  for (const auto& c : cases) {
    HWND list = c.make(GetModuleHandleA(nullptr), parent, r, c.visible);
    ASSERT_NE(list, nullptr) << c.what;
    char cls[32], title[32];
    GetClassNameA(list, cls, sizeof cls);
    GetWindowTextA(list, title, sizeof title);
    EXPECT_EQ(lstrcmpiA(cls, "ListBox"), 0) << c.what;
    EXPECT_STREQ(title, "QLList") << c.what;
    DWORD style = static_cast<DWORD>(GetWindowLongPtrA(list, GWL_STYLE));
    // The mask adds scroll bars and extended selection to the expected bits, so these must be
    // absent if a row does not list them. Style bits outside the mask, which the system may set
    // itself, are ignored.
    EXPECT_EQ(style & (c.style | WS_VSCROLL | WS_HSCROLL | LBS_EXTENDEDSEL), c.style) << c.what;
    EXPECT_TRUE(GetWindowLongPtrA(list, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) << c.what;
    EXPECT_EQ(GetParent(list), parent) << c.what;
    RECT wr;
    GetWindowRect(list, &wr);
    // GetWindowRect gives screen coordinates. A RECT is laid out like two POINTs, hence the count
    // of 2.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&wr), 2);
    // The rectangle holds corners, not sizes: 110 - 10 = 100 wide and 220 - 20 = 200 high.
    EXPECT_EQ(wr.right - wr.left, 100) << c.what;
    EXPECT_EQ(wr.bottom - wr.top, 200) << c.what;
    DestroyWindow(list);
  }
  RECT small = {0, 0, 50, 50};
  HWND plain = CreateListBoxWindow(GetModuleHandleA(nullptr), parent, small, WS_CHILD, 0, 77);
  ASSERT_NE(plain, nullptr);
  // The acceptance of dropped files comes from the factories above; the general function sets just
  // the extended style it is given, here 0.
  EXPECT_FALSE(GetWindowLongPtrA(plain, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  EXPECT_EQ(GetDlgCtrlID(plain), 77);
  DestroyWindow(parent);
}

TEST_F(SysUtilFiles, IconCacheChoice) {
  IconDatabase* saved[3] = {App.iconCache16, App.iconCache24, App.iconCache32};
  // These addresses are invented and serve only for comparison; there is no object behind them, so
  // they must be gone from App before anything reads an icon.
  IconDatabase* c16 = reinterpret_cast<IconDatabase*>(0x1600);
  IconDatabase* c24 = reinterpret_cast<IconDatabase*>(0x2400);
  IconDatabase* c32 = reinterpret_cast<IconDatabase*>(0x3200);
  App.iconCache16 = c16;
  App.iconCache24 = c24;
  App.iconCache32 = c32;

  struct SizeCase { int size; IconDatabase* expected; };
  // Pairs of values on both sides of each limit: up to 19 the 16 cache, from 20 to 25 the 24
  // cache, from 26 the 32 cache.
  const SizeCase sizes[] = {{0, c16}, {16, c16}, {19, c16}, {20, c24}, {24, c24}, {25, c24}, {26, c32}, {32, c32}, {48, c32}};
  for (const auto& c : sizes) EXPECT_EQ(IconDatabaseForSize(&App, c.size), c.expected) << c.size;

  // menu (icon size 24) > sub (no size) > item
  GItem* menu = new GItem();
  GItem* sub = new GItem();
  GItem* item = new GItem();
  SubItemFlags menuFlags, subFlags;
  menuFlags.iIconSize = 24;
  subFlags.iIconSize = 0;
  menu->SubItemFlags = &menuFlags;
  sub->SubItemFlags = &subFlags;
  // The search climbs from an item through Container. sub has size 0, meaning none of its own, so
  // it is passed over and menu decides.
  sub->Container = menu;
  item->Container = sub;

  struct ItemCase { const char* what; int menuSize; int setting; IconDatabase* expected; };
  const ItemCase cases[] = {
      {"enclosing menu with 24", 24, 32, c24},
      {"enclosing menu with 16", 16, 32, c16},
      {"no menu sets a size: the setting 32", 0, 32, c32},
      {"no menu sets a size: the setting 16", 0, 16, c16},
  };
  for (const auto& c : cases) {
    menuFlags.iIconSize = c.menuSize;
    Config.IconSize = c.setting;
    EXPECT_EQ(SelectIconDatabase(&App, item), c.expected) << c.what;
  }
  menuFlags.iIconSize = 24;
  Config.IconSize = 16;
  // menu has 24 itself but no container, so the setting 16 applies. A null item falls back to the
  // setting in the same way.
  EXPECT_EQ(SelectIconDatabase(&App, menu), c16) << "the item's own size does not count";
  EXPECT_EQ(SelectIconDatabase(&App, nullptr), c16);

  item->Container = nullptr;
  sub->Container = nullptr;
  // The flags are variables on this test's stack, so the items must let go of them before they are
  // released.
  menu->SubItemFlags = nullptr;
  sub->SubItemFlags = nullptr;
  item->Release();
  sub->Release();
  menu->Release();
  App.iconCache16 = saved[0];
  App.iconCache24 = saved[1];
  App.iconCache32 = saved[2];
}

// CloseMenus ends the menu opened by TrackPopupMenu; FindVisibleMenuWindow
// sees it while it is open.
HWND g_menuSeen = nullptr;
char g_menuClass[32];
bool g_menuClosedByUs = false;
int g_ticks = 0;
// TrackPopupMenu does not return while the menu is open, but its own message loop delivers timer
// messages, so this function can act on the open menu. It waits for the third tick, about 150 ms,
// to give the menu time to appear.
void CALLBACK MenuTimer(HWND, UINT, UINT_PTR id, DWORD) {
  if (++g_ticks == 3) {
    g_menuSeen = FindVisibleMenuWindow();
    g_menuClass[0] = '\0';
    if (g_menuSeen) GetClassNameA(g_menuSeen, g_menuClass, sizeof g_menuClass);
    g_menuClosedByUs = true;
    CloseMenus();
  }
  if (g_ticks > 40) EndMenu();  // safety: never hang on an open menu
}

// Index 0 stands for the key going down, index 1 for its release.
bool g_altSeen[2] = {false, false};
bool ObserveAlt(const EmulatedInput& e) {
  if (e.kind == EmulatedInput::Key && e.key == VK_MENU) g_altSeen[(e.flags & KEYEVENTF_KEYUP) ? 1 : 0] = true;
  return true;  // not produced
}

TEST_F(SysUtilFiles, CloseMenusEndsAnOpenMenu) {
  InitInputEmulation();
  ASSERT_NE(EndMenuAddress, nullptr);
  App.isWindows4 = 1;
  const int savedKind = App.osKind;
  App.osKind = 2;  // the system's own input functions, not the 16-bit companion
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  // A popup menu whose owner is not in the foreground may not close as expected.
  SetForegroundWindow(owner);
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "one");
  AppendMenuA(menu, MF_STRING, 2, "two");
  g_menuSeen = nullptr;
  g_ticks = 0;
  g_menuClosedByUs = false;
  SetTimer(owner, 1, 50, MenuTimer);
  // Returns only when the menu has ended; all the work on the open menu happens in MenuTimer
  // before the next line.
  TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, owner, nullptr);
  KillTimer(owner, 1);
  EXPECT_TRUE(g_menuClosedByUs);
  // Above 40 ticks, some two seconds, the timer ends the menu itself, so a smaller count means
  // that this was not needed.
  EXPECT_LT(g_ticks, 40) << "the menu ended through CloseMenus";
  ASSERT_NE(g_menuSeen, nullptr);
  // The class name that Windows gives to its menu windows.
  EXPECT_STREQ(g_menuClass, "#32768");
  HWND after = FindVisibleMenuWindow();
  // Either answer is accepted after the menu has ended, but a hidden window must not be returned.
  EXPECT_TRUE(after == nullptr || IsWindowVisible(after));
  DestroyMenu(menu);
  DestroyWindow(owner);

  // Without EndMenu the Alt key is pressed and released.
  EndMenuFunction bound = EndMenuAddress;
  // With the pointer null, CloseMenus has to take the way through the keyboard. The observer holds
  // the key strokes back, so no other window receives an Alt.
  EndMenuAddress = nullptr;
  SetEmulatedInputObserver(ObserveAlt);
  g_altSeen[0] = g_altSeen[1] = false;
  CloseMenus();
  SetEmulatedInputObserver(nullptr);
  EndMenuAddress = bound;
  App.osKind = savedKind;
  EXPECT_TRUE(g_altSeen[0]);
  EXPECT_TRUE(g_altSeen[1]);
}

}  // namespace
