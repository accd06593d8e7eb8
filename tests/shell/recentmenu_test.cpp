// The recent items menu: which runs are recorded, where, in which order,
// and that nothing else of the menu file changes.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <functional>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "items/INIItem.h"
#include "items/ItemExecute.h"
#include "items/MenuFileCache.h"
#include "items/ProfileStore.h"
#include "shell/FileTypes.h"
#include "shell/RecentMenu.h"

using namespace shelltest;

namespace {

// Registers an extension as a document type for the time of a test when
// the prefix has none, and builds the file-type table again.
class RegisteredType {
public:
  explicit RegisteredType(const char* extension) : extension_(extension) {
    if (!App.fileTypes.Find(extension)) {
      registered_ = RegisterExtension(extension, "qlrecentprog.exe") == 1;
      BuildFileTypeTable(App.fileTypes);
    }
  }
  ~RegisteredType() {
    if (!registered_) return;
    UnregisterExtension(extension_);
    BuildFileTypeTable(App.fileTypes);
  }

private:
  const char* extension_;
  bool registered_ = false;
};

std::vector<std::string> g_shellDocs;
void RecordShellDoc(UINT flags, LPCVOID data) {
  char path[MAX_PATH] = "";
  if (flags == SHARD_PIDL) SHGetPathFromIDListA(static_cast<LPCITEMIDLIST>(data), path);
  g_shellDocs.push_back(std::to_string(flags) + ":" + path);
}

// A menu file's records as "Cmd|Cmd|...", numbered from 1 until the first
// record without a Type.
std::string Records(const std::string& file, const char* section = "Often Used") {
  std::string out;
  char type[32], cmd[MAX_PATH];
  for (int n = 1;; ++n) {
    ReadProfileEntry(section, "Type", n, "", type, sizeof type, file.c_str());
    if (!type[0]) return out;
    ReadProfileEntry(section, "Cmd", n, "", cmd, sizeof cmd, file.c_str());
    out += (n > 1 ? "|" : "") + std::string(cmd);
  }
}

// The text of one section, header to the next header (or the end).
std::string SectionText(const std::string& bytes, const std::string& header) {
  const size_t at = bytes.find(header);
  if (at == std::string::npos) return "";
  const size_t end = bytes.find("\r\n[", at + header.size());
  return bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string RecordText(int n, const std::string& cmd) {
  const std::string k = std::to_string(n);
  return k + "Type=0\r\n" + k + "Label=" + cmd + "\r\n" + k + "Cmd=" + cmd + "\r\n";
}

// "[Often Used]" with the commands as records 1, 2, ..., between two other
// sections that must survive every write byte for byte. (Wine's profile
// writer rewrites the whole file and drops the blanks around "=", so the
// other sections are written as it writes them.)
std::string RecentFile(const std::vector<std::string>& cmds) {
  std::string s = "[Before]\r\n; kept as it is\r\n1Type=0\r\n1Label=b\r\n1Cmd=b.exe\r\n[Often Used]\r\n";
  for (size_t i = 0; i < cmds.size(); ++i) s += RecordText(static_cast<int>(i + 1), cmds[i]);
  return s + "[After]\r\nkey=a value\r\n1Type=1\r\n1Label=x\r\n1Cmd=OTHER.MNU\r\n";
}

class RecentMenu : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    savedDir_ = Config.ConfigDir;
    savedLabel_ = Config.HistoryLabel;
    savedInts_ = {Config.MaxHistoryItems, Config.AddDocs, Config.AddExes, Config.UseSystemRecent};
    savedWindows4_ = App.isWindows4;
    Config.ConfigDir = config.path.c_str();
    Config.MaxHistoryItems = 15;
    Config.HistoryLabel = "Often Used";
    Config.AddDocs = 1;
    Config.AddExes = 1;
    Config.UseSystemRecent = 0;
    App.isWindows4 = 1;
    recent = config.File("RECENT.MNU");
    FlushMenuFileCache();
    g_shellDocs.clear();
    SetShellRecentDocsHandler(RecordShellDoc);
  }
  void TearDown() override {
    SetShellRecentDocsHandler(nullptr);
    SetFileAttributesA(recent.c_str(), FILE_ATTRIBUTE_NORMAL);
    Config.ConfigDir = savedDir_;
    Config.HistoryLabel = savedLabel_;
    Config.MaxHistoryItems = savedInts_[0];
    Config.AddDocs = savedInts_[1];
    Config.AddExes = savedInts_[2];
    Config.UseSystemRecent = savedInts_[3];
    App.isWindows4 = savedWindows4_;
    FlushMenuFileCache();
  }
  static void Record(const std::string& cmd) {
    GItem* item = new INIItem;
    item->Label = cmd.c_str();
    item->Cmd = cmd.c_str();
    AddToRecentMenu(item);
    item->Release();
  }

