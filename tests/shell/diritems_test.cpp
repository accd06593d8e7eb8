// Directory items without a window: the stored form of a directory
// submenu's filter in a real menu file and its reading back, the walk by
// which a submenu inherits the options it leaves open, equality, labels and
// extensions, the texts of the detail columns from synthetic file
// information, the icons, and the drives list with its probes.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Intl.h"
#include "items/INIItem.h"
#include "items/ItemRecord.h"
#include "items/MenuFileCache.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"

using namespace shelltest;

namespace {

// The expected texts for the type and size columns come from the same resource library that App
// uses, so the comparisons hold in whatever language that library is.
std::string Language(UINT id) {
  char text[1024] = "";
  LoadStringA(App.hResourceLibrary, id, text, sizeof text);
  return text;
}

// Reads a key through the Windows profile API instead of the item classes, so a check sees what is
// in the file itself. A missing key and an empty one both give "", which is how the cases below
// say "not stored".
std::string Key(const std::string& file, const char* section, const char* key) {
  char value[1024] = "";
  GetPrivateProfileStringA(section, key, "", value, sizeof value, file.c_str());
  return value;
}

// Each test gets a fresh fixture, so it has its own temporary directory and DIRS.MNU path; SetUp
// does not create the file. The menu file cache outlives a single test, so it is flushed on both
// sides to keep one test's records out of the next.
class DirItems : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    file = dir.File("DIRS.MNU");
    FlushMenuFileCache();
  }
  void TearDown() override { FlushMenuFileCache(); }
  testsupport::TempDir dir{"qldiritems"};
  std::string file;
};

// The fields are int and not bool because an option has a third state: -1 leaves it open, to be
// inherited. Pattern, iSetAttr and iIgnAttr are not part of this comparison.
struct Options {
  int deep, docs, exes, without, upper, byPattern, hideExt;
};

// The initializer is positional, so this order must stay that of the members of Options, and the
// brace lists in the cases below follow it too.
Options OptionsOf(const SubDirFilterInfo& f) {
  return {f.bDeapSearch, f.bOnlyDocs, f.bOnlyExes, f.bWithoutDirs, f.bWithUpperDirs, f.bDirsByPattern, f.bHideExt};
}

bool operator==(const Options& a, const Options& b) {
  return a.deep == b.deep && a.docs == b.docs && a.exes == b.exes && a.without == b.without && a.upper == b.upper &&
         a.byPattern == b.byPattern && a.hideExt == b.hideExt;
}

}  // namespace

