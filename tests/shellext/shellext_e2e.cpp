// The Explorer extension end to end: qlmx32.exe running in a Wine virtual
// desktop, the DLL registered by the project's script, and the host doing
// what a shell does with the folder's context menu. "Popup &Menu" makes the
// running program open the folder's popup menu (the menu dump shows it),
// and the second start that carried the command ends.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "tests/support/TestSupport.h"

namespace {

using testsupport::BinDir;
using testsupport::PumpUntil;

// Drives the extension through a separate host process while the program runs on a virtual desktop
// of its own. The fixture starts that desktop, moves the test thread onto it, writes a small
// configuration, registers the DLL and starts the program. The test then has the host invoke the
// command and watches the program's menu dump file, the visible menu, the host's report and the
// process count. Finally it unregisters the DLL and checks that the class can no longer be
// created.
const char kDesktop[] = "qlsxe2e";
const CLSID kNewContainerClass = {0xA30A1020, 0x5410, 0x11D0, {0x86, 0x18, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

void WriteText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The script runs under bash, so the DLL's path is turned into a Unix path first. The same call
// undoes the registration when passed false, and the result tells whether the command succeeded.
bool Register(bool on) {
  const std::string script = std::string(QLMX_SOURCE_DIR) + "/scripts/register-shellext.sh";
  return testsupport::RunUnixCommand("bash '" + script + "' " + (on ? "" : "--remove ") + "'" +
                                         testsupport::UnixPath(BinDir() + "\\QLSHEXT.dll") + "'",
                                     30000);
}

// Gives -1 when no snapshot can be taken, so a failure is not read as "none running". Names are
// compared without regard to case.
int CountProcesses(const char* name) {
  int n = 0;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32 entry = {};
  // Process32First fails unless the structure's size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snap, &entry); more; more = Process32Next(snap, &entry)) {
    if (lstrcmpiA(entry.szExeFile, name) == 0) ++n;
  }
  CloseHandle(snap);
  return n;
}

std::vector<std::string> Lines(const std::string& file) { return testsupport::FileLines(file); }

// The line without access-key marks.
std::string Plain(const std::string& line) {
  // A mark before another character is dropped and a doubled one becomes single: "Popup &Menu"
  // gives "Popup Menu", "A && B" gives "A & B". A mark at the very end stays.
  std::string s;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '&' && i + 1 < line.size() && line[i + 1] != '&') continue;
    s += line[i];
  }
  return s;
}

class ExtensionEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::RunProgram(std::string("explorer.exe /desktop=") + kDesktop + ",1024x768", 0, nullptr,
                                        &explorer_));
    HDESK desk = nullptr;
    // The desktop appears some time after explorer.exe starts, so opening it is retried for up to
    // 15 seconds.
    PumpUntil([&] { return (desk = OpenDesktopA(kDesktop, 0, FALSE, GENERIC_ALL)) != nullptr; }, 15000);
    // SetThreadDesktop fails for a thread that already has windows, so it comes before
    // CoInitialize, which may create a hidden one.
    ASSERT_TRUE(desk && SetThreadDesktop(desk));
    CoInitialize(nullptr);
    cfg_ = dir_.File("cfg");
    work_ = dir_.File("WORK");
    for (const std::string& d : {cfg_, work_, work_ + "\\sub"}) CreateDirectoryA(d.c_str(), nullptr);
    WriteText(work_ + "\\a.txt", "a");
    WriteText(cfg_ + "\\QLMX.INI",
              "[Language]\r\nNoSplashScreen=1\r\n"
              "[Style]\r\nDrawStyle=0\r\nWithIcons=0\r\nIconSize=16\r\n"
              "[QLTaskBar]\r\nUseTasbar=0\r\n");
    WriteText(cfg_ + "\\ROOT.MNU", "[Right Mouse Button]\r\nDeaktivated=1\r\n");
    dump_ = dir_.File("menus.txt");
    // Set before the program starts, because a child process copies the environment at its start.
    SetEnvironmentVariableA("QLMX_MENU_DUMP", dump_.c_str());
    ASSERT_TRUE(Register(true));
    ASSERT_EQ(program_.Start(cfg_, kDesktop), "");
  }
  void TearDown() override {
    // An open menu is closed before the program is stopped. One Escape may close just one level,
    // hence several tries with a limit.
    for (int i = 0; i < 6 && testsupport::VisibleMenu(); ++i) {
      keybd_event(VK_ESCAPE, 0, 0, 0);
      keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
      PumpUntil([] { return testsupport::VisibleMenu() == nullptr; }, 1000);
    }
    program_.Stop();
    Register(false);
    SetEnvironmentVariableA("QLMX_MENU_DUMP", nullptr);
    // TearDown also runs after a failed SetUp, when explorer.exe may not have started.
    if (explorer_.hProcess) {
      TerminateProcess(explorer_.hProcess, 0);
      CloseHandle(explorer_.hProcess);
      CloseHandle(explorer_.hThread);
    }
  }

  testsupport::TempDir dir_{"sxe2e"};
  std::string cfg_, work_, dump_;
  PROCESS_INFORMATION explorer_ = {};
  testsupport::QlmxProcess program_;
};

}  // namespace