  testsupport::TempDir config{"qlrecent"};
  std::string recent;

private:
  Char savedDir_, savedLabel_;
  std::vector<int> savedInts_;
  int savedWindows4_ = 1;
};

}  // namespace

// Each row starts from RECENT.MNU holding the given records, records one
// command with the given limit, and expects the records that follow.
TEST_F(RecentMenu, RecordsNewestFirstWithoutDuplicatesWithinTheLimit) {
  const std::vector<std::string> six = {"a.exe", "b.exe", "c.exe", "d.exe", "e.exe", "f.exe"};
  struct Case {
    const char* name;
    std::vector<std::string> before;
    int limit;
    const char* run;
    const char* after;
  } cases[] = {
      {"into a missing file", {}, 15, "a.exe", "a.exe"},
      {"a new command goes first", {"a.exe", "b.exe"}, 15, "n.exe", "n.exe|a.exe|b.exe"},
      {"record 5 moves to 1, 1 to 4 move down, 6 stays", six, 15, "e.exe", "e.exe|a.exe|b.exe|c.exe|d.exe|f.exe"},
      {"the last record moves to 1", six, 15, "f.exe", "f.exe|a.exe|b.exe|c.exe|d.exe|e.exe"},
      {"commands compare ignoring case", {"a.exe", "B.EXE"}, 15, "b.exe", "b.exe|a.exe"},
      {"the limit keeps 3: the old record 3 goes", {"a.exe", "b.exe", "c.exe"}, 3, "n.exe", "n.exe|a.exe|b.exe"},
      {"a lowered limit trims at the next new record 1", six, 3, "n.exe", "n.exe|a.exe|b.exe"},
      {"a lowered limit trims when a record moves to 1", six, 3, "d.exe", "d.exe|a.exe|b.exe"},
      {"a lowered limit leaves the list while record 1 runs again", six, 3, "a.exe",
       "a.exe|b.exe|c.exe|d.exe|e.exe|f.exe"},
      {"limit 0 records nothing", {"a.exe"}, 0, "n.exe", "a.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before.empty()) DeleteFileA(recent.c_str());
    else WriteBytes(recent, RecentFile(c.before));
    const std::string before = c.before.empty() ? "" : ReadBytes(recent);
    Config.MaxHistoryItems = c.limit;
    Record(c.run);
    EXPECT_EQ(Records(recent), c.after);
    if (!c.before.empty()) {
      const std::string after = ReadBytes(recent);
      EXPECT_EQ(SectionText(after, "[Before]"), SectionText(before, "[Before]"));
      EXPECT_EQ(SectionText(after, "[After]"), SectionText(before, "[After]"));
    }
  }
}

// Running record 1 again writes nothing: the file keeps its bytes and its
// time, and the cached menu of it is not dropped, as any change notice or
// write would drop it.
TEST_F(RecentMenu, RecordOneAgainWritesNothingAndSendsNoNotice) {
  const int savedCacheSize = Config.INICacheSize;
  Config.INICacheSize = 4;
  WriteBytes(recent, RecentFile({"a.exe", "b.exe"}));
  const std::string before = ReadBytes(recent);
  SubINIItem* menu = new SubINIItem("Often Used", "RECENT.MNU");
  menu->Expand();
  ASSERT_NE(MenuCache.Find(menu), nullptr);
  Record("A.EXE");
  EXPECT_EQ(ReadBytes(recent), before);
  EXPECT_NE(MenuCache.Find(menu), nullptr) << "no notice, no write";
  Record("b.exe");
  EXPECT_EQ(Records(recent), "b.exe|a.exe");
  EXPECT_EQ(MenuCache.Find(menu), nullptr) << "a written record drops the cached menu";
  ReleaseMenu(menu);
  FlushMenuFileCache();
  Config.INICacheSize = savedCacheSize;
}

// The [History] filter: documents are commands with a registered type,
// programs those of a program extension; with both switches off every
// command is recorded.
TEST_F(RecentMenu, DocumentAndProgramSwitches) {
  RegisteredType document("QRD");
  RegisteredType both("PIF");  // a program extension that is also a registered type
  struct Case {
    int docs, exes;
    const char* run;
    bool recorded;
  } cases[] = {
      {1, 1, "letter.qrd", true},  {1, 1, "tool.exe", true},   {1, 1, "data.xyz", false},
      {0, 1, "letter.qrd", false}, {0, 1, "tool.exe", true},   {0, 1, "old.pif", false},
      {1, 0, "letter.qrd", true},  {1, 0, "tool.exe", false},  {1, 0, "old.pif", false},
      {0, 0, "letter.qrd", true},  {0, 0, "tool.exe", true},   {0, 0, "data.xyz", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.run) + " docs=" + std::to_string(c.docs) + " exes=" + std::to_string(c.exes));
    DeleteFileA(recent.c_str());
    Config.AddDocs = c.docs;
    Config.AddExes = c.exes;
    Record(c.run);
    EXPECT_EQ(Records(recent), c.recorded ? c.run : "");
  }
}

