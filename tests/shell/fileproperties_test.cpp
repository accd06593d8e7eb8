// The file properties sheet on real files: what it shows for one file,
// several files, a directory it counts and a drive root, and what OK does
// to the attributes (nothing when untouched; only the four bits; also when
// pressed while the directory is being counted).
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/Intl.h"
#include "app/Texts.h"
#include "app/window/Dialog.h"
#include "app/window/DialogControls.h"
#include "app/window/TabControl.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "resources/FileManagerResources.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"
#include "shell/FileProperties.h"

using namespace shelltest;

namespace {

// The sheet is known by its controls rather than by its title, and only visible windows of this
// process count. EnumWindows takes a plain callback, so the lambda captures nothing and hands the
// window back through the LPARAM; null means that the sheet is not up yet.
HWND FindSheet() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId() && IsWindowVisible(w) && GetDlgItem(w, kTabPlaceholderId) &&
            GetDlgItem(w, IDC_FILE_SIZE) && GetDlgItem(w, IDC_FILE_HIDDEN)) {
          *reinterpret_cast<HWND*>(p) = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Also called from the driver thread, where the text arrives only once the sheet's thread handles
// messages. A control that is not there gives an empty text, and a long text is cut at 1023
// characters.
std::string TextOf(HWND dialog, int id) {
  char text[1024] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

int CheckOf(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0)); }

// Posted, so the caller does not wait and several clicks are handled in the order they were made.
// The dialog gets only the notification and the control itself no click, so a check box changes by
// what the dialog does in reply.
void Click(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// What the sheet showed.
struct Shown {
  std::string name, directory, date, sizeLabel, size;
  // -1 is no state of a check box, so a box never read cannot pass for an unchecked one, which is
  // 0.
  int readOnly = -1, archive = -1, hidden = -1, system = -1;
  bool seen = false;
};

// Runs the sheet on the chain (the caller keeps its reference) while a
// thread of its own waits until ready holds, reads the sheet, runs act
// (clicks) and presses button; the sheet's result. sheetOut, when given,
// sees the sheet object before it is deleted.
INT_PTR RunSheet(GItem* items, Shown& shown, int button, const std::function<bool(HWND)>& ready = nullptr,
                 const std::function<void(HWND, FilePropertiesSheet*)>& act = nullptr,
                 const std::function<void(FilePropertiesSheet*)>& after = nullptr) {
  std::atomic<bool> stop{false};
  // The sheet's constructor below returns only after the sheet has closed, so reading and clicking
  // have to run on a thread of their own, started first. It captures locals by reference and must
  // be joined before they go.
  std::thread driver([&] {
    HWND d = nullptr;
    // Waits about 10 seconds at most (1000 * 10 ms) for the window. Without one the thread ends
    // and shown.seen stays false.
    for (int i = 0; i < 1000 && !stop && !(d = FindSheet()); ++i) Sleep(10);
    if (!d) return;
    // Another 10 seconds or so (2000 * 5 ms). When ready never holds, the sheet is read and closed
    // all the same, so a test fails on the values instead of hanging.
    for (int i = 0; i < 2000 && ready && !ready(d); ++i) Sleep(5);
    shown.name = TextOf(d, IDC_FILE_NAME);
    shown.directory = TextOf(d, IDC_FILE_DIRECTORY);
    shown.date = TextOf(d, IDC_FILE_DATE);
    shown.sizeLabel = TextOf(d, IDC_FILE_SIZE_LABEL);
    shown.size = TextOf(d, IDC_FILE_SIZE);
    shown.readOnly = CheckOf(d, IDC_FILE_READ_ONLY);
    shown.archive = CheckOf(d, IDC_FILE_ARCHIVE);
    shown.hidden = CheckOf(d, IDC_FILE_HIDDEN);
    shown.system = CheckOf(d, IDC_FILE_SYSTEM);
    shown.seen = true;
    if (act) act(d, dynamic_cast<FilePropertiesSheet*>(DialogObjectOf(d)));
    Click(d, button);
  });
  auto* sheet = new FilePropertiesSheet(nullptr, items);
  const INT_PTR result = LastModalResult;
  // Ends the wait for a sheet that never showed or has already gone; otherwise join could take the
  // full 10 seconds.
  stop = true;
  driver.join();
  // Runs on the test's thread when the driver is done and the sheet closed, the last moment at
  // which its fields can be read.
  if (after) after(sheet);
  delete sheet;
  return result;
}

// A chain of entries for the paths, held once by the caller.
GItem* Entries(const std::vector<std::string>& paths) {
  GItem* head = nullptr;
  GItem* last = nullptr;
  for (const std::string& p : paths) {
    GItem* item = NewDirItem(p.c_str());
    if (!head) {
      head = item;
    } else {
      // The chain holds the entry from here on, so the reference that came with NewDirItem is
      // given up. Only the head keeps one, which Drop releases. last stays valid because its
      // predecessor holds it.
      last->SetNext(item);
      item->Release();
    }
    last = item;
  }
  return head;
}

void Drop(GItem* head) { ReleaseChainReference(head); }

DWORD AttributesOf(const std::string& path) { return GetFileAttributesA(path.c_str()); }

std::string Thousands(int64_t n) {
  char text[kThousandsTextSize] = "";
  FormatThousands(n, text);
  return text;
}

// Builds the expected text from the file's last write time. FormatDosDate takes both words in one
// DWORD, the date above the time: 4 March 2021, 09:07:30 is 0x5264 and 0x48EF, together
// 0x526448EF. gap is three spaces for a single file and two in the lines for several.
std::string TimeAndDateOf(const std::string& path, const char* gap) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
  WORD date = 0, time = 0;
  FileTimeToDosDateTime(&data.ftLastWriteTime, &date, &time);
  char t[kTimeTextSize] = "", d[kDateTextSize] = "";
  FormatDosTime(time, t);
  FormatDosDate((static_cast<DWORD>(date) << 16) | time, d);
  return std::string(t) + gap + d;
}