// Each case is checked twice: first the raw keys the write left in the file, then the options of a
// second item made from that file alone. The raw check is needed because different stored texts
// can read back as the same options.
TEST_F(DirItems, TheFilterIsStoredOffItsDefaultsAndReadBack) {
  struct Case {
    const char* what;
    std::function<void(SubDirItem*)> set;
    const char* pattern;  // the stored FPattern
    const char* flags;    // the stored FPFlags
    Options back;
  } cases[] = {
      {"a new submenu stores no filter; read back six options are 0, bHideExt inherits", nullptr, "", "",
       {0, 0, 0, 0, 0, 0, -1}},
      {"upper entry and deep search, in the stored order",
       [](SubDirItem* m) {
         // These two fields give "bWithUpperDirs=1;bDeapSearch=1;", while Options has deep search
         // first: the row {1, 0, 0, 0, 1, 0, -1} is deep 1, upper 1 and bHideExt still inherited.
         m->Filter.bWithUpperDirs = 1;
         m->Filter.bDeapSearch = 1;
       },
       "", "bWithUpperDirs=1;bDeapSearch=1;", {1, 0, 0, 0, 1, 0, -1}},
      {"deep search 0 is not stored, bWithoutDirs 0 is",
       [](SubDirItem* m) {
         // Both fields read back as 0 whether or not they were stored, as the first case shows, so
         // here only the text of FPFlags tells a stored 0 from an omitted one.
         m->Filter.bDeapSearch = 0;
         m->Filter.bWithoutDirs = 0;
       },
       "", "bWithoutDirs=0;", {0, 0, 0, 0, 0, 0, -1}},
      {"every field off its default; bDirsByPattern is never stored",
       [](SubDirItem* m) {
         // The flags text holds decimal numbers, so iIgnAttr 0x1D is stored as 29. The pattern
         // goes whole, with its semicolon, into FPattern. bDirsByPattern is set to 1 here but has
         // no pair in the text, so it comes back as 0.
         SubDirFilterInfo& f = m->Filter;
         f.bWithoutDirs = 1;
         f.bWithUpperDirs = 0;
         f.bOnlyDocs = 1;
         f.bOnlyExes = 0;
         f.bHideExt = 1;
         f.bDirsByPattern = 1;
         f.iSetAttr = 2;
         f.iIgnAttr = 0x1D;
         f.Pattern = "*.TXT;*.DOC";
       },
       "*.TXT;*.DOC", "bWithoutDirs=1;bWithUpperDirs=0;bOnlyDocs=1;bOnlyExes=0;bHideExt=1;iSetAttr=2;iIgnAttr=29;",
       {0, 1, 0, 1, 0, 0, 1}},
      {"the pattern *.* is the default", [](SubDirItem* m) { m->Filter.Pattern = "*.*"; }, "", "",
       {0, 0, 0, 0, 0, 0, -1}},
  };
  SubINIItem* owner = new SubINIItem("Dirs", file.c_str());
  for (const Case& c : cases) {
    // The file starts empty for each case, so that no pattern or flags of the case before can be
    // taken for this one's. The cache has to be flushed after the deletion, or it could still
    // answer with records of the deleted file.
    DeleteFileA(file.c_str());
    FlushMenuFileCache();
    SubDirItem* menu = new SubDirItem;
    menu->Label = "Docs";
    menu->Cmd = dir.path.c_str();
    if (c.set) c.set(menu);
    EXPECT_EQ(menu->Write(1, file.c_str(), owner), 1) << c.what;
    EXPECT_EQ(Key(file, "Dirs", "1Type"), "8") << c.what;
    EXPECT_EQ(Key(file, "Dirs", "1FPattern"), c.pattern) << c.what;
    EXPECT_EQ(Key(file, "Dirs", "1FPFlags"), c.flags) << c.what;
    menu->Release();

    // Reading takes two steps: the record's type and command decide which class is created, then
    // Read fills the new object from the same record. The assertion stops the test here because
    // the lines below use the pointer.
    GItem* back = CreateItemFromRecord(1, file.c_str(), owner);
    ASSERT_NE(back, nullptr) << c.what;
    back->Read(1, file.c_str(), owner);
    EXPECT_EQ(back->TypeCode, ItemTypeSubDirItem) << c.what;
    EXPECT_TRUE(back->IsDirMenu && back->HasSubmenu && back->SubItemFlags) << c.what;
    EXPECT_STREQ(back->Cmd.c_str(), dir.path.c_str()) << c.what;
    EXPECT_TRUE(OptionsOf(*GetDirFilterInfo(back)) == c.back) << c.what;
    back->Release();
  }
  owner->Release();
}

