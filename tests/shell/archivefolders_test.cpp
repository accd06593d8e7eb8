// Archives shown as directories: the listing of an archive's members as a
// submenu's children, and the opening of a member, which takes it out into
// a directory of its own under the temporary directory and runs it there
// on a worker thread. The archives are written by the tests' ZIP builder and
// read by the real kit; the members open through dirops32, the registry of
// the test prefix and a small handler program that records how it started.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Intl.h"
#include "app/Texts.h"
#include "archive/ArchiveAccess.h"
#include "base/MemberNames.h"
#include "base/MsgBox.h"
#include "items/ItemExecute.h"
#include "resources/LanguageStrings.h"
#include "shell/ArchiveFolders.h"
#include "shell/DirItems.h"
#include "tests/archive/ZipBuilder.h"
#include "tests/shell/ShellTestSupport.h"

using namespace shelltest;

namespace {

// What a message box was asked to show, with the thread that asked, so that a test can tell a
// worker's message from one of its own thread.
struct Box {
  std::string text, title;
  UINT flags;
  DWORD thread;
};
// Workers show boxes from their own threads, so RecordBox and KeepThread change the lists below
// only under this lock. Tests mostly read g_boxes without it, after WaitWorkers has seen the
// workers end.
std::mutex g_boxLock;
std::vector<Box> g_boxes;
std::vector<HANDLE> g_threads;

// Answers at once, so a worker with a message does not stop for a user. Null texts are stored as
// empty ones.
int RecordBox(HWND, const char* text, const char* title, UINT flags) {
  std::lock_guard<std::mutex> hold(g_boxLock);
  g_boxes.push_back({text ? text : "", title ? title : "", flags, GetCurrentThreadId()});
  return IDOK;
}

// The handles collected here are closed by WaitWorkers, which also takes them off the list.
void KeepThread(HANDLE thread) {
  std::lock_guard<std::mutex> hold(g_boxLock);
  g_threads.push_back(thread);
}

int g_recorded = 0;
void CountRecorded(GItem*) { ++g_recorded; }

std::string Language(UINT id) {
  char text[512];
  return LoadLanguageText(id, text, sizeof text);
}

// The names of a directory's entries, "." and ".." left out, sorted.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &fd);
  // A directory that cannot be searched gives the same empty list as one with no entries.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string n = fd.cFileName;
    if (n != "." && n != "..") names.push_back(n);
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

// The texts of the boxes shown so far, for a failure's message.
std::string BoxTexts() {
  std::lock_guard<std::mutex> hold(g_boxLock);
  std::string all;
  for (const Box& b : g_boxes) all += "[" + b.text + "] ";
  return all;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// C:\T\a.txt gives C:\T; a path without a backslash comes back whole.
std::string DirOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

// A shortcut file to target with arguments, through the shell's link object.
bool MakeLink(const std::string& target, const std::string& arguments, const std::string& link) {
  // Needs COM on the calling thread, which the fixture's SetUp provides.
  IShellLinkA* shell = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&shell))))
    return false;
  shell->SetPath(target.c_str());
  shell->SetArguments(arguments.c_str());
  IPersistFile* file = nullptr;
  bool ok = false;
  if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t wide[MAX_PATH];
    // IPersistFile takes wide names only, although the link object itself is used through its ANSI
    // interface.
    MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
    ok = SUCCEEDED(file->Save(wide, TRUE));
    file->Release();
  }
  shell->Release();
  return ok;
}

// One start of the handler program as its log line tells it.
struct Start {
  int argc = 0;
  std::string argument, directory, commandLine;
};