// Reads the texts straight from the library whose name ends in E, matching the DLLExtension that
// SetUp chooses. An empty result means that the library or the string was not found.
std::string ManagerText(UINT id) {
  HMODULE library = LoadLibraryA("QLFM32E.DLL");
  char text[256] = "";
  if (library) {
    LoadStringA(library, id, text, sizeof text);
    FreeLibrary(library);
  }
  return text;
}

class FilePropertiesTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    savedExtension_ = Config.DLLExtension;
    Config.DLLExtension = "E";
  }
  // TearDown runs before the members are destroyed, so the attributes are cleared while work still
  // has its files.
  void TearDown() override {
    Config.DLLExtension = savedExtension_;
    // Read-only and hidden files must not stay in the way of the cleanup.
    for (const std::string& f : made) SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  // Without attributes the file keeps those the system gave it, often the archive bit, which is
  // why tests read the attributes back and compare with that. A directory in name has to exist
  // already.
  std::string Make(const std::string& name, const std::string& bytes, DWORD attributes = 0) {
    const std::string path = work.File(name);
    WriteBytes(path, bytes);
    if (attributes) SetFileAttributesA(path.c_str(), attributes);
    made.push_back(path);
    return path;
  }
  testsupport::TempDir work{"qlprops"};
  std::vector<std::string> made;

private:
  Char savedExtension_;
};

}  // namespace

// Each bit comes from one of two sources: value for those of the sheet's four bits that are
// decided, current for the rest. In the last row archive and system are set, value is 0 and system
// is undecided: archive goes, system stays.
TEST(FileSheetAttributes, OnlyTheFourBitsChangeAndUndecidedOnesStay) {
  struct Case {
    DWORD current, value, undecided, result;
  } cases[] = {
      // Not indexed and temporary stay; so does the directory bit.
      {FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_TEMPORARY, 0, 0,
       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_TEMPORARY},
      {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_READONLY, 0,
       FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY},
      // An undecided Hidden keeps each file's own setting.
      {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN,
       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY},
      {0, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_READONLY},
      {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM, 0, FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_SYSTEM},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SheetAttributes(c.current, c.value, c.undecided), c.result) << std::hex << c.current << " " << c.value;
}

