// The icons of a menu's entries, end to end: qlmx32.exe runs in a Wine
// virtual desktop with an icon cache directory of its own (-i); a right
// click opens a menu of a program, documents, a batch file, a file without
// extension, a submenu, a directory and a drive. Every entry shows an
// icon; the icon database files hold one record per distinct icon and
// grow no more on a second opening or after a restart.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "tests/support/TestSupport.h"

namespace {

using testsupport::BinDir;
using testsupport::RunningInstanceValue;
using testsupport::VisibleMenu;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::RunProgram;
using testsupport::UnixPath;
using testsupport::Xdotool;

// The virtual desktop is opened under this name and the program is started on it by the same name,
// so both uses must agree.
const char kDesktop[] = "qlicons";

void WriteText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Joins the two 32-bit halves of the size. A file that cannot be queried gives -1, which no real
// size equals, so a missing file is never taken for an empty one.
long long FileSize(const std::string& file) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The keys and values of the index's positions section.
std::map<std::string, std::string> IndexKeys(const std::string& index) {
  std::map<std::string, std::string> keys;
  std::ifstream in(index, std::ios::binary);
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    // Binary mode keeps the carriage return of each CRLF line end; left in place, it would make
    // the section comparison below fail and end up in the values.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inSection = line == "[ICN_Positions]";
      continue;
    }
    const size_t eq = line.find('=');
    // Splits at the first equals sign, so a value may contain more of them. A key that occurs
    // twice keeps its last value.
    if (inSection && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

// Works on its own copy, so the caller's path stays as it was; CharUpperA changes the buffer in
// place.
std::string Upper(std::string s) {
  CharUpperA(&s[0]);
  return s;
}

// The desktop is shared by the suite, while each test gets a new configuration directory and its
// own program object. SetUp only writes the files and works out the paths; the test itself calls
// StartProgram once they are in place.
class IconsE2E : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    desktop_.Open(kDesktop);
  }
  static void TearDownTestSuite() {
    desktop_.Close();
  }

  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps the directories of simultaneous runs apart.
    cfg = std::string(temp) + "qlicone2e" + std::to_string(GetCurrentProcessId());
    icons = cfg + "\\icons";
    CreateDirectoryA(cfg.c_str(), nullptr);
    CreateDirectoryA(icons.c_str(), nullptr);
    CreateDirectoryA((cfg + "\\Folder").c_str(), nullptr);
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    notepad = std::string(system) + "\\notepad.exe";
    WriteText(cfg + "\\first.ini", "[a]\r\nb=1\r\n");
    WriteText(cfg + "\\second.ini", "[c]\r\nd=2\r\n");
    WriteText(cfg + "\\run.bat", "@echo off\r\n");
    WriteText(cfg + "\\README", "read me\r\n");
    WriteText(cfg + "\\QLMX.INI",
              "[Language]\r\nNoSplashScreen=1\r\n"
              "[Style]\r\nDrawStyle=0\r\nWithIcons=1\r\nIconSize=16\r\n"
              "[Colors]\r\nClrText=0\r\nClrBackground=12632256\r\nClrSelectedText=16777215\r\n"
              "ClrSelectedBackground=8388608\r\n"
              "[ItemMenuFont]\r\nlfFaceName=Tahoma\r\nlfHeight=-13\r\nlfWeight=400\r\n"
              "[WindowManager]\r\nAutoDistributeShortCuts=0\r\nPopupAlign=0\r\nExtendedRBSysMenu=0\r\n"
              "[QLTaskBar]\r\nUseTasbar=0\r\n");
    WriteText(cfg + "\\ROOT.MNU", "[Right Mouse Button]\r\n1Type=1\r\n1Label=Main Menu\r\n1Cmd=MAIN.MNU\r\n"
                                  "Only Desktop=1\r\nDeaktivated=0\r\n");
    struct Entry {
      int type;
      const char* label;
      std::string cmd;
    } entries[] = {
        {0, "Notepad", notepad},
        {0, "First settings", cfg + "\\first.ini"},
        {0, "Second settings", cfg + "\\second.ini"},
        {0, "Batch file", cfg + "\\run.bat"},
        {0, "Read me", cfg + "\\README"},
        {1, "Submenu", "SUB.MNU"},
        {0, "A folder", cfg + "\\Folder"},
        {0, "Drive C", "C:\\"},
    };
    std::string main = "[Main Menu]\r\n";
    int n = 0;
    for (const Entry& e : entries) {
      // Entries are numbered from 1, and the number prefixes each key: the first gives 1Type=0,
      // 1Label=Notepad and 1Cmd with the path of notepad.
      const std::string k = std::to_string(++n);
      main += k + "Type=" + std::to_string(e.type) + "\r\n" + k + "Label=" + e.label + "\r\n" + k + "Cmd=" + e.cmd + "\r\n";
    }
    WriteText(cfg + "\\MAIN.MNU", main);
    WriteText(cfg + "\\SUB.MNU", "[Submenu]\r\n1Type=0\r\n1Label=Inner\r\n1Cmd=" + notepad + "\r\n");
    dump = cfg + "\\menus.txt";
    // Has to be set before StartProgram, because a process receives its environment when it is
    // created. MenuLine reads the file named here.
    SetEnvironmentVariableA("QLMX_MENU_DUMP", dump.c_str());
    HDC screen = GetDC(nullptr);
    const int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    // Two digits of colour depth, then a size digit: 32 bits per pixel give "321", 8 bits give
    // "081". The test cuts off the last digit to get the depth back.
    suffix = (depth < 10 ? "0" : "") + std::to_string(depth) + "1";
    data = icons + "\\ICNDB." + suffix;
    index = icons + "\\ICNIDX." + suffix;
  }

  void TearDown() override {
    StopProgram();
    testsupport::RemoveTree(cfg);
  }

  bool StartProgram() {
    // Start returns a description of the problem, so an empty string means success.
    return program.Start(cfg, kDesktop, "-i \"" + icons + "\"").empty();
  }

  void StopProgram() {
    // The test may already have stopped the program before TearDown calls this again; without a
    // process there is nothing to do. It runs ahead of RemoveTree so that the program no longer
    // holds files in the tree.
    if (program.Process()) {
      EXPECT_TRUE(program.Stop()) << "qlmx32 ends on WM_CLOSE";
    }
  }

  // Opens the menu with a right click on the desktop, moves the pointer off
  // it so that no entry is selected, and lets it paint.
  bool OpenMenu() {
    Xdotool("mousemove 300 200 sleep 0.2 click 3");
    if (!PumpUntil([] { return VisibleMenu() != nullptr; }, 5000)) return false;
    PumpFor(300);
    Xdotool("mousemove 1000 740");
    PumpFor(1200);
    return true;
  }

  void CloseMenu() {
    // Escape can close just one menu level, hence the repeats; the limit of five keeps a menu that
    // will not close from hanging the test.
    for (int i = 0; i < 5 && VisibleMenu(); ++i) {
      keybd_event(VK_ESCAPE, 0, 0, 0);
      keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
      PumpFor(200);
    }
    PumpFor(800);  // the popup model goes 500 ms after its menu closed
  }

  // Returns the last matching line, since the dump can hold several openings, or an empty string
  // if there is none. The 10 compared characters are "Main Menu:" with its colon.
  std::string MenuLine() {
    std::ifstream in(dump);
    std::string found;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.compare(0, 10, "Main Menu:") == 0) found = l;
    }
    return found;
  }

  static testsupport::VirtualDesktop desktop_;
  testsupport::QlmxProcess program;
  std::string cfg, icons, dump, notepad, suffix, data, index;
};

