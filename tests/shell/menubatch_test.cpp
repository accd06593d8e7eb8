// Menu batches and the start-up items, each entry of a menu section or a
// directory run in turn: which entries run, in which order, and which
// executions reach the recent-items list.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "commands/CommandItems.h"
#include "items/ItemExecute.h"
#include "items/ItemExecution.h"
#include "items/MenuFileCache.h"
#include "shell/DesktopItems.h"
#include "shell/DirItems.h"
#include "shell/MenuBatch.h"

using namespace shelltest;

namespace {

const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::vector<std::string> g_run;
// Notes the command of an item about to run. While this observer is set the entries are not really
// started, so names such as one.exe need not exist.
void Observe(GItem* item, GItem*) { g_run.push_back(item->Cmd.c_str()); }
std::vector<std::string> g_recorded;
void Recorded(GItem* item) { g_recorded.push_back(item->Cmd.c_str()); }

// Sets a value of the user's shell folders for the time of a test and puts
// back what was there.
class ShellFolderValue {
public:
  // The name is kept as a pointer and used again by the destructor, so it must outlive the object;
  // the tests pass literals. The key stays open until then too.
  ShellFolderValue(const char* name, const std::string& value) : name_(name) {
    RegCreateKeyA(HKEY_CURRENT_USER, kShellFolders, &key_);
    DWORD size = sizeof old_;
    // Tells a value that was there from one that was not, which decides between writing back and
    // deleting at the end.
    had_ = RegQueryValueExA(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(old_), &size) == ERROR_SUCCESS;
    // The size of a REG_SZ value includes the terminating zero, hence the one added.
    RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
  }
  ~ShellFolderValue() {
    if (had_) RegSetValueExA(key_, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(old_), static_cast<DWORD>(std::strlen(old_) + 1));
    else RegDeleteValueA(key_, name_);
    RegCloseKey(key_);
  }

private:
  const char* name_;
  HKEY key_ = nullptr;
  char old_[MAX_PATH] = "";
  bool had_ = false;
};

// Gives each test a configuration directory of its own with a menu file and some directories to
// run. The settings and observers it changes are global to the process, so TearDown has to put
// them back.
class MenuBatch : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    savedConfigDir_ = Config.ConfigDir;
    savedWindows4_ = App.isWindows4;
    Config.ConfigDir = config.path.c_str();
    // Menu files are cached across tests, and each test writes its own under the same names.
    // Without the flush a section read earlier could be served again.
    FlushMenuFileCache();
    g_run.clear();
    g_recorded.clear();
    SetItemExecutionObserver(Observe);
    // Fixes Shift as not held, so that a key pressed during the run cannot change the result;
    // start-up items are skipped while it is held.
    SetShiftKeyOverride(0);
    WriteText(config.File("BATCH.MNU"),
              "[Tools]\r\n1Type=0\r\n1Label=One\r\n1Cmd=one.exe\r\n"
              "2Type=0\r\n2Label=Two\r\n2Cmd=two.exe\r\n"
              "3Type=0\r\n3Label=Three\r\n3Cmd=three.exe\r\n"
              "[Other]\r\n1Type=0\r\n1Label=Else\r\n1Cmd=else.exe\r\n");
    files = config.File("Files");
    CreateDirectoryA(files.c_str(), nullptr);
    // Created out of order on purpose: the expected A, b, c cannot come from the order of
    // creation.
    for (const char* name : {"b.txt", "A.txt", "c.txt"}) WriteSizedFile(files + "\\" + name, 1);
    // The semicolon in the name shows that Params is split at the first one only: in x;...a;b the
    // second belongs to the path.
    odd = config.File("a;b");
    CreateDirectoryA(odd.c_str(), nullptr);
    WriteSizedFile(odd + "\\inside.txt", 1);
    CreateDirectoryA(config.File("Empty").c_str(), nullptr);
  }
  void TearDown() override {
    SetItemExecutionObserver(nullptr);
    SetRecentListObserver(nullptr);
    // Ends the override that SetUp began.
    SetShiftKeyOverride(-1);
    Config.ConfigDir = savedConfigDir_;
    App.isWindows4 = savedWindows4_;
    FlushMenuFileCache();
  }
  static void WriteText(const std::string& file, const std::string& text) { WriteBytes(file, text); }
  // Calls the batch directly instead of executing the item, because Execute answers 1 in any case
  // and would hide a result of 0.
  static int Batch(const std::string& params) {
    auto* item = new InternalMNUExecItem("MNU_MBATCH");
    item->Params = params.c_str();
    const int result = RunMenuBatch(item, nullptr);
    item->Release();
    return result;
  }

  testsupport::TempDir config{"qlbatch"};
  std::string files, odd;

private:
  Char savedConfigDir_;
  int savedWindows4_ = 1;
};

