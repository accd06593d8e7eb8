// "Command prompt here": the command interpreter the program finds, the
// batch file that opens it in a folder (its exact bytes), and the entry of
// the explore submenu started for real with an interpreter that records
// where it was started.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include "CommandTestSupport.h"
#include "app/AppConfig.h"
#include "ContextTestSupport.h"
#include "app/Application.h"
#include "commands/ContextCommands.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/RecentMenu.h"

using namespace cmdtest;

namespace {

// A minimal directory menu: an item that is also a submenu, with the type and flags of a folder
// and the folder's path as its command. It lets the explore submenu be built without reading a
// real directory menu.
class DirMenu : public GItem, public SubItem {
public:
  explicit DirMenu(const std::string& folder) {
    Label = "Folder";
    Cmd = folder.c_str();
    TypeCode = ItemTypeSubDirItem;
    HasSubmenu = IsDirMenu = 1;
    // The leading :: is needed, because inside the class the plain name means the member and not
    // the type.
    SubItemFlags = new (std::nothrow)::SubItemFlags;
  }
};

// On success the call returns the length without the terminator; if the buffer is too small it
// returns the size needed, which is why n is compared with the buffer size. Unset, empty and
// longer values all give "".
std::string Variable(const char* name) {
  char value[1024];
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  return n && n < sizeof value ? value : "";
}

class ShellHereTest : public CommandFixture {
public:
  void SetUp() override {
    CommandFixture::SetUp();
    // Saved before a test changes it, since the environment belongs to the whole test process.
    comspec = Variable("COMSPEC");
  }
  void TearDown() override {
    // An empty string stands for "was not set", and null removes the variable again.
    SetEnvironmentVariableA("COMSPEC", comspec.empty() ? nullptr : comspec.c_str());
    SetEnvironmentVariableA("QLPROBE_LOG", nullptr);
    RemoveShellHereFolder();
    App.DetectOS();
    CommandFixture::TearDown();
  }
  // The command-prompt entry of the explore submenu of a directory menu
  // for the folder (null when there is none), and the submenu holding it.
  GItem* PromptEntry(const std::string& folder, GItem** holder) {
    GItem* parent = new DirMenu(dir.path);
    GItem* menu = new DirMenu(folder);
    // The folder's menu is hung below the parent, so dropping the parent later takes care of it
    // too.
    AppendMenuItem(parent, parent, menu);
    auto* submenu = new CBSubItem(nullptr, menu, CTX_EXPLORE);
    submenu->Expand();
    *holder = parent;
    // The entry returned lies in the submenu, so both are kept until DropBuilt. A test must not
    // use the entry after that.
    parents.push_back(parent);
    submenus.push_back(submenu);
    for (GItem* it = submenu->FirstChild; it; it = it->Next)
      if (it->Label == Language(IDL_CTX_COMMAND_PROMPT).c_str()) return it;
    return nullptr;
  }
  // The submenus go first, since they were made for items that belong to the parents.
  void DropBuilt() {
    for (GItem* s : submenus) DropMenu(s);
    for (GItem* p : parents) DropMenu(p);
    submenus.clear();
    parents.clear();
  }
  std::string comspec;
  std::vector<GItem*> parents, submenus;
};

}  // namespace

// The batch changes to the folder, then to its drive, and ends with the interpreter. The drive
// needs a line of its own because a plain cd does not switch drives; a network path has none. Each
// "%" is doubled, or the batch would expand it, and without a folder just the interpreter's line
// is left.
TEST_F(ShellHereTest, TheBatchFileHoldsExactlyTheLinesForItsFolder) {
  SetEnvironmentVariableA("COMSPEC", "C:\\WINDOWS\\COMMAND.COM");
  struct Case {
    const char* directory;
    const char* bytes;
  } cases[] = {
      {"D:\\Work\\Src", "@ECHO OFF\r\ncd \"D:\\Work\\Src\"\r\nD:\r\nC:\\WINDOWS\\COMMAND.COM\r\n"},
      {nullptr, "C:\\WINDOWS\\COMMAND.COM\r\n"},
      {"", "C:\\WINDOWS\\COMMAND.COM\r\n"},
      {"\\\\server\\share\\dir", "@ECHO OFF\r\ncd \"\\\\server\\share\\dir\"\r\nC:\\WINDOWS\\COMMAND.COM\r\n"},
      {"C:\\100%\\%x%", "@ECHO OFF\r\ncd \"C:\\100%%\\%%x%%\"\r\nC:\r\nC:\\WINDOWS\\COMMAND.COM\r\n"},
  };
  for (const Case& c : cases) {
    // A null directory cannot be printed as a string, so it gets a name for the trace.
    SCOPED_TRACE(c.directory ? c.directory : "(none)");
    ASSERT_EQ(WriteShellHereBatch(c.directory), 1);
    EXPECT_EQ(ReadBytes(ShellHereBatchPath()), c.bytes);
  }
  // An interpreter in a folder with blanks stays one word; its "%" too.
  SetEnvironmentVariableA("COMSPEC", "C:\\Program Files\\50%\\sh.exe");
  ASSERT_EQ(WriteShellHereBatch(nullptr), 1);
  // The quotes come with the blanks: the interpreter paths above have none and stay bare.
  EXPECT_EQ(ReadBytes(ShellHereBatchPath()), "\"C:\\Program Files\\50%%\\sh.exe\"\r\n");
}