// With UseSystemRecent on Windows 4.x the run file goes to the shell's
// recent documents by its ID list and RECENT.MNU is not touched; on an
// older system the setting does not apply.
TEST_F(RecentMenu, ShellRecentDocumentsOnWindows4Only) {
  const std::string doc = config.File("letter.exe");
  WriteSizedFile(doc, 3);
  Config.UseSystemRecent = 1;
  Record(doc);
  ASSERT_EQ(g_shellDocs.size(), 1u);
  EXPECT_EQ(lstrcmpiA(g_shellDocs[0].c_str(), (std::to_string(SHARD_PIDL) + ":" + doc).c_str()), 0)
      << g_shellDocs[0];
  EXPECT_EQ(FileSize(recent), -1) << "RECENT.MNU untouched";

  Record("no path at all");
  EXPECT_EQ(g_shellDocs.size(), 1u) << "an item without a file path is not handed on";

  App.isWindows4 = 0;
  Record(doc);
  EXPECT_EQ(g_shellDocs.size(), 1u);
  EXPECT_EQ(Records(recent), doc);
}

// Through the shell itself: the run file's shortcut lands in the user's
// recent documents folder.
TEST_F(RecentMenu, ShellRecentDocumentsThroughTheShell) {
  char folder[MAX_PATH] = "";
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, folder, CSIDL_RECENT, FALSE));
  const std::string name = "qlrecent" + std::to_string(GetCurrentProcessId()) + ".exe";
  const std::string doc = config.File(name);
  WriteSizedFile(doc, 3);
  const std::string link = std::string(folder) + "\\" + name + ".lnk";
  DeleteFileA(link.c_str());
  SetShellRecentDocsHandler(nullptr);
  Config.UseSystemRecent = 1;
  Record(doc);
  EXPECT_GE(FileSize(link), 0) << link;
  EXPECT_EQ(FileSize(recent), -1);
  DeleteFileA(link.c_str());
}

