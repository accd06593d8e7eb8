// The listing of directory submenus on one small tree of real files: the
// filter's options, patterns and attribute masks, the passes, deep search,
// the Shift key, the placeholder of an empty directory, the drives entry of
// a bare drive, and the order of the entries by the sort bits, stable and
// as the user's locale compares.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "items/ItemAttributes.h"
#include "app/Intl.h"
#include "items/SimpleItems.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"
#include "shell/FileTypes.h"

using namespace shelltest;

namespace {

// Takes expected texts from the loaded language library instead of spelling them here, so the
// tests hold for whichever language is loaded. When the id has no string, text keeps its initial
// "" and that is returned; a string beyond 1023 characters is cut by LoadStringA.
std::string Language(UINT id) {
  char text[1024] = "";
  LoadStringA(App.hResourceLibrary, id, text, sizeof text);
  return text;
}

// Registers .DOC for the time of a test when the prefix has no such type,
// so that LETTER.DOC is a registered document; DATA.XYZ stays unknown.
class DocumentType {
public:
  // Find looks in the table in App.fileTypes, not in the registry, so a new registration counts
  // once BuildFileTypeTable has run again. registered_ becomes true only when RegisterExtension
  // returned 1; a DOC type that was there before is left as it was.
  DocumentType() {
    if (!App.fileTypes.Find("DOC")) {
      registered_ = RegisterExtension("DOC", "qldocprog.exe") == 1;
      BuildFileTypeTable(App.fileTypes);
    }
  }
  // Undoes the constructor's registration and nothing else. The table is built again so that later
  // tests in the same process do not find a DOC type whose registration is gone.
  ~DocumentType() {
    if (!registered_) return;
    UnregisterExtension("DOC");
    BuildFileTypeTable(App.fileTypes);
  }

private:
  bool registered_ = false;
};

// Every case lists a fresh tree: gtest makes a new fixture object per test, so files added by one
// test are unseen by the next. The names and sizes written in SetUp are what the expected listings
// below are spelled from; a file added there changes most of them.
class DirScan : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    const std::string& r = root.path;
    // The six file sizes in this directory all differ (300, 50, 20, 10, 5 and 1 bytes), which
    // gives the sort by size one possible order.
    WriteSizedFile(r + "\\A.TXT", 10);
    WriteSizedFile(r + "\\b.txt", 300);
    WriteSizedFile(r + "\\LETTER.DOC", 50);
    WriteSizedFile(r + "\\WRITE.EXE", 5);
    WriteSizedFile(r + "\\DATA.XYZ", 20);
    WriteSizedFile(r + "\\HIDDEN.TXT", 1);
    SetFileAttributesA((r + "\\HIDDEN.TXT").c_str(), FILE_ATTRIBUTE_HIDDEN);
    CreateDirectoryA((r + "\\NOTES").c_str(), nullptr);
    WriteSizedFile(r + "\\NOTES\\N1.TXT", 2);
    CreateDirectoryA((r + "\\NOTES\\DEEP").c_str(), nullptr);
    WriteSizedFile(r + "\\NOTES\\DEEP\\D1.DOC", 3);
    // A directory whose name matches *.TXT. It tells apart a filter that applies the pattern to
    // directories, where OLD.TXT stays and NOTES goes, from one that lists subdirectories whatever
    // the pattern, where both stay.
    CreateDirectoryA((r + "\\OLD.TXT").c_str(), nullptr);
    WriteSizedFile(r + "\\OLD.TXT\\O1.TXT", 4);
    // The attribute mask cases rest on this bit. On a file system that drops it they would fail
    // for a reason outside the listing code, so the test ends here with its own message.
    ASSERT_NE(GetFileAttributesA((r + "\\HIDDEN.TXT").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u)
        << "the prefix keeps the hidden attribute";
    // Fixes the Shift state as not held, so that a key pressed on the machine during the run
    // cannot cut the listings down to directories.
    SetShiftKeyOverride(0);
  }
  void TearDown() override { SetShiftKeyOverride(-1); }