TEST_F(ShellHereTest, TheBatchFileLivesInAPrivateFolderThatShutdownRemoves) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  ASSERT_EQ(WriteShellHereBatch("C:\\"), 1);
  const std::string path = ShellHereBatchPath();
  // The path must begin with the temporary directory.
  EXPECT_EQ(path.compare(0, std::strlen(temp), temp), 0) << path;
  const std::string name = Program(IDS_SHELL_HERE_BATCH);
  // Guards the substr below, whose start would wrap around if the path were shorter than the name.
  ASSERT_GT(path.size(), name.size());
  EXPECT_EQ(path.substr(path.size() - name.size()), name);
  // The extra 1 takes off the backslash between folder and name. GetTempPathA ends its result with
  // one, so it is added again for the comparison.
  const std::string folder = path.substr(0, path.size() - name.size() - 1);
  EXPECT_NE(folder + "\\", std::string(temp)) << "not the bare temporary directory";
  // Written again: the older file is replaced, in the same place.
  ASSERT_EQ(WriteShellHereBatch(nullptr), 1);
  EXPECT_EQ(ShellHereBatchPath(), path);
  RemoveShellHereFolder();
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The limit is MAX_PATH, 260 with the terminator. 3 + 252 + 4 = 259 characters just fit, while 3 +
// 293 + 4 = 300 do not and lead to the system's own interpreter, chosen by osKind: 2 for NT, 1 for
// Windows 95.
TEST_F(ShellHereTest, TheInterpreterIsComspecWhenItFitsElseTheSystemsOwn) {
  struct Case {
    const char* what;
    std::string comspec;  // "-": not set
    int osKind;
    std::string found;
  } cases[] = {
      {"set", "D:\\Tools\\4NT.EXE", 2, "D:\\Tools\\4NT.EXE"},
      {"set, Windows 95", "D:\\Tools\\4DOS.COM", 1, "D:\\Tools\\4DOS.COM"},
      {"unset on NT", "-", 2, Program(IDS_CMD_EXE)},
      {"unset on Windows 95", "-", 1, Program(IDS_COMMAND_COM)},
      {"259 characters", "C:\\" + std::string(252, 'a') + ".exe", 2, "C:\\" + std::string(252, 'a') + ".exe"},
      {"300 characters on NT", "C:\\" + std::string(293, 'a') + ".exe", 2, Program(IDS_CMD_EXE)},
      {"300 characters on Windows 95", "C:\\" + std::string(293, 'a') + ".exe", 1, Program(IDS_COMMAND_COM)},
  };
  EXPECT_EQ(Program(IDS_CMD_EXE), "CMD.EXE");
  EXPECT_EQ(Program(IDS_COMMAND_COM), "command.com");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetEnvironmentVariableA("COMSPEC", c.comspec == "-" ? nullptr : c.comspec.c_str());
    App.osKind = c.osKind;
    char buffer[MAX_PATH];
    // Filled with non-zero bytes, so that an unwritten buffer or a missing terminator shows in the
    // comparison.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(FindCommandInterpreter(buffer), buffer);
    EXPECT_EQ(std::string(buffer), c.found);
  }
}

// The folder's name has a blank, a comma and "%x%", each of which a command line or batch could
// misread. COMSPEC names the probe, so the batch's last line starts it, and its log tells which
// folder it was started in.
TEST_F(ShellHereTest, ThePromptEntryStartsTheInterpreterInTheFolderWhateverItsName) {
  const std::string folder = dir.File("a b,%x%");
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string log = dir.File("probe.log");
  SetEnvironmentVariableA("QLPROBE_LOG", log.c_str());
  // If "%x%" were expanded, the batch would look for "a b,WRONG" and the recorded folder would
  // differ.
  SetEnvironmentVariableA("x", "WRONG");
  SetEnvironmentVariableA("COMSPEC", ProbePath().c_str());
  GItem* holder = nullptr;
  GItem* prompt = PromptEntry(folder, &holder);
  ASSERT_NE(prompt, nullptr);
  // The system's interpreter runs the batch file: COMSPEC may name a
  // program that runs no batch files.
  char system[MAX_PATH];
  GetSystemDirectoryA(system, sizeof system);
  EXPECT_STRCASEEQ(prompt->Cmd.c_str(), (std::string(system) + "\\CMD.EXE").c_str());
  EXPECT_EQ(prompt->Params, ("/c \"" + std::string(ShellHereBatchPath()) + "\"").c_str());
  EXPECT_EQ(prompt->TypeCode, ItemTypeINIItem);
  // The current directory is somewhere else: the entry does not depend on it.
  char before[MAX_PATH];
  GetCurrentDirectoryA(sizeof before, before);
  // A folder other than the entry's, so the recorded one can come just from the batch's own lines.
  SetCurrentDirectoryA(dir.path.c_str());
  EXPECT_EQ(prompt->Execute(nullptr), 1);
  SetCurrentDirectoryA(before);
  const std::vector<std::string> lines = WaitForProbeLines(log, 1);
  ASSERT_FALSE(lines.empty()) << "the probe did not start";
  EXPECT_EQ(lines[0], "cwd=" + folder);
  // The fixture does not know this variable, so the test removes it itself.
  SetEnvironmentVariableA("x", nullptr);
  DropBuilt();
}