// Gives each test a temporary directory of its own and a handler program it can hold. The handler
// learns from two environment variables where to log its start and which event to wait for; while
// go is unset, the program runs on and the worker that started it waits. Tests therefore open a
// member, read the log with WaitStarts, look at the copy, set go and then call WaitWorkers.
class ArchiveFolders : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    CoInitialize(nullptr);
    savedZip_ = Config.ShowZipAsDir;
    Config.ShowZipAsDir = 1;
    temp = dir.File("tmp");
    CreateDirectoryA(temp.c_str(), nullptr);
    canary = dir.File("canary.txt");
    WriteBytes(canary, "keep me");
    log = dir.File("handler.log");
    // The system takes the temporary directory from TMP first and then from TEMP, so both are
    // redirected. The old values are saved in this order, and TearDown relies on it.
    for (const char* name : {"TMP", "TEMP"}) {
      char old[MAX_PATH] = "";
      GetEnvironmentVariableA(name, old, sizeof old);
      savedEnv_.push_back(old);
      SetEnvironmentVariableA(name, temp.c_str());
    }
    SetEnvironmentVariableA("QLZ_HANDLER_LOG", log.c_str());
    goName_ = "QLZHandlerGo" + std::to_string(GetCurrentProcessId());
    // A manual-reset event: once set, it lets every handler through until a test resets it.
    go = CreateEventA(nullptr, TRUE, FALSE, goName_.c_str());
    SetEnvironmentVariableA("QLZ_HANDLER_GO", goName_.c_str());
    g_boxes.clear();
    g_threads.clear();
    SetMessageBoxAnswerer(RecordBox);
    SetTempFileThreadObserver(KeepThread);
  }
  void TearDown() override {
    // The order matters. Handlers still waiting must be let go before their workers can end, and
    // the box and thread hooks must stay until then, since a worker may still show a message.
    SetEvent(go);
    WaitWorkers();
    SetTempFileThreadObserver(nullptr);
    SetMessageBoxAnswerer(nullptr);
    CloseHandle(go);
    const char* names[] = {"TMP", "TEMP"};
    for (size_t i = 0; i < savedEnv_.size(); ++i) SetEnvironmentVariableA(names[i], savedEnv_[i].c_str());
    SetEnvironmentVariableA("QLZ_HANDLER_LOG", nullptr);
    SetEnvironmentVariableA("QLZ_HANDLER_GO", nullptr);
    // Null goes back to the usual kit after a test that named another library.
    SetArchiveKitLibraryName(nullptr);
    Config.ShowZipAsDir = savedZip_;
    for (const std::string& key : classKeys_) SHDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
    CoUninitialize();
  }

  // A file type of the test: its extension opens with the handler program.
  // Wine's FindExecutableA reads the merged classes root only, not a type
  // registered under HKEY_CURRENT_USER\Software\Classes alone.
  void RegisterHandler(const std::string& extension) {
    // The extension .qlzt gets the class QLZTestqlzt.
    const std::string cls = "QLZTest" + extension.substr(1);
    // The quotes around %1 keep a path with blanks together as one argument.
    const std::string command = "\"" + testsupport::BinDir() + "\\qlzhandler.exe\" \"%1\"";
    HKEY key;
    for (const auto& kv : {std::make_pair(extension, cls), std::make_pair(cls + "\\shell\\open\\command", command)}) {
      ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, kv.first.c_str(), &key), ERROR_SUCCESS);
      RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kv.second.c_str()),
                     static_cast<DWORD>(kv.second.size() + 1));
      RegCloseKey(key);
    }
    // Both names are noted so that TearDown can delete the extension and the class with its
    // subkeys.
    classKeys_.push_back(extension);
    classKeys_.push_back(cls);
  }

  // Waits for every worker started so far; their exit codes in order.
  std::vector<DWORD> WaitWorkers() {
    std::vector<HANDLE> threads;
    {
      // The list is swapped out under the lock and waited on without it: a worker that still has a
      // box to show needs the same lock in RecordBox and could not end otherwise. The swap also
      // empties the list, so no handle is waited on or closed twice.
      std::lock_guard<std::mutex> hold(g_boxLock);
      threads.swap(g_threads);
    }
    std::vector<DWORD> codes;
    for (HANDLE t : threads) {
      EXPECT_EQ(WaitForSingleObject(t, 60000), WAIT_OBJECT_0) << "the worker ends";
      // A start value that no test expects, so a failed query cannot pass for a real exit code.
      DWORD code = 12345;
      GetExitCodeThread(t, &code);
      codes.push_back(code);
      CloseHandle(t);
    }
    return codes;
  }

  // The starts the handler logged, once there are at least n (empty when
  // they did not come within the wait).
  std::vector<Start> WaitStarts(size_t n) {
    std::vector<Start> starts;
    testsupport::PumpUntil(
        [&] {
          // The whole log is read again at each try, so the starts found by the last try are
          // dropped first.
          starts.clear();
          std::ifstream in(log);
          for (std::string line; std::getline(in, line);) {
            Start s;
            size_t a = line.find('|'), b = line.find('|', a + 1), c = line.find('|', b + 1);
            if (c == std::string::npos) continue;
            // A line reads argc|argument|directory|command line. The command line comes last and
            // is taken to the end of the line, so a bar inside it does no harm.
            s.argc = std::stoi(line.substr(0, a));
            s.argument = line.substr(a + 1, b - a - 1);
            s.directory = line.substr(b + 1, c - b - 1);
            s.commandLine = line.substr(c + 1);
            starts.push_back(s);
          }
          return starts.size() >= n;
        },
        30000);
    // More than n starts may come back, and too few give none at all, so tests check the exact
    // size before they index.
    return starts.size() >= n ? starts : std::vector<Start>();
  }

  // An archive item over zip as a menu file gives it; one reference.
  SubDirItem* ArchiveMenu(const std::string& zip) { return StoredDirMenu(zip); }

  static GItem* Child(GItem* menu, const std::string& label) {
    // Looks at direct children only and compares case, so "c" does not find "C".
    for (GItem* c = menu->FirstChild; c; c = c->Next)
      if (label == c->Label.c_str()) return c;
    return nullptr;
  }

  // A member entry as the listing makes it, for a member path of any form.
  static DirItem* MemberItem(const std::string& cmd) {
    // The caller holds the one reference. The tests drop it as soon as OpenArchiveMember returns,
    // while the worker may still be running, so the worker must not depend on the item.
    DirItem* item = new DirItem;
    item->Cmd = cmd.c_str();
    item->Label = MemberLastComponent(cmd.c_str());
    item->FileInfo.archiveMember = new ArchiveMemberInfo;
    return item;
  }

  // What a refused or failed opening must leave: the canary as it was, and
  // nothing in the temporary directory.
  void ExpectNothingLeft(const std::string& what) {
    EXPECT_EQ(ReadBytes(canary), "keep me") << what;
    EXPECT_TRUE(Entries(temp).empty()) << what << ": " << (Entries(temp).empty() ? "" : Entries(temp)[0]);
  }

  testsupport::TempDir dir{"qlzip"};
  std::string temp, canary, log;
  HANDLE go = nullptr;