// Joins with a bar, which no Windows file name can contain, so a comparison of the text also
// checks count and order. An empty list gives an empty text.
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : "|") + x;
  return s;
}

}  // namespace

TEST_F(MenuBatch, ABatchRunsEveryEntryOfItsSourceInOrder) {
  ShellFolderValue folder("QLBatchFolder", files);
  // The result tells only whether Params had a semicolon: a source that is missing or empty still
  // gives 1 although nothing runs. The run column is what shows the entries.
  struct Case {
    const char* what;
    std::string params;
    int result;
    std::string run;  // the commands run, in order
  } cases[] = {
      {"a section of a bare menu file name, in record order", "Tools;BATCH.MNU", 1, "one.exe|two.exe|three.exe"},
      {"another section of the same file", "Other;BATCH.MNU", 1, "else.exe"},
      {"no ';': nothing runs", "Tools", 0, ""},
      {"an empty Params", "", 0, ""},
      {"a directory, in the order its submenu lists it", "x;" + files, 1,
       files + "\\A.txt|" + files + "\\b.txt|" + files + "\\c.txt"},
      {"all after the first ';' is the source", "x;" + odd, 1, odd + "\\inside.txt"},
      {"a shell folder named in the middle of the source", "x;C:\\MNU_SHELLDIR QLBatchFolder", 1,
       files + "\\A.txt|" + files + "\\b.txt|" + files + "\\c.txt"},
      {"a source that is neither: nothing runs", "Tools;NOSUCH.MNU", 1, ""},
      {"an empty directory: nothing runs", "x;" + config.File("Empty"), 1, ""},
  };
  for (const Case& c : cases) {
    g_run.clear();
    EXPECT_EQ(Batch(c.params), c.result) << c.what;
    EXPECT_EQ(Joined(g_run), c.run) << c.what;
  }
  // The command reports itself handled whatever the batch did.
  auto* command = new InternalMNUExecItem("MNU_MBATCH");
  // Without a semicolon the batch itself gives 0, as in the table, so the 1 expected next comes
  // from the command.
  command->Params = "no separator";
  EXPECT_EQ(command->Execute(nullptr), 1);
  command->Release();
}

TEST_F(MenuBatch, TheStartUpMenuAndFolderRunOnceAtStart) {
  WriteText(config.File("STARTUP.MNU"), "[StartUp]\r\n1Type=0\r\n1Label=First\r\n1Cmd=first.exe\r\n");
  const std::string startup = config.File("StartUpFolder");
  CreateDirectoryA(startup.c_str(), nullptr);
  WriteSizedFile(startup + "\\in folder.txt", 1);
  // Points the user's StartUp folder at the test's directory, so that the user's own start-up
  // programs are not touched; the old value returns when the test ends.
  ShellFolderValue folder("StartUp", startup);
  struct Case {
    const char* what;
    int shift;
    int windows4;
    std::string run;
  } cases[] = {
      {"the StartUp menu, then the StartUp folder", 0, 1, "first.exe|" + startup + "\\in folder.txt"},
      {"Shift held: nothing at all", 1, 1, ""},
      {"before Windows 4.x: the StartUp menu only", 0, 0, "first.exe"},
  };
  for (const Case& c : cases) {
    g_run.clear();
    SetShiftKeyOverride(c.shift);
    App.isWindows4 = c.windows4;
    RunStartupItems(&App);
    EXPECT_EQ(Joined(g_run), c.run) << c.what;
    // The flag must be down again after each run, also when Shift made it do nothing.
    EXPECT_EQ(StartupItemsRunning, 0) << c.what;
  }
}

TEST_F(MenuBatch, ItemsRunAtStartAreNotRecordedInTheRecentList) {
  // Real starts this time: a program that ends at once.
  SetItemExecutionObserver(nullptr);
  // Watches what reaches the recent-items list, in place of the observer for executions, which
  // would keep the program from starting.
  SetRecentListObserver(Recorded);
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  const std::string program = std::string(system) + "\\rundll32.exe";
  WriteText(config.File("STARTUP.MNU"), "[StartUp]\r\n1Type=0\r\n1Label=Quick\r\n1Cmd=" + program + "\r\n");
  // With this off only the StartUp menu runs. The StartUp folder is not redirected in this test,
  // so its real content must stay out.
  App.isWindows4 = 0;
  BoxCounter boxes;
  RunStartupItems(&App);
  EXPECT_EQ(Joined(g_recorded), "") << "at start-up";
  // The same entry, now run as an ordinary batch, must be recorded. This proves that the empty
  // list above is due to the start-up run and not to a program that failed to start. The list is
  // not cleared in between, so a single entry is expected in total.
  EXPECT_EQ(Batch("StartUp;STARTUP.MNU"), 1);
  EXPECT_EQ(Joined(g_recorded), program) << "as a batch later";
  EXPECT_EQ(boxes.Count(), 0) << boxes.LastText();
}