// The named menu "Recent folder" of ROOT.MNU is the recent menu only when
// it is a menu-file submenu; a directory there leaves the default.
TEST_F(RecentMenu, RecentFolderCountsOnlyAsMenuFileSubmenu) {
  const std::string dir = config.File("Dir");
  CreateDirectoryA(dir.c_str(), nullptr);
  struct Case {
    const char* name;
    std::string type, cmd;
    const char* file;
    const char* section;
  } cases[] = {
      {"a menu-file submenu", "1", "MINE.MNU", "MINE.MNU", "Mine"},
      {"a directory", "8", dir, "RECENT.MNU", "Often Used"},
      {"a program entry", "0", "mine.exe", "RECENT.MNU", "Often Used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(recent.c_str());
    DeleteFileA(config.File("MINE.MNU").c_str());
    WriteBytes(config.File("ROOT.MNU"),
               "[Recent folder]\r\n1Type=" + c.type + "\r\n1Label=Mine\r\n1Cmd=" + c.cmd + "\r\n");
    FlushMenuFileCache();
    Record("n.exe");
    EXPECT_EQ(Records(config.File(c.file), c.section), "n.exe");
    EXPECT_EQ(FileSize(dir + "\\n.exe"), -1);
  }
}

// Clearing empties the HistoryLabel section of RECENT.MNU in the
// configuration directory, whatever "Recent folder" names; the other
// sections and the other menu file stay as they were.
TEST_F(RecentMenu, ClearEmptiesTheDefaultMenuOnly) {
  Config.HistoryLabel = "Used";
  WriteBytes(recent, "[Before]\r\n1Type=0\r\n1Label=b\r\n1Cmd=b.exe\r\n[Used]\r\n" + RecordText(1, "a.exe") +
                         RecordText(2, "b.exe") + RecordText(3, "c.exe") + "[After]\r\nx=1\r\n");
  const std::string mine = "[Mine]\r\n" + RecordText(1, "m.exe");
  WriteBytes(config.File("MINE.MNU"), mine);
  WriteBytes(config.File("ROOT.MNU"), "[Recent folder]\r\n1Type=1\r\n1Label=Mine\r\n1Cmd=MINE.MNU\r\n");
  const std::string before = ReadBytes(recent);
  ClearRecentMenu();
  const std::string after = ReadBytes(recent);
  EXPECT_EQ(Records(recent, "Used"), "");
  EXPECT_EQ(SectionText(after, "[Before]"), SectionText(before, "[Before]"));
  EXPECT_EQ(SectionText(after, "[After]"), SectionText(before, "[After]"));
  EXPECT_EQ(ReadBytes(config.File("MINE.MNU")), mine);
}

// A read-only RECENT.MNU changes nothing, and the run item still starts.
TEST_F(RecentMenu, ReadOnlyFileChangesNothingAndTheItemStillRuns) {
  WriteBytes(recent, RecentFile({"a.exe", "b.exe", "c.exe"}));
  const std::string before = ReadBytes(recent);
  SetFileAttributesA(recent.c_str(), FILE_ATTRIBUTE_READONLY);
  Record("c.exe");
  Record("n.exe");
  EXPECT_EQ(ReadBytes(recent), before);

  GItem* item = new INIItem;
  item->Label = "Shell";
  item->Cmd = "cmd.exe";
  item->Params = "/c exit";
  EXPECT_GT(ExecuteFileItem(&App, item, 0, nullptr), 32);
  item->Release();
  EXPECT_EQ(ReadBytes(recent), before);

  SetFileAttributesA(recent.c_str(), FILE_ATTRIBUTE_NORMAL);
  item = new INIItem;
  item->Label = "Shell";
  item->Cmd = "cmd.exe";
  item->Params = "/c exit";
  EXPECT_GT(ExecuteFileItem(&App, item, 0, nullptr), 32);
  item->Release();
  EXPECT_EQ(Records(recent), "cmd.exe|a.exe|b.exe|c.exe") << "an executed item is recorded";
}