private:
  int savedZip_ = 0;
  std::vector<std::string> savedEnv_;
  std::vector<std::string> classKeys_;
  std::string goName_;
};

// A DOS date counts years from 1980 above four bits of month and five of day: 15 June 1995 is 15 *
// 512 + 6 * 32 + 15 = 7887.
WORD DosDate(int year, int month, int day) { return static_cast<WORD>(((year - 1980) << 9) | (month << 5) | day); }
// The low five bits hold the seconds and stay 0, so 8:05 is 8 * 2048 + 5 * 32 = 16544.
WORD DosTime(int hour, int minute) { return static_cast<WORD>((hour << 11) | (minute << 5)); }

}  // namespace

// ---------------------------------------------------------------- listing

TEST_F(ArchiveFolders, ListingMakesOneEntryPerMemberWithItsColumns) {
  const std::string zip = dir.File("A.ZIP");
  // Dated changes the member added just before it; the others keep the builder's own date, 3
  // November 2004, 14:30. The date of 0 is no valid DOS date, as its month and day are 0.
  ziptest::ZipBuilder()
      .Stored("README.TXT", "read me")
      .Stored("c", "lower c")
      .Stored("C", "upper C")
      .Stored("docs/c", "in docs")
      .Stored("docs/NOTE.TXT", "note")
      .Stored("OLD.TXT", "old")
      .Dated(DosDate(1995, 6, 15), DosTime(8, 5))
      .Stored("ZERO.TXT", "zero")
      .Dated(0, DosTime(14, 30))
      .Deflated("GROWN.TXT", "abc", "12345")
      .Stored("BIG.TXT", std::string(1234, 'b'))
      .Write(zip);
  SubDirItem* archive = ArchiveMenu(zip);
  // Any level but 0 would do: the children must be one deeper, which is the 4 checked below.
  archive->Level = 3;
  GItem* last = ListArchiveAsDirectory(archive, nullptr);
  ASSERT_NE(archive->FirstChild, nullptr);
  EXPECT_EQ(last, GItem::LastChild(archive));

  // A detached archive leads up to its directory first.
  GItem* up = archive->FirstChild;
  EXPECT_STREQ(up->Label.c_str(), "..");
  EXPECT_STREQ(up->Cmd.c_str(), dir.path.c_str());
  EXPECT_EQ(up->TypeCode, archive->TypeCode) << "a clone of the archive item";
  EXPECT_EQ(up->FirstChild, nullptr);
  EXPECT_EQ(up->Container, archive);

  char thousands[16];
  // The separator can depend on the regional settings, so the expected text is made by the same
  // formatter and not written out.
  FormatThousands(1234, thousands);
  struct Row {
    const char* label;
    uint32_t size;
    const char* ratio;     // column 0x40
    const char* packed;    // column 0x80
    WORD year, month, day, hour, minute;  // year 0: the time stays 0
  } rows[] = {
      {"README.TXT", 7, "100%", "7", 2004, 11, 3, 14, 30},
      {"C", 7, "100%", "7", 2004, 11, 3, 14, 30},
      {"docs/c", 7, "100%", "7", 2004, 11, 3, 14, 30},
      {"docs/NOTE.TXT", 4, "100%", "4", 2004, 11, 3, 14, 30},
      {"OLD.TXT", 3, "100%", "3", 1995, 6, 15, 8, 5},
      {"ZERO.TXT", 4, "100%", "4", 0, 0, 0, 0, 0},
      {"GROWN.TXT", 3, "166%", "5", 2004, 11, 3, 14, 30},
      {"BIG.TXT", 1234, "100%", thousands, 2004, 11, 3, 14, 30},
  };
  int count = 0;
  for (GItem* c = archive->FirstChild; c; c = c->Next) ++count;
  // Nine members are stored and one is hidden, so eight rows and the way up make nine children.
  EXPECT_EQ(count, 1 + static_cast<int>(sizeof rows / sizeof rows[0])) << "every member but \"c\", and \"..\"";
  // Only the bare lower-case name is hidden; the rows still expect C and docs/c.
  EXPECT_EQ(Child(archive, "c"), nullptr) << "a member named \"c\" is not shown";
  for (const Row& r : rows) {
    DirItem* item = dynamic_cast<DirItem*>(Child(archive, r.label));
    ASSERT_NE(item, nullptr) << r.label;
    EXPECT_STREQ(item->Cmd.c_str(), (zip + "/" + r.label).c_str()) << r.label;
    EXPECT_EQ(item->Container, archive) << r.label;
    EXPECT_EQ(item->Origin, archive) << r.label;
    EXPECT_EQ(item->Level, 4) << r.label;
    EXPECT_EQ(item->FileInfo.Size(), r.size) << r.label;
    ASSERT_NE(item->FileInfo.archiveMember, nullptr) << r.label;
    char text[MAX_PATH];
    ASSERT_TRUE(item->GetColumnText(0x40, text)) << r.label;
    EXPECT_STREQ(text, r.ratio) << r.label;
    ASSERT_TRUE(item->GetColumnText(0x80, text)) << r.label;
    EXPECT_STREQ(text, r.packed) << r.label;
    const FILETIME& ft = item->FileInfo.lastWriteTime;
    // ZERO.TXT has a time of day but no valid date, and then the whole file time stays 0.
    if (!r.year) {
      EXPECT_EQ(ft.dwLowDateTime | ft.dwHighDateTime, 0u) << r.label;
      continue;
    }
    SYSTEMTIME st;
    // Converted without a time zone step, so the hours must be those stored in the archive.
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st)) << r.label;
    EXPECT_EQ(st.wYear, r.year) << r.label;
    EXPECT_EQ(st.wMonth, r.month) << r.label;
    EXPECT_EQ(st.wDay, r.day) << r.label;
    EXPECT_EQ(st.wHour, r.hour) << r.label;
    EXPECT_EQ(st.wMinute, r.minute) << r.label;
    EXPECT_EQ(st.wSecond, 0) << r.label;
  }
  ReleaseMenu(archive);
}

