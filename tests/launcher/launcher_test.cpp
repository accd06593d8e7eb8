// The launcher: the command it builds, and copies of relay32.exe started
// under several names beside a peer standing in for qlmx32.exe, with
// QLMX.INI of the prefix's Windows directory set as each case needs.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include "launcher/LauncherText.h"
#include "launcher/Relay.h"
#include "tests/launcher/PeFile.h"
#include "tests/launcher/PeerLog.h"
#include "tests/support/TestSupport.h"

using testsupport::TempDir;

// Checks the planning alone, without starting a process. Exit code 0 comes with a command, 1 means
// that the module path has no backslash to cut the name from, and 2 comes with the string id of
// the refusal.
TEST(RelayPlanTest, CommandsFromNamesAndBaseDirectories) {
  // 3 characters of "D:\" and 256 letters make 259; one more letter makes 260. The limit is on the
  // base directory by itself: with "\W" added the accepted path has 261 characters.
  const std::string long259 = "D:\\" + std::string(256, 'L');
  const std::string long260 = long259 + "L";
  struct Case {
    const char* name;
    const char* module;
    std::string base;
    int exitCode;
    std::string command;
    unsigned refusal;
  } cases[] = {
      {"default base", "C:\\BIN\\WORK.EXE", ".\\cfg", 0, "qlmx32.exe /d .\\cfg\\WORK", 0},
      {"last dot only", "C:\\BIN\\TEAM.A.EXE", "D:\\CONFIGS", 0, "qlmx32.exe /d D:\\CONFIGS\\TEAM.A", 0},
      {"no extension", "C:\\BIN\\WORK", ".\\cfg", 0, "qlmx32.exe /d .\\cfg\\WORK", 0},
      {"dot in a folder only", "C:\\B.IN\\WORK", ".\\cfg", 0, "qlmx32.exe /d .\\cfg\\WORK", 0},
      {"no backslash", "WORK.EXE", ".\\cfg", 1, "", 0},
      {"empty path", "", ".\\cfg", 1, "", 0},
      {"blank in the name", "C:\\BIN\\MY WORK.EXE", ".\\cfg", 2, "", IDS_RELAY_BLANK},
      {"blank in the base", "C:\\BIN\\WORK.EXE", "D:\\MY CONFIGS", 2, "", IDS_RELAY_BLANK},
      {"259 characters taken whole", "C:\\BIN\\W.EXE", long259, 0, "qlmx32.exe /d " + long259 + "\\W", 0},
      {"260 characters refused", "C:\\BIN\\W.EXE", long260, 2, "", IDS_RELAY_TOO_LONG},
  };
  for (const Case& c : cases) {
    const RelayPlan plan = PlanRelay(c.module, c.base.c_str());
    EXPECT_EQ(plan.exitCode, c.exitCode) << c.name;
    EXPECT_EQ(plan.command, c.command) << c.name;
    EXPECT_EQ(plan.refusal, c.refusal) << c.name;
  }
}

namespace {
// An empty result is ambiguous, so exists tells a missing file from an empty one.
std::string ReadWhole(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  *exists = static_cast<bool>(in);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// QLMX.INI of the Windows directory, given back byte for byte (or removed
// when there was none) at the end.
class WindowsIni {
public:
  WindowsIni() {
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, sizeof dir);
    path_ = std::string(dir) + "\\QLMX.INI";
    saved_ = ReadWhole(path_, &existed_);
  }
  ~WindowsIni() {
    // A call with null section, key and text makes Windows drop its cached copy of the file. It is
    // done before the restore, so that cached text does not get in its way, and again afterwards,
    // so that the next reader sees the restored file.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str());
    if (existed_) {
      std::ofstream(path_, std::ios::binary | std::ios::trunc) << saved_;
    } else {
      DeleteFileA(path_.c_str());
    }
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str());
  }
  // Sets AliasCfgDir (null: no file at all).
  void Set(const char* value) {
    // Each setting starts from no file, so nothing of the previous case is left over.
    DeleteFileA(path_.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str());
    // A bare file name refers to the Windows directory, so this writes the same file that path_
    // names.
    if (value) WritePrivateProfileStringA("Language", "AliasCfgDir", value, "QLMX.INI");
  }

private:
  std::string path_, saved_;
  bool existed_ = false;
};

}  // namespace

