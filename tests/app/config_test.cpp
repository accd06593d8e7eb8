// The configuration record and its reader, and the configuration directory:
// real QLMX.INI and ROOT.MNU files in temporary directories, the program's
// own string table (taken from qlmx32.exe) and the language library.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "base/MsgBox.h"
#include "app/Texts.h"
#include "app/NetworkUser.h"
#include "resources/LanguageStrings.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

using testsupport::BinDir;

// Gives the name of the running test program, which the reader takes as the DocIcon default. If
// the path holds no backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
// is returned.
std::string ModuleBaseName() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path);
  return s.substr(s.find_last_of('\\') + 1);
}

bool IsFile(const std::string& p) {
  DWORD a = GetFileAttributesA(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
// A missing path reads as INVALID_FILE_ATTRIBUTES, which has all bits set, the directory bit among
// them. Without the first comparison this would report every missing path as a directory.
bool IsDir(const std::string& p) {
  DWORD a = GetFileAttributesA(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

using testsupport::RemoveTree;

// The Windows LZ ("SZDD") form of text: every byte stored as a literal.
std::string CompressSzdd(const std::string& text) {
  // The length is given explicitly because the eight signature bytes are binary data, not text.
  std::string out("SZDD\x88\xF0\x27\x33", 8);
  out += 'A';
  out += 'I';
  // The expanded size follows, lowest byte first. A text of 37 bytes is written as 25 00 00 00 in
  // hexadecimal.
  uint32_t n = static_cast<uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  // Each round writes a flag byte and up to eight bytes of text. For 37 bytes there are five
  // rounds; substr cuts the last one to 5 bytes though its flag byte still has all eight bits set.
  // With the 14 bytes of header the result is 14 + 5 + 37 = 56 bytes long.
  for (size_t i = 0; i < text.size(); i += 8) {
    out += static_cast<char>(0xFF);  // eight literal bytes follow
    out += text.substr(i, 8);
  }
  return out;
}

// Holds the texts and flags of the latest message box only, while count goes on over all of them.
// A test must therefore check the count before it trusts the texts.
struct BoxRecord {
  int count = 0;
  std::string text, title;
  UINT flags = 0;
};
// Global because the answerer is a plain function with no argument through which a test could hand
// in its own record. SetUp clears it for each test.
BoxRecord g_box;
// Stands in for the real message box, so no test waits for a user. Returning IDOK lets the calling
// code go on as if the box had been confirmed.
int RecordBox(HWND, const char* text, const char* title, UINT flags) {
  ++g_box.count;
  g_box.text = text;
  g_box.title = title;
  g_box.flags = flags;
  return IDOK;
}

// Each test works in a temporary tree of its own: a fake program directory
// ("prog") and whatever configuration directories it makes. The program's
// own string table comes from qlmx32.exe, loaded as a data file.
class ConfigTest : public ::testing::Test {
protected:
  std::string root, prog;
  HINSTANCE savedInstance = nullptr;
  HMODULE strings = nullptr;
  // These and savedCwd hold process-wide state that the tests change. TearDown puts it back, so
  // the tests do not depend on the order they run in.
  int savedWindows4 = 0, savedStartup = 0;
  char savedCwd[MAX_PATH] = "";

  void SetUp() override {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    // The process id keeps two test programs running at once apart, and the tick count keeps the
    // tests of one run apart. GetTempPathA ends its result with a backslash, so none is added
    // before the name.
    root = std::string(base) + "qlcfg" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount());
    prog = root + "\\prog";
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(prog.c_str(), nullptr));
    // Loading as a data file maps the resources without running any code of the program. The
    // handle must stay open as long as App.hInstance refers to it.
    strings = LoadLibraryExA((BinDir() + "\\qlmx32.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(strings, nullptr) << "qlmx32.exe is needed for its string table";
    savedInstance = App.hInstance;
    App.hInstance = strings;
    savedWindows4 = App.isWindows4;
    savedStartup = StartupInProgress;
    StartupInProgress = 0;
    GetCurrentDirectoryA(MAX_PATH, savedCwd);
    // Clear the record before the answerer is installed, so that a count of 0 or 1 belongs to this
    // test alone.
    g_box = BoxRecord();
    SetMessageBoxAnswerer(RecordBox);
  }

  // Undoes SetUp and whatever the test left installed. The framework also calls it when SetUp
  // stopped at a failed ASSERT, which is why the library handle is tested for null before it is
  // freed.
  void TearDown() override {
    SetMessageBoxAnswerer(nullptr);
    SetConfigLocatorSeam(nullptr);
    // Leave the temporary tree before it is removed: Windows does not delete a directory that is
    // the current directory of a process.
    SetCurrentDirectoryA(savedCwd);
    FreeResourceLibrary(&App);
    App.hInstance = savedInstance;
    App.isWindows4 = savedWindows4;
    StartupInProgress = savedStartup;
    if (strings) FreeLibrary(strings);
    RemoveTree(root);
  }

  // Sets the locator's program directory, command line and network user
  // (null: the real user).
  void Seam(const std::string& commandLine, const char* user = "", const std::string& programDir = "") {
    // The seam carries bare pointers into these strings, and the locator runs only after this
    // method has returned. Being static, they outlive the call; the next call to Seam replaces
    // them. The user name is not kept here, so the caller's text must live long enough by itself.
    static std::string dir, line;
    dir = programDir.empty() ? prog : programDir;
    line = commandLine;
    ConfigLocatorSeam seam;
    seam.programDir = dir.c_str();
    seam.commandLine = line.c_str();
    seam.userName = user;
    SetConfigLocatorSeam(&seam);
  }

  // A configuration directory holding a QLMX.INI with the given text.
  std::string MakeConfigDir(const std::string& name, const std::string& ini) {
    // Callers that loop pass a new name for every case, usually with a running number, so no case
    // reads a file left by an earlier one.
    std::string dir = root + "\\" + name;
    CreateDirectoryA(dir.c_str(), nullptr);
    WriteBytes(dir + "\\QLMX.INI", ini);
    return dir;
  }

  // Locates and reads in one step through the -d option, with an empty user name. The directory is
  // put in without quotes, and an unquoted value ends at a blank, so the path of the temporary
  // tree must not contain one.
  void ReadFrom(const std::string& dir, AppConfig& cfg) {
    Seam("-d " + dir);
    ReadConfig(cfg);
  }
};

// Every integer key with its section, its field and its default.
struct IntField {
  // The pointer to member lets one loop write a key and check any field of the record, so a new
  // setting needs only one more row in the table.
  const char* section;
  const char* key;
  int AppConfig::*field;
  int def;
};
// The keys are spelled as the reader looks them up, UseTasbar included, so a changed spelling here
// makes the lookup miss. Tests tell the rows apart by their address, not by their position, so the
// order is free.
const IntField kIntFields[] = {
    {"Style", "IconSize", &AppConfig::IconSize, 16},
    {"Style", "WithIcons", &AppConfig::WithIcons, 1},
    {"Style", "DrawStyle", &AppConfig::DrawStyle, 3},
    {"DocumentIconStyle", "WithDocIconSheet", &AppConfig::WithDocIconSheet, 0},
    {"DocumentIconStyle", "DocIconID", &AppConfig::DocIconID, 45},
    {"DocumentIconStyle", "DocIconLeftOffset", &AppConfig::DocIconLeftOffset, 4},
    {"DocumentIconStyle", "DocIconTopOffset", &AppConfig::DocIconTopOffset, 4},
    {"FileManager", "Confirm", &AppConfig::Confirm, 63},
    {"FileManager", "UseSystemDustbin", &AppConfig::UseSystemDustbin, 1},
    {"FileManager", "UseSystemRecent", &AppConfig::UseSystemRecent, 0},
    {"FileManager", "DetectShellFolderInDir", &AppConfig::DetectShellFolderInDir, 0},
    {"FileManager", "UseSystemSendTo", &AppConfig::UseSystemSendTo, 0},
    {"FileManager", "UseSHFileOperations", &AppConfig::UseSHFileOperations, 1},
    {"QLTaskBar", "UseTasbar", &AppConfig::UseTasbar, 1},
    {"QLTaskBar", "Align", &AppConfig::Align, 0},
    {"QLTaskBar", "AutoHide", &AppConfig::AutoHide, 1},
    {"QLTaskBar", "OnTop", &AppConfig::OnTop, 1},
    {"QLTaskBar", "ResizeDesktop", &AppConfig::ResizeDesktop, 0},
    {"QLTaskBar", "HideDesktopIcons", &AppConfig::HideDesktopIcons, 0},
    {"QLTaskBar", "MaxCenterItemWide", &AppConfig::MaxCenterItemWide, 150},
    {"Monitor", "MinRes", &AppConfig::MinRes, 30},
    {"Monitor", "MinMem", &AppConfig::MinMem, 1000},
    {"Monitor", "MinDF", &AppConfig::MinDF, 3000},
    {"WindowManager", "FullDrag", &AppConfig::FullDrag, 0},
    {"WindowManager", "MenuWMSettingsGlobal", &AppConfig::MenuWMSettingsGlobal, 0},
    {"WindowManager", "MenuWMOldMMode", &AppConfig::MenuWMOldMMode, 1},
    {"WindowManager", "MenuWMPopupOverSubMark", &AppConfig::MenuWMPopupOverSubMark, 0},
    {"WindowManager", "MenuWMPopupOverSubMarkWide", &AppConfig::MenuWMPopupOverSubMarkWide, 20},
    {"WindowManager", "ExtendedRBSysMenu", &AppConfig::ExtendedRBSysMenu, 1},
    {"WindowManager", "PopupAlign", &AppConfig::PopupAlign, 4},
    {"WindowManager", "RightTrackRButtonMenus", &AppConfig::RightTrackRButtonMenus, 0},
    {"WindowManager", "UseDialogToolTips", &AppConfig::UseDialogToolTips, 1},
    {"WindowManager", "AutoDistributeShortCuts", &AppConfig::AutoDistributeShortCuts, 1},
    {"WindowManager", "SavePrivateDesktop", &AppConfig::SavePrivateDesktop, 1},
    {"WindowManager", "WithVirtualDesktop", &AppConfig::WithVirtualDesktop, 0},
    {"WindowManager", "INICacheSize", &AppConfig::INICacheSize, 15},
    {"WindowManager", "EnableHotkeys", &AppConfig::EnableHotkeys, 0},
    {"WindowManager", "LaunchStartup", &AppConfig::LaunchStartup, -1},
    {"WindowManager", "XMouseFlags", &AppConfig::XMouseFlags, 0},
    {"WindowManager", "XMousePopupDelay", &AppConfig::XMousePopupDelay, 750},
    {"VirtualDesktop", "Rows", &AppConfig::Rows, 2},
    {"VirtualDesktop", "Cols", &AppConfig::Cols, 2},
    {"VirtualDesktop", "SwitchToActiveWindow", &AppConfig::SwitchToActiveWindow, 1},
    {"VirtualDesktop", "AlwaysStickIcons", &AppConfig::AlwaysStickIcons, 1},
    {"VirtualDesktop", "ShowIconsInVD", &AppConfig::ShowIconsInVD, 1},
    {"VirtualDesktop", "WithBitmapCache", &AppConfig::WithBitmapCache, 1},
    {"History", "MaxHistoryItems", &AppConfig::MaxHistoryItems, 15},
    {"History", "AddDocs", &AppConfig::AddDocs, 1},
    {"History", "AddExes", &AppConfig::AddExes, 1},
    {"WinShell", "UseInternalDirAsDefault", &AppConfig::UseInternalDirAsDefault, 0},
    {"WinShell", "ShowZipAsDir", &AppConfig::ShowZipAsDir, 1},
    {"WinShell", "DefaultKeyMapMode", &AppConfig::DefaultKeyMapMode, 0},
};

struct TextField {
  const char* section;
  const char* key;
  Char AppConfig::*field;
  const char* def;  // null: the program's own file name
};
// DocIcon has no fixed default text; it depends on the name of the program that is running, so it
// is asked for at run time.
const TextField kTextFields[] = {
    {"DocumentIconStyle", "DocIcon", &AppConfig::DocIcon, nullptr},
    {"FileManager", "FileViewer", &AppConfig::FileViewer, "Notepad.exe"},
    {"FileManager", "FileEditor", &AppConfig::FileEditor, "Notepad.exe"},
    {"History", "HistoryLabel", &AppConfig::HistoryLabel, "Often Used"},
};

// The flag onlyDesktop says whether the default of OnlyDesktop is checked to be 1 for this
// trigger. False means that the field is left unchecked, not that it is expected to be 0.
struct TriggerField {
  const char* section;
  TriggerMenu AppConfig::*field;
  bool onlyDesktop;
};
const TriggerField kTriggers[] = {
    {"Right Mouse Button", &AppConfig::RightTrigger, true},
    {"Middle Mouse Button", &AppConfig::MiddleTrigger, true},
    {"Left + Right MouseButton", &AppConfig::LeftRightTrigger, true},
    {"Ctrl + Right MouseButton", &AppConfig::CtrlRightTrigger, true},
    {"Left double click Mouse Button", &AppConfig::DoubleClickTrigger, false},
    {"Title Bar", &AppConfig::TitleBarTrigger, false},
    {"New UI's Taskbar", &AppConfig::TaskbarTrigger, false},
    {"Deskbar, left aligned", &AppConfig::DeskbarLeftTrigger, false},
    {"Deskbar, centered", &AppConfig::DeskbarCenterTrigger, false},
    {"Deskbar, right aligned", &AppConfig::DeskbarRightTrigger, false},
};

// Compares a font with the six defaults a missing section gives. The second argument only labels a
// failure, since the same check serves both fonts.
void ExpectFont(const LOGFONTA& f, const char* what) {
  EXPECT_STREQ(f.lfFaceName, "MS Sans Serif") << what;
  EXPECT_EQ(f.lfHeight, 12) << what;
  EXPECT_EQ(f.lfWeight, 400) << what;
  EXPECT_EQ(f.lfWidth, 10) << what;
  EXPECT_EQ(f.lfItalic, 0) << what;
  EXPECT_EQ(f.lfUnderline, 0) << what;
}

TEST_F(ConfigTest, EmptyFileGivesEveryDefault) {
  App.isWindows4 = 1;
  // A bait: if the reader copied default files into a directory that already has its QLMX.INI,
  // this file would turn up there.
  WriteBytes(prog + "\\EXTRA.MNU", "[x]\r\n");
  std::string dir = MakeConfigDir("cfg", "");
  AppConfig cfg;
  ReadFrom(dir, cfg);

  EXPECT_STREQ(cfg.ConfigDir.c_str(), dir.c_str());
  EXPECT_STREQ(cfg.IniPath.c_str(), (dir + "\\QLMX.INI").c_str());
  // Without an -i option the icon cache shares the configuration directory.
  EXPECT_STREQ(cfg.IconCacheDir.c_str(), dir.c_str());
  EXPECT_TRUE(cfg.UserName.IsEmpty());
  EXPECT_FALSE(IsFile(dir + "\\EXTRA.MNU")) << "a directory with QLMX.INI gets no default files";
  EXPECT_EQ(g_box.count, 0) << "a writable directory is not warned about";

  for (const IntField& f : kIntFields) EXPECT_EQ(cfg.*f.field, f.def) << f.section << " " << f.key;
  for (const TextField& f : kTextFields)
    EXPECT_STREQ((cfg.*f.field).c_str(), f.def ? f.def : ModuleBaseName().c_str()) << f.key;
  ExpectFont(cfg.ItemMenuFont, "ItemMenuFont");
  ExpectFont(cfg.TitleMenuFont, "TitleMenuFont");
  // Missing colours are the system's menu colours, never black on black.
  EXPECT_EQ(cfg.ClrText, GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(cfg.ClrBackground, GetSysColor(COLOR_MENU));
  EXPECT_EQ(cfg.ClrSelectedText, GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_EQ(cfg.ClrSelectedBackground, GetSysColor(COLOR_HIGHLIGHT));
  // Without ROOT.MNU every trigger is off and has no menu.
  for (const TriggerField& t : kTriggers) {
    EXPECT_EQ((cfg.*t.field).Item, nullptr) << t.section;
    EXPECT_EQ((cfg.*t.field).Deaktivated, 1) << t.section;
    // Only the four mouse button triggers marked in the table have a default of OnlyDesktop to
    // check.
    if (t.onlyDesktop) {
      EXPECT_EQ((cfg.*t.field).OnlyDesktop, 1) << t.section;
    }
  }
}

// One key at a time: the key lands in its own field and in no other.
TEST_F(ConfigTest, EachIntegerKeyLandsInItsField) {
  App.isWindows4 = 0;  // XMouseFlags keeps the value read
  int row = 0;
  for (const IntField& f : kIntFields) {
    // No field has 777 as its default, so a value that strays into a wrong field shows up as
    // surely as one that never arrives.
    std::string ini = std::string("[") + f.section + "]\r\n" + f.key + "=777\r\n";
    AppConfig cfg;
    ReadFrom(MakeConfigDir("int" + std::to_string(row++), ini), cfg);
    // Both loops walk the same array by reference, so equal addresses mean the same row. That row
    // must hold 777 and every other one its default; for IconSize=777, WithIcons must still read
    // 1.
    for (const IntField& g : kIntFields)
      EXPECT_EQ(cfg.*g.field, &g == &f ? 777 : g.def) << "after writing " << f.key << ", field of " << g.key;
  }
}

TEST_F(ConfigTest, EachTextAndFontKeyLandsInItsField) {
  int row = 0;
  for (const TextField& f : kTextFields) {
    // The blank inside the value checks that the text is taken whole and not cut at the first
    // word.
    std::string ini = std::string("[") + f.section + "]\r\n" + f.key + "=custom value.exe\r\n";
    AppConfig cfg;
    ReadFrom(MakeConfigDir("text" + std::to_string(row++), ini), cfg);
    for (const TextField& g : kTextFields) {
      const char* expected = &g == &f ? "custom value.exe" : (g.def ? g.def : ModuleBaseName().c_str());
      EXPECT_STREQ((cfg.*g.field).c_str(), expected) << "after writing " << f.key << ", field of " << g.key;
    }
  }

  // Each font section fills its own font; the other keeps the defaults.
  for (const char* section : {"ItemMenuFont", "TitleMenuFont"}) {
    // Each value differs from its default, so a key that is not read leaves a visible trace. The
    // negative height also checks that the sign survives.
    std::string ini = std::string("[") + section +
                      "]\r\nlfFaceName=Courier New\r\nlfHeight=-17\r\nlfWeight=700\r\nlfWidth=9\r\n"
                      "lfItalic=1\r\nlfUnderline=1\r\n";
    AppConfig cfg;
    ReadFrom(MakeConfigDir(std::string("font") + section, ini), cfg);
    bool item = std::strcmp(section, "ItemMenuFont") == 0;
    const LOGFONTA& set = item ? cfg.ItemMenuFont : cfg.TitleMenuFont;
    EXPECT_STREQ(set.lfFaceName, "Courier New") << section;
    EXPECT_EQ(set.lfHeight, -17) << section;
    EXPECT_EQ(set.lfWeight, 700) << section;
    EXPECT_EQ(set.lfWidth, 9) << section;
    EXPECT_EQ(set.lfItalic, 1) << section;
    EXPECT_EQ(set.lfUnderline, 1) << section;
    ExpectFont(item ? cfg.TitleMenuFont : cfg.ItemMenuFont, "the other font");
  }

  // A face name longer than the field is cut to 31 characters.
  AppConfig cfg;
  // The value has 36 characters. The field of LOGFONTA has room for 32 including the closing zero,
  // so the 26 letters and the digits 01234 remain.
  ReadFrom(MakeConfigDir("longface", "[ItemMenuFont]\r\nlfFaceName=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\r\n"), cfg);
  EXPECT_STREQ(cfg.ItemMenuFont.lfFaceName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
}

TEST_F(ConfigTest, ColoursAreSignedDecimalNumbers) {
  struct Case {
    const char* what;
    const char* value;
    COLORREF expected;
  };
  // A key that is present is converted even when its value makes no sense: an empty value or
  // letters give 0, which is black. Only a missing key takes the system colour. The -1 case shows
  // the signed conversion, since its bits fill the whole COLORREF.
  const Case cases[] = {
      {"plain number", "255", 255u},
      {"after a blank", " 255", 255u},
      {"letters", "red", 0u},
      {"minus one is all bits", "-1", 0xFFFFFFFFu},
      {"stops at the first non-digit", "12abc", 12u},
      {"plus sign", "+7", 7u},
      {"empty", "", 0u},
      {"zero holds as written", "0", 0u},
      {"large value", "16777215", 0xFFFFFFu},
  };
  const struct {
    const char* key;
    COLORREF AppConfig::*field;
    int missing;   // the system colour a missing key reads as
  } keys[] = {{"ClrText", &AppConfig::ClrText, COLOR_MENUTEXT},
              {"ClrBackground", &AppConfig::ClrBackground, COLOR_MENU},
              {"ClrSelectedText", &AppConfig::ClrSelectedText, COLOR_HIGHLIGHTTEXT},
              {"ClrSelectedBackground", &AppConfig::ClrSelectedBackground, COLOR_HIGHLIGHT}};
  int row = 0;
  // Nine values times four keys make 36 files. Each holds a single colour, so the other three must
  // fall back to their system colours whatever the value under test was.
  for (const Case& c : cases) {
    for (const auto& k : keys) {
      AppConfig cfg;
      ReadFrom(MakeConfigDir("clr" + std::to_string(row++), std::string("[Colors]\r\n") + k.key + "=" + c.value + "\r\n"),
               cfg);
      EXPECT_EQ(cfg.*k.field, c.expected) << c.what << " in " << k.key;
      for (const auto& other : keys) {
        if (&other != &k) {
          EXPECT_EQ(cfg.*other.field, GetSysColor(other.missing)) << c.what << ": " << other.key << " after " << k.key;
        }
      }
    }
  }
}

TEST_F(ConfigTest, ReadingRules) {
  struct Case {
    const char* what;
    int windows4;
    const char* ini;
    int AppConfig::*field;
    int expected;
  };
  // Each row pins one rule that the plain default tests do not reach. In the DocIcon pair the
  // sheet is asked for both times: with an empty DocIcon the 1 becomes 0, with x.ico it stays 1.
  // The row with fancy shows that an unreadable number gives 0, not the default of 3.
  const Case cases[] = {
      {"XMouseFlags 2 on Windows 4.x reads as 4", 1, "[WindowManager]\r\nXMouseFlags=2\r\n", &AppConfig::XMouseFlags, 4},
      {"XMouseFlags 2 before Windows 4.x stays", 0, "[WindowManager]\r\nXMouseFlags=2\r\n", &AppConfig::XMouseFlags, 2},
      {"XMouseFlags 0 on Windows 4.x stays", 1, "[WindowManager]\r\nXMouseFlags=0\r\n", &AppConfig::XMouseFlags, 0},
      {"empty DocIcon turns the sheet off", 1, "[DocumentIconStyle]\r\nWithDocIconSheet=1\r\nDocIcon=\r\n",
       &AppConfig::WithDocIconSheet, 0},
      {"a DocIcon keeps the sheet on", 1, "[DocumentIconStyle]\r\nWithDocIconSheet=1\r\nDocIcon=x.ico\r\n",
       &AppConfig::WithDocIconSheet, 1},
      {"a value that is no number reads 0", 1, "[Style]\r\nDrawStyle=fancy\r\n", &AppConfig::DrawStyle, 0},
      {"a negative value", 1, "[Style]\r\nDrawStyle=-5\r\n", &AppConfig::DrawStyle, -5},
      {"section names ignore case", 1, "[style]\r\ndrawstyle=2\r\n", &AppConfig::DrawStyle, 2},
  };
  int row = 0;
  for (const Case& c : cases) {
    // Must be set before reading, because the conversion of XMouseFlags from 2 to 4 happens while
    // the file is read.
    App.isWindows4 = c.windows4;
    AppConfig cfg;
    ReadFrom(MakeConfigDir("rule" + std::to_string(row++), c.ini), cfg);
    EXPECT_EQ(cfg.*c.field, c.expected) << c.what;
  }

  // An empty text value is kept empty, not replaced by the default.
  AppConfig cfg;
  // The keys are present but have no value, which differs from missing keys: FileEditor, which is
  // absent, still gets Notepad.exe.
  ReadFrom(MakeConfigDir("emptytext", "[FileManager]\r\nFileViewer=\r\n[History]\r\nHistoryLabel=\r\n"), cfg);
  EXPECT_TRUE(cfg.FileViewer.IsEmpty());
  EXPECT_EQ(cfg.FileViewer.text, nullptr) << "an empty text holds no buffer";
  EXPECT_TRUE(cfg.HistoryLabel.IsEmpty());
  EXPECT_STREQ(cfg.FileEditor.c_str(), "Notepad.exe");
}

TEST_F(ConfigTest, TriggerFlagsComeFromRootMenu) {
  // The sections are deliberately incomplete. The Ctrl section gives only Only Desktop, so its
  // Deaktivated must stay at 1, and the middle button has no section at all. This shows that each
  // flag falls back on its own.
  const char* rootMnu =
      "[Right Mouse Button]\r\nOnly Desktop=0\r\nDeaktivated=0\r\n"
      "[Ctrl + Right MouseButton]\r\nOnly Desktop=0\r\n"
      "[Title Bar]\r\nDeaktivated=0\r\n"
      "[Deskbar, centered]\r\nDeaktivated=0\r\n"
      "[New UI's Taskbar]\r\nDeaktivated=0\r\n";
  for (int windows4 : {1, 0}) {
    App.isWindows4 = windows4;
    std::string dir = MakeConfigDir("trig" + std::to_string(windows4), "");
    // ROOT.MNU must lie beside QLMX.INI before the reading starts, since the trigger flags are
    // taken from it during ReadConfig.
    WriteBytes(dir + "\\ROOT.MNU", rootMnu);
    AppConfig cfg;
    ReadFrom(dir, cfg);
    std::string w = windows4 ? "Windows 4.x" : "before Windows 4.x";
    EXPECT_EQ(cfg.RightTrigger.OnlyDesktop, 0) << w;
    EXPECT_EQ(cfg.RightTrigger.Deaktivated, 0) << w;
    EXPECT_EQ(cfg.CtrlRightTrigger.OnlyDesktop, 0) << w;
    EXPECT_EQ(cfg.CtrlRightTrigger.Deaktivated, 1) << w;
    EXPECT_EQ(cfg.LeftRightTrigger.OnlyDesktop, 1) << w;
    EXPECT_EQ(cfg.MiddleTrigger.Deaktivated, 1) << w;
    EXPECT_EQ(cfg.TitleBarTrigger.Deaktivated, 0) << w;
    EXPECT_EQ(cfg.DeskbarCenterTrigger.Deaktivated, 0) << w;
    EXPECT_EQ(cfg.DeskbarLeftTrigger.Deaktivated, 1) << w;
    // The notification-area trigger exists on Windows 4.x only.
    EXPECT_EQ(cfg.TaskbarTrigger.Deaktivated, windows4 ? 0 : 1) << w;
    // Even a trigger that is switched on has no menu at this point; reading the configuration sets
    // only the flags.
    EXPECT_EQ(cfg.TaskbarTrigger.Item, nullptr) << w;
  }
}

TEST_F(ConfigTest, LanguageLibraryNameAndFallback) {
  // A copy of the English library under a two-letter suffix.
  std::string copy = BinDir() + "\\QLRC32EX.DLL";
  // FALSE allows overwriting, so a copy left behind by an interrupted run does not stop the test.
  // The copy lies beside the real library, so the directory of the binaries must be writable.
  ASSERT_TRUE(CopyFileA((BinDir() + "\\QLRC32E.DLL").c_str(), copy.c_str(), FALSE));
  struct Case {
    const char* what;
    const char* value;
    const char* extension;
    const char* library;
  };
  // The name is built as QLRC32, the extension and .DLL, so EXY is cut to EX and finds the copy
  // made above. When no such library exists, the extension in the record is itself changed to E
  // and does not keep the value from the file.
  const Case cases[] = {
      {"three letters keep the first two", "EXY", "EX", "QLRC32EX.DLL"},
      {"unknown library falls back to E", "ZZ", "E", "QLRC32E.DLL"},
      {"no value falls back to E", "", "E", "QLRC32E.DLL"},
  };
  int row = 0;
  for (const Case& c : cases) {
    std::string dir = MakeConfigDir("lang" + std::to_string(row++), std::string("[Language]\r\nDLLExtension=") + c.value + "\r\n");
    Seam("-d " + dir);
    // This test fills the global Config and not a local record, so it has to release it itself at
    // the end.
    ReadConfig(Config);
    EXPECT_STREQ(Config.DLLExtension.c_str(), c.extension) << c.what;
    ASSERT_NE(App.hResourceLibrary, nullptr) << c.what;
    char path[MAX_PATH] = "";
    // Asks Windows which file was really loaded, so the check does not rest on the extension in
    // the record alone. The comparison ignores case, as file names do.
    GetModuleFileNameA(App.hResourceLibrary, path, MAX_PATH);
    const char* name = std::strrchr(path, '\\');
    EXPECT_STRCASEEQ(name ? name + 1 : path, c.library) << c.what;
    EXPECT_STREQ(LoadLanguageText(IDL_TITLE, TextBuffer, sizeof TextBuffer), "qlmx32") << c.what;
  }
  ReleaseConfigRecord(Config);
  // The library must be unloaded before the copy is deleted, because Windows refuses to delete a
  // DLL that is in use.
  FreeResourceLibrary(&App);
  DeleteFileA(copy.c_str());
}

TEST_F(ConfigTest, UnwritableConfigDirectoryIsReportedAndDefaultsRead) {
  // A plain file stands where a parent directory would be needed. Creating anything below it fails
  // whatever rights the user has, so the test also works for an administrator.
  WriteBytes(root + "\\afile", "not a directory");
  std::string dir = root + "\\afile\\sub";
  AppConfig cfg;
  ReadFrom(dir, cfg);
  ASSERT_EQ(g_box.count, 1);
  // The expected texts are loaded after the reading, when the language library is in place. The
  // notice consists of two strings joined without a separator, and comparing with the loaded
  // strings keeps the test free of any fixed wording.
  char first[1024], second[1024], title[260];
  LoadLanguageText(IDL_CONFIG_DIR_READONLY, first, sizeof first);
  LoadLanguageText(IDL_CONFIG_DIR_READONLY2, second, sizeof second);
  LoadLanguageText(IDL_TITLE, title, sizeof title);
  EXPECT_NE(first[0], 0) << "the language library has the notice";
  EXPECT_EQ(g_box.text, std::string(first) + second);
  EXPECT_EQ(g_box.title, title);
  EXPECT_EQ(g_box.flags, static_cast<UINT>(MB_ICONHAND | MB_TOPMOST));
  // Reading went on: defaults, and the icon files go to the temporary directory.
  EXPECT_STREQ(cfg.ConfigDir.c_str(), dir.c_str());
  EXPECT_EQ(cfg.DrawStyle, 3);
  EXPECT_EQ(cfg.MinDF, 3000);
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string tempDir(temp);
  // GetTempPathA ends its result with a backslash, while directories in the record are kept
  // without one.
  tempDir.pop_back();
  EXPECT_STREQ(cfg.IconCacheDir.c_str(), tempDir.c_str());
}

TEST_F(ConfigTest, ProgramRelativePathRules) {
  std::string cwd = root + "\\cwd";
  CreateDirectoryA(cwd.c_str(), nullptr);
  ASSERT_TRUE(SetCurrentDirectoryA(cwd.c_str()));
  Seam("");
  struct Case {
    const char* what;
    std::string value;
    std::string expected;
  };
  // A value without a backslash belongs to the program directory, and one that starts with
  // dot-backslash to the current directory. Others stay as written apart from a trailing
  // backslash. This works on the text alone, so the D: paths need not exist.
  const Case cases[] = {
      {"bare name goes to the program directory", "mycfg", prog + "\\mycfg"},
      {"empty value is the program directory", "", prog},
      {"dot-backslash goes to the current directory", ".\\mycfg", cwd + "\\mycfg"},
      {"absolute path unchanged", "D:\\x\\y", "D:\\x\\y"},
      {"trailing backslash dropped", "D:\\x\\y\\", "D:\\x\\y"},
      {"relative path with a backslash unchanged", "a\\b", "a\\b"},
      {"dot-dot is no dot-backslash", "..\\up", "..\\up"},
      {"dot-backslash alone", ".\\", cwd},
  };
  for (const Case& c : cases) {
    Char path(c.value.c_str());
    EXPECT_EQ(MakeProgramRelativePath(path), 1);
    EXPECT_STREQ(path.c_str(), c.expected.c_str()) << c.what;
  }
  // In a drive root no second backslash is put in.
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  Char atRoot(".\\cfgdir");
  MakeProgramRelativePath(atRoot);
  EXPECT_STREQ(atRoot.c_str(), "C:\\cfgdir");
}

TEST_F(ConfigTest, CommandLineOptions) {
  std::string cwd = root + "\\cwd";
  CreateDirectoryA(cwd.c_str(), nullptr);
  ASSERT_TRUE(SetCurrentDirectoryA(cwd.c_str()));
  struct Case {
    const char* what;
    std::string line;
    std::string configDir;
    std::string iconDir;  // empty: the same as configDir
  };
  const std::string r = root;
  // Options are found by a dash or slash and a letter of either case, even in the middle of a word
  // such as x-d. An unquoted value ends at the next blank, so "with blank" gives the directory
  // "with", while quotes are removed. A lone -d has an empty value, which by the path rules means
  // the program directory.
  const Case cases[] = {
      {"minus d with an absolute path", "-d " + r + "\\a", r + "\\a", ""},
      {"slash and capital D, trailing backslash", "/D " + r + "\\a\\", r + "\\a", ""},
      {"no blank after the letter", "-d" + r + "\\a", r + "\\a", ""},
      {"blanks and tabs before the value", "-d \t  " + r + "\\a", r + "\\a", ""},
      {"bare name in the program directory", "-d named", prog + "\\named", ""},
      {"dot-backslash in the current directory", "-d .\\here", cwd + "\\here", ""},
      {"value ends at a blank", "-d " + r + "\\with blank", r + "\\with", ""},
      {"icons and configuration", "-i " + r + "\\ic -d " + r + "\\c", r + "\\c", r + "\\ic"},
      {"configuration and icons", "/d " + r + "\\c /I " + r + "\\ic", r + "\\c", r + "\\ic"},
      {"bare icon name", "-d " + r + "\\c -i icons", r + "\\c", prog + "\\icons"},
      {"the later option wins", "-d " + r + "\\a -d " + r + "\\b", r + "\\b", ""},
      {"option inside a word", "x-d" + r + "\\a", r + "\\a", ""},
      {"other options are skipped", "-x -d " + r + "\\a /q", r + "\\a", ""},
      {"quoted value", "-d \"" + r + "\\q\"", r + "\\q", ""},
      {"option letter alone", "-d", prog, ""},
  };
  for (const Case& c : cases) {
    Seam(c.line);
    AppConfig cfg;
    // Only the locating step runs here, without reading any settings. It also creates the
    // configuration directory, which is checked below.
    LocateConfigFile(cfg);
    EXPECT_STREQ(cfg.ConfigDir.c_str(), c.configDir.c_str()) << c.what;
    EXPECT_STREQ(cfg.IconCacheDir.c_str(), (c.iconDir.empty() ? c.configDir : c.iconDir).c_str()) << c.what;
    EXPECT_STREQ(cfg.IniPath.c_str(), (c.configDir + "\\QLMX.INI").c_str()) << c.what;
    EXPECT_TRUE(IsDir(c.configDir)) << c.what;
    EXPECT_TRUE(cfg.UserName.IsEmpty()) << c.what;
  }
  EXPECT_FALSE(IsDir(prog + "\\cfg")) << "with -d no per-user directory is made";
}

TEST_F(ConfigTest, FirstStartFillsTheUserDirectory) {
  const std::string packedText = "[Packed]\r\nValue=expanded on the way\r\n";
  WriteBytes(prog + "\\QLMX.INI", "[Style]\r\nDrawStyle=2\r\n");
  WriteBytes(prog + "\\ROOT.MNU", "[Right Mouse Button]\r\nDeaktivated=0\r\n");
  WriteBytes(prog + "\\EXTRA.MNU", "[Extra]\r\n");
  // This default file is stored packed but must arrive as plain text, so it is compared with the
  // text and not with the bytes of its source.
  WriteBytes(prog + "\\PACKED.INI", CompressSzdd(packedText));
  // Neither an INI nor an MNU file, so it must stay behind.
  WriteBytes(prog + "\\NOTES.TXT", "not a configuration file");
  // Shipped files may be write-protected; they are only read.
  SetFileAttributesA((prog + "\\ROOT.MNU").c_str(), FILE_ATTRIBUTE_READONLY);
  Seam("", "alice");
  AppConfig cfg;
  // With no option on the command line and a user name, one call has to go the whole way: choose
  // cfg\alice under the program directory, create it, fill it with the default files and read the
  // settings from there.
  ReadConfig(cfg);

  std::string userDir = prog + "\\cfg\\alice";
  EXPECT_STREQ(cfg.ConfigDir.c_str(), userDir.c_str());
  EXPECT_STREQ(cfg.UserName.c_str(), "alice");
  EXPECT_STREQ(cfg.IniPath.c_str(), (userDir + "\\QLMX.INI").c_str());
  EXPECT_EQ(ReadBytes(userDir + "\\QLMX.INI"), ReadBytes(prog + "\\QLMX.INI"));
  EXPECT_EQ(ReadBytes(userDir + "\\ROOT.MNU"), ReadBytes(prog + "\\ROOT.MNU"));
  EXPECT_EQ(ReadBytes(userDir + "\\EXTRA.MNU"), "[Extra]\r\n");
  EXPECT_EQ(ReadBytes(userDir + "\\PACKED.INI"), packedText) << "a compressed default file is expanded";
  EXPECT_FALSE(IsFile(userDir + "\\NOTES.TXT"));
  // The settings come from the user's copy.
  EXPECT_EQ(cfg.DrawStyle, 2);
  EXPECT_EQ(cfg.RightTrigger.Deaktivated, 0);

  // Later starts find the user's QLMX.INI and copy nothing, even when other
  // default files are missing there.
  DeleteFileA((userDir + "\\EXTRA.MNU").c_str());
  // The user's value is now 1 while the program's own file still says 2. If the next start copied
  // the defaults again, DrawStyle would read 2.
  WritePrivateProfileStringA("Style", "DrawStyle", "1", (userDir + "\\QLMX.INI").c_str());
  ReloadConfig(cfg);
  EXPECT_STREQ(cfg.ConfigDir.c_str(), userDir.c_str());
  EXPECT_EQ(cfg.DrawStyle, 1);
  EXPECT_FALSE(IsFile(userDir + "\\EXTRA.MNU"));

  // Releasing the record empties its texts but keeps the user name.
  ReleaseConfigRecord(cfg);
  // A released text holds no buffer at all, which is more than being empty, so the pointer itself
  // is compared.
  for (const Char* text : {&cfg.IniPath, &cfg.ConfigDir, &cfg.IconCacheDir, &cfg.DLLExtension, &cfg.FileViewer,
                           &cfg.FileEditor, &cfg.HistoryLabel, &cfg.DocIcon})
    EXPECT_EQ(text->text, nullptr);
  EXPECT_STREQ(cfg.UserName.c_str(), "alice");
}

// The default files also go into a directory named with a trailing
// backslash: it is made with its missing parents first, as the shared
// directory services make every directory.
TEST_F(ConfigTest, DefaultFilesFillADirectoryNamedWithATrailingBackslash) {
  WriteBytes(prog + "\\QLMX.INI", "[Style]\r\nDrawStyle=2\r\n");
  WriteBytes(prog + "\\ROOT.MNU", "[Right Mouse Button]\r\n");
  Seam("");
  // Neither new nor cfg exists yet, so two levels have to be made. The checks use the name without
  // the backslash that the call is given.
  const std::string target = root + "\\new\\cfg";
  EXPECT_EQ(CopyDefaultConfigFiles((target + "\\").c_str()), 1);
  EXPECT_EQ(ReadBytes(target + "\\QLMX.INI"), "[Style]\r\nDrawStyle=2\r\n");
  EXPECT_EQ(ReadBytes(target + "\\ROOT.MNU"), "[Right Mouse Button]\r\n");
}

TEST_F(ConfigTest, RealNetworkUserGetsItsDirectory) {
  char user[MAX_PATH];
  // The test needs a logged-in user, and one whose name can serve as a directory name; for other
  // names the locator falls back to the program directory.
  ASSERT_EQ(GetNetworkUserName(user, sizeof user), 1);
  // An empty file is enough, since only its arrival in the user's directory is checked.
  WriteBytes(prog + "\\QLMX.INI", "");
  Seam("", nullptr);
  AppConfig cfg;
  LocateConfigFile(cfg);
  EXPECT_STREQ(cfg.UserName.c_str(), user);
  EXPECT_STREQ(cfg.ConfigDir.c_str(), (prog + "\\cfg\\" + user).c_str());
  EXPECT_TRUE(IsFile(prog + "\\cfg\\" + user + "\\QLMX.INI"));
}

TEST_F(ConfigTest, FallbacksToTheProgramDirectory) {
  struct Case {
    const char* what;
    const char* user;
    bool ignoreNetLogin;
    bool cfgIsAFile;
    const char* expectedUserName;
  };
  // A name with two dots in a row, a slash, a backslash or a colon is not used as a directory
  // name, and UserName then stays empty. The last row differs: bob is acceptable and stays in the
  // record, and only the directory falls back.
  const Case cases[] = {
      {"no network user", "", false, false, ""},
      {"IgnoreNetLoginName set", "alice", true, false, ""},
      {"user name climbing up", "..", false, false, ""},
      {"user name with dot-dot inside", "a..b", false, false, ""},
      {"user name with a backslash", "x\\..\\..\\evil", false, false, ""},
      {"user name with a slash", "a/b", false, false, ""},
      {"user name naming a drive", "C:evil", false, false, ""},
      {"cfg cannot be made", "bob", false, true, "bob"},
  };
  const std::string iniText = "[Style]\r\nDrawStyle=1\r\n";
  for (const Case& c : cases) {
    // The loop variable is a reference into the array, so the difference of addresses is the
    // index. The rows get the directories p0 to p7.
    std::string p = root + "\\p" + std::to_string(&c - cases);
    CreateDirectoryA(p.c_str(), nullptr);
    // The switch is read from the QLMX.INI in the program directory, since it decides whether a
    // user directory is looked for at all.
    std::string ini = iniText + (c.ignoreNetLogin ? "[Language]\r\nIgnoreNetLoginName=1\r\n" : "");
    WriteBytes(p + "\\QLMX.INI", ini);
    WriteBytes(p + "\\ROOT.MNU", "[Title Bar]\r\n");
    if (c.cfgIsAFile) WriteBytes(p + "\\cfg", "a file in the way");
    Seam("", c.user, p);
    AppConfig cfg;
    ReadConfig(cfg);
    EXPECT_STREQ(cfg.ConfigDir.c_str(), p.c_str()) << c.what;
    EXPECT_STREQ(cfg.UserName.c_str(), c.expectedUserName) << c.what;
    // The file says 1 and the built-in default is 3, so this proves that the program directory's
    // own file was read.
    EXPECT_EQ(cfg.DrawStyle, 1) << c.what;
    EXPECT_EQ(ReadBytes(p + "\\QLMX.INI"), ini) << c.what;
    EXPECT_EQ(ReadBytes(p + "\\ROOT.MNU"), "[Title Bar]\r\n") << c.what;
    if (!c.cfgIsAFile) {
      EXPECT_FALSE(IsDir(p + "\\cfg")) << c.what;
    }
  }
  // Nothing was made beside the program directories.
  WIN32_FIND_DATAA fd;
  // All directories made on purpose begin with p, so any other entry in the root would come from a
  // user name that led out of its program directory. The root is never empty here, so the search
  // finds at least one entry.
  HANDLE h = FindFirstFileA((root + "\\*").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do {
    std::string name = fd.cFileName;
    EXPECT_TRUE(name == "." || name == ".." || name == "prog" || name[0] == 'p') << name;
  } while (FindNextFileA(h, &fd));
  FindClose(h);
}

// The QLMX.INI shipped beside the program names every key, each with the
// value a missing key would take.
TEST_F(ConfigTest, ShippedDefaultFileHoldsEveryKeyWithItsDefault) {
  std::string shipped = BinDir() + "\\QLMX.INI";
  ASSERT_TRUE(IsFile(shipped));
  // The profile function returns the given default only when the key is missing, so a key with an
  // empty value counts as present. The marker relies on m being no hexadecimal digit: a word
  // starting with a to f would be read as part of the escape.
  auto present = [&](const char* section, const char* key) {
    char buf[MAX_PATH];
    GetPrivateProfileStringA(section, key, "\x01missing", buf, MAX_PATH, shipped.c_str());
    return std::strcmp(buf, "\x01missing") != 0;
  };
  for (const IntField& f : kIntFields) EXPECT_TRUE(present(f.section, f.key)) << f.section << " " << f.key;
  for (const TextField& f : kTextFields) EXPECT_TRUE(present(f.section, f.key)) << f.section << " " << f.key;
  for (const char* font : {"ItemMenuFont", "TitleMenuFont"})
    for (const char* key : {"lfFaceName", "lfHeight", "lfWeight", "lfWidth", "lfItalic", "lfUnderline"})
      EXPECT_TRUE(present(font, key)) << font << " " << key;
  for (const char* key : {"ClrText", "ClrBackground", "ClrSelectedText", "ClrSelectedBackground"})
    EXPECT_TRUE(present("Colors", key)) << key;
  for (const char* key : {"DLLExtension", "NoSplashScreen", "IgnoreNetLoginName"})
    EXPECT_TRUE(present("Language", key)) << key;

  std::string dir = MakeConfigDir("shipped", ReadBytes(shipped));
  AppConfig fromFile, fromNothing;
  ReadFrom(dir, fromFile);
  // An empty file gives the built-in defaults, which serve as the yardstick for the shipped
  // values.
  ReadFrom(MakeConfigDir("nothing", ""), fromNothing);
  for (const IntField& f : kIntFields) EXPECT_EQ(fromFile.*f.field, fromNothing.*f.field) << f.key;
  for (const TextField& f : kTextFields) {
    // DocIcon is left out because its built-in default follows the name of the running program,
    // here the test, while the shipped file names qlmx32.exe.
    if (f.def) {
      EXPECT_STREQ((fromFile.*f.field).c_str(), (fromNothing.*f.field).c_str()) << f.key;
    }
  }
  EXPECT_STREQ(fromFile.DocIcon.c_str(), "qlmx32.exe");
  // Compares the whole structure, including the fields that no key sets and the bytes after the
  // end of the face name. Both records must therefore agree there too.
  EXPECT_EQ(std::memcmp(&fromFile.ItemMenuFont, &fromNothing.ItemMenuFont, sizeof(LOGFONTA)), 0);
  EXPECT_EQ(std::memcmp(&fromFile.TitleMenuFont, &fromNothing.TitleMenuFont, sizeof(LOGFONTA)), 0);
  // The shipped file gives readable menus of its own: dark text on a light
  // background, light on dark when selected.
  auto luminance = [](COLORREF c) { return GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c); };
  EXPECT_GT(luminance(fromFile.ClrBackground) - luminance(fromFile.ClrText), 1000);
  EXPECT_GT(luminance(fromFile.ClrSelectedText) - luminance(fromFile.ClrSelectedBackground), 1000);
}

// QLMX.INI missing in the program directory that is also the configuration
// directory: its default files stay as they are.
TEST_F(ConfigTest, ProgramDirectoryDefaultsAreNotCopiedOntoThemselves) {
  const char* rootMnu = "[Right Mouse Button]\r\nDeaktivated=0\r\n";
  const char* extra = "[Extra]\r\nkeep=me\r\n";
  WriteBytes(prog + "\\ROOT.MNU", rootMnu);
  WriteBytes(prog + "\\EXTRA.INI", extra);
  // The same directory in other letters. Recognising it must not depend on case, or the program
  // directory would be taken for a different target.
  std::string upper = prog;
  CharUpperA(&upper[0]);
  // Three ways to end up in the program directory: no option and no user, its own path given in
  // capitals, and -d without a value.
  for (const std::string& line : {std::string(""), "-d " + upper, std::string("-d")}) {
    Seam(line, "");
    AppConfig cfg;
    ReadConfig(cfg);
    EXPECT_EQ(lstrcmpiA(cfg.ConfigDir.c_str(), prog.c_str()), 0) << line;
    EXPECT_EQ(ReadBytes(prog + "\\ROOT.MNU"), rootMnu) << line;
    EXPECT_EQ(ReadBytes(prog + "\\EXTRA.INI"), extra) << line;
    EXPECT_EQ(cfg.RightTrigger.Deaktivated, 0) << line;
    // There is no default QLMX.INI to copy, and reading must not create one either; the settings
    // simply take their defaults.
    EXPECT_FALSE(IsFile(prog + "\\QLMX.INI")) << line;
  }
}

// A program that is the Windows shell and has no command line takes its
// options from [boot] ShellParams of SYSTEM.INI.
TEST_F(ConfigTest, ShellTakesItsOptionsFromShellParams) {
  char windir[MAX_PATH];
  GetWindowsDirectoryA(windir, MAX_PATH);
  std::string systemIni = std::string(windir) + "\\SYSTEM.INI";
  char oldShell[MAX_PATH] = "", oldParams[MAX_PATH] = "";
  // The control character as default marks a missing key, so that restoring can tell an entry to
  // write back from one to remove.
  bool hadShell = GetPrivateProfileStringA("boot", "shell", "\x01", oldShell, MAX_PATH, systemIni.c_str()) &&
                  oldShell[0] != '\x01';
  bool hadParams = GetPrivateProfileStringA("boot", "ShellParams", "\x01", oldParams, MAX_PATH, systemIni.c_str()) &&
                   oldParams[0] != '\x01';
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string dir = root + "\\shellcfg";
  // The full path of the test program is entered as the shell, so that the locator finds itself
  // named there. This changes the real SYSTEM.INI, so the test needs the right to write to it.
  WritePrivateProfileStringA("boot", "shell", self, systemIni.c_str());
  WritePrivateProfileStringA("boot", "ShellParams", ("-d " + dir).c_str(), systemIni.c_str());

  Seam("", "");
  AppConfig asShell;
  LocateConfigFile(asShell);
  Seam("-d " + root + "\\given", "");
  AppConfig withLine;
  LocateConfigFile(withLine);

  // Passing null removes a key that was not there before. The entries are put back before the
  // results are checked, and no ASSERT stands between writing and restoring, since it would leave
  // the test early with the changed entries in place.
  WritePrivateProfileStringA("boot", "shell", hadShell ? oldShell : nullptr, systemIni.c_str());
  WritePrivateProfileStringA("boot", "ShellParams", hadParams ? oldParams : nullptr, systemIni.c_str());
  EXPECT_STREQ(asShell.ConfigDir.c_str(), dir.c_str());
  EXPECT_STREQ(withLine.ConfigDir.c_str(), (root + "\\given").c_str()) << "a command line wins over ShellParams";
}

}  // namespace
