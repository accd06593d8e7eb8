// Item paths resolved against the prefix's registry, the process
// environment and real shortcut files; and dot components removed.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <cstring>
#include <string>
#include "ShellTestSupport.h"
#include "app/Application.h"
#include "shell/PathResolution.h"
#include "shell/Shortcuts.h"

using namespace shelltest;

namespace {

const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// A shell folder value of the test's own, removed when it goes.
class ShellFolderValue {
public:
  // Overwrites without saving, unlike a class that restores, so the name must be one that Windows
  // does not use itself.
  ShellFolderValue(const char* name, const char* value) : name_(name) {
    HKEY key;
    RegCreateKeyA(HKEY_CURRENT_USER, kShellFolders, &key);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
  }
  ~ShellFolderValue() {
    HKEY key;
    // If the key cannot be opened there is no value to remove.
    if (RegOpenKeyA(HKEY_CURRENT_USER, kShellFolders, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name_);
    RegCloseKey(key);
  }

private:
  const char* name_;
};

// Sets up a real directory with a file, a shortcut to each, and environment variables to reach
// them. The variables belong to the whole process and are removed after each test.
class PathResolution : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureShellEnvironment();
    // Shell links are COM objects, so COM has to be ready on this thread before the shortcuts
    // below are created.
    OleInitialize(nullptr);
    CreateDirectoryA(dir.File("Real Target").c_str(), nullptr);
    WriteSizedFile(dir.File("Real Target\\doc.txt"), 1);
    CreateShortcutFile(dir.File("Real Target").c_str(), dir.File("folder.lnk").c_str(), "");
    CreateShortcutFile(dir.File("Real Target\\doc.txt").c_str(), dir.File("doc.lnk").c_str(), "");
    SetEnvironmentVariableA("QLTOOLS", "C:\\T");
    // Windows itself ignores case in variable names. The lower-case name thus shows that the
    // resolver compares exactly: %QLLOWER% must stay although this variable exists.
    SetEnvironmentVariableA("qllower", "C:\\L");
    SetEnvironmentVariableA("QLDIR", dir.path.c_str());
  }
  void TearDown() override {
    // A null value deletes the variable.
    for (const char* v : {"QLTOOLS", "qllower", "QLDIR"}) SetEnvironmentVariableA(v, nullptr);
  }
  testsupport::TempDir dir{"qlresolve"};
};

}  // namespace