TEST_F(ExtensionEndToEnd, PopupMenuOpensInTheRunningProgram) {
  // Lines already in the dump are skipped, so only a menu opened after this point can satisfy the
  // wait.
  const size_t mark = Lines(dump_).size();
  const std::string out = dir_.File("host.txt");
  PROCESS_INFORMATION host = {};
  ASSERT_TRUE(testsupport::RunProgram(
      "\"" + BinDir() + "\\qlsxhost.exe\" /out \"" + out + "\" /invoke 3 \"" + work_ + "\"", 0, kDesktop, &host));
  std::string seen;
  const bool opened = PumpUntil(
      [&] {
        const std::vector<std::string> lines = Lines(dump_);
        for (size_t i = mark; i < lines.size(); ++i) {
          const std::string plain = Plain(lines[i]);
          // Both entries must be on one dump line, which ties them to the same menu; the folder is
          // recognised by its ">" ending.
          if (plain.find("|a.txt") != std::string::npos && plain.find("|sub>") != std::string::npos) {
            seen = plain;
            return true;
          }
        }
        return false;
      },
      15000);
  EXPECT_TRUE(opened) << "dump since the start:\n" << [&] {
    std::string all;
    for (const std::string& l : Lines(dump_)) all += l + "\n";
    return all;
  }();
  // The running program answers the second start once its menu closed.
  EXPECT_TRUE(PumpUntil([] { return testsupport::VisibleMenu() != nullptr; }, 5000));
  for (int i = 0; i < 6 && testsupport::VisibleMenu(); ++i) {
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    PumpUntil([] { return testsupport::VisibleMenu() == nullptr; }, 1000);
  }
  // Waits only after the menu is closed, as the host's start is answered then; waiting earlier
  // would run out the time.
  EXPECT_GE(testsupport::WaitExitPumping(host.hProcess, 40000), 0);
  CloseHandle(host.hProcess);
  CloseHandle(host.hThread);
  std::ifstream in(out, std::ios::binary);
  const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // QueryContextMenu returns the highest command offset plus one, so 7 means offsets 0 to 6, and
  // the invoked offset 3 lies within them.
  EXPECT_NE(report.find("query 0x00000007"), std::string::npos) << report;
  EXPECT_NE(report.find("invoke 0x00000000"), std::string::npos) << report;
  EXPECT_TRUE(PumpUntil([] { return CountProcesses("qlmx32.exe") == 1; }, 10000))
      << CountProcesses("qlmx32.exe") << " qlmx32 processes";

  ASSERT_TRUE(Register(false));
  // Starts as a non-null marker, so the last check shows that the failed call itself cleared the
  // pointer.
  IUnknown* object = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(CoCreateInstance(kNewContainerClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
}