  // The listing of a menu over path, set up by the case.
  std::string List(const std::string& path, const std::function<void(SubDirItem*)>& set) {
    // The options are set between making the menu and Expand, because Expand builds the entries by
    // the filter and sort bits it finds then. A null set lists with the settings StoredDirMenu
    // gave. The text is taken before ReleaseMenu, as the entries belong to the menu.
    SubDirItem* menu = StoredDirMenu(path);
    if (set) set(menu);
    menu->Expand();
    const std::string text = Listing(menu);
    ReleaseMenu(menu);
    return text;
  }

  testsupport::TempDir root{"qlscan"};
  DocumentType doc;
};

}  // namespace

TEST_F(DirScan, TheFilterDecidesWhatIsListed) {
  // These two facts carry the cases on documents: bOnlyDocs must keep LETTER.DOC and drop
  // DATA.XYZ. If the prefix had a type for XYZ, the expected lists would be wrong while the code
  // was right.
  ASSERT_TRUE(LookupFileType("LETTER.DOC"));
  ASSERT_FALSE(LookupFileType("DATA.XYZ"));
  // A label followed by ">" is an entry that opens a submenu. Files and directories are mixed by
  // name without regard to case: b.txt stands between A.TXT and DATA.XYZ, where a comparison of
  // bytes would put it after WRITE.EXE.
  const std::string all = "A.TXT|b.txt|DATA.XYZ|HIDDEN.TXT|LETTER.DOC|NOTES>|OLD.TXT>|WRITE.EXE";
  // Each case gets a menu of its own from List, so an option set by one lambda does not reach the
  // next. The Shift override is the exception, being global; the loop below sets it back.
  struct Case {
    const char* what;
    std::function<void(SubDirItem*)> set;
    std::string expected;
  } cases[] = {
      {"every entry, subdirectories as submenus", nullptr, all},
      {"the upper entry first", [](SubDirItem* m) { m->Filter.bWithUpperDirs = 1; }, "..>|" + all},
      {"an upper entry left open (-1) is no upper entry", [](SubDirItem* m) { m->Filter.bWithUpperDirs = -1; }, all},
      {"a pattern: two passes, every subdirectory whatever the pattern",
       [](SubDirItem* m) { m->Filter.Pattern = "*.TXT"; }, "A.TXT|b.txt|HIDDEN.TXT|NOTES>|OLD.TXT>"},
      {"by the pattern in one pass: only OLD.TXT matches, and no upper entry",
       [](SubDirItem* m) {
         // NOTES drops out because its name does not match, OLD.TXT stays because it does.
         // bWithUpperDirs is set as well to pin that it adds no ".." in this mode.
         m->Filter.Pattern = "*.TXT";
         m->Filter.bDirsByPattern = 1;
         m->Filter.bWithUpperDirs = 1;
       },
       "A.TXT|b.txt|HIDDEN.TXT|OLD.TXT>"},
      {"without directories and without upper entry: one pass",
       [](SubDirItem* m) {
         // The directory OLD.TXT is missing from the result although its name matches:
         // bWithoutDirs outweighs the pattern.
         m->Filter.Pattern = "*.TXT";
         m->Filter.bWithoutDirs = 1;
       },
       "A.TXT|b.txt|HIDDEN.TXT"},
      {"two patterns: each lists its matches, one matching both twice",
       [](SubDirItem* m) { m->Filter.Pattern = "*.TXT;A*"; }, "A.TXT|A.TXT|b.txt|HIDDEN.TXT|NOTES>|OLD.TXT>"},
      {"deep search with two patterns: every matching file below, once, no submenus",
       [](SubDirItem* m) {
         // D1.DOC comes from NOTES\DEEP, two levels down, and N1.TXT from NOTES. The directory
         // OLD.TXT matches the first pattern and is still not listed; its file O1.TXT is.
         m->Filter.Pattern = "*.TXT;*.DOC";
         m->Filter.bDeapSearch = 1;
       },
       "A.TXT|b.txt|D1.DOC|HIDDEN.TXT|LETTER.DOC|N1.TXT|O1.TXT"},
      {"deep search of everything", [](SubDirItem* m) { m->Filter.bDeapSearch = 1; },
       "A.TXT|b.txt|D1.DOC|DATA.XYZ|HIDDEN.TXT|LETTER.DOC|N1.TXT|O1.TXT|WRITE.EXE"},
      {"Shift held: the subdirectories and the upper entry only",
       [](SubDirItem* m) {
         // The upper entry is asked for here to show that Shift removes files but leaves "..".
         // Setting the override inside the lambda puts it in force before Expand.
         m->Filter.bWithUpperDirs = 1;
         SetShiftKeyOverride(1);
       },
       "..>|NOTES>|OLD.TXT>"},
      {"only documents: the registered type", [](SubDirItem* m) { m->Filter.bOnlyDocs = 1; },
       "LETTER.DOC|NOTES>|OLD.TXT>"},
      {"only programs", [](SubDirItem* m) { m->Filter.bOnlyExes = 1; }, "NOTES>|OLD.TXT>|WRITE.EXE"},
      {"documents and programs",
       [](SubDirItem* m) {
         // The two options add up instead of narrowing each other: a file passes if it is a
         // document or a program. A.TXT and DATA.XYZ are neither and stay out, and the
         // subdirectories are listed as with one option alone.
         m->Filter.bOnlyDocs = 1;
         m->Filter.bOnlyExes = 1;
       },
       "LETTER.DOC|NOTES>|OLD.TXT>|WRITE.EXE"},
      {"the hidden bit tested, clear", [](SubDirItem* m) { m->Filter.iIgnAttr = ~2; },
       "A.TXT|b.txt|DATA.XYZ|LETTER.DOC|NOTES>|OLD.TXT>|WRITE.EXE"},
      {"the hidden bit tested, set",
       [](SubDirItem* m) {
         // iIgnAttr names the bits to leave out of the comparison, so ~2 leaves just
         // FILE_ATTRIBUTE_HIDDEN (2) to be tested, and iSetAttr gives the value it must have. With
         // 2, HIDDEN.TXT passes; the subdirectories have the bit clear and are dropped too. The
         // case before leaves iSetAttr alone and gets the opposite set.
         m->Filter.iIgnAttr = ~2;
         m->Filter.iSetAttr = 2;
       },
       "HIDDEN.TXT"},
      {"the directory bit tested, set: directories only",
       [](SubDirItem* m) {
         // The same pair of masks on FILE_ATTRIBUTE_DIRECTORY (0x10): files have the bit clear, 0
         // against the wanted 0x10, and fall out.
         m->Filter.iIgnAttr = ~0x10;
         m->Filter.iSetAttr = 0x10;
       },
       "NOTES>|OLD.TXT>"},
      {"labels without extension",
       [](SubDirItem* m) {
         // The directory OLD.TXT loses its ending like a file and shows as OLD, while ".." is kept
         // whole.
         m->Filter.bHideExt = 1;
         m->Filter.bWithUpperDirs = 1;
       },
       "..>|A|b|DATA|HIDDEN|LETTER|NOTES>|OLD>|WRITE"},
      {"subdirectories first, each group by name",
       [](SubDirItem* m) { m->SubItemFlags->iSortItems = 0x4000; },
       "NOTES>|OLD.TXT>|A.TXT|b.txt|DATA.XYZ|HIDDEN.TXT|LETTER.DOC|WRITE.EXE"},
      {"descending: both groups run backwards, subdirectories still first",
       [](SubDirItem* m) { m->SubItemFlags->iSortItems = 0x4000 | 0x8000; },
       "OLD.TXT>|NOTES>|WRITE.EXE|LETTER.DOC|HIDDEN.TXT|DATA.XYZ|b.txt|A.TXT"},
      {"by size, the largest first",
       [](SubDirItem* m) {
         // Sorted by 300, 50, 20, 10, 5 and 1 bytes. Directories are left out so that file sizes
         // alone decide the order.
         m->SubItemFlags->iSortItems = 0x2;
         m->Filter.bWithoutDirs = 1;
       },
       "b.txt|LETTER.DOC|DATA.XYZ|A.TXT|WRITE.EXE|HIDDEN.TXT"},
      {"by extension, then by name",
       [](SubDirItem* m) {
         // The extensions run DOC, EXE, TXT, XYZ; within TXT the names decide, giving A, b,
         // HIDDEN.
         m->SubItemFlags->iSortItems = 0x800;
         m->Filter.bWithoutDirs = 1;
       },
       "LETTER.DOC|WRITE.EXE|A.TXT|b.txt|HIDDEN.TXT|DATA.XYZ"},
  };
  for (const Case& c : cases) {
    // The Shift case leaves its override at 1. Without this line the cases after it would list
    // directories only.
    SetShiftKeyOverride(0);
    EXPECT_EQ(List(root.path, c.set), c.expected) << c.what;
  }
}