TEST_F(PathResolution, PathsResolveByShellFolderEnvironmentAndShortcut) {
  ShellFolderValue folder("QLTestFolder", "C:\\QL\\Test Folder");
  const std::string real = dir.File("Real Target");
  // Each case is resolved in place. For example %QLDIR%\folder.lnk\doc.txt first gets the test
  // directory in front, then folder.lnk gives way to its target, which ends in Real
  // Target\doc.txt. The step matters only for a shortcut that ends the path, so Skip gives the
  // same here. In 100%\A% the text between the percent signs is \A, and its backslash rules out a
  // reference.
  struct Case {
    const char* what;
    std::string in;
    ShortcutStep step;
    std::string out;
  } cases[] = {
      {"a shell folder by its name", "MNU_SHELLDIR QLTestFolder", ShortcutStep::Follow, "C:\\QL\\Test Folder"},
      {"the marker anywhere: the whole path is replaced", "X:\\MNU_SHELLDIR QLTestFolder", ShortcutStep::Follow,
       "C:\\QL\\Test Folder"},
      {"a name Windows does not know stays", "MNU_SHELLDIR NoSuchQLFolder", ShortcutStep::Follow,
       "MNU_SHELLDIR NoSuchQLFolder"},
      {"the marker without a name stays", "MNU_SHELLDIR ", ShortcutStep::Follow, "MNU_SHELLDIR "},
      {"an environment reference", "%QLTOOLS%\\BIN", ShortcutStep::Follow, "C:\\T\\BIN"},
      {"an undefined one stays", "%QLNOTOOLS%\\BIN", ShortcutStep::Follow, "%QLNOTOOLS%\\BIN"},
      {"names match case and all", "%QLLOWER%\\BIN", ShortcutStep::Follow, "%QLLOWER%\\BIN"},
      {"the first undefined reference keeps the rest", "%QLNONE%\\%QLTOOLS%", ShortcutStep::Follow,
       "%QLNONE%\\%QLTOOLS%"},
      {"a name with a backslash is no reference", "100%\\A%", ShortcutStep::Follow, "100%\\A%"},
      {"a shortcut as the whole path", "%QLDIR%\\doc.lnk", ShortcutStep::Follow, real + "\\doc.txt"},
      {"skipped: the shortcut file itself", "%QLDIR%\\doc.lnk", ShortcutStep::Skip, dir.File("doc.lnk")},
      {"a shortcut to a directory on the way", "%QLDIR%\\folder.lnk\\doc.txt", ShortcutStep::Follow,
       real + "\\doc.txt"},
      {"on the way whatever the step", "%QLDIR%\\folder.lnk\\doc.txt", ShortcutStep::Skip, real + "\\doc.txt"},
      {"a shortcut that cannot be read stays", "%QLDIR%\\none.lnk", ShortcutStep::Follow, dir.File("none.lnk")},
      {"a plain path", "C:\\windows", ShortcutStep::Follow, "C:\\windows"},
  };
  for (const Case& c : cases) {
    Char path(c.in.c_str());
    ResolveItemPath(path, c.step);
    // Case is ignored, since a path may come back from the system in other letter case than it was
    // written.
    EXPECT_EQ(lstrcmpiA(path.c_str(), c.out.c_str()), 0) << c.what << ": " << path.c_str();
  }
  // Before Windows 4.x shortcuts are not followed at all.
  const int saved = App.isWindows4;
  App.isWindows4 = 0;
  Char path(dir.File("folder.lnk\\doc.txt").c_str());
  ResolveItemPath(path);
  // Compared exactly: the path must come through untouched, with folder.lnk still in it.
  EXPECT_STREQ(path.c_str(), dir.File("folder.lnk\\doc.txt").c_str());
  // The checks above are EXPECTs, which do not leave the test on failure, so this line is reached
  // and later tests see the old setting.
  App.isWindows4 = saved;

  Char startup;
  EXPECT_EQ(QueryShellFolderPath(startup, "QLTestFolder"), 1);
  EXPECT_STREQ(startup.c_str(), "C:\\QL\\Test Folder");
  // An unknown name is reported by 0; what the string holds afterwards is not checked.
  EXPECT_EQ(QueryShellFolderPath(startup, "NoSuchQLFolder"), 0);
}

// A double dot takes the component before it along, but not a drive: in D:\X\..\..\Y the first
// removes X, the second finds only D: and stays, giving D:\..\Y. Dots count only as a whole
// component, so a..b, V1. and ..b are ordinary names. At the start of a path a single dot goes,
// while a double dot with nothing before it stays.
TEST_F(PathResolution, DotComponentsAreRemovedWhole) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"D:\\X\\Y\\..\\Z", "D:\\X\\Z"},
      {"D:\\X\\Y\\..", "D:\\X"},
      {"D:\\X\\.\\Y", "D:\\X\\Y"},
      {"D:\\X\\Y\\..\\..\\Z", "D:\\Z"},
      {"..\\X", "..\\X"},
      {"D:\\..", "D:\\.."},
      {"D:\\X\\..\\..\\Y", "D:\\..\\Y"},
      {"D:\\a..b\\c", "D:\\a..b\\c"},
      {"D:\\V1.\\X", "D:\\V1.\\X"},
      {"D:\\X\\..b", "D:\\X\\..b"},
      {"A\\..\\B", "B"},
      {".\\X", "X"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char text[MAX_PATH];
    // The table holds literals, which must not be written to, so the function works on a copy.
    lstrcpyA(text, c.in);
    EXPECT_STREQ(CollapseDotSegments(text), c.out) << c.in;
  }
}