TEST(LauncherTest, CopiesStartTheProgramWithTheirDirectory) {
  TempDir dir("relay");
  // Sets the environment variable that the launcher inherits and passes on to the peer, so it has
  // to exist before the first start.
  PeerLog log(dir);
  ASSERT_TRUE(PeerLog::Install(dir.File("QLMX32.EXE")));
  // The copies run with this as their working directory, so the program has to be found beside the
  // launcher and not in the current directory.
  CreateDirectoryA(dir.File("elsewhere").c_str(), nullptr);
  WindowsIni ini;
  const std::string long200 = "D:\\" + std::string(197, 'C');
  struct Case {
    const char* name;
    const char* copy;
    const char* base;  // null: no QLMX.INI
    long exitCode;
    std::string command;  // empty: nothing started
    std::string box;
  } cases[] = {
      {"WORK.EXE, no file", "WORK.EXE", nullptr, 0, "qlmx32.exe /d .\\cfg\\WORK", ""},
      {"no key", "WORK.EXE", "", 0, "qlmx32.exe /d .\\cfg\\WORK", ""},
      {"TEAM.A.EXE with a base", "TEAM.A.EXE", "D:\\CONFIGS", 0, "qlmx32.exe /d D:\\CONFIGS\\TEAM.A", ""},
      {"without extension", "WORK", nullptr, 0, "qlmx32.exe /d .\\cfg\\WORK", ""},
      {"200-character base", "WORK.EXE", long200.c_str(), 0, "qlmx32.exe /d " + long200 + "\\WORK", ""},
      {"blank in the base", "WORK.EXE", "D:\\MY CONFIGS", 2, "",
       "The configuration directory \"D:\\MY CONFIGS\\WORK\" contains a blank."},
      {"blank in the name", "MY WORK.EXE", nullptr, 2, "",
       "The configuration directory \".\\cfg\\MY WORK\" contains a blank."},
  };
  for (const Case& c : cases) {
    // Peers append to the log, so an old line would satisfy WaitFor(1) for the next case.
    log.Clear();
    // An empty base stands for a file that exists but lacks the key. An unrelated entry creates
    // it, and the launcher must fall back to .\cfg as it does without a file.
    if (c.base && !*c.base) {
      ini.Set(nullptr);
      WritePrivateProfileStringA("Other", "Key", "1", "QLMX.INI");
    } else {
      ini.Set(c.base);
    }
    const std::string copy = dir.File(c.copy);
    ASSERT_TRUE(CopyFileA((testsupport::BinDir() + "\\relay32.exe").c_str(), copy.c_str(), FALSE)) << c.name;
    std::string box;
    EXPECT_EQ(RunClosingBox(copy, "", dir.File("elsewhere"), "relay32", &box), c.exitCode) << c.name;
    EXPECT_EQ(box, c.box) << c.name;
    if (c.command.empty()) {
      testsupport::PumpFor(300);  // a start would have been logged by now
      EXPECT_TRUE(log.Read().empty()) << c.name;
    } else {
      // The peer is a process of its own and may write its line after the launcher has ended,
      // hence the wait.
      const std::vector<PeerStart> starts = log.WaitFor(1);
      ASSERT_EQ(starts.size(), 1u) << c.name;
      EXPECT_EQ(starts[0].commandLine, c.command) << c.name;
    }
    DeleteFileA(copy.c_str());
  }
}

// No peer is installed, so there is no qlmx32.exe in the directory to start; the launcher still
// reports 0. With a null boxText the text of a message box would not be checked.
TEST(LauncherTest, EndsWithZeroWithoutTheProgram) {
  TempDir dir("relaynone");
  PeerLog log(dir);
  WindowsIni ini;
  ini.Set("D:\\NOWHERE\\AT\\ALL");
  const std::string copy = dir.File("WORK.EXE");
  ASSERT_TRUE(CopyFileA((testsupport::BinDir() + "\\relay32.exe").c_str(), copy.c_str(), FALSE));
  EXPECT_EQ(RunClosingBox(copy, "", dir.path, "relay32", nullptr), 0);
}

TEST(LauncherTest, BinaryHasItsIconNoConsoleAndFewImports) {
  const std::string relay = testsupport::BinDir() + "\\relay32.exe";
  // Mapped as data, since only the resources are wanted and no code of the launcher should run.
  HMODULE image = LoadLibraryExA(relay.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(FindResourceA(image, "ICON_1", RT_GROUP_ICON), nullptr);
  FreeLibrary(image);
  EXPECT_EQ(ImageSubsystem(relay), IMAGE_SUBSYSTEM_WINDOWS_GUI);
  std::vector<std::string> dlls = ImportedDlls(relay);
  // ImportedDlls returns an empty list for a file it cannot read, and the loop below would then
  // pass without checking anything.
  ASSERT_FALSE(dlls.empty());
  for (const std::string& dll : dlls) {
    EXPECT_TRUE(dll == "KERNEL32.DLL" || dll == "USER32.DLL" || dll == "MSVCRT.DLL") << dll;
  }
}