TEST_F(FilePropertiesTest, OneFileShowsItsFieldsAndOkUntouchedChangesNothing) {
  const std::string file = Make("one.txt", "12345", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  const DWORD before = AttributesOf(file);
  GItem* items = Entries({file});
  Shown s;
  // The window can be found before its fields are filled, so a name that is no longer empty serves
  // as the sign that they are.
  EXPECT_EQ(RunSheet(items, s, IDOK, [](HWND d) { return !TextOf(d, IDC_FILE_NAME).empty(); }), IDOK);
  ASSERT_TRUE(s.seen);
  EXPECT_EQ(s.name, "one.txt");
  EXPECT_EQ(s.directory, work.path);
  EXPECT_EQ(s.date, TimeAndDateOf(file, "   "));
  EXPECT_EQ(s.size, "5");
  EXPECT_EQ(s.readOnly, BST_CHECKED);
  EXPECT_EQ(s.archive, BST_CHECKED);
  EXPECT_EQ(s.hidden, BST_UNCHECKED);
  EXPECT_EQ(s.system, BST_UNCHECKED);
  EXPECT_EQ(AttributesOf(file), before);
  Drop(items);
}

TEST_F(FilePropertiesTest, AFileBeyondFourGigabytesShowsItsFullSize) {
  const std::string file = Make("big.bin", "");
  HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD ignored = 0;
  // Makes the file sparse so that five gigabytes need no disk space. The result is ignored: where
  // this is not supported the size can still be set.
  DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  LARGE_INTEGER size;
  // 5 * 2^30 is 5,368,709,120, above 2^32. A size kept in 32 bits would show 1,073,741,824
  // instead.
  size.QuadPart = 5LL << 30;
  ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(h));
  // The handle was opened without sharing, so it is closed before the sheet looks at the file.
  CloseHandle(h);
  GItem* items = Entries({file});
  Shown s;
  RunSheet(items, s, IDCANCEL, [](HWND d) { return !TextOf(d, IDC_FILE_SIZE).empty(); });
  EXPECT_EQ(s.size, Thousands(5LL << 30));
  Drop(items);
}