TEST_F(ArchiveFolders, AnArchiveInsideADirectoryMenuHasNoWayUp) {
  const std::string zip = dir.File("A.ZIP");
  ziptest::ZipBuilder().Stored("README.TXT", "read me").Write(zip);
  SubDirItem* parent = StoredDirMenu(dir.path);
  SubDirItem* archive = ArchiveMenu(zip);
  // Linking the archive below another menu is the one difference from the detached archive above,
  // and it is what removes the ".." entry.
  LinkAfter(parent, nullptr, archive);
  ListArchiveAsDirectory(archive, nullptr);
  ASSERT_NE(archive->FirstChild, nullptr);
  EXPECT_STREQ(archive->FirstChild->Label.c_str(), "README.TXT");
  EXPECT_EQ(archive->FirstChild->Next, nullptr);
  // The archive is a child of parent by now, so only parent is released.
  ReleaseMenu(parent);
}

TEST_F(ArchiveFolders, AnUnlistableArchiveGivesNoChildrenAndNoMessage) {
  const std::string good = dir.File("GOOD.ZIP"), damaged = dir.File("BAD.ZIP"), empty = dir.File("EMPTY.ZIP");
  ziptest::ZipBuilder().Stored("README.TXT", "read me").Write(good);
  WriteBytes(damaged, "PK\x03\x04 this is no archive at all");
  ziptest::ZipBuilder().Write(empty);
  // Names long enough that the listing overflows the kit's 65,535 bytes.
  const std::string full = dir.File("FULL.ZIP");
  ziptest::ZipBuilder many;
  // Each name is 200 letters and a number, so the 400 names alone come to 81,090 characters, well
  // past the buffer.
  for (int i = 0; i < 400; ++i) many.Stored(std::string(200, 'n') + std::to_string(i), "x");
  many.Write(full);
  struct Case {
    const char* what;
    std::string zip;
    const char* kit;
  } cases[] = {
      {"a missing kit", good, "NO_SUCH_KIT.DLL"},
      {"a damaged archive", damaged, nullptr},
      {"an empty archive", empty, nullptr},
      {"a missing archive", dir.File("GONE.ZIP"), nullptr},
      {"a listing beyond the kit's buffer", full, nullptr},
  };
  for (const Case& c : cases) {
    // Set for each case, so that the missing library of the first one does not carry over; null
    // means the real kit.
    SetArchiveKitLibraryName(c.kit);
    SubDirItem* archive = ArchiveMenu(c.zip);
    GItem* mine = NewDirItem(dir.File("x.txt").c_str());
    // The archive already has a child here. A listing that fails must hand back the same last
    // child and add nothing after it.
    GItem* given = LinkAfter(archive, nullptr, mine);
    EXPECT_EQ(ListArchiveAsDirectory(archive, given), given) << c.what;
    EXPECT_EQ(archive->FirstChild, given) << c.what;
    EXPECT_EQ(given->Next, nullptr) << c.what;
    EXPECT_TRUE(g_boxes.empty()) << c.what;
    ReleaseMenu(archive);
  }
}