// The entries are reached by position along Next, so the whole listing is asserted first; if the
// order differed, the later checks would read the wrong entry. Sorting with 0x4000 puts the
// directories ahead of the files.
TEST_F(DirScan, EntriesCarryTheirPathsAndTheMenusSettings) {
  SubDirItem* menu = StoredDirMenu(root.path);
  menu->Filter.bWithUpperDirs = 1;
  menu->Filter.Pattern = "*.TXT";
  menu->SubItemFlags->iSortItems = 0x4000;
  menu->Expand();
  ASSERT_EQ(Listing(menu), "..>|NOTES>|OLD.TXT>|A.TXT|b.txt|HIDDEN.TXT");
  GItem* up = menu->FirstChild;
  // Cutting at the last backslash gives the parent, for example C:\T\qlscan1 becomes C:\T.
  const std::string parent = root.path.substr(0, root.path.rfind('\\'));
  EXPECT_EQ(up->Cmd.c_str(), parent) << "the upper entry names the parent directory";
  GItem* notes = up->Next;
  EXPECT_EQ(notes->Cmd.c_str(), root.path + "\\NOTES");
  EXPECT_EQ(notes->TypeCode, ItemTypeSubDirItem);
  EXPECT_EQ(notes->Origin, menu);
  EXPECT_EQ(notes->Level, menu->Level + 1);
  // A submenu carries what it needs to list itself later: with the sort bits and filter of its
  // menu, opening NOTES gives the same kind of listing as the one it stands in.
  EXPECT_EQ(notes->SubItemFlags->iSortItems, 0x4000u) << "a subdirectory takes the menu's settings";
  EXPECT_STREQ(GetDirFilterInfo(notes)->Pattern.c_str(), "*.TXT") << "and its filter";
  // From NOTES one step leads to OLD.TXT and the second to A.TXT, the first file.
  GItem* file = notes->Next->Next;
  EXPECT_EQ(file->Cmd.c_str(), root.path + "\\A.TXT");
  EXPECT_EQ(file->TypeCode, ItemTypeDirItem);
  // A.TXT was written with 10 bytes in SetUp. The entry holds the size found by the scan.
  EXPECT_EQ(dynamic_cast<DirItem*>(file)->FileInfo.sizeLow, 10u);
  ReleaseMenu(menu);

  // A subdirectory's listing inherits the options it leaves open from the
  // menu it was listed in.
  menu = StoredDirMenu(root.path);
  menu->Filter.Pattern = "*.TXT";
  menu->Filter.bHideExt = 1;
  menu->Expand();
  GItem* notesEntry = menu->FirstChild;
  while (notesEntry && std::string(notesEntry->Label.c_str()) != "NOTES") notesEntry = notesEntry->Next;
  // Stops the test if the loop ran off the end of the chain, since the next line uses the entry.
  ASSERT_NE(notesEntry, nullptr) << Listing(menu);
  // -1 marks an option as left open. Its value is then looked up on the menu the entry was listed
  // in, where it is 1, so N1.TXT shows as N1. DEEP is listed although *.TXT does not match it, as
  // the two-pass rule for subdirectories applies here too.
  GetDirFilterInfo(notesEntry)->bHideExt = -1;
  notesEntry->Expand();
  EXPECT_EQ(Listing(notesEntry), "DEEP>|N1") << "bHideExt found on the menu it came from";
  ReleaseMenu(menu);
}