// A record read, cloned and written back is the record it was: its filter
// texts as they stand, no filter for kinds that had none; a changed field
// adds its pair to the ones the record named.
TEST_F(DirItems, ARecordReadClonedAndWrittenBackIsUnchanged) {
  // App is shared by the whole test program, so the value is kept here and put back at the end of
  // the test.
  const int savedWindows4 = App.isWindows4;
  App.isWindows4 = 1;
  // Each case is a section of its own holding record 1, so all of them fit into one file.
  // "Spelled" keeps its pair order, the lower-case name, the value 3 and even the pattern *.*,
  // which a new submenu would not store. In "Changed" the new pair lands between the two that were
  // there, not at the end.
  struct Case {
    const char* section;
    const char* cmd;
    const char* params;
    const char* pattern;  // stored FPattern ("" none)
    const char* flags;    // stored FPFlags ("" none)
    // Applied to the clone before it is written; null writes the clone as it was read. In
    // "Inherit" the record named no options, and an unnamed bOnlyDocs reads as 0, so setting it to
    // -1 is a real change and must be stored as "bOnlyDocs=-1;".
    std::function<void(SubDirFilterInfo&)> change;
    const char* flagsAfter;  // FPFlags written back
  } cases[] = {
      {"Dir", "C:\\DOCS", "", "*.txt", "bOnlyDocs=1;iSetAttr=2;", nullptr, "bOnlyDocs=1;iSetAttr=2;"},
      {"Bare", "C:\\DOCS", "", "", "", nullptr, ""},
      {"Spelled", "C:\\DOCS", "", "*.*", "iSetAttr=2;bonlydocs=1;bWithUpperDirs=3;", nullptr,
       "iSetAttr=2;bonlydocs=1;bWithUpperDirs=3;"},
      {"Changed", "C:\\DOCS", "", "", "bOnlyDocs=1;iSetAttr=2;", [](SubDirFilterInfo& f) { f.bOnlyExes = 1; },
       "bOnlyDocs=1;bOnlyExes=1;iSetAttr=2;"},
      {"Inherit", "C:\\DOCS", "", "", "", [](SubDirFilterInfo& f) { f.bOnlyDocs = -1; }, "bOnlyDocs=-1;"},
      {"Drives", "MNU_DRIVES", "", "", "", nullptr, ""},
      {"DrivesFlags", "MNU_DRIVES", "", "", "bWithUpperDirs=1;", nullptr, "bWithUpperDirs=1;"},
      {"Folder", "MNU_SHELLFOLDER", "5", "", "", nullptr, ""},
  };
  // The result is compared byte for byte, so the order of the keys and the line ends are part of
  // the expectation. Empty values leave their key out altogether, which lets the final comparison
  // catch a filter key added to a record that had none.
  auto record = [](const Case& c, const char* flags) {
    std::string text = std::string("[") + c.section + "]\r\n1Type=8\r\n1Label=Entry\r\n1Cmd=" + c.cmd + "\r\n";
    if (c.params[0]) text += std::string("1Params=") + c.params + "\r\n";
    if (c.pattern[0]) text += std::string("1FPattern=") + c.pattern + "\r\n";
    if (flags[0]) text += std::string("1FPFlags=") + flags + "\r\n";
    return text;
  };
  std::string before, after;
  for (const Case& c : cases) {
    before += record(c, c.flags);
    after += record(c, c.flagsAfter);
  }
  {
    // The bytes are written directly, not through the profile API, so the starting file has
    // exactly the spelling and layout that record() produced.
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, before.data(), static_cast<DWORD>(before.size()), &written, nullptr);
    CloseHandle(h);
  }
  FlushMenuFileCache();
  for (const Case& c : cases) {
    SubINIItem* owner = new SubINIItem(c.section, file.c_str());
    GItem* item = CreateItemFromRecord(1, file.c_str(), owner);
    ASSERT_NE(item, nullptr) << c.section;
    ASSERT_EQ(item->Read(1, file.c_str(), owner), 1) << c.section;
    // The clone is the one written back, so anything lost either in Read or in Clone shows up in
    // the file.
    GItem* copy = item->Clone();
    ASSERT_NE(copy, nullptr) << c.section;
    EXPECT_EQ(copy->TypeCode, item->TypeCode) << c.section;
    if (c.change) c.change(*GetDirFilterInfo(copy));
    EXPECT_EQ(copy->Write(1, file.c_str(), owner), 1) << c.section;
    copy->Release();
    item->Release();
    owner->Release();
  }
  FlushMenuFileCache();
  // The whole file is compared, so a write that touches a neighbouring section fails as well as
  // one that changes its own record.
  EXPECT_EQ(testsupport::ReadBytes(file), after);
  App.isWindows4 = savedWindows4;
}

TEST_F(DirItems, ARecordMakesTheItemItsCommandNames) {
  WritePrivateProfileStringA("Dirs", "1Type", "8", file.c_str());
  WritePrivateProfileStringA("Dirs", "1Cmd", "MNU_DRIVES", file.c_str());
  WritePrivateProfileStringA("Dirs", "1Params", "3", file.c_str());
  WritePrivateProfileStringA("Dirs", "2Type", "8", file.c_str());
  // Only the case differs from the first record's command, yet the result is an ordinary directory
  // submenu, not a drives list.
  WritePrivateProfileStringA("Dirs", "2Cmd", "mnu_drives", file.c_str());
  WritePrivateProfileStringA("Dirs", "3Type", "8", file.c_str());
  FlushMenuFileCache();
  SubINIItem* owner = new SubINIItem("Dirs", file.c_str());
  owner->Expand();
  std::vector<GItem*> items;
  for (GItem* c = owner->FirstChild; c; c = c->Next) items.push_back(c);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->TypeCode, ItemTypeDrivesItem) << "MNU_DRIVES, exactly";
  EXPECT_STREQ(items[0]->Params.c_str(), "3");
  EXPECT_EQ(items[1]->TypeCode, ItemTypeSubDirItem) << "the comparison is exact";
  EXPECT_EQ(items[2]->TypeCode, ItemTypeSubDirItem) << "a record without a command";
  EXPECT_STREQ(items[2]->Cmd.c_str(), "");
  ReleaseMenu(owner);
}

