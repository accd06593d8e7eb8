// The product's installation procedures in dist/INSTALL.INI, run by the
// library in-process against a target in the test's directory.
#include <algorithm>
#include <atomic>
#include <thread>
#include <cstring>
#include "SetupTestSupport.h"
#include "base/Handles.h"
#include <shlobj.h>

namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QLMX32";

class ProductInstallTest : public SetupTest {
protected:
  void SetUp() override {
    SetupTest::SetUp();
    const std::string bin = testsupport::BinDir();
    dist = bin.substr(0, bin.rfind('\\')) + "\\dist";
    target = dir.File("QLMX");
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kUninstallKey);
  }
  void TearDown() override {
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    SetupTest::TearDown();
  }
  int Install() {
    SetupSetInstDef("INSTALL_INI", (dist + "\\INSTALL.INI").c_str());
    ReadDefinesSection();
    SetupSetInstDef("SOURCEDIR", dist.c_str());
    SetupSetInstDef("TARGETDIR", target.c_str());
    return Run("Install");
  }
  std::vector<std::string> Files(const std::string& d) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    FindHandle h(FindFirstFileA((d + "\\*").c_str(), &fd));
    if (!h) return names;
    do {
      if (std::strcmp(fd.cFileName, ".") && std::strcmp(fd.cFileName, "..")) names.push_back(fd.cFileName);
    } while (FindNextFileA(h.get(), &fd));
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Keys(const std::string& file, const char* section) {
    char keys[8192] = "";
    const DWORD n = GetPrivateProfileStringA(section, nullptr, "", keys, sizeof keys, file.c_str());
    std::vector<std::string> out;
    for (const char* k = keys; k < keys + n && *k; k += std::strlen(k) + 1) out.push_back(k);
    return out;
  }
  std::string dist, target;
};

TEST_F(ProductInstallTest, InstallsTheFilesTheLogAndTheUninstallEntry) {
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((dist + "\\INSTALL.INI").c_str()));
  EXPECT_EQ(1, Install());
  ASSERT_EQ(1u, boxes.size()) << "one question: the target directory";
  const std::string log = target + "\\INSTALL.INI";
  // The target holds exactly the log and what it lists, each file as the
  // one in dist/.
  std::vector<std::string> expected = {"INSTALL.INI"};
  for (const std::string& key : Keys(log, "Installed")) {
    ASSERT_EQ(0u, key.find(target + "\\")) << key;
    const std::string name = key.substr(target.size() + 1);
    expected.push_back(name);
    EXPECT_EQ(ReadFileText(dist + "\\" + name), ReadFileText(key)) << name;
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, Files(target));
  EXPECT_GE(expected.size(), 10u);
  EXPECT_EQ(std::vector<std::string>{target}, Keys(log, "InstalledDirs"));
  EXPECT_EQ(std::vector<std::string>{"qlmx32"}, Keys(log, "InstalledGroups"));
  // The uninstall entry.
  RegistryKey key;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, key.put()));
  auto value = [&](const char* name) {
    char v[1024] = "";
    DWORD size = sizeof v - 1;
    RegQueryValueExA(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(v), &size);
    return std::string(v);
  };
  EXPECT_EQ("qlmx32", value("DisplayName"));
  EXPECT_EQ(target, value("InstallLocation"));
  EXPECT_EQ(target + "\\ZOTAxx.exe " + target + "\\UNINST.ZOT", value("UninstallString"));
}

TEST_F(ProductInstallTest, NoToTheDirectoryQuestionLeavesNothing) {
  answers = {IDNO};
  EXPECT_EQ(0, Install());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(target.c_str()));
  RegistryKey key;
  EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, key.put()));
}