TEST_F(ArchiveFolders, AnArchiveIsAPlainEntryWithoutShowZipAsDir) {
  ziptest::ZipBuilder().Stored("README.TXT", "read me").Write(dir.File("T.ZIP"));
  for (int show : {1, 0}) {
    Config.ShowZipAsDir = show;
    SubDirItem* menu = StoredDirMenu(dir.path);
    BuildDirectorySubmenu(menu);
    EXPECT_NE(Listing(menu).find(show ? "T.ZIP>" : "T.ZIP"), std::string::npos) << Listing(menu);
    // The check before this would also accept a submenu when show is 0, as "T.ZIP" is part of
    // "T.ZIP>"; this one demands the mark exactly when show is 1.
    EXPECT_EQ(Listing(menu).find("T.ZIP>") != std::string::npos, show == 1) << Listing(menu);
    ReleaseMenu(menu);
  }
}

// ---------------------------------------------------------------- opening

TEST_F(ArchiveFolders, ADocumentOpensWithItsProgramAndGoesWhenItEnds) {
  RegisterHandler(".qlzt");
  const std::string zip = dir.File("T.ZIP");
  // The names cover a blank, both kinds of separator and a semicolon, each of which could split or
  // misplace the path on its way to the handler.
  ziptest::ZipBuilder()
      .Stored("My Notes.qlzt", "notes")
      .Stored("docs/NOTE.qlzt", "in docs")
      .Stored("docs\\BACK.qlzt", "written with a backslash")
      .Stored("Notes; draft.qlzt", "a list separator in the name")
      .Write(zip);
  for (const char* member : {"My Notes.qlzt", "docs/NOTE.qlzt", "docs\\BACK.qlzt", "Notes; draft.qlzt"}) {
    SCOPED_TRACE(member);
    // Both must be fresh for each member: an old log line would count as this start, and an event
    // still set from the last round would let the handler end before its copy is looked at.
    DeleteFileA(log.c_str());
    ResetEvent(go);
    DirItem* item = MemberItem(zip + "/" + member);
    ASSERT_EQ(OpenArchiveMember(item), 1);
    item->Release();
    const std::vector<Start> starts = WaitStarts(1);
    ASSERT_EQ(starts.size(), 1u) << BoxTexts();
    const Start& s = starts[0];
    EXPECT_EQ(s.argc, 1) << "one argument, blanks and all: " << s.commandLine;
    const std::string copy = s.argument;
    EXPECT_EQ(copy.substr(copy.rfind('\\') + 1), MemberLastComponent(member));
    // The copy lies at temp\own directory\name, so two steps up lead to temp.
    EXPECT_EQ(DirOf(DirOf(copy)), temp) << "a directory of its own under the temporary directory";
    EXPECT_EQ(s.directory, DirOf(copy)) << "started in that directory";
    EXPECT_TRUE(Exists(copy)) << "the copy is there while its program runs";
    SetEvent(go);
    // The worker removes the copy and its directory after the program ends, so the checks for
    // their absence must come after this wait. An exit code of 1 means that the program was
    // started.
    EXPECT_EQ(WaitWorkers(), std::vector<DWORD>{1});
    EXPECT_FALSE(Exists(copy)) << "the copy goes when its program ends";
    EXPECT_TRUE(Entries(temp).empty()) << "and its directory with it";
  }
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(ArchiveFolders, AProgramMemberRunsFromItsDirectoryAndStays) {
  const std::string zip = dir.File("T.ZIP");
  // The handler program is itself the member, so its log line shows where it was started from.
  ziptest::ZipBuilder().Stored("TOOL.EXE", ReadBytes(testsupport::BinDir() + "\\qlzhandler.exe")).Write(zip);
  DirItem* item = MemberItem(zip + "/TOOL.EXE");
  ASSERT_EQ(OpenArchiveMember(item), 1);
  item->Release();
  const std::vector<Start> starts = WaitStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  // Without arguments the log does not name the copy, so the checks below go by the directory.
  EXPECT_EQ(starts[0].argc, 0);
  EXPECT_EQ(DirOf(starts[0].directory), temp);
  SetEvent(go);
  EXPECT_EQ(WaitWorkers(), std::vector<DWORD>{1});
  EXPECT_TRUE(Exists(starts[0].directory + "\\TOOL.EXE")) << "a program stays";
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(ArchiveFolders, AShortcutMemberStartsItsTargetAndStays) {
  const std::string link = dir.File("Tool.lnk");
  ASSERT_TRUE(MakeLink(testsupport::BinDir() + "\\qlzhandler.exe", "linked", link));
  const std::string zip = dir.File("T.ZIP");
  ziptest::ZipBuilder().Stored("Tool.lnk", ReadBytes(link)).Write(zip);
  DirItem* item = MemberItem(zip + "/Tool.lnk");
  ASSERT_EQ(OpenArchiveMember(item), 1);
  item->Release();
  const std::vector<Start> starts = WaitStarts(1);
  ASSERT_EQ(starts.size(), 1u) << (g_boxes.empty() ? "" : g_boxes[0].text);
  // The argument is stored in the shortcut, so seeing it proves that the link was followed and not
  // just its target found.
  EXPECT_EQ(starts[0].argument, "linked");
  SetEvent(go);
  EXPECT_EQ(WaitWorkers(), std::vector<DWORD>{1});
  // The log names the target and not the unpacked shortcut, so the copy is found through the one
  // directory left in temp.
  const std::vector<std::string> left = Entries(temp);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(Exists(temp + "\\" + left[0] + "\\Tool.lnk")) << "a shortcut stays as a program does";
}

TEST_F(ArchiveFolders, ATypeWithoutProgramSaysSoOnTheWorkerAndLeavesNothing) {
  const std::string zip = dir.File("T.ZIP");
  ziptest::ZipBuilder().Stored("DATA.qlzn", "data").Write(zip);
  DirItem* item = MemberItem(zip + "/DATA.qlzn");
  ASSERT_EQ(OpenArchiveMember(item), 1);
  item->Release();
  // Waiting first also makes it right to read g_boxes below without the lock.
  const std::vector<DWORD> codes = WaitWorkers();
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_LE(codes[0], 32u) << "the worker ends with FindExecutableA's answer";
  ASSERT_EQ(g_boxes.size(), 1u);
  const Box& box = g_boxes[0];
  EXPECT_EQ(box.text.substr(0, 28), "Cannot find associated file ");
  EXPECT_NE(box.text.find("\\DATA.qlzn!"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find(temp + "\\"), std::string::npos) << box.text;
  EXPECT_EQ(box.title, Language(IDL_TITLE));
  EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
  EXPECT_NE(box.thread, GetCurrentThreadId()) << "shown by the worker";
  ExpectNothingLeft("no program");
}

TEST_F(ArchiveFolders, AProgramThatCannotStartSaysSoWithItsCommandLineAndGoes) {
  const std::string zip = dir.File("T.ZIP");
  // The blanks in the name make the quoting of the command line visible in the message.
  ziptest::ZipBuilder().Stored("NOT A PROGRAM.EXE", "this is no program").Write(zip);
  DirItem* item = MemberItem(zip + "/NOT A PROGRAM.EXE");
  ASSERT_EQ(OpenArchiveMember(item), 1);
  item->Release();
  // The failure shows only in the worker: the opening itself returned 1, and the thread ends with
  // 0.
  EXPECT_EQ(WaitWorkers(), std::vector<DWORD>{0});
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text.substr(0, 21), "Cannot Open process \"") << g_boxes[0].text;
  EXPECT_NE(g_boxes[0].text.find("\\NOT A PROGRAM.EXE\"!"), std::string::npos) << "the quoted command line";
  EXPECT_EQ(g_boxes[0].title, Language(IDL_TITLE));
  ExpectNothingLeft("a program that cannot start");
}

TEST_F(ArchiveFolders, TwoOpeningsOfOneMemberGetTwoCopies) {
  RegisterHandler(".qlzt");
  const std::string zip = dir.File("T.ZIP");
  ziptest::ZipBuilder().Stored("My Notes.qlzt", "notes").Write(zip);
  // The second handler waits for an event of its own.
  const std::string secondName = "QLZHandlerGo2-" + std::to_string(GetCurrentProcessId());
  HANDLE second = CreateEventA(nullptr, TRUE, FALSE, secondName.c_str());
  DirItem* item = MemberItem(zip + "/My Notes.qlzt");
  ASSERT_EQ(OpenArchiveMember(item), 1);
  // The first handler must have started before the variable changes, or it would wait for the
  // second event as well.
  ASSERT_EQ(WaitStarts(1).size(), 1u) << BoxTexts();
  char firstName[MAX_PATH];
  GetEnvironmentVariableA("QLZ_HANDLER_GO", firstName, sizeof firstName);
  SetEnvironmentVariableA("QLZ_HANDLER_GO", secondName.c_str());
  ASSERT_EQ(OpenArchiveMember(item), 1);
  item->Release();
  // The worker starts the handler with the environment of that moment.
  const std::vector<Start> starts = WaitStarts(2);
  // Put back only after both starts are logged, since the second handler takes its event name from
  // here.
  SetEnvironmentVariableA("QLZ_HANDLER_GO", firstName);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_NE(starts[0].argument, starts[1].argument) << "two copies";
  EXPECT_TRUE(Exists(starts[0].argument));
  EXPECT_TRUE(Exists(starts[1].argument));
  std::vector<HANDLE> threads;
  {
    std::lock_guard<std::mutex> hold(g_boxLock);
    // Copied and not swapped out, so WaitWorkers further down still waits for both workers and
    // closes their handles.
    threads = g_threads;
  }
  ASSERT_EQ(threads.size(), 2u);
  SetEvent(go);
  // Only the first worker can end here, because the second handler waits for the other event.
  EXPECT_EQ(WaitForSingleObject(threads[0], 30000), WAIT_OBJECT_0);
  EXPECT_FALSE(Exists(starts[0].argument)) << "the first copy goes with its program";
  EXPECT_TRUE(Exists(starts[1].argument)) << "the second stays while its program runs";
  SetEvent(second);
  EXPECT_EQ(WaitWorkers(), (std::vector<DWORD>{1, 1}));
  EXPECT_FALSE(Exists(starts[1].argument));
  EXPECT_TRUE(Entries(temp).empty());
  CloseHandle(second);
}

TEST_F(ArchiveFolders, OpeningAMemberRecordsNothingInTheRecentMenu) {
  RegisterHandler(".qlzt");
  const std::string zip = dir.File("T.ZIP");
  ziptest::ZipBuilder().Stored("README.qlzt", "read me").Write(zip);
  g_recorded = 0;
  SetRecentListObserver(CountRecorded);
  DirItem* item = MemberItem(zip + "/README.qlzt");
  // Goes through Execute, the general way to run an item, because a direct call of
  // OpenArchiveMember would pass by any recording done there.
  EXPECT_EQ(item->Execute(nullptr), 1);
  item->Release();
  SetRecentListObserver(nullptr);
  EXPECT_EQ(WaitStarts(1).size(), 1u) << BoxTexts();
  SetEvent(go);
  WaitWorkers();
  EXPECT_EQ(g_recorded, 0);
}

// ---------------------------------------------------------------- bad input

TEST_F(ArchiveFolders, BadMembersAreRefusedWithOneMessageAndNothingLost) {
  RegisterHandler(".qlzt");
  const std::string zip = dir.File("BAD.ZIP");
  // The bad names are really stored in the archive, so a refusal cannot be put down to a member
  // that does not exist.
  ziptest::ZipBuilder()
      .Stored("..\\canary.txt", "evil")
      .Stored("../canary.txt", "evil")
      .Stored("C:\\x.txt", "evil")
      .Stored("\\x.txt", "evil")
      .Stored("docs/..", "evil")
      .Deflated("BROKEN.qlzt", "the content", "\xff\xfe not deflated data at all")
      .Stored("GOOD.qlzt", "good")
      .Write(zip);
  const std::string gone = dir.File("GONE.ZIP");
  ziptest::ZipBuilder().Stored("GOOD.qlzt", "good").Write(gone);
  struct Case {
    const char* what;
    std::string cmd;
    bool message;
  } cases[] = {
      {"a parent by \\", zip + "/..\\canary.txt", true},
      {"a parent by /", zip + "/../canary.txt", true},
      {"a drive", zip + "/C:\\x.txt", true},
      {"a rooted name", zip + "/\\x.txt", true},
      {"a parent at the end", zip + "/docs/..", true},
      {"data the kit cannot read", zip + "/BROKEN.qlzt", true},
      {"an archive gone since the listing", gone + "/GOOD.qlzt", true},
      {"a command without /", dir.File("GOOD.qlzt"), false},
  };
  // Deleted only now, after it was a valid archive holding the member.
  DeleteFileA(gone.c_str());
  for (const Case& c : cases) {
    g_boxes.clear();
    DirItem* item = MemberItem(c.cmd);
    EXPECT_EQ(OpenArchiveMember(item), 0) << c.what;
    item->Release();
    // The opening fails on the calling thread, before there is a worker, so the message has been
    // recorded by the time the call returns.
    EXPECT_TRUE(WaitWorkers().empty()) << c.what << ": nothing is started";
    // A command without a slash names no member at all, and it is turned down without a message.
    if (c.message) {
      ASSERT_EQ(g_boxes.size(), 1u) << c.what;
      EXPECT_EQ(g_boxes[0].text.substr(0, Language(IDL_FILE_OPERATION_FAILED).size()),
                Language(IDL_FILE_OPERATION_FAILED))
          << c.what;
      EXPECT_NE(g_boxes[0].text.find(c.cmd), std::string::npos) << c.what << ": " << g_boxes[0].text;
    } else {
      EXPECT_TRUE(g_boxes.empty()) << c.what;
    }
    ExpectNothingLeft(c.what);
  }
  EXPECT_FALSE(Exists(dir.File("x.txt")));
  EXPECT_FALSE(Exists("C:\\x.txt"));
}

TEST_F(ArchiveFolders, AMissingTemporaryDirectoryOpensNothingSilently) {
  const std::string zip = dir.File("T.ZIP");
  ziptest::ZipBuilder().Stored("GOOD.TXT", "good").Write(zip);
  const std::string missing = dir.File("no such dir");
  // Both are changed, as the system would fall back from TMP to TEMP.
  SetEnvironmentVariableA("TMP", missing.c_str());
  SetEnvironmentVariableA("TEMP", missing.c_str());
  DirItem* item = MemberItem(zip + "/GOOD.TXT");
  EXPECT_EQ(OpenArchiveMember(item), 0);
  item->Release();
  EXPECT_TRUE(WaitWorkers().empty());
  EXPECT_TRUE(g_boxes.empty());
  // The missing directory must not be created on the way; the last check then looks at the
  // fixture's usual one.
  EXPECT_FALSE(Exists(missing));
  ExpectNothingLeft("no temporary directory");
}

TEST(MemberNames, UnsafeNamesAreThoseThatLeaveTheirDirectory) {
  struct Row {
    const char* name;
    bool unsafe;
  } rows[] = {
      {"", true},           {"..", true},        {"..\\a", true},     {"../a", true},   {"a/..", true},
      {"a\\..\\b", true},   {"C:\\x", true},     {"C:x", true},       {"\\x", true},    {"/x", true},
      {"a:stream", true},   {"README.TXT", false}, {"docs/NOTE.TXT", false}, {"docs\\NOTE.TXT", false},
      {"..a", false},       {"a..", false},      {"My Notes.txt", false},
  };
  for (const Row& r : rows) EXPECT_EQ(IsUnsafeMemberName(r.name), r.unsafe) << r.name;
  EXPECT_EQ(IsUnsafeMemberName(nullptr), true);
  // Both separators count, so the last of either kind starts the final component; a name without
  // one is returned whole.
  EXPECT_STREQ(MemberLastComponent("docs/sub\\NOTE.TXT"), "NOTE.TXT");
  EXPECT_STREQ(MemberLastComponent("README"), "README");
}