// The batch file goes at exit: the recent items never keep the entry that
// runs it, though they keep the same command of an ordinary entry.
TEST_F(ShellHereTest, TheRecentItemsKeepNoPromptEntry) {
  const std::string log = dir.File("probe.log");
  SetEnvironmentVariableA("QLPROBE_LOG", log.c_str());
  SetEnvironmentVariableA("COMSPEC", ProbePath().c_str());
  // Saves the settings as it is constructed and restores them in its destructor, so they come back
  // even when an ASSERT leaves the test early.
  struct Settings {
    int ints[4] = {Config.MaxHistoryItems, Config.AddDocs, Config.AddExes, Config.UseSystemRecent};
    Char label = Config.HistoryLabel;
    ~Settings() {
      Config.MaxHistoryItems = ints[0], Config.AddDocs = ints[1], Config.AddExes = ints[2];
      Config.UseSystemRecent = ints[3];
      Config.HistoryLabel = label;
    }
  } saved;
  Config.MaxHistoryItems = 15, Config.AddDocs = 0, Config.AddExes = 0, Config.UseSystemRecent = 0;
  // The label is also the section that recentCmd reads in RECENT.MNU, so the two names must agree.
  Config.HistoryLabel = "Often Used";
  const std::string recent = dir.File("RECENT.MNU");
  // Reads the command of the first record. A missing file, section or key gives "", the same as
  // nothing recorded.
  auto recentCmd = [&] {
    char value[MAX_PATH] = "";
    GetPrivateProfileStringA("Often Used", "1Cmd", "", value, sizeof value, recent.c_str());
    return std::string(value);
  };
  GItem* holder = nullptr;
  GItem* prompt = PromptEntry(dir.path, &holder);
  ASSERT_NE(prompt, nullptr);
  // Makes sure that the entry does run the batch file; otherwise the empty result below would
  // prove nothing.
  ASSERT_NE(std::string(prompt->Params.c_str()).find(ShellHereBatchPath()), std::string::npos);
  EXPECT_EQ(prompt->Execute(nullptr), 1);
  EXPECT_FALSE(WaitForProbeLines(log, 1).empty()) << "the probe did not start";
  EXPECT_EQ(recentCmd(), "") << "the prompt entry was recorded";
  // Label, command and params are the same as the prompt's. What keeps the prompt out must
  // therefore lie in the item itself and not in its texts.
  GItem* ordinary = new INIItem;
  ordinary->Label = prompt->Label;
  ordinary->Cmd = prompt->Cmd;
  ordinary->Params = prompt->Params;
  AddToRecentMenu(ordinary);
  ordinary->Release();
  EXPECT_STRCASEEQ(recentCmd().c_str(), prompt->Cmd.c_str()) << "an ordinary entry of the same command is recorded";
  DropBuilt();
}

// A directory with the batch file's name blocks its writing. The entry must still be there, with
// the interpreter from COMSPEC as its command and no params.
TEST_F(ShellHereTest, WithoutItsBatchFileThePromptEntryStartsThePlainInterpreter) {
  SetEnvironmentVariableA("COMSPEC", "C:\\windows\\system32\\cmd.exe");
  // Something that is no file stands where the batch file goes.
  ASSERT_EQ(WriteShellHereBatch(nullptr), 1);
  const std::string path = ShellHereBatchPath();
  ASSERT_TRUE(DeleteFileA(path.c_str()));
  ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
  GItem* holder = nullptr;
  GItem* prompt = PromptEntry(dir.path, &holder);
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->Cmd, "C:\\windows\\system32\\cmd.exe");
  EXPECT_EQ(prompt->Params, "");
  DropBuilt();
  // The blocking directory is the test's own and goes first, so that the private folder is empty
  // when it is to be removed.
  RemoveDirectoryA(path.c_str());
  RemoveShellHereFolder();
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}