// dist/SETUP.EXE run as a user runs it, its boxes teed to a file and
// answered with the first button.
class SetupProgramTest : public ProductInstallTest {
protected:
  void SetUp() override {
    ProductInstallTest::SetUp();
    char programs[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, 0, programs);
    group = std::string(programs) + "\\qlmx32";
    hadGroup = GetFileAttributesA(group.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  void TearDown() override {
    // The program group Wine's desktop made from the installation's DDE
    // commands, when the test made it.
    if (!hadGroup && !group.empty() && group.size() > 8) {
      for (const std::string& name : Files(group)) DeleteFileA((group + "\\" + name).c_str());
      RemoveDirectoryA(group.c_str());
    }
    ProductInstallTest::TearDown();
  }
  // The exit code of SETUP.EXE /c <arguments>, and its boxes.
  long RunSetup(const std::string& arguments) { return RunProgram(dist + "\\SETUP.EXE", "/c " + arguments); }
  long RunProgram(const std::string& program, const std::string& arguments) {
    const std::string tee = dir.File("tee.txt");
    DeleteFileA(tee.c_str());
    SetEnvironmentVariableA("ZOTA_CONSOLE_TEE", tee.c_str());
    std::string cmd = "\"" + program + "\" " + arguments;
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const BOOL started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.File("").c_str(), &si, &pi);
    SetEnvironmentVariableA("ZOTA_CONSOLE_TEE", nullptr);
    if (!started) return -98;
    long code = testsupport::WaitExitPumping(pi.hProcess, 60000);
    if (code == -99) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    teeText = ReadFileText(tee);
    EXPECT_EQ(std::string::npos, teeText.find("rror")) << teeText;
    return code;
  }
  bool UninstallEntryExists() {
    RegistryKey key;
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
  }
  std::string group, teeText;
  bool hadGroup = false;
};

TEST_F(SetupProgramTest, InstallsIntoTheTargetOnItsCommandLine) {
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((dist + "\\SETUP.ZOT").c_str()));
  EXPECT_EQ(0, RunSetup(target)) << teeText;
  const std::string log = target + "\\INSTALL.INI";
  std::vector<std::string> expected = {"INSTALL.INI"};
  for (const std::string& key : Keys(log, "Installed")) {
    ASSERT_EQ(0u, key.find(target + "\\")) << key;
    expected.push_back(key.substr(target.size() + 1));
    EXPECT_EQ(ReadFileText(dist + "\\" + expected.back()), ReadFileText(key)) << key;
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, Files(target));
  EXPECT_GE(expected.size(), 10u);
  EXPECT_EQ(std::vector<std::string>{"qlmx32"}, Keys(log, "InstalledGroups"));
  EXPECT_TRUE(UninstallEntryExists());
}

// Without a target the folder browser asks for one: Cancel there ends the
// installation with -1 and nothing written.
TEST_F(SetupProgramTest, CancelInTheFolderBrowserEndsWithNothingWritten) {
  std::atomic<bool> stop{false}, cancelled{false};
  std::thread user([&] {
    while (!stop && !cancelled) {
      EnumWindows(
          [](HWND w, LPARAM p) -> BOOL {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            char cls[16] = "";
            GetClassNameA(w, cls, sizeof cls);
            if (pid == GetCurrentProcessId() || lstrcmpA(cls, "#32770") || !IsWindowVisible(w) ||
                !FindWindowExA(w, nullptr, nullptr, "Select the folder for qlmx32"))
              return TRUE;
            PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
            *reinterpret_cast<std::atomic<bool>*>(p) = true;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&cancelled));
      Sleep(20);
    }
  });
  const long code = RunSetup("");
  stop = true;
  user.join();
  EXPECT_TRUE(cancelled) << "the folder browser was shown";
  EXPECT_EQ(-1, code) << teeText;
  EXPECT_EQ(std::string::npos, teeText.find("box:")) << teeText;
  EXPECT_FALSE(UninstallEntryExists());
  EXPECT_EQ(std::vector<std::string>{"tee.txt"}, Files(dir.path)) << "nothing written beside the tee";
}

// A target the procedure language would split is refused with a box naming
// it; nothing is written.
TEST_F(SetupProgramTest, RefusesATargetTheProceduresWouldSplit) {
  for (const char* name : {"A,B", "A=B", "A%B", "A'B"}) {
    const std::string bad = dir.File(name);
    EXPECT_EQ(-1, RunSetup("\"" + bad + "\"")) << name;
    EXPECT_NE(std::string::npos, teeText.find("box: qlmx32 Setup: The folder " + bad + " cannot be used")) << teeText;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(bad.c_str())) << name;
    EXPECT_FALSE(UninstallEntryExists()) << name;
  }
}