TEST_F(DirScan, AnEmptyDirectoryListsItsPlaceholder) {
  const std::string empty = root.path + "\\EMPTY";
  CreateDirectoryA(empty.c_str(), nullptr);
  const std::string placeholder = Language(IDL_EMPTY_DIRECTORY);
  // A missing string would make the placeholder "", and the comparisons below could then pass for
  // a listing that shows nothing.
  ASSERT_NE(placeholder, "");
  SubDirItem* menu = StoredDirMenu(empty);
  menu->Expand();
  EXPECT_EQ(Listing(menu), placeholder);
  EXPECT_EQ(menu->FirstChild->TypeCode, ItemTypeEmptyItem);
  ReleaseMenu(menu);
  // The upper entry does not count as content: the placeholder still follows it.
  EXPECT_EQ(List(empty, [](SubDirItem* m) { m->Filter.bWithUpperDirs = 1; }), "..>|" + placeholder);
  EXPECT_EQ(List(root.path + "\\MISSING", nullptr), placeholder) << "a directory that is not there";
  // The directory is full, but nothing passes the filter, and that is treated like an empty one.
  // bWithoutDirs is needed here, as NOTES and OLD.TXT would otherwise be listed whatever the
  // pattern.
  EXPECT_EQ(List(root.path, [](SubDirItem* m) { m->Filter.Pattern = "*.NONE"; m->Filter.bWithoutDirs = 1; }),
            placeholder);
}