TEST_F(FilePropertiesTest, SeveralFilesShowTheMixAndOkAppliesOnlyWhatWasDecided) {
  const std::string plain = Make("plain.txt", "123"), hidden = Make("hidden.txt", "4567", FILE_ATTRIBUTE_HIDDEN);
  if (!(AttributesOf(hidden) & FILE_ATTRIBUTE_HIDDEN)) GTEST_SKIP() << "the hidden bit does not persist here";
  const DWORD plainBefore = AttributesOf(plain), hiddenBefore = AttributesOf(hidden);
  // The plain file is the older one, by a day and some hours.
  auto writtenAt = [](const std::string& path, WORD day, WORD hour) {
    SYSTEMTIME st = {2021, 3, 0, day, hour, 7, 30, 0};
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
  };
  writtenAt(plain, 4, 9);
  writtenAt(hidden, 5, 17);
  auto filled = [](HWND d) { return !TextOf(d, IDC_FILE_NAME).empty(); };
  {
    // Untouched: neither file changes.
    // The sheet shows the program's own icon 24 for several files.
    GItem* items = Entries({plain, hidden});
    Shown s;
    std::vector<unsigned char> shownIcon;
    EXPECT_EQ(RunSheet(items, s, IDOK, filled,
                       [&](HWND, FilePropertiesSheet* sheet) {
                         // The pixels are copied while the sheet is open, on the driver's thread;
                         // RunSheet has joined it by the time shownIcon is read.
                         if (sheet && sheet->General.Icon) shownIcon = IconPixels(sheet->General.Icon->icon);
                       }),
              IDOK);
    ASSERT_TRUE(s.seen);
    ASSERT_FALSE(shownIcon.empty()) << "no icon shown";
    EXPECT_TRUE(shownIcon == InternalIconPixels(24)) << "not the program's icon 24";
    EXPECT_FALSE(shownIcon == InternalIconPixels(1)) << "icons 24 and 1 must differ for this check";
    EXPECT_EQ(s.name, "2" + std::string(LoadLanguageText(IDL_PROPERTIES_ENTRIES)));
    EXPECT_EQ(s.directory, ManagerText(IDF_COMMON_DIRECTORY) + work.path);
    EXPECT_EQ(s.date, ManagerText(IDF_EARLIEST_DATE) + TimeAndDateOf(plain, "  ") + ManagerText(IDF_LATEST_DATE) +
                          TimeAndDateOf(hidden, "  "));
    EXPECT_NE(ManagerText(IDF_LATEST_DATE).find("\r\n"), std::string::npos) << "the latest starts a new line";
    EXPECT_NE(TimeAndDateOf(plain, "  "), TimeAndDateOf(hidden, "  "));
    EXPECT_EQ(s.size, ManagerText(IDF_TOTAL_SIZE) + "7");
    EXPECT_EQ(s.hidden, BST_INDETERMINATE);
    EXPECT_EQ(s.readOnly, BST_UNCHECKED);
    EXPECT_EQ(s.system, BST_UNCHECKED);
    EXPECT_EQ(AttributesOf(plain), plainBefore);
    EXPECT_EQ(AttributesOf(hidden), hiddenBefore);
    Drop(items);
  }
  {
    // Read Only clicked to checked (unchecked, undecided, checked): both
    // read-only, the hidden one still hidden, the plain one still not.
    GItem* items = Entries({plain, hidden});
    Shown s;
    EXPECT_EQ(RunSheet(items, s, IDOK, filled,
                       [](HWND d, FilePropertiesSheet*) {
                         Click(d, IDC_FILE_READ_ONLY);
                         Click(d, IDC_FILE_READ_ONLY);
                       }),
              IDOK);
    // The setting is added to each file's own attributes: Hidden was left undecided, so it stays
    // different between the two.
    EXPECT_EQ(AttributesOf(plain), plainBefore | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(AttributesOf(hidden), hiddenBefore | FILE_ATTRIBUTE_READONLY);
    Drop(items);
  }
  {
    // Cancel after a change: nothing changes.
    SetFileAttributesA(plain.c_str(), plainBefore);
    GItem* items = Entries({plain, hidden});
    Shown s;
    EXPECT_EQ(RunSheet(items, s, IDCANCEL, filled, [](HWND d, FilePropertiesSheet*) { Click(d, IDC_FILE_SYSTEM); }),
              IDCANCEL);
    EXPECT_EQ(AttributesOf(plain), plainBefore);
    Drop(items);
  }
}

TEST_F(FilePropertiesTest, FilesOfDifferentDirectoriesShareNone) {
  CreateDirectoryA(work.File("sub").c_str(), nullptr);
  const std::string a = Make("a.txt", "a"), b = Make("sub\\b.txt", "b");
  GItem* items = Entries({a, b});
  Shown s;
  RunSheet(items, s, IDCANCEL, [](HWND d) { return !TextOf(d, IDC_FILE_NAME).empty(); });
  // One file lies in work.path and the other in its sub directory. A directory that merely
  // contains both at different depths is not a common one.
  EXPECT_EQ(s.directory, ManagerText(IDF_NO_COMMON_DIRECTORY));
  Drop(items);
}

TEST_F(FilePropertiesTest, ADirectoryIsCountedWithItsSubdirectoriesAndDotNames) {
  const std::string dir = work.File("tree");
  CreateDirectoryA(dir.c_str(), nullptr);
  CreateDirectoryA((dir + "\\.cache").c_str(), nullptr);
  CreateDirectoryA((dir + "\\s").c_str(), nullptr);
  CreateDirectoryA((dir + "\\s\\t").c_str(), nullptr);
  Make("tree\\a", "123");
  Make("tree\\.cache\\b", "12345");
  Make("tree\\s\\t\\c", "1234567");
  GItem* items = Entries({dir});
  Shown s;
  // Three files and three directories, 15 bytes.
  const std::string expected = "6  /  15";
  // The count runs on while the sheet is open, so ready waits for the final text. If another total
  // came out, the wait would end by its limit and the check below would show what stood there. The
  // six are a, b, c, .cache, s and t, without tree itself; the bytes are 3 + 5 + 7.
  RunSheet(items, s, IDCANCEL, [&](HWND d) { return TextOf(d, IDC_FILE_SIZE) == expected; });
  EXPECT_EQ(s.size, expected);
  EXPECT_EQ(s.sizeLabel, LoadLanguageText(IDL_PROPERTIES_COUNTED));
  EXPECT_EQ(s.name, "tree");
  Drop(items);
}

TEST_F(FilePropertiesTest, OkWhileADirectoryIsCountedEndsTheCountAndApplies) {
  const std::string dir = work.File("big");
  CreateDirectoryA(dir.c_str(), nullptr);
  // 25 directories with 25 in each make 650, enough work for the count to be still running when OK
  // arrives.
  for (int i = 0; i < 25; ++i) {
    const std::string level = dir + "\\d" + std::to_string(i);
    CreateDirectoryA(level.c_str(), nullptr);
    for (int j = 0; j < 25; ++j) CreateDirectoryA((level + "\\e" + std::to_string(j)).c_str(), nullptr);
  }
  const DWORD before = AttributesOf(dir);
  // Wine keeps no archive bit on a directory: the call is recorded.
  static std::vector<std::pair<std::string, DWORD>> calls;
  // The list is static because the lambda that replaces the setter captures nothing and could not
  // reach a local one. It outlives a run of the test, so it is emptied first.
  calls.clear();
  const FileAttributeSetter saved = SetSheetFileAttributes;
  SetSheetFileAttributes = [](LPCSTR path, DWORD attributes) -> BOOL {
    calls.emplace_back(path, attributes);
    return TRUE;
  };
  GItem* items = Entries({dir});
  Shown s;
  int pending = 0;
  const INT_PTR result = RunSheet(
      items, s, IDOK,
      [](HWND d) {
        // OK must come during the count, so ready holds only while Scanning is set. Should the
        // count end first, the wait would run out and the check of PendingClose would fail.
        auto* sheet = dynamic_cast<FilePropertiesSheet*>(DialogObjectOf(d));
        return sheet && sheet->Scanning;
      },
      [](HWND d, FilePropertiesSheet*) { Click(d, IDC_FILE_ARCHIVE); },
      [&](FilePropertiesSheet* sheet) { pending = sheet->PendingClose; });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(pending, IDOK) << "OK came while the count ran";
  // Put back before the ASSERT, which could leave the test with the recording setter still in use.
  SetSheetFileAttributes = saved;
  ASSERT_EQ(calls.size(), 1u);
  // The one call is for the directory itself, not for what it contains. The click on Archive flips
  // that bit whichever way it stood: from 0x10, a plain directory, the XOR gives 0x30 and the mask
  // leaves 0x20.
  EXPECT_EQ(calls[0].first, dir);
  // The directory bit is not the caller's to set.
  EXPECT_EQ(calls[0].second, (before ^ FILE_ATTRIBUTE_ARCHIVE) & ~FILE_ATTRIBUTE_DIRECTORY);
  Drop(items);
}

TEST_F(FilePropertiesTest, ADriveRootShowsFreeAndTotalBytesAndIsNotCounted) {
  GItem* items = Entries({"C:\\"});
  Shown s;
  int directory = -1;
  RunSheet(items, s, IDCANCEL, [](HWND d) { return !TextOf(d, IDC_FILE_SIZE).empty(); },
           [&](HWND, FilePropertiesSheet* sheet) { directory = sheet ? sheet->General.IsDirectory : -1; });
  EXPECT_EQ(s.sizeLabel, LoadLanguageText(IDL_PROPERTIES_DRIVE_SIZE));
  EXPECT_NE(s.size.find(LoadLanguageText(IDL_PROPERTIES_DRIVE_TOTAL)), std::string::npos) << s.size;
  EXPECT_EQ(directory, 0) << "no count starts";
  Drop(items);
}

TEST_F(FilePropertiesTest, AttributesThatCannotBeSetAreNamedInOneBoxAndNotRecorded) {
  const std::string a = Make("a.txt", "a"), b = Make("b.txt", "b");
  const FileAttributeSetter saved = SetSheetFileAttributes;
  // Every change fails, with an error code set as the real call would set one, so the failure does
  // not depend on the rights of the account that runs the tests.
  SetSheetFileAttributes = [](LPCSTR, DWORD) -> BOOL {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  };
  GItem* items = Entries({a, b});
  Shown s;
  BoxCounter boxes;
  DWORD recorded = 0;
  EXPECT_EQ(RunSheet(
                items, s, IDOK, [](HWND d) { return !TextOf(d, IDC_FILE_NAME).empty(); },
                [](HWND d, FilePropertiesSheet*) {
                  // Unchecked, undecided, checked.
                  Click(d, IDC_FILE_SYSTEM);
                  Click(d, IDC_FILE_SYSTEM);
                },
                [&](FilePropertiesSheet*) {
                  recorded = dynamic_cast<DirItem*>(items)->FileInfo.attributes & kSheetAttributeBits;
                }),
            IDOK);
  SetSheetFileAttributes = saved;
  EXPECT_EQ(boxes.Count(), 1) << boxes.LastText();
  EXPECT_NE(boxes.LastText().find(a), std::string::npos) << boxes.LastText();
  EXPECT_NE(boxes.LastText().find(b), std::string::npos) << boxes.LastText();
  EXPECT_EQ(recorded & FILE_ATTRIBUTE_SYSTEM, 0u) << "a failed change is not recorded in the entry";
  Drop(items);
}

TEST_F(FilePropertiesTest, APathWithoutADirectoryShowsTheNoDirectoryText) {
  GItem* items = Entries({"nowhere.txt"});
  Shown s;
  RunSheet(items, s, IDCANCEL, [](HWND d) { return !TextOf(d, IDC_FILE_DIRECTORY).empty(); });
  EXPECT_EQ(s.name, "nowhere.txt");
  EXPECT_EQ(s.directory, LoadLanguageText(IDL_PROPERTIES_NO_DIRECTORY));
  Drop(items);
}

// ---------------------------------------------------------------- the Version page

TEST(FileVersionPrefix, TheFirstTranslationGivesEightDigitsAndNoWholeEntryNone) {
  // Pairs of language and code page, as in the Translation table of a version resource. The first
  // pair, 0x0409 and 0x04E4, becomes 040904E4 and the second is not used. A length of 2 bytes is
  // less than the 4 of one pair, so the prefix is the bare backslash.
  const WORD english[] = {0x0409, 0x04E4, 0x0407, 0x04B0};
  const WORD neutral[] = {0x0000, 0x0000};
  struct Case {
    const void* value;
    UINT length;
    const char* prefix;
  } cases[] = {
      {english, sizeof english, "\\StringFileInfo\\040904E4\\"},
      {neutral, sizeof neutral, "\\StringFileInfo\\00000000\\"},
      {english, 2, "\\"},  // shorter than one entry
      {nullptr, 0, "\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionStringPrefix(c.value, c.length), c.prefix) << c.length;
}

namespace {
std::string ThisProgram() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}
// Keeps the order of the list, which the sorting check relies on. LB_GETTEXT takes no buffer size,
// so an entry must be shorter than 256 characters.
std::vector<std::string> ListOf(HWND d, int id) {
  std::vector<std::string> lines;
  const int n = static_cast<int>(SendDlgItemMessageA(d, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = "";
    SendDlgItemMessageA(d, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}
}  // namespace

TEST_F(FilePropertiesTest, TheVersionPageListsTheNamesSortedAndShowsTheSelectedValue) {
  FileVersionInfo info;
  ASSERT_EQ(ReadFileVersionInfo(info, ThisProgram().c_str()), 1);
  ASSERT_NE(FindVersionValue(info, "ProductName"), nullptr);
  EXPECT_STREQ(FindVersionValue(info, "ProductName"), "Shell tests");
  EXPECT_EQ(FindVersionValue(info, "productname"), nullptr) << "names match exactly";
  EXPECT_EQ(FindVersionValue(info, "Comments"), nullptr) << "a string the file lacks gives no entry";

  GItem* items = Entries({ThisProgram()});
  Shown s;
  std::vector<std::string> names;
  std::string value;
  LRESULT pages = 0;
  RunSheet(items, s, IDCANCEL, [](HWND d) { return SendDlgItemMessageA(d, IDC_VERSION_NAMES, LB_GETCOUNT, 0, 0) > 0; },
           [&](HWND d, FilePropertiesSheet*) {
             pages = SendDlgItemMessageA(d, kTabPlaceholderId, TCM_PAGECOUNT, 0, 0);
             names = ListOf(d, IDC_VERSION_NAMES);
             const LRESULT at =
                 SendDlgItemMessageA(d, IDC_VERSION_NAMES, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>("ProductName"));
             // LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent by hand. It is sent
             // rather than posted, so the value is in its field when TextOf reads it.
             SendDlgItemMessageA(d, IDC_VERSION_NAMES, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
             SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_VERSION_NAMES, LBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_VERSION_NAMES)));
             value = TextOf(d, IDC_VERSION_VALUE);
           });
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(names, (std::vector<std::string>{"CompanyName", "FileVersion", "ProductName"}));
  EXPECT_EQ(value, "Shell tests");
  Drop(items);
}

TEST_F(FilePropertiesTest, NoVersionMeansOneTabAndSeveralFilesAnEmptyPage) {
  const std::string text = Make("plain.txt", "x");
  struct Case {
    std::vector<std::string> files;
    LRESULT pages;
  } cases[] = {{{text}, 1}, {{ThisProgram(), text}, 2}};
  for (const Case& c : cases) {
    GItem* items = Entries(c.files);
    Shown s;
    // names starts at -1 so that the expected 0 has to come from the sheet. Without a version page
    // there is no list box, and the message then gives 0 as well.
    LRESULT pages = 0, names = -1;
    RunSheet(items, s, IDCANCEL, [](HWND d) { return !TextOf(d, IDC_FILE_NAME).empty(); },
             [&](HWND d, FilePropertiesSheet*) {
               pages = SendDlgItemMessageA(d, kTabPlaceholderId, TCM_PAGECOUNT, 0, 0);
               names = SendDlgItemMessageA(d, IDC_VERSION_NAMES, LB_GETCOUNT, 0, 0);
             });
    EXPECT_EQ(pages, c.pages) << c.files.size();
    EXPECT_EQ(names, 0) << "no names: no page, or several files";
    Drop(items);
  }
}

TEST_F(FilePropertiesTest, AnEmptyTranslationTableAsksTheBareNames) {
  // The strings lie below "040904E4", which an empty table does not name:
  // the bare names find none of them, and nothing else is read instead.
  const std::string library = testsupport::BinDir() + "\\qlvernotable.dll";
  FileVersionInfo info;
  ASSERT_EQ(ReadFileVersionInfo(info, library.c_str()), 1);
  // hasInfo and entries are separate answers: the file has version information, though no string
  // was found in it. The sheet therefore gets its second page with an empty list.
  EXPECT_EQ(info.hasInfo, 1);
  // The message reads the first entry, which is there whenever the message is built: gtest
  // evaluates it only when the check has failed.
  EXPECT_TRUE(info.entries.empty()) << info.entries.front().name << "=" << info.entries.front().value;
  GItem* items = Entries({library});
  Shown s;
  LRESULT pages = 0, names = -1;
  RunSheet(items, s, IDCANCEL, [](HWND d) { return !TextOf(d, IDC_FILE_NAME).empty(); },
           [&](HWND d, FilePropertiesSheet*) {
             pages = SendDlgItemMessageA(d, kTabPlaceholderId, TCM_PAGECOUNT, 0, 0);
             names = SendDlgItemMessageA(d, IDC_VERSION_NAMES, LB_GETCOUNT, 0, 0);
           });
  EXPECT_EQ(pages, 2) << "the file has version information";
  EXPECT_EQ(names, 0);
  Drop(items);
}
