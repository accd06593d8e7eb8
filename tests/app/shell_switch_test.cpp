// The program as the Windows shell, on the test prefix's own SYSTEM.INI:
// made the shell and given back through its copy SYSTEM.QLB, refused on
// Windows NT, and the command line it keeps for its start as the shell.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/ExitWindows.h"
#include "app/ShellSwitch.h"
#include "app/StagedFile.h"
#include "base/MsgBox.h"
#include "base/OsVersion.h"
#include "resources/LanguageStrings.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ReadBytes;

// A profile file's whole content, with the profile cache dropped around it.
void WriteBytes(const std::string& path, const std::string& bytes) {
  // Dropped before the write so that cached entries cannot land on top of the new bytes, and again
  // after it so that the next profile read takes them from disk.
  FlushProfileCache(path.c_str());
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_TRUE(testsupport::WriteBytes(path, bytes)) << path;
  FlushProfileCache(path.c_str());
}

std::string Boot(const std::string& file, const char* key) {
  char buf[MAX_PATH];
  GetPrivateProfileStringA("boot", key, "<none>", buf, sizeof buf, file.c_str());
  return buf;
}

struct Box {
  std::string text, title;
  UINT flags;
};
std::vector<Box> g_boxes;
std::vector<int> g_answers;
// Stands in for the message box: records what would be shown and returns the next scripted answer.
// With none left it says No to a yes/no question and OK to the rest, so a test that scripts
// nothing never agrees to a restart.
int Answer(HWND, const char* text, const char* title, UINT flags) {
  g_boxes.push_back({text, title, flags});
  if (g_answers.empty()) return (flags & MB_YESNO) ? IDNO : IDOK;
  const int a = g_answers.front();
  g_answers.erase(g_answers.begin());
  return a;
}

std::vector<UINT> g_exits;
BOOL g_exitSucceeds = FALSE;
// Records the restart request instead of ending the session. With g_exitSucceeds at FALSE it
// reports failure, so the code under test has to carry on.
BOOL RecordExit(UINT flags, DWORD) {
  g_exits.push_back(flags);
  return g_exitSucceeds;
}

// Reads from the library that SetUp loads, so it can be used only once SetUp has run.
std::string Language(UINT id) {
  char text[1024];
  LoadStringA(App.hResourceLibrary, id, text, sizeof text);
  return text;
}

const UINT kQuestion = MB_YESNO | MB_ICONQUESTION | MB_TOPMOST;
const UINT kRefusal = MB_OK | MB_ICONHAND | MB_TOPMOST;

class ShellSwitch : public ::testing::Test {
protected:
  std::string ini = SystemIniPath().c_str();
  std::string copy = SystemIniCopyPath().c_str();
  // Full path of the running test executable, which is what "shell" must hold once the switch is
  // made.
  std::string self;