// An option is looked up from the item towards its origins and the first value other than -1 is
// taken. For bWithUpperDirs the leaf is open and the middle says 1, so the 0 at the top is not
// reached; for bHideExt both lower items are open and the top's 1 counts.
TEST_F(DirItems, ASubmenuInheritsTheOptionsItLeavesOpen) {
  // top (a directory menu of its own) <- middle <- leaf: each the origin of
  // the next, as a listing makes them.
  SubDirItem* top = new SubDirItem;
  SubDirItem* middle = new SubDirItem;
  SubDirItem* leaf = new SubDirItem;
  middle->SetOrigin(top);
  leaf->SetOrigin(middle);
  top->Filter.bHideExt = 1;
  top->Filter.bWithUpperDirs = 0;
  middle->Filter.bWithUpperDirs = 1;
  top->Filter.bOnlyDocs = -1;
  struct Case {
    const char* what;
    GItem* menu;
    DirOption option;
    int expected;
  } cases[] = {
      {"found two levels up", leaf, DirOption::HideExt, 1},
      {"the nearest value that is set wins", leaf, DirOption::WithUpperDirs, 1},
      {"the menu's own value", top, DirOption::WithUpperDirs, 0},
      {"open along the whole chain", leaf, DirOption::OnlyDocs, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(EffectiveDirOption(c.menu, c.option), c.expected) << c.what;

  // The walk stops at an origin that is no directory menu, and a submenu
  // made from a shortcut (no directory-menu flag) does not walk at all.
  SubINIItem* stored = new SubINIItem("Menu", "X.MNU");
  // Its own bHideExt is open and its origin is a stored menu, which has no directory filter to
  // offer, so the answer stays -1.
  SubDirItem* inStored = new SubDirItem;
  inStored->SetOrigin(stored);
  EXPECT_EQ(EffectiveDirOption(inStored, DirOption::HideExt), -1);
  // The origin has bHideExt set to 1, so a result of -1 can only mean that the origin was not
  // consulted.
  SubDirItem* fromShortcut = new SubDirItem("C:\\X");
  fromShortcut->SetOrigin(top);
  EXPECT_FALSE(fromShortcut->IsDirMenu);
  EXPECT_EQ(EffectiveDirOption(fromShortcut, DirOption::HideExt), -1);
  // The items are listed so that each one comes before the item it has as its origin: leaf, then
  // middle, then top.
  for (GItem* item : {static_cast<GItem*>(fromShortcut), static_cast<GItem*>(inStored), static_cast<GItem*>(stored),
                      static_cast<GItem*>(leaf), static_cast<GItem*>(middle), static_cast<GItem*>(top)}) {
    item->DropLinks();
    item->Release();
  }
}

TEST_F(DirItems, EqualityComparesFilterAndFileInformation) {
  SubDirItem* a = new SubDirItem;
  a->Cmd = "C:\\DOCS";
  a->Filter.Pattern = "*.TXT";
  GItem* b = a->Clone();
  EXPECT_EQ(b->TypeCode, ItemTypeSubDirItem);
  EXPECT_EQ(a->IsEqual(b, 1), 1) << "a clone";
  GetDirFilterInfo(b)->Pattern = "*.txt";
  EXPECT_EQ(a->IsEqual(b, 1), 0) << "patterns that differ only in case";
  // The pattern is put back first, so that bHideExt is the only difference left for the next
  // check.
  GetDirFilterInfo(b)->Pattern = "*.TXT";
  GetDirFilterInfo(b)->bHideExt = 1;
  EXPECT_EQ(a->IsEqual(b, 1), 0) << "an option";
  b->Release();

  // Two listings of one file, written in between.
  const std::string path = dir.File("NOTE.TXT");
  WriteSizedFile(path, 4);
  WIN32_FIND_DATAA first;
  FindClose(FindFirstFileA(path.c_str(), &first));
  FILETIME later = first.ftLastWriteTime;
  // FILETIME counts in units of 100 nanoseconds, so 20,000,000 is two seconds, enough to show even
  // where write times are kept in two-second steps. Should the low half wrap round, the time still
  // differs, which is all the check needs.
  later.dwLowDateTime += 20000000;
  HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(h, nullptr, nullptr, &later);
  CloseHandle(h);
  WIN32_FIND_DATAA second;
  FindClose(FindFirstFileA(path.c_str(), &second));
  FindDataRecord r1, r2;
  // x and y come from the same record, z from the second one. Name and size are equal in both,
  // since only the file's time was set in between.
  r1.data = first;
  r2.data = second;
  DirItem* x = new DirItem(r1, nullptr, dir.path.c_str());
  DirItem* y = new DirItem(r1, nullptr, dir.path.c_str());
  DirItem* z = new DirItem(r2, nullptr, dir.path.c_str());
  EXPECT_EQ(x->IsEqual(y, 1), 1);
  EXPECT_EQ(x->IsEqual(z, 1), 0) << "the last write time differs";
  EXPECT_EQ(x->IsEqual(a, 1), 0) << "another kind";
  // An archive member's record is copied, not shared.
  x->FileInfo.archiveMember = new ArchiveMemberInfo;
  x->FileInfo.archiveMember->ratio = 42;
  DirItem* copy = dynamic_cast<DirItem*>(x->Clone());
  ASSERT_NE(copy->FileInfo.archiveMember, nullptr);
  EXPECT_NE(copy->FileInfo.archiveMember, x->FileInfo.archiveMember);
  // The original goes first on purpose: it takes its archive record with it, so the ratio read
  // from the copy afterwards must come from a record the copy owns.
  x->Release();
  EXPECT_EQ(copy->FileInfo.archiveMember->ratio, 42) << "the copy outlives the original";
  for (GItem* item : {static_cast<GItem*>(copy), static_cast<GItem*>(y), static_cast<GItem*>(z),
                      static_cast<GItem*>(a)})
    item->Release();
}

TEST_F(DirItems, LabelsAndExtensions) {
  // The label is the part after the last backslash. A path that ends in a backslash has nothing
  // there and keeps its whole text, as "C:\" and "C:\TEMP\" do.
  struct PathCase {
    const char* path;
    const char* label;
  } paths[] = {
      {"C:\\", "C:\\"}, {"C:\\TEMP", "TEMP"}, {"AB", "AB"}, {"C:\\TEMP\\", "C:\\TEMP\\"}, {"NAME.TXT", "NAME.TXT"},
  };
  for (const PathCase& c : paths) {
    GItem* item = NewDirItem(c.path);
    EXPECT_STREQ(item->Label.c_str(), c.label) << c.path;
    EXPECT_STREQ(item->Cmd.c_str(), c.path) << c.path;
    EXPECT_EQ(item->TypeCode, ItemTypeDirItem);
    EXPECT_EQ(item->Type, 2);
    item->Release();
  }
  // The extension starts after the last dot, so "archive.tar.gz" loses only "gz". A name that
  // begins with its only dot is left with an empty label, while ".." is exempt. With -1 the parent
  // has no origin to ask, and the extension stays visible.
  struct EntryCase {
    const char* name;
    int hideExt;
    const char* label;
    const char* extension;
  } entries[] = {
      {"report.txt", 1, "report", "txt"}, {"archive.tar.gz", 1, "archive.tar", "gz"}, {"README", 1, "README", ""},
      {".profile", 1, "", "profile"},     {"..", 1, "..", ""},                       {"a.b.c", -1, "a.b.c", "c"},
      {"name.", 0, "name.", ""},          {"report.txt", 0, "report.txt", "txt"},
  };
  for (const EntryCase& c : entries) {
    SubDirItem* parent = new SubDirItem;
    parent->Cmd = "C:\\DATA\\SUB";
    parent->Filter.bHideExt = c.hideExt;
    FindDataRecord record;
    lstrcpyA(record.data.cFileName, c.name);
    DirItem* item = new DirItem(record, parent, "");
    EXPECT_STREQ(item->Label.c_str(), c.label) << c.name << " " << c.hideExt;
    EXPECT_STREQ(item->Extension.c_str(), c.extension) << c.name;
    // For ".." the command is the directory above the parent's, so C:\DATA\SUB gives C:\DATA;
    // other names are appended to the parent's command.
    EXPECT_STREQ(item->Cmd.c_str(), std::string(c.name) == ".." ? "C:\\DATA" : (std::string("C:\\DATA\\SUB\\") + c.name).c_str())
        << c.name << ": the parent's command is the directory";
    item->Release();
    parent->Release();
  }
  DirItem* drives = new DirItem;
  drives->Cmd = "MNU_DRIVES";
  EXPECT_EQ(drives->Execute(nullptr), 0) << "the drives command runs nothing";
  drives->Cmd.Clear();
  char buffer[MAX_PATH] = "x";
  EXPECT_EQ(drives->GetFilePath(buffer), nullptr) << "an empty command";
  drives->Release();
}

TEST_F(DirItems, ColumnTextsFromTheFileInformation) {
  // The separators and the date format are fixed for the test, so the expected texts do not depend
  // on the regional settings of the machine. Intl is shared, hence the copy to restore from.
  const IntlSettings saved = Intl;
  lstrcpyA(Intl.sThousand, ",");
  lstrcpyA(Intl.sShortDate, "dd.MM.yyyy");
  lstrcpyA(Intl.sDate, ".");
  lstrcpyA(Intl.sTime, ":");
  // SYSTEMTIME has the day of the week before the day of the month, so the two fours are Thursday
  // and the 4th. The time column is expected to show 05:06:08 unshifted, with no conversion to a
  // local time zone.
  SYSTEMTIME when = {2021, 3, 4, 4, 5, 6, 8, 0};
  FILETIME written;
  SystemTimeToFileTime(&when, &written);
  DirItem* file = new DirItem;
  file->Label = "Big.DAT";
  // The extension differs from the label's on purpose: the type column must say XYZ, taken from
  // the command, while the label column shows Big.DAT.
  file->Cmd = "C:\\DATA\\Big.XYZ";
  // The high half counts 4,294,967,296 bytes and the low half 1,073,741,824, together the
  // 5,368,709,120 expected below. Using the low half alone would show 1 GB.
  file->FileInfo.sizeHigh = 1;
  file->FileInfo.sizeLow = 0x40000000;  // 5 GB
  file->FileInfo.lastWriteTime = written;
  file->FileInfo.attributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;
  DirItem* member = new DirItem;
  // The member's name follows a forward slash and has no dot. The ZIP of the archive's own name
  // must not be taken for its extension.
  member->Cmd = "C:\\PACK.ZIP/README";
  member->FileInfo.archiveMember = new ArchiveMemberInfo;
  member->FileInfo.archiveMember->ratio = 42;
  member->FileInfo.archiveMember->packedSize = 1234;
  SubDirItem* folder = new SubDirItem;
  folder->Cmd = "C:\\DATA\\SUB";
  folder->FileInfo.attributes = FILE_ATTRIBUTE_DIRECTORY;
  DrivesItem* drives = new DrivesItem;
  // A column is named by a single bit. The attribute text has five fixed places, d first, r second
  // and a last, with a blank for each attribute that is not set.
  struct Case {
    const char* what;
    GItem* item;
    int column;
    int result;
    std::string text;
  } cases[] = {
      {"the label", file, 0x1, 1, "Big.DAT"},
      {"a size above 4 GB, whole", file, 0x2, 1, "5,368,709,120"},
      {"the date", file, 0x4, 1, "04.03.2021"},
      {"the time", file, 0x8, 1, "05:06:08"},
      {"the attributes", file, 0x10, 1, " r  a"},
      {"the directory part", file, 0x20, 1, "C:\\DATA"},
      {"no ratio outside an archive", file, 0x40, 0, ""},
      {"no packed size outside an archive", file, 0x80, 0, ""},
      {"the type of an unknown extension", file, 0x400, 1, "XYZ" + Language(IDL_TYPE_UNKNOWN_SUFFIX)},
      {"a member's ratio", member, 0x40, 1, "42%"},
      {"a member's packed size", member, 0x80, 1, "1,234"},
      {"a file without extension", member, 0x400, 1, Language(IDL_TYPE_WITHOUT_EXTENSION)},
      {"a directory's size", folder, 0x2, 1, Language(IDL_FOLDER_SIZE)},
      {"a directory's type", folder, 0x400, 1, Language(IDL_FOLDER_TYPE)},
      {"a directory's attributes", folder, 0x10, 1, "d    "},
      {"the drives list has no size", drives, 0x2, 0, ""},
      {"nor date", drives, 0x4, 0, ""},
      {"nor attributes", drives, 0x10, 0, ""},
      {"but a type", drives, 0x400, 1, Language(IDL_FOLDER_TYPE)},
  };
  for (const Case& c : cases) {
    // The buffer starts with other text, so a column that returns 0 must also have emptied it to
    // pass.
    char buffer[MAX_PATH] = "stale";
    EXPECT_EQ(c.item->GetColumnText(c.column, buffer), c.result) << c.what;
    EXPECT_EQ(buffer, c.text) << c.what;
  }
  Intl = saved;
  for (GItem* item : {static_cast<GItem*>(file), static_cast<GItem*>(member), static_cast<GItem*>(folder),
                      static_cast<GItem*>(drives)})
    item->Release();
}

TEST_F(DirItems, IconsOfDirectoriesDrivesAndArchives) {
  const int savedZip = Config.ShowZipAsDir;
  Config.ShowZipAsDir = 1;
  SubDirItem* folder = new SubDirItem;
  folder->Cmd = "C:\\DATA";
  SubDirItem* archive = new SubDirItem;
  // With ShowZipAsDir on, the path alone makes this an archive, and the archive icon goes before
  // the IconUpFile set below.
  archive->Cmd = "C:\\PACK.ZIP";
  archive->ItemIcons = new ItemIcons;
  archive->ItemIcons->IconUpFile = "C:\\OWN.ICO";
  SubDirItem* own = new SubDirItem;
  own->Cmd = "C:\\DATA";
  own->ItemIcons = new ItemIcons;
  own->ItemIcons->IconUpFile = "C:\\OWN.ICO";
  own->ItemIcons->IconUpIndex = 3;
  DrivesItem* drives = new DrivesItem;
  DirItem* file = new DirItem;
  file->Cmd = "C:\\DATA\\A.TXT";
  struct Case {
    const char* what;
    GItem* item;
    int selected;
    const char* file;
    int index;
  } cases[] = {
      {"a directory", folder, 0, "INTERNAL_ICON", 15},
      {"a directory, selected", folder, 1, "INTERNAL_ICON", 13},
      {"an archive, whatever its own icon", archive, 0, "INTERNAL_ICON", 56},
      {"an archive, selected", archive, 1, "INTERNAL_ICON", 57},
      {"a directory's own icon", own, 0, "C:\\OWN.ICO", 3},
      {"the drives list", drives, 0, "INTERNAL_ICON", 37},
      {"a file: its own path", file, 0, "C:\\DATA\\A.TXT", 0},
  };
  for (const Case& c : cases) {
    char buffer[MAX_PATH] = "";
    // Starts at a value no case expects, so an index that was not filled in fails, even for the
    // file, whose index is 0.
    int index = -1;
    EXPECT_EQ(c.item->GetIconLocation(buffer, &index, c.selected), 1) << c.what;
    EXPECT_STREQ(buffer, c.file) << c.what;
    EXPECT_EQ(index, c.index) << c.what;
  }
  Config.ShowZipAsDir = savedZip;
  for (GItem* item : {static_cast<GItem*>(folder), static_cast<GItem*>(archive), static_cast<GItem*>(own),
                      static_cast<GItem*>(drives), static_cast<GItem*>(file)})
    item->Release();
}

namespace {

// A machine of the test's own: a floppy, two fixed disks (one named), a
// CD, a network drive and a RAM disk.
UINT FakeType(const char* root) {
  switch (root[0]) {
    case 'A': return DRIVE_REMOVABLE;
    case 'C': return DRIVE_FIXED;
    case 'D': return DRIVE_CDROM;
    case 'E': return DRIVE_REMOTE;
    case 'F': return DRIVE_RAMDISK;
    case 'Z': return DRIVE_FIXED;
    default: return DRIVE_NO_ROOT_DIR;
  }
}
std::string g_asked;
// The letter is noted before the answer is chosen, so D: counts as asked although reading its name
// fails. A failed read and an empty name both lead to a label without brackets.
BOOL FakeVolume(const char* root, char* name, DWORD size) {
  g_asked += root[0];
  if (root[0] == 'C') lstrcpynA(name, "SYSTEM", static_cast<int>(size));
  else if (root[0] == 'D') return FALSE;  // no disk
  else name[0] = 0;
  return TRUE;
}

}  // namespace

TEST_F(DirItems, TheDrivesListByItsFlags) {
  SetDriveProbes(FakeType, FakeVolume);
  // In the listing "|" separates the entries and ">" marks a submenu. Params is a set of bits: 1
  // leaves out the removable drive, and 3 leaves out the network drive as well, which is then not
  // asked for its name either. An empty text counts as 0.
  struct Case {
    const char* params;
    std::string listing;
    std::string asked;  // the drives whose volume name was read
  } cases[] = {
      {"", "A:\\>|C:\\ [SYSTEM]>|D:\\>|E:\\>|F:\\>|Z:\\>", "CDEFZ"},
      {"0", "A:\\>|C:\\ [SYSTEM]>|D:\\>|E:\\>|F:\\>|Z:\\>", "CDEFZ"},
      {"1", "C:\\ [SYSTEM]>|D:\\>|E:\\>|F:\\>|Z:\\>", "CDEFZ"},
      {"3", "C:\\ [SYSTEM]>|D:\\>|F:\\>|Z:\\>", "CDFZ"},
  };
  for (const Case& c : cases) {
    DrivesItem* drives = new DrivesItem;
    drives->Params = c.params;
    drives->SubItemFlags->iSortItems = 0x8000;  // the drives are listed in letter order, not sorted
    g_asked.clear();
    drives->Expand();
    EXPECT_EQ(Listing(drives), c.listing) << "Params " << c.params;
    EXPECT_EQ(g_asked, c.asked) << "Params " << c.params << ": A: and B: are never touched";
    ReleaseMenu(drives);
  }
  DrivesItem* drives = new DrivesItem;
  drives->SubItemFlags->iShowItemParts = 0x1F;
  drives->Filter.bHideExt = 1;
  drives->Expand();
  // One icon for each root in letter order: A: removable 38, C: fixed 37, D: CD 39, E: network 40,
  // F: RAM disk 41, Z: fixed 37 again. The loop's bound of 6 keeps the index inside this array.
  const int icons[] = {38, 37, 39, 40, 41, 37};
  int i = 0;
  for (GItem* c = drives->FirstChild; c && i < 6; c = c->Next, ++i) {
    char file[MAX_PATH] = "";
    int index = 0;
    c->GetIconLocation(file, &index, 0);
    EXPECT_STREQ(file, "INTERNAL_ICON") << c->Label.c_str();
    EXPECT_EQ(index, icons[i]) << c->Label.c_str();
    EXPECT_EQ(c->Cmd.Len(), 2u) << "the root without its backslash: " << c->Cmd.c_str();
    EXPECT_EQ(c->TypeCode, ItemTypeSubDirItem);
    EXPECT_EQ(c->SubItemFlags->iShowItemParts, 0x1Fu) << "each root takes the list's settings";
    EXPECT_EQ(GetDirFilterInfo(c)->bHideExt, 1) << "and its filter";
  }
  EXPECT_STREQ(drives->FirstChild->Next->Cmd.c_str(), "C:");
  // Set after the list was expanded with all six roots, so the four roots expected of the clone
  // show that its own expansion reads the copied Params.
  drives->Params = "3";
  drives->Label = "Mine";
  GItem* clone = drives->Clone();
  EXPECT_EQ(clone->TypeCode, ItemTypeDrivesItem);
  EXPECT_STREQ(clone->Label.c_str(), "Mine");
  EXPECT_STREQ(clone->Params.c_str(), "3");
  clone->DropLinks();
  clone->Expand();
  EXPECT_EQ(Listing(clone), "C:\\ [SYSTEM]>|D:\\>|F:\\>|Z:\\>") << "a clone lists by its own flags";
  ReleaseMenu(clone);
  ReleaseMenu(drives);
  // The probes are shared by the whole program, so the fakes are taken out before the call below
  // and before other tests run.
  SetDriveProbes(nullptr, nullptr);

  char roots[1024];
  // The buffer is filled with a letter first, so the closing zero found at roots[filled] must have
  // been written by the call.
  memset(roots, 'x', sizeof roots);
  const int filled = ListDriveRoots(sizeof roots, roots, 0);
  // A root such as "C:\" takes four bytes with its terminating zero, so the returned length is a
  // multiple of four and points at the extra zero that closes the list.
  EXPECT_EQ(filled % 4, 0);
  EXPECT_EQ(roots[filled], 0) << "the list ends with an empty text";
  EXPECT_EQ(std::string(roots, 3), "C:\\") << "the prefix's first drive";
}