testsupport::VirtualDesktop IconsE2E::desktop_;

}  // namespace

TEST_F(IconsE2E, EveryEntryShowsItsIconFromTheDatabaseDrawnOnce) {
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(OpenMenu());
  EXPECT_EQ(MenuLine(), "Main Menu: Main Menu|Notepad|First settings|Second settings|Batch file|Read me|Submenu>|"
                        "A folder|Drive C");
  // A picture of what the user sees, kept in the build tree.
  RunProgram("/usr/bin/import -window root " + UnixPath(BinDir()) + "/../e2e-icons.png", 3000);
  CloseMenu();

  const std::map<std::string, std::string> keys = IndexKeys(index);
  std::set<std::string> names;
  for (const auto& k : keys) names.insert(k.first);
  // Eight entries need five icons: one for notepad, one for both settings files, one shared by
  // README, the folder and the drive, and one each for the batch file and the submenu. "Start" is
  // a key of the index but no icon, hence the size() - 1 further down.
  const std::set<std::string> expected = {
      "Start",            Upper(notepad) + ",0", ".INI,0", "INTERNAL_ICON,8", "INTERNAL_ICON,7",
      "INTERNAL_ICON,14",
  };
  EXPECT_EQ(names, expected) << "one key per distinct icon: the two settings files share .INI,0; the file "
                                "without extension, the folder and the drive share the file icon";
  // Checking count first turns a missing key into a failed expectation, where at() alone would
  // throw.
  EXPECT_EQ(keys.count("Start") ? keys.at("Start") : "", "29");
  const long long size = FileSize(data);
  // Plain pixels of a 16 by 16 icon: "321" gives 32 / 8 = 4 bytes per pixel, so 1024 bytes. Five
  // records after the first 29 bytes make 5149.
  const long long recordLength = 16 * 16 * (std::stoi(suffix.substr(0, suffix.size() - 1)) / 8);
  EXPECT_EQ(size, 29 + static_cast<long long>(expected.size() - 1) * recordLength);
  std::set<std::string> offsets;
  for (const auto& k : keys)
    if (k.first != "Start") offsets.insert(k.second);
  EXPECT_EQ(offsets.size(), expected.size() - 1) << "each icon its own record";
  // At a depth of 32 these are ICNDB.322 and ICNDB.323, which must exist but hold no record beyond
  // their 29 bytes.
  for (const char* other : {"2", "3"}) {
    const std::string s = suffix.substr(0, suffix.size() - 1) + other;
    EXPECT_EQ(FileSize(icons + "\\ICNDB." + s), 29) << "no icon of size " << s << " in use";
  }
  // Taken after the first opening, as the baseline for the second opening and the restart.
  const long long indexSize = FileSize(index);

  ASSERT_TRUE(OpenMenu());
  CloseMenu();
  EXPECT_EQ(FileSize(data), size) << "a second opening reads every icon back";
  EXPECT_EQ(FileSize(index), indexSize);

  // The cache directory stays until TearDown, so the new process finds the files the first one
  // wrote and must add nothing to them.
  StopProgram();
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(OpenMenu());
  EXPECT_NE(MenuLine(), "");
  CloseMenu();
  EXPECT_EQ(FileSize(data), size) << "after a restart too";
  EXPECT_EQ(FileSize(index), indexSize);
}