  void SetUp() override {
    ASSERT_FALSE(ini.empty());
    // Content and existence are both kept, since TearDown must delete a file that was not there
    // before and not leave an empty one.
    savedIni_ = ReadBytes(ini, &hadIni_);
    savedCopy_ = ReadBytes(copy, &hadCopy_);
    // A read-only file is not deleted or written over.
    SetFileAttributesA(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Every test starts without a saved copy; whether one exists afterwards is part of what is
    // checked.
    DeleteFileA(copy.c_str());
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    self = module;
    App.hInstance = GetModuleHandleA(nullptr);
    savedLibrary_ = App.hResourceLibrary;
    App.hResourceLibrary = LoadLibraryA("QLRC32E.DLL");
    ASSERT_NE(App.hResourceLibrary, nullptr);
    savedLine_ = AppCommandLine;
    // Both paths are relative on purpose: they must be stored with the program directory set in
    // the seam below, as the shell is not started from a directory of the user's choosing.
    AppCommandLine = "-d ..\\cfg -i .\\ico";
    seam_.programDir = "C:\\QL";
    SetConfigLocatorSeam(&seam_);
    // Windows 95 is the kind on which the switch is accepted, so it is the starting point for each
    // test.
    Kind(1);
    g_boxes.clear();
    g_answers.clear();
    g_exits.clear();
    g_exitSucceeds = FALSE;
    SetMessageBoxAnswerer(Answer);
    SetExitWindowsSeam(RecordExit);
    savedSave_ = Config.SavePrivateDesktop;
    Config.SavePrivateDesktop = 0;
  }
  void TearDown() override {
    SetShellSwitchWriteFault(0);
    SetExitWindowsSeam(nullptr);
    SetMessageBoxAnswerer(nullptr);
    SetConfigLocatorSeam(nullptr);
    AppCommandLine = savedLine_;
    Config.SavePrivateDesktop = savedSave_;
    // The override goes first and detection runs after it, so App describes the real system again
    // for later tests.
    SetOsVersionOverride(-1);
    App.DetectOS();
    FreeLibrary(App.hResourceLibrary);
    App.hResourceLibrary = savedLibrary_;
    // The read-only test can stop at an assertion with the attribute still set, and then neither
    // the write nor the delete below would work.
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (hadIni_) WriteBytes(ini, savedIni_);
    else DeleteFileA(ini.c_str());
    // Either the old copy comes back or the one a test left behind is removed.
    if (hadCopy_) WriteBytes(copy, savedCopy_);
    else DeleteFileA(copy.c_str());
    FlushProfileCache(ini.c_str());
  }
  // Kind 0 (Win32s), 1 (Windows 95) or 2 (NT 4.0) through the version
  // seam; -1 the system's own.
  static void Kind(int osKind) {
    static const int platforms[] = {VER_PLATFORM_WIN32s, VER_PLATFORM_WIN32_WINDOWS, VER_PLATFORM_WIN32_NT};
    // Kind 0 is reported as version 3.10, kinds 1 and 2 as 4.0; the platform value is what tells
    // those two apart.
    if (osKind < 0) SetOsVersionOverride(-1);
    else SetOsVersionOverride(platforms[osKind], osKind ? 4 : 3, osKind ? 0 : 10);
    // The override has no effect on App until detection runs again.
    App.DetectOS();
  }
  // Succeeds for a read-only file too, as only the attributes are asked for.
  bool CopyExists() const { return GetFileAttributesA(copy.c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
  std::string savedIni_, savedCopy_;
  bool hadIni_ = false, hadCopy_ = false;
  HMODULE savedLibrary_ = nullptr;
  const char* savedLine_ = nullptr;
  // Lives in the fixture because SetConfigLocatorSeam is given its address, which must stay valid
  // until TearDown takes it out.
  ConfigLocatorSeam seam_;
  int savedSave_ = 0;
};

TEST_F(ShellSwitch, WindowsNTAndTheOldestSystemsRefuseAndNothingChanges) {
  const std::string before = "[boot]\r\nshell=Explorer.exe\r\n";
  WriteBytes(ini, before);
  const struct {
    int osKind;
    UINT text;
  } cases[] = {{-1, IDL_SHELL_REFUSED_NT}, {2, IDL_SHELL_REFUSED_NT}, {0, IDL_SHELL_REFUSED_OLD}};
  for (const auto& c : cases) {
    // -1: the kind this Wine prefix is detected as, Windows NT.
    Kind(c.osKind);
    if (c.osKind == -1) {
      ASSERT_EQ(App.osKind, 2) << "the test prefix runs the Windows NT paths";
    }
    g_boxes.clear();
    // A refusal returns 0 after exactly one box, with SYSTEM.INI untouched and no copy made.
    EXPECT_EQ(InstallAsShell(&App, 1), 0) << c.osKind;
    ASSERT_EQ(g_boxes.size(), 1u) << c.osKind;
    EXPECT_EQ(g_boxes[0].text, Language(c.text)) << c.osKind;
    EXPECT_EQ(g_boxes[0].title, Language(IDL_TITLE)) << c.osKind;
    EXPECT_EQ(g_boxes[0].flags, kRefusal) << c.osKind;
    EXPECT_EQ(ReadBytes(ini), before) << c.osKind;
    EXPECT_FALSE(CopyExists()) << c.osKind;
  }
  // If the two texts were the same, the loop could not tell which refusal was shown.
  EXPECT_NE(Language(IDL_SHELL_REFUSED_NT), Language(IDL_SHELL_REFUSED_OLD));
  EXPECT_TRUE(g_exits.empty());
}

// Each case runs the full round: make the shell, try to make it again, give it back, and compare
// the file with its first content.
TEST_F(ShellSwitch, MadeTheShellAndGivenBackTheFileEndsAsItBegan) {
  struct Case {
    const char* what;
    std::string text;
    // The shell being replaced, not the earlier oldshell: progman.exe gives way to Explorer.exe in
    // the second case. Blanks around the value are not part of it.
    const char* oldShell;  // what oldshell becomes
  } cases[] = {
      {"the shell alone", "[boot]\r\nshell=Explorer.exe\r\n", "Explorer.exe"},
      {"with oldshell and ShellParams", "[boot]\r\noldshell=progman.exe\r\nshell=Explorer.exe\r\nShellParams=-x\r\n",
       "Explorer.exe"},
      {"a shell with arguments", "[boot]\r\nshell=C:\\Tools\\myshell.exe /fast /x\r\n",
       "C:\\Tools\\myshell.exe /fast /x"},
      {"comments, blank lines, blanks around the keys and other sections",
       "; the system's settings\r\n\r\n[boot]\r\n; the shell\r\nshell = Explorer.exe \r\nsystem.drv=system.drv\r\n\r\n"
       "[386Enh]\r\nwoafont=dosapp.fon\r\n  keyboard = *vkd\r\n[drivers]\r\nwave=mmdrv.dll\r\n",
       "Explorer.exe"},
      {"no shell named: the one Windows 95 starts", "[boot]\r\nsystem.drv=system.drv\r\n", "Explorer.exe"},
      {"no [boot] section", "[drivers]\r\nwave=mmdrv.dll\r\n", "Explorer.exe"},
  };
  // Expected from the command line in SetUp and the directory C:\QL: "..\cfg" gets the directory
  // in front and keeps its dots, while ".\ico" loses its ".\" and becomes "C:\QL\ico".
  const std::string params = "-d C:\\QL\\..\\cfg -i C:\\QL\\ico";
  for (const Case& c : cases) {
    WriteBytes(ini, c.text);
    g_boxes.clear();
    EXPECT_EQ(IsThisProgramTheShell(&App), 0) << c.what;
    // No answer is scripted, so the restart question gets No. The switch still counts as made and
    // returns 1; the answer decides only about the restart.
    EXPECT_EQ(InstallAsShell(&App, 1), 1) << c.what;
    ASSERT_EQ(g_boxes.size(), 1u) << c.what << ": the question only";
    EXPECT_EQ(g_boxes[0].text, Language(IDL_SHELL_REBOOT_QUERY)) << c.what;
    EXPECT_EQ(g_boxes[0].title, Language(IDL_SHELL_REBOOT_TITLE)) << c.what;
    EXPECT_EQ(g_boxes[0].flags, kQuestion) << c.what;
    EXPECT_EQ(ReadBytes(copy), c.text) << c.what << ": the copy is the file as it was";
    EXPECT_EQ(Boot(ini, "shell"), self) << c.what;
    EXPECT_EQ(Boot(ini, "oldshell"), c.oldShell) << c.what;
    EXPECT_EQ(Boot(ini, "ShellParams"), params) << c.what;
    char read[MAX_PATH];
    EXPECT_EQ(std::string(ReadShellParams(read, sizeof read)), params) << c.what;
    EXPECT_EQ(IsThisProgramTheShell(&App), 1) << c.what;

    // A second make writes nothing and asks nothing.
    const std::string made = ReadBytes(ini);
    g_boxes.clear();
    // Returns 0 without a box: being the shell already is neither a success nor a reported
    // failure.
    EXPECT_EQ(InstallAsShell(&App, 1), 0) << c.what;
    EXPECT_TRUE(g_boxes.empty()) << c.what;
    EXPECT_EQ(ReadBytes(ini), made) << c.what;

    g_boxes.clear();
    EXPECT_EQ(InstallAsShell(&App, 0), 1) << c.what;
    EXPECT_EQ(g_boxes.size(), 1u) << c.what;
    // Nothing else has changed the file since the switch, so all of it comes back, with comments,
    // blank lines and odd spacing.
    EXPECT_EQ(ReadBytes(ini), c.text) << c.what << ": byte for byte";
    EXPECT_FALSE(CopyExists()) << c.what;
    EXPECT_EQ(IsThisProgramTheShell(&App), 0) << c.what;
  }
  EXPECT_TRUE(g_exits.empty()) << "No to the question restarts nothing";
}

TEST_F(ShellSwitch, GivingBackAfterOtherChangesPutsBackTheShellKeysOnly) {
  struct Case {
    const char* what;
    std::string text;
    const char* shell;
    const char* oldShell;
    const char* params;
  } cases[] = {
      {"keys that were there", "[boot]\r\noldshell=progman.exe\r\nshell=Explorer.exe\r\nShellParams=-x\r\n",
       "Explorer.exe", "progman.exe", "-x"},
      {"keys that were not", "[boot]\r\nsystem.drv=system.drv\r\n", "<none>", "<none>", "<none>"},
  };
  for (const Case& c : cases) {
    WriteBytes(ini, c.text);
    ASSERT_EQ(InstallAsShell(&App, 1), 1) << c.what;
    // An entry from elsewhere makes the file differ from the one the switch left behind.
    WritePrivateProfileStringA("386Enh", "added", "meanwhile", ini.c_str());
    ASSERT_EQ(InstallAsShell(&App, 0), 1) << c.what;
    EXPECT_EQ(Boot(ini, "shell"), c.shell) << c.what;
    EXPECT_EQ(Boot(ini, "oldshell"), c.oldShell) << c.what;
    EXPECT_EQ(Boot(ini, "ShellParams"), c.params) << c.what;
    char added[64];
    GetPrivateProfileStringA("386Enh", "added", "", added, sizeof added, ini.c_str());
    EXPECT_STREQ(added, "meanwhile") << c.what << ": the other change stays";
    EXPECT_FALSE(CopyExists()) << c.what;
  }
}

TEST_F(ShellSwitch, WithoutACopyTheShellSetBeforeComesBack) {
  struct Case {
    const char* what;
    std::string oldShellLine;
    const char* shell;
  } cases[] = {
      {"oldshell names it", "oldshell=winfile.exe\r\n", "winfile.exe"},
      {"no oldshell: the shell Windows 95 starts", "", "Explorer.exe"},
  };
  for (const Case& c : cases) {
    // The file is written directly as if the switch had been made, so there is no SYSTEM.QLB to go
    // back to and oldshell is the only record of the former shell.
    WriteBytes(ini, "[boot]\r\n" + c.oldShellLine + "shell=" + self + "\r\nShellParams=-d x\r\n");
    ASSERT_EQ(InstallAsShell(&App, 0), 1) << c.what;
    EXPECT_EQ(Boot(ini, "shell"), c.shell) << c.what;
    EXPECT_EQ(Boot(ini, "ShellParams"), "") << c.what;
  }
}

TEST_F(ShellSwitch, YesRestartsWindowsAndAFailedWriteTakesTheChangeBack) {
  const std::string before = "[boot]\r\nshell=Explorer.exe\r\n";
  WriteBytes(ini, before);
  // One scripted Yes, used up by the restart question of the next call.
  g_answers = {IDYES};
  // The session does not end here: the program must then go on.
  ASSERT_EQ(InstallAsShell(&App, 1), 1);
  // Comparing the whole list also shows that the restart was requested once only.
  EXPECT_EQ(g_exits, std::vector<UINT>{EWX_REBOOT});

  // Before Windows 95 the shell can only be given back; Yes restarts too.
  Kind(0);
  g_exits.clear();
  g_answers = {IDYES};
  // Giving back works on kind 0, although making the shell is refused there.
  ASSERT_EQ(InstallAsShell(&App, 0), 1);
  EXPECT_EQ(g_exits, std::vector<UINT>{EWX_REBOOT});
  EXPECT_EQ(ReadBytes(ini), before);
  Kind(1);

  // Whichever of the three faults is set, the outcome must be the same: result 0, one error box,
  // the old file, no copy and no restart. Passing 0 turns the fault off again.
  for (int failing : {1, 2, 3}) {
    WriteBytes(ini, before);
    SetShellSwitchWriteFault(failing);
    g_boxes.clear();
    g_exits.clear();
    EXPECT_EQ(InstallAsShell(&App, 1), 0) << failing;
    SetShellSwitchWriteFault(0);
    ASSERT_EQ(g_boxes.size(), 1u) << failing << ": no question after a failure";
    char expected[1024];
    // The language text serves as the format string, so the arguments must follow the order and
    // types of its placeholders: first the path, then the error code as an unsigned long.
    std::snprintf(expected, sizeof expected, Language(IDL_SHELL_WRITE_FAILED).c_str(), ini.c_str(),
                  static_cast<unsigned long>(ERROR_WRITE_FAULT));
    EXPECT_EQ(g_boxes[0].text, expected) << failing;
    EXPECT_EQ(g_boxes[0].flags, kRefusal) << failing;
    EXPECT_EQ(ReadBytes(ini), before) << failing;
    EXPECT_FALSE(CopyExists()) << failing;
    EXPECT_TRUE(g_exits.empty()) << failing;
  }
}

// A read-only SYSTEM.INI is left alone both ways: the box says so, the file
// stays byte for byte, and no copy is made or lost.
TEST_F(ShellSwitch, AReadOnlySystemIniIsLeftAsItIsAndTheBoxSaysWhy) {
  const std::string plain = "[boot]\r\nshell=Explorer.exe\r\n[drivers]\r\nwave=mmdrv.dll\r\n";
  // Names this executable as the shell, so that giving back has something to undo.
  const std::string made = "[boot]\r\noldshell=Explorer.exe\r\nshell=" + self + "\r\nShellParams=-d x\r\n";
  struct Case {
    const char* what;
    int makeShell;
    std::string text;
    bool withCopy;
  } cases[] = {
      {"made the shell", 1, plain, false},
      {"given back from the copy", 0, made, true},
      {"given back without a copy", 0, made, false},
  };
  char expected[1024];
  std::snprintf(expected, sizeof expected, Language(IDL_SHELL_READ_ONLY).c_str(), ini.c_str());
  for (const Case& c : cases) {
    // The pass before left the file read-only, and WriteBytes could not replace it in that state.
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    WriteBytes(ini, c.text);
    DeleteFileA(copy.c_str());
    // The copy differs from the current file, so a restore that went ahead would show up in the
    // comparison below.
    if (c.withCopy) WriteBytes(copy, plain);
    ASSERT_TRUE(SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY)) << c.what;
    g_boxes.clear();
    EXPECT_EQ(InstallAsShell(&App, c.makeShell), 0) << c.what;
    ASSERT_EQ(g_boxes.size(), 1u) << c.what << ": no question after a refusal";
    EXPECT_EQ(g_boxes[0].text, expected) << c.what;
    EXPECT_EQ(g_boxes[0].flags, kRefusal) << c.what;
    EXPECT_EQ(ReadBytes(ini), c.text) << c.what;
    // A copy is neither created by a refused switch nor used up by a refused return.
    EXPECT_EQ(CopyExists(), c.withCopy) << c.what;
    if (c.withCopy) {
      EXPECT_EQ(ReadBytes(copy), plain) << c.what;
    }
    EXPECT_TRUE(g_exits.empty()) << c.what;
  }
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Giving the shell back goes through a copy of SYSTEM.INI: a write that
// fails leaves the file, this program still the shell, and the saved copy.
TEST_F(ShellSwitch, AFailedGiveBackLeavesTheFileAndTheSavedCopy) {
  const std::string before = "[boot]\r\nshell=Explorer.exe\r\n";
  WriteBytes(ini, before);
  ASSERT_EQ(InstallAsShell(&App, 1), 1);
  const std::string made = ReadBytes(ini);
  // This change comes after the switch, so the return has to keep it and cannot simply put the
  // saved file back.
  WritePrivateProfileStringA("386Enh", "added", "meanwhile", ini.c_str());
  // ReadBytes looks at the disk, so the cached entry must be written out first.
  FlushProfileCache(ini.c_str());
  const std::string changed = ReadBytes(ini);
  // The passes share one starting state and nothing is set up again between them, so each failure
  // must leave the file and the copy ready for the next try.
  for (int failing : {1, 2, 3}) {
    SetShellSwitchWriteFault(failing);
    g_boxes.clear();
    EXPECT_EQ(InstallAsShell(&App, 0), 0) << failing;
    SetShellSwitchWriteFault(0);
    ASSERT_EQ(g_boxes.size(), 1u) << failing;
    char expected[1024];
    // This text takes three arguments, the last being the path of the saved copy that is still
    // there.
    std::snprintf(expected, sizeof expected, Language(IDL_SHELL_RESTORE_FAILED).c_str(), ini.c_str(),
                  static_cast<unsigned long>(ERROR_WRITE_FAULT), copy.c_str());
    EXPECT_EQ(g_boxes[0].text, expected) << failing;
    EXPECT_EQ(ReadBytes(ini), changed) << failing;
    EXPECT_EQ(ReadBytes(copy), before) << failing;
    EXPECT_EQ(IsThisProgramTheShell(&App), 1) << failing;
  }
  // Confirms that the added entry reached the disk; without it the loop would test an unchanged
  // file.
  EXPECT_NE(made, changed);
  // With the fault off the same call succeeds, so the failures before it did no lasting harm.
  EXPECT_EQ(InstallAsShell(&App, 0), 1);
  EXPECT_EQ(Boot(ini, "shell"), "Explorer.exe");
}

// Only dots that begin a path are expanded: at the start of the line or after a blank, a quote, an
// equals sign or a switch letter. Those inside a path stay, as in "C:\a\.\b" and "file.\x", and of
// "..\..\ico" only the front gets the directory.
TEST_F(ShellSwitch, TheCommandLineTakesTheProgramDirectoryForRelativePaths) {
  struct Case {
    const char* line;
    const char* expanded;
  } cases[] = {
      {".\\cfg", "C:\\QL\\cfg"},
      {"..\\cfg", "C:\\QL\\..\\cfg"},
      {"-d .\\cfg -i .\\ico", "-d C:\\QL\\cfg -i C:\\QL\\ico"},
      {"-d ..\\cfg -i ..\\..\\ico", "-d C:\\QL\\..\\cfg -i C:\\QL\\..\\..\\ico"},
      {"-d \"..\\my cfg\" -x=.\\a", "-d \"C:\\QL\\..\\my cfg\" -x=C:\\QL\\a"},
      {"-d C:\\a\\.\\b -i file.\\x", "-d C:\\a\\.\\b -i file.\\x"},
      {"-d C:\\cfg", "-d C:\\cfg"},
      {"-d.\\cfg /I..\\ico", "-dC:\\QL\\cfg /IC:\\QL\\..\\ico"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The text is changed in place and can grow, so each case works on its own Char object and not
    // on the literal.
    Char text(c.line);
    ExpandProgramDirPrefix(text);
    EXPECT_STREQ(text.c_str(), c.expanded) << c.line;
  }
}

}  // namespace