// No to the question whether the target directory is to be made: the
// installation ends with -1, says so, and leaves nothing behind.
TEST_F(SetupProgramTest, NoToTheDirectoryQuestionEndsWithNothingWritten) {
  SetEnvironmentVariableA("ZOTA_BOX_ANSWERS", "No");
  const long code = RunSetup(target);
  SetEnvironmentVariableA("ZOTA_BOX_ANSWERS", nullptr);
  EXPECT_EQ(-1, code) << teeText;
  EXPECT_NE(std::string::npos, teeText.find("box: qlmx32 Setup: qlmx32 was not installed.")) << teeText;
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(target.c_str()));
  EXPECT_FALSE(UninstallEntryExists());
}

// A file that cannot be placed (the user's directory of that name in the
// target) ends the installation: the files placed before it, the log and
// the uninstall entry are removed, the user's directory stays as it was.
TEST_F(SetupProgramTest, AFailedFileRemovesWhatWasPlaced) {
  ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((target + "\\TOOLS.MNU").c_str(), nullptr));
  WriteFileText(target + "\\TOOLS.MNU\\mine.txt", "mine");
  EXPECT_EQ(-1, RunSetup(target)) << teeText;
  EXPECT_NE(std::string::npos, teeText.find("box: qlmx32 Setup: qlmx32 was not installed.")) << teeText;
  EXPECT_EQ(std::vector<std::string>{"TOOLS.MNU"}, Files(target));
  EXPECT_EQ(std::vector<std::string>{"mine.txt"}, Files(target + "\\TOOLS.MNU"));
  EXPECT_EQ("mine", ReadFileText(target + "\\TOOLS.MNU\\mine.txt"));
  EXPECT_FALSE(UninstallEntryExists());
}

// The uninstall entry's command: the copy it starts below the temporary
// directory removes what the log lists, then the log; a file the user added
// stays with its folder, and the copy's folder is all that is left.
TEST_F(SetupProgramTest, TheUninstallRemovesWhatTheLogLists) {
  ASSERT_EQ(0, RunSetup(target)) << teeText;
  ASSERT_TRUE(UninstallEntryExists());
  // Wine's desktop answers the program manager's DDE commands with a
  // folder of the start menu.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return GetFileAttributesA(group.c_str()) != INVALID_FILE_ATTRIBUTES; },
                                     10000));
  WriteFileText(target + "\\mine.txt", "mine");
  const std::string temp = dir.File("TEMP");
  ASSERT_TRUE(CreateDirectoryA(temp.c_str(), nullptr));
  char oldTmp[MAX_PATH] = "", oldTemp[MAX_PATH] = "";
  GetEnvironmentVariableA("TMP", oldTmp, sizeof oldTmp);
  GetEnvironmentVariableA("TEMP", oldTemp, sizeof oldTemp);
  SetEnvironmentVariableA("TMP", temp.c_str());
  SetEnvironmentVariableA("TEMP", temp.c_str());
  const long code = RunProgram(target + "\\ZOTAxx.exe", "\"" + target + "\\UNINST.ZOT\"");
  SetEnvironmentVariableA("TMP", oldTmp);
  SetEnvironmentVariableA("TEMP", oldTemp);
  EXPECT_EQ(0, code) << teeText;
  EXPECT_TRUE(testsupport::PumpUntil([&] { return Files(target).size() == 1 && !UninstallEntryExists(); }, 20000))
      << teeText;
  EXPECT_EQ(std::vector<std::string>{"mine.txt"}, Files(target)) << ReadFileText(dir.File("tee.txt"));
  EXPECT_FALSE(UninstallEntryExists());
  if (!hadGroup) {
    EXPECT_TRUE(testsupport::PumpUntil([&] { return GetFileAttributesA(group.c_str()) == INVALID_FILE_ATTRIBUTES; },
                                       10000))
        << "the program group goes with the installation";
  }
  const std::vector<std::string> copies = Files(temp);
  ASSERT_EQ(1u, copies.size());
  EXPECT_EQ(0u, copies[0].find("qlmx32-uninstall-"));
  // The copy may still be ending: wait for its interpreter to be free
  // before the test's directory goes.
  const std::string copied = temp + "\\" + copies[0] + "\\ZOTAxx.exe";
  EXPECT_TRUE(testsupport::PumpUntil([&] { return DeleteFileA(copied.c_str()) != FALSE; }, 20000))
      << ReadFileText(dir.File("tee.txt"));
}

}  // namespace