// Entries whose paths would pass 259 characters are left out, never cut
// to another name; a directory too long to search lists its placeholder.
TEST_F(DirScan, PathsTooLongForTheScanAreLeftOut) {
  // The system's wide calls make what its narrow ones cannot name.
  auto wide = [](const std::string& text) { return std::wstring(text.begin(), text.end()); };
  // The name is filled up so that the whole path has 250 characters: the root, one backslash and
  // 249 less the root's length. The length of the temporary directory's own path therefore does
  // not matter to the cases.
  const std::string fits = root.path + "\\" + std::string(249 - root.path.size(), 'd');
  ASSERT_EQ(fits.size(), 250u);
  // 250 characters, a backslash and 11 letters make 262, past the 259 that fit in MAX_PATH with
  // the closing null.
  const std::string tooLong = fits + "\\" + std::string(261 - fits.size(), 'e');
  ASSERT_EQ(tooLong.size(), 262u);
  ASSERT_TRUE(CreateDirectoryW(wide(fits).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(wide(tooLong).c_str(), nullptr));
  const std::string longName = fits + "\\LONGNAME.TXT";  // 263 characters
  HANDLE h = CreateFileW(wide(longName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // This path stays within 259, which shows that the limit is applied to each entry's whole path
  // and does not empty a directory because some of its entries are too long.
  WriteSizedFile(fits + "\\A.TXT", 1);  // 256 characters
  const std::string placeholder = Language(IDL_EMPTY_DIRECTORY);
  EXPECT_EQ(List(fits, nullptr), "A.TXT") << "the directory of 262 characters and the long file are left out";
  EXPECT_EQ(List(tooLong, nullptr), placeholder);
  // Both are removed here by wide calls because a narrow path cannot hold their names. The file
  // and the inner directory have to go before their parent can.
  DeleteFileW(wide(longName).c_str());
  RemoveDirectoryW(wide(tooLong).c_str());
}

// The host's own path of a directory of the prefix.
std::string HostPath(const std::string& path) {
  // wine_get_unix_file_name is exported by Wine's kernel32 and not by the one of Windows, so it is
  // looked up at run time. The result is an empty string when it is absent, when the path does not
  // convert or when Wine returns null.
  typedef char*(CDECL * ToUnix)(const WCHAR*);
  const auto convert = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  WCHAR wide[MAX_PATH];
  if (!convert || !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH)) return std::string();
  char* unix = convert(wide);
  if (!unix) return std::string();
  std::string out = unix;
  // Wine allocates the returned name on the process heap and leaves it to the caller to free; it
  // is copied into out first.
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// A directory that leads back up through a Unix symbolic link: Wine shows
// the link as a directory, with the reparse-point attribute or (in older
// versions) without it. Deep search ends either way, listing each file a
// bounded number of times.
TEST_F(DirScan, DeepSearchEndsInADirectoryThatLeadsBackUp) {
  const std::string loop = root.path + "\\LOOP";
  CreateDirectoryA(loop.c_str(), nullptr);
  WriteSizedFile(loop + "\\L1.TXT", 1);
  // The link BACK inside LOOP points to "..", the root of the tree. Following it leads to LOOP
  // again, so L1.TXT can be reached as LOOP\L1.TXT, LOOP\BACK\LOOP\L1.TXT and so on without end.
  ASSERT_TRUE(testsupport::RunUnixCommand("/bin/ln -s .. '" + HostPath(loop) + "/BACK'"));
  const DWORD attributes = GetFileAttributesA((loop + "\\BACK").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "the link is seen";
  ASSERT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // Which bound applies further down depends on this bit, as a link that carries it is not
  // followed.
  const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  std::printf("a Unix symbolic link to a directory %s the reparse-point attribute\n", reparse ? "has" : "lacks");
  SubDirItem* menu = StoredDirMenu(loop);
  menu->Filter.bDeapSearch = 1;
  menu->Filter.Pattern = "*.TXT";
  menu->Expand();
  int l1 = 0, entries = 0;
  for (GItem* c = menu->FirstChild; c; c = c->Next) {
    ++entries;
    if (!std::strcmp(c->Label.c_str(), "L1.TXT")) ++l1;
  }
  ReleaseMenu(menu);
  EXPECT_GE(l1, 1);
  // Not followed: once; followed: once per level, at most 32 below it.
  EXPECT_LE(l1, reparse ? 1 : 33);
  // The tree holds six *.TXT files: A, b, HIDDEN, N1, O1 and L1. Ten for each of the 33 levels
  // leaves room above that and still catches a search that multiplies its results.
  EXPECT_LE(entries, 33 * 10) << "bounded";
}

TEST_F(DirScan, ABareDriveLeadsUpToTheDrivesList) {
  const std::string drives = Language(IDL_DRIVES_TITLE);
  auto withUpper = [](SubDirItem* m) { m->Filter.bWithUpperDirs = 1; };
  // The two spellings differ in the last backslash: "C:" gets the drives entry above it, "C:\"
  // does not. Both must list the drive's root.
  for (const char* path : {"C:", "C:\\"}) {
    SubDirItem* menu = StoredDirMenu(path);
    withUpper(menu);
    menu->Expand();
    int entries = 0;
    // The entries are counted by type instead of compared as a listing, because what else lies in
    // the root of C: depends on the prefix.
    for (GItem* c = menu->FirstChild; c; c = c->Next)
      if (c->TypeCode == ItemTypeDrivesItem) {
        ++entries;
        EXPECT_STREQ(c->Label.c_str(), drives.c_str());
        EXPECT_STREQ(c->Cmd.c_str(), "MNU_DRIVES");
      }
    EXPECT_EQ(entries, std::string(path) == "C:" ? 1 : 0) << path;
    // The windows directory proves that the root was listed. "C:" alone would mean the drive's
    // current directory to the system.
    EXPECT_NE(Listing(menu).find("windows>"), std::string::npos) << path << ": " << Listing(menu);
    ReleaseMenu(menu);
  }
  // Without the option even the bare drive shows no drives entry; the loop above covers the case
  // with it.
  SubDirItem* menu = StoredDirMenu("C:");
  menu->Expand();
  for (GItem* c = menu->FirstChild; c; c = c->Next)
    EXPECT_NE(c->TypeCode, ItemTypeDrivesItem) << "without bWithUpperDirs";
  ReleaseMenu(menu);
}

TEST_F(DirScan, AnEmptyPathListsTheRootOfTheCurrentDrive) {
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  // The current directory is moved into the test tree so that the two readings of an empty path
  // differ: the root of the drive or the current directory.
  SetCurrentDirectoryA(root.path.c_str());
  std::vector<std::string> expected;
  WIN32_FIND_DATAA fd;
  // The expected names come from the system itself. A path that starts with a backslash and has no
  // drive means the root of the current drive.
  HANDLE h = FindFirstFileA("\\*.*", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do {
    const std::string name = fd.cFileName;
    if (name != "." && name != "..") expected.push_back(name);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  SubDirItem* menu = StoredDirMenu("");
  menu->Expand();
  std::vector<std::string> listed;
  for (GItem* c = menu->FirstChild; c; c = c->Next) {
    listed.push_back(c->Label.c_str());
    // The commands keep the same form, a leading backslash without a drive letter.
    EXPECT_EQ(c->Cmd.c_str()[0], '\\') << c->Cmd.c_str();
  }
  ReleaseMenu(menu);
  SetCurrentDirectoryA(saved);
  // Both sides are put in the same byte order, since this test is about which names are listed and
  // not about how they are sorted.
  std::sort(expected.begin(), expected.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);
}

TEST_F(DirScan, EqualLabelsKeepTheirListedOrderAndTheLocaleDecidesTheRest) {
  // Deep search lists the subdirectories' entries before the directory's
  // own: labels equal but for case then come in a known order.
  const std::string deep = root.path + "\\CASES";
  CreateDirectoryA(deep.c_str(), nullptr);
  CreateDirectoryA((deep + "\\SUB").c_str(), nullptr);
  WriteSizedFile(deep + "\\SUB\\Same.txt", 1);
  WriteSizedFile(deep + "\\SAME.TXT", 2);
  auto deepSearch = [](SubDirItem* m) { m->Filter.bDeapSearch = 1; };
  EXPECT_EQ(List(deep, deepSearch), "Same.txt|SAME.TXT");
  // In a descending sort, equal labels still keep the order they were listed in. A descending
  // order made by turning the ascending list round would give SAME.TXT first.
  EXPECT_EQ(List(deep, [&](SubDirItem* m) {
              deepSearch(m);
              m->SubItemFlags->iSortItems = 0x8000;
            }),
            "Same.txt|SAME.TXT")
      << "descending too";

  const std::string accents = root.path + "\\ACCENTS";
  CreateDirectoryA(accents.c_str(), nullptr);
  // By their base letters the names run a-p, a-r, e-t-a, e-t-a-t, e-t-e, z. Compared as bytes, the
  // two names that start with an accented letter would land after Zebra, or before apple if the
  // bytes were taken as signed.
  for (const char* name : {"Zebra", "\xE9t\xE9", "eta", "Etat", "\xC4rger", "apple"}) WriteSizedFile(accents + "\\" + name, 1);
  EXPECT_EQ(List(accents, nullptr), "apple|\xC4rger|eta|Etat|\xE9t\xE9|Zebra")
      << "accented letters sort with their base letters, not before A";
}

TEST_F(DirScan, EverySyntheticChildIsSortedStably) {
  // More children than a 16-bit count of the old sort could hold.
  const int n = 16382;
  // The menu is not expanded: its children are built by hand, and SortDirEntries is called on them
  // directly.
  SubDirItem* menu = StoredDirMenu(root.path);
  GItem* last = nullptr;
  std::vector<std::string> labels;
  for (int i = 0; i < n; ++i) {
    DirItem* item = new DirItem;
    // Three spellings of each name: equal but for case.
    const int k = (i * 7919) % (n / 3 + 1);
    // k runs over 0 to 5460, as 16382 / 3 + 1 is 5461. 7919 and 5461 have no common divisor, so
    // 5461 turns in a row reach each k once. The next i with the same k is 5461 further on, which
    // moves i % 3 by one: the spellings of a name are therefore different ones, far apart in the
    // list.
    std::string label = "entry" + std::to_string(k);
    if (i % 3 == 1) label[0] = 'E';
    if (i % 3 == 2) label = "ENTRY" + std::to_string(k);
    item->Label = label.c_str();
    item->Cmd = std::to_string(i).c_str();  // the original position
    labels.push_back(label);
    // Appending through last keeps the building linear; the first child needs the menu's own
    // setter.
    if (!last) menu->SetFirstChild(item);
    else last->SetNext(item);
    item->SetOrigin(menu);
    item->SetContainer(menu);
    last = item;
    // Gives up the reference from new. The list keeps the item alive, which the next turn relies
    // on when it uses last.
    item->Release();
  }
  SortDirEntries(menu);
  int count = 0, unsorted = 0, unstable = 0;
  GItem* previous = nullptr;
  for (GItem* c = menu->FirstChild; c; c = c->Next, ++count) {
    if (previous) {
      // Neighbours are enough: in a sorted list equal labels stand next to each other. An order of
      // 0 here means equal but for case, and then the positions kept in Cmd must rise.
      const int order = CompareListTexts(previous->Label.c_str(), c->Label.c_str());
      if (order > 0) ++unsorted;
      if (order == 0 && std::stoi(previous->Cmd.c_str()) > std::stoi(c->Cmd.c_str())) ++unstable;
    }
    previous = c;
  }
  // No child may be lost or doubled while the links are set anew.
  EXPECT_EQ(count, n);
  EXPECT_EQ(unsorted, 0);
  EXPECT_EQ(unstable, 0) << "equal labels keep their order";
  ReleaseMenu(menu);
}

TEST_F(DirScan, SortKeysOrderAsTheLocaleCompares) {
  const char* texts[] = {"apple", "Apple", "a-b", "ab", "a_b", "a b", "\xE9t\xE9", "ete", "Etat", "\xC4rger", "Zebra",
                         "z", "10", "9", "", ".", "..", "[Drives]", "\xDF", "ss", "\xF8", "o"};
  // Every text is compared with every text, itself included: 22 times 22 pairs. That covers both
  // directions of a pair as well as equality.
  for (const char* a : texts)
    for (const char* b : texts) {
      const int byCompare = CompareListTexts(a, b);
      // The keys are compared as plain byte strings, and the sign must agree with that of
      // CompareListTexts. A sort may then compute one key per label and still give the order the
      // locale asks for. Only signs are compared, as the size of either result has no meaning.
      const std::string ka = ListSortKey(a), kb = ListSortKey(b);
      const int byKey = ka < kb ? -1 : kb < ka ? 1 : 0;
      EXPECT_EQ(byCompare < 0 ? -1 : byCompare > 0 ? 1 : 0, byKey) << "'" << a << "' and '" << b << "'";
    }
}
