// Writing the settings back into QLMX.INI and the trigger sections of
// ROOT.MNU, read back by the real reader; files that must survive a failed
// write byte for byte.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "base/MsgBox.h"
#include "config/ConfigWriter.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "items/TriggerMenus.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

using testsupport::RemoveTree;
using testsupport::TempDir;

// The names are sorted because the order of FindFirstFileA depends on the file system, and the
// tests compare the result with a fixed list. A directory that cannot be searched gives an empty
// list, the same as an empty one.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (std::string(fd.cFileName) != "." && std::string(fd.cFileName) != "..") names.push_back(fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

std::string Profile(const std::string& file, const char* section, const char* key) {
  char buf[1024];
  GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, file.c_str());
  return buf;
}

// The keys of a section as the profile functions give them, "|" between.
std::string Section(const std::string& file, const char* section) {
  std::vector<char> buf(32768);
  const DWORD n = GetPrivateProfileSectionA(section, buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
  std::string s;
  // The buffer holds strings with a null after each and an empty string at the end. "Only
  // Desktop=0", null, "Deaktivated=0", null, null becomes "Only Desktop=0|Deaktivated=0". A
  // missing section leaves n at 0 and the result empty.
  for (const char* p = buf.data(); p < buf.data() + n && *p; p += std::strlen(p) + 1) {
    if (!s.empty()) s += "|";
    s += p;
  }
  return s;
}

struct BoxRecord {
  std::string text;
  UINT flags;
};
// Filled by RecordBox and shared by all the tests. Clear it before a WriteConfig whose messages
// are to be counted, or boxes of an earlier write are counted too.
std::vector<BoxRecord> g_boxes;
// Takes the place of the real message box, so that no window waits for a click during the tests.
// The title is not recorded.
int RecordBox(HWND, const char* text, const char* title, UINT flags) {
  g_boxes.push_back({text, flags});
  return IDOK;
}

// The Unix path of a Windows path (the tests run under Wine).
std::string UnixPath(const std::string& path) {
  typedef char*(__cdecl * ToUnix)(const WCHAR*);
  // Looked up at run time because only Wine's kernel32 exports this function. On real Windows the
  // pointer is null, the result is "" and ClosedDirectory then does nothing.
  auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return "";
  WCHAR wide[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
  char* unix = toUnix(wide);
  if (!unix) return "";
  std::string s = unix;
  // Wine allocates the returned path from the process heap and leaves it to the caller, so it is
  // freed here, after the copy into s.
  HeapFree(GetProcessHeap(), 0, unix);
  return s;
}

// Finds out by really making a file, which covers the immutable flag as well as permissions.
// CREATE_NEW also fails when probe.tmp exists already, so the probe has to be deleted again.
bool CanCreateIn(const std::string& dir) {
  const std::string probe = dir + "\\probe.tmp";
  HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  DeleteFileA(probe.c_str());
  return true;
}

// Runs a shell command of the host system; its end is not seen from here,
// so the caller waits for its effect.
void RunUnix(const std::string& command) {
  // The command stands between double quotes and must not contain any itself. That is why the
  // callers put their paths in single quotes.
  std::string line = "/bin/sh -c \"" + command + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  // CreateProcessA wants a command line it may write to, hence &line[0] and not c_str(). A failed
  // start is not reported; the caller notices it only by the missing effect.
  if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    // Closing the handles does not end the process, it only gives up this side's hold on it.
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
}

// A directory in which no new file can be made, while the files in it can
// still be written: the host's immutable flag (or, for a user other than
// root, its write permission). The command leaves a mark beside the
// directory when it is done.
class ClosedDirectory {
public:
  // Without a Unix path no command is run and closed stays false.
  explicit ClosedDirectory(const std::string& dir) : unix_(UnixPath(dir)), dir_(dir) {
    if (unix_.empty()) return;
    // The chmod runs only if chattr fails. Permissions alone would not stop root, who can write to
    // the directory regardless of them.
    Run("chattr +i '" + unix_ + "' 2>/dev/null || chmod a-w '" + unix_ + "'");
    // Judged by trying to create a file, not by the commands, whose exit codes are not seen here.
    closed = !CanCreateIn(dir_);
  }
  // Undoes both ways of closing, since it is not recorded which one worked. This has to happen
  // before the temporary directory is removed: files in an immutable directory cannot be deleted.
  ~ClosedDirectory() {
    if (unix_.empty()) return;
    Run("chattr -i '" + unix_ + "' 2>/dev/null; chmod u+w '" + unix_ + "'");
  }
  // True only if the probe found that no file can be made. A test must check it first, or it would
  // expect a failure from a directory that is still open.
  bool closed = false;

private:
  void Run(const std::string& command) {
    // The mark lies beside the directory because a closed one would not take it. dir_ + ".done"
    // and unix_ + ".done" are the same file, named once for Windows and once for the shell.
    const std::string mark = dir_ + ".done";
    // A mark left from an earlier command would end the wait before this command is done.
    DeleteFileA(mark.c_str());
    // The semicolon lets touch run even if the command failed, so the wait ends in that case too.
    RunUnix(command + "; touch '" + unix_ + ".done'");
    testsupport::PumpUntil([&] { return GetFileAttributesA(mark.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000);
    DeleteFileA(mark.c_str());
  }
  std::string unix_, dir_;
};

// A member pointer with its name, so that one loop can set or compare all listed fields and still
// name the one that differs.
struct IntField {
  const char* what;
  int AppConfig::*field;
};
// Drives both the changes of the round trip test and ExpectSameSettings, so an integer setting
// left out here is neither changed nor compared. INICacheSize and XMousePopupDelay are absent on
// purpose: the writer leaves them alone, and the tests check them separately.
const IntField kIntFields[] = {
    {"IconSize", &AppConfig::IconSize}, {"WithIcons", &AppConfig::WithIcons}, {"DrawStyle", &AppConfig::DrawStyle},
    {"WithDocIconSheet", &AppConfig::WithDocIconSheet}, {"DocIconID", &AppConfig::DocIconID},
    {"DocIconLeftOffset", &AppConfig::DocIconLeftOffset}, {"DocIconTopOffset", &AppConfig::DocIconTopOffset},
    {"Confirm", &AppConfig::Confirm}, {"UseSystemDustbin", &AppConfig::UseSystemDustbin},
    {"UseSystemRecent", &AppConfig::UseSystemRecent}, {"DetectShellFolderInDir", &AppConfig::DetectShellFolderInDir},
    {"UseSystemSendTo", &AppConfig::UseSystemSendTo}, {"UseSHFileOperations", &AppConfig::UseSHFileOperations},
    {"UseTasbar", &AppConfig::UseTasbar}, {"Align", &AppConfig::Align}, {"AutoHide", &AppConfig::AutoHide},
    {"OnTop", &AppConfig::OnTop}, {"ResizeDesktop", &AppConfig::ResizeDesktop},
    {"HideDesktopIcons", &AppConfig::HideDesktopIcons}, {"MaxCenterItemWide", &AppConfig::MaxCenterItemWide},
    {"MinRes", &AppConfig::MinRes}, {"MinMem", &AppConfig::MinMem}, {"MinDF", &AppConfig::MinDF},
    {"FullDrag", &AppConfig::FullDrag}, {"WithVirtualDesktop", &AppConfig::WithVirtualDesktop},
    {"MenuWMSettingsGlobal", &AppConfig::MenuWMSettingsGlobal}, {"MenuWMOldMMode", &AppConfig::MenuWMOldMMode},
    {"MenuWMPopupOverSubMark", &AppConfig::MenuWMPopupOverSubMark},
    {"MenuWMPopupOverSubMarkWide", &AppConfig::MenuWMPopupOverSubMarkWide},
    {"ExtendedRBSysMenu", &AppConfig::ExtendedRBSysMenu}, {"SavePrivateDesktop", &AppConfig::SavePrivateDesktop},
    {"PopupAlign", &AppConfig::PopupAlign}, {"RightTrackRButtonMenus", &AppConfig::RightTrackRButtonMenus},
    {"UseDialogToolTips", &AppConfig::UseDialogToolTips},
    {"AutoDistributeShortCuts", &AppConfig::AutoDistributeShortCuts}, {"EnableHotkeys", &AppConfig::EnableHotkeys},
    {"LaunchStartup", &AppConfig::LaunchStartup}, {"XMouseFlags", &AppConfig::XMouseFlags},
    {"Rows", &AppConfig::Rows}, {"Cols", &AppConfig::Cols}, {"SwitchToActiveWindow", &AppConfig::SwitchToActiveWindow},
    {"AlwaysStickIcons", &AppConfig::AlwaysStickIcons}, {"ShowIconsInVD", &AppConfig::ShowIconsInVD},
    {"WithBitmapCache", &AppConfig::WithBitmapCache}, {"MaxHistoryItems", &AppConfig::MaxHistoryItems},
    {"AddDocs", &AppConfig::AddDocs}, {"AddExes", &AppConfig::AddExes},
    {"UseInternalDirAsDefault", &AppConfig::UseInternalDirAsDefault}, {"ShowZipAsDir", &AppConfig::ShowZipAsDir},
    {"DefaultKeyMapMode", &AppConfig::DefaultKeyMapMode},
};
const std::pair<const char*, Char AppConfig::*> kTextFields[] = {
    {"DocIcon", &AppConfig::DocIcon},
    {"FileViewer", &AppConfig::FileViewer},
    {"FileEditor", &AppConfig::FileEditor},
    {"HistoryLabel", &AppConfig::HistoryLabel},
};
struct TriggerField {
  const char* section;
  TriggerMenu AppConfig::*field;
};
// The order matters to the round trip test, which gives OnlyDesktop a value other than 0 only
// within the first four entries. A section such as [Title Bar] has no such key, so a 1 there would
// not come back.
const TriggerField kTriggers[] = {
    {"Right Mouse Button", &AppConfig::RightTrigger},
    {"Middle Mouse Button", &AppConfig::MiddleTrigger},
    {"Ctrl + Right MouseButton", &AppConfig::CtrlRightTrigger},
    {"Left + Right MouseButton", &AppConfig::LeftRightTrigger},
    {"Left double click Mouse Button", &AppConfig::DoubleClickTrigger},
    {"Title Bar", &AppConfig::TitleBarTrigger},
    {"New UI's Taskbar", &AppConfig::TaskbarTrigger},
    {"Deskbar, left aligned", &AppConfig::DeskbarLeftTrigger},
    {"Deskbar, centered", &AppConfig::DeskbarCenterTrigger},
    {"Deskbar, right aligned", &AppConfig::DeskbarRightTrigger},
};

std::string Describe(const TriggerMenu& t) {
  std::string s = t.Item ? std::string(t.Item->Label.c_str()) + ">" + t.Item->Cmd.c_str() : "-";
  return s + " only " + std::to_string(t.OnlyDesktop) + " off " + std::to_string(t.Deaktivated);
}

// Uses EXPECT throughout, so one run reports every difference and not just the first. Of the fonts
// only the six members below are compared.
void ExpectSameSettings(const AppConfig& a, const AppConfig& b, const std::string& what) {
  for (const IntField& f : kIntFields) EXPECT_EQ(a.*f.field, b.*f.field) << what << ": " << f.what;
  for (const auto& t : kTextFields)
    EXPECT_STREQ((a.*t.second).c_str(), (b.*t.second).c_str()) << what << ": " << t.first;
  for (const LOGFONTA AppConfig::*font : {&AppConfig::ItemMenuFont, &AppConfig::TitleMenuFont}) {
    const LOGFONTA& x = a.*font;
    const LOGFONTA& y = b.*font;
    EXPECT_STREQ(x.lfFaceName, y.lfFaceName) << what;
    EXPECT_EQ(x.lfHeight, y.lfHeight) << what;
    EXPECT_EQ(x.lfWeight, y.lfWeight) << what;
    EXPECT_EQ(x.lfWidth, y.lfWidth) << what;
    EXPECT_EQ(x.lfItalic, y.lfItalic) << what;
    EXPECT_EQ(x.lfUnderline, y.lfUnderline) << what;
  }
  EXPECT_EQ(a.ClrText, b.ClrText) << what;
  EXPECT_EQ(a.ClrBackground, b.ClrBackground) << what;
  EXPECT_EQ(a.ClrSelectedText, b.ClrSelectedText) << what;
  EXPECT_EQ(a.ClrSelectedBackground, b.ClrSelectedBackground) << what;
  for (const TriggerField& t : kTriggers)
    EXPECT_EQ(Describe(a.*t.field), Describe(b.*t.field)) << what << ": " << t.section;
}

// The record as the program has it once its triggers started: the settings
// and the trigger menus' items.
void ReadWithTriggers(AppConfig& r) {
  // The record has to be read first, as the items are loaded into the triggers it holds.
  ReadConfig(r);
  LoadTriggerMenuItems(r);
}
// Releases in the reverse order of ReadWithTriggers. The tests also call it for a record that was
// never read, so both calls below must accept an untouched one.
void ReleaseWithTriggers(AppConfig& r) {
  ReleaseTriggerMenuItems(r);
  ReleaseConfigRecord(r);
}

// Releases the old item before it is replaced, as the pointer to it is lost afterwards. A null
// label leaves the trigger without item, and file is then not used.
void SetTrigger(TriggerMenu& t, const char* label, const char* file, int onlyDesktop, int off) {
  if (t.Item) t.Item->Release();
  t.Item = label ? new SubINIItem(label, file) : nullptr;
  t.OnlyDesktop = onlyDesktop;
  t.Deaktivated = off;
}

class ConfigWriter : public ::testing::Test {
protected:
  // Must stay declared before ini and root, whose initializers already ask it for their paths.
  TempDir dir{"qlcfgw"};
  std::string ini = dir.File("QLMX.INI");
  std::string root = dir.File("ROOT.MNU");

  void SetUp() override {
    App.hInstance = GetModuleHandleA(nullptr);
    // App is global, so the old value is kept for TearDown. The tests start as on Windows 4.x
    // because the taskbar section is written only there.
    savedWindows4_ = App.isWindows4;
    App.isWindows4 = 1;
    line_ = "-d " + dir.path;
    // The seam holds plain pointers into dir.path and line_, so neither string may change or go
    // away while the seam is set. This is why line_ is a member and not a local.
    seam_.programDir = dir.path.c_str();
    seam_.commandLine = line_.c_str();
    seam_.userName = "";
    SetConfigLocatorSeam(&seam_);
    SetMessageBoxAnswerer(RecordBox);
    g_boxes.clear();
    SetConfigWriteFault(0);
  }
  void TearDown() override {
    // Faults, losses, answerer and seam are global hooks. They are taken back here, even after a
    // failed ASSERT, so that the next test does not inherit them.
    SetConfigWriteFault(0);
    SetConfigWriteLoss(0);
    SetMessageBoxAnswerer(nullptr);
    SetConfigLocatorSeam(nullptr);
    ReleaseWithTriggers(written);
    ReleaseWithTriggers(back);
    App.isWindows4 = savedWindows4_;
    FreeResourceLibrary(&App);
  }
  // A configuration of every section and two trigger sections, with keys
  // and sections the program does not know.
  void WriteFixture() {
    WriteBytes(ini,
               "; settings of a user\r\n"
               "[Language]\r\nDLLExtension=XY\r\nNoSplashScreen=1\r\nIgnoreNetLoginName=1\r\n"
               "[Style]\r\nIconSize=32\r\n; a comment in a known section\r\nUnknownStyleKey=kept\r\n"
               "[WindowManager]\r\nINICacheSize=33\r\nXMousePopupDelay=123\r\nFullDrag=1\r\n"
               "[Mine]\r\nExtra=1\r\nNoValue\r\n"
               "[History]\r\nHistoryLabel=Used\r\n");
    // [Browser's SysShelf] is an ordinary menu that happens to live in the same file. It is not in
    // kTriggers and must come through a write unchanged.
    WriteBytes(root,
               "[Right Mouse Button]\r\n1Type=1\r\n1Label=Main\r\n1Cmd=MAIN.MNU\r\nOnly Desktop=1\r\nDeaktivated=0\r\n"
               "[New UI's Taskbar]\r\n1Type=1\r\n1Label=Tray\r\n1Cmd=TRAY.MNU\r\nDeaktivated=0\r\n"
               "[Browser's SysShelf]\r\n1Type=1\r\n1Label=Shelf\r\n1Cmd=SHELF.MNU\r\n");
  }

  // The tests change written and hand it to WriteConfig; back receives what the reader then finds
  // in the files. TearDown releases both, whether they were used or not.
  AppConfig written, back;

private:
  ConfigLocatorSeam seam_;
  std::string line_;
  int savedWindows4_ = 0;
};

// Each case starts from fresh files, reads them, changes the record, writes it and compares it
// with a second record read from the result.
TEST_F(ConfigWriter, WhatIsWrittenIsWhatIsReadBack) {
  struct Case {
    const char* what;
    std::string iniBefore;
    std::function<void(AppConfig&)> change;
  } cases[] = {
      {"the defaults of an empty file", "", [](AppConfig&) {}},
      {"changes in every section", "",
       [](AppConfig& r) {
         int n = 1;
         // Every field gets a value of its own, IconSize 1001, WithIcons 1002 and so on, so two
         // keys mixed up by the writer or reader show as a difference.
         for (const IntField& f : kIntFields) r.*f.field = 1000 + n++;
         r.XMouseFlags = 4;  // what the reader makes of any other value on Windows 4.x
         r.DocIcon = "icons.dll";
         r.FileViewer = "view.exe";
         r.FileEditor = "C:\\Tools\\edit.exe";
         r.HistoryLabel = "Most Used";
         lstrcpynA(r.ItemMenuFont.lfFaceName, "Tahoma", LF_FACESIZE);
         r.ItemMenuFont.lfHeight = -13;
         r.ItemMenuFont.lfItalic = 1;
         lstrcpynA(r.TitleMenuFont.lfFaceName, "Arial", LF_FACESIZE);
         r.TitleMenuFont.lfWeight = 700;
         r.TitleMenuFont.lfUnderline = 1;
         r.ClrText = 0x00FF0000;
         r.ClrBackground = 0xFFFFFFFF;
         r.ClrSelectedText = 12345;
         r.ClrSelectedBackground = 0;
         int i = 0;
         for (const TriggerField& t : kTriggers) {
           const std::string label = std::string("menu ") + std::to_string(i);
           // The flags alternate against each other: entry 0 gets OnlyDesktop 0 and Deaktivated 1,
           // entry 1 gets 1 and 0. From entry 4 on OnlyDesktop stays 0 and only Deaktivated
           // changes.
           SetTrigger(r.*t.field, label.c_str(), "MENUS.MNU", i < 4 ? i % 2 : 0, (i + 1) % 2);
           ++i;
         }
       }},
      {"an empty FileViewer", "[FileManager]\r\nFileViewer=view.exe\r\n", [](AppConfig& r) { r.FileViewer.Clear(); }},
      {"HistoryLabel", "", [](AppConfig& r) { r.HistoryLabel = "Often Used Programs"; }},
      {"a trigger without item", "",
       [](AppConfig& r) {
         // The file written before this case has an item, its parameters and both flags set to 1
         // in this section, so keys that are no longer wanted have to be removed, not just left
         // unwritten.
         SetTrigger(r.RightTrigger, nullptr, nullptr, 0, 0);
         SetTrigger(r.TitleBarTrigger, nullptr, nullptr, 0, 1);
       }},
  };
  for (const Case& c : cases) {
    WriteBytes(ini, c.iniBefore);
    WriteBytes(root, "[Right Mouse Button]\r\n1Type=1\r\n1Label=Main\r\n1Cmd=MAIN.MNU\r\n1Params=p\r\n"
                     "Only Desktop=1\r\nDeaktivated=1\r\n");
    ReleaseWithTriggers(written);
    ReleaseWithTriggers(back);
    ReadWithTriggers(written);
    // Fills back with the state before the change, so the second read has to replace old values
    // and cannot pass by filling an empty record.
    ReadWithTriggers(back);
    c.change(written);
    g_boxes.clear();
    ASSERT_EQ(WriteConfig(written), 1) << c.what;
    EXPECT_TRUE(g_boxes.empty()) << c.what;
    ReadWithTriggers(back);
    ExpectSameSettings(written, back, c.what);
    // The keys edited by hand are never written.
    for (const char* key : {"INICacheSize", "XMousePopupDelay"})
      EXPECT_EQ(Profile(ini, "WindowManager", key), "<none>") << c.what << " " << key;
    for (const char* key : {"DLLExtension", "NoSplashScreen"})
      EXPECT_EQ(Profile(ini, "Language", key), "<none>") << c.what << " " << key;
    // Also shows that a successful write leaves no temporary file behind.
    EXPECT_EQ(Listing(dir.path), (std::vector<std::string>{"QLMX.INI", "ROOT.MNU"})) << c.what;
  }
  // The last case: each trigger without item keeps only its flags.
  EXPECT_EQ(Section(root, "Right Mouse Button"), "Only Desktop=0|Deaktivated=0");
  EXPECT_EQ(Section(root, "Title Bar"), "Deaktivated=1");
  // This is the last case's file, which began empty. As a missing key reads as Notepad.exe, the
  // case with the cleared FileViewer can only pass if an empty value is written.
  EXPECT_EQ(Profile(ini, "FileManager", "FileViewer"), "Notepad.exe") << "the default read and written again";
}

// With isWindows4 at 0 the reader gives the taskbar trigger no item and Deaktivated 1, whatever
// the file says. Writing that back would wipe the user's section, so the writer has to skip it.
TEST_F(ConfigWriter, BeforeWindows4TheTaskbarSectionIsLeftAlone) {
  WriteFixture();
  const std::string before = Section(root, "New UI's Taskbar");
  App.isWindows4 = 0;
  ReadWithTriggers(written);
  EXPECT_EQ(written.TaskbarTrigger.Item, nullptr);
  EXPECT_EQ(written.TaskbarTrigger.Deaktivated, 1);
  // A change to another trigger, so that ROOT.MNU really gets new content and the untouched
  // taskbar section is not just the result of nothing being written.
  SetTrigger(written.MiddleTrigger, "Middle", "MID.MNU", 0, 0);
  ASSERT_EQ(WriteConfig(written), 1);
  EXPECT_EQ(Section(root, "New UI's Taskbar"), before);
  EXPECT_EQ(Profile(root, "Middle Mouse Button", "1Label"), "Middle");

  App.isWindows4 = 1;
  ReleaseWithTriggers(written);
  ReadWithTriggers(written);
  // The same trigger state as was read before Windows 4.x, but now it is the user's setting and
  // must reach the file.
  SetTrigger(written.TaskbarTrigger, nullptr, nullptr, 0, 1);
  ASSERT_EQ(WriteConfig(written), 1);
  EXPECT_EQ(Section(root, "New UI's Taskbar"), "Deaktivated=1") << "on Windows 4.x it is written";
}

TEST_F(ConfigWriter, WhatTheWriterDoesNotKnowStays) {
  WriteFixture();
  ReadWithTriggers(written);
  EXPECT_EQ(written.INICacheSize, 33);
  written.IconSize = 24;
  ASSERT_EQ(WriteConfig(written), 1);
  // Looks at the raw bytes because the profile functions do not return comments.
  const std::string text = ReadBytes(ini);
  for (const char* kept : {"; settings of a user", "DLLExtension=XY", "NoSplashScreen=1", "IgnoreNetLoginName=1",
                           "; a comment in a known section", "UnknownStyleKey=kept", "INICacheSize=33",
                           "XMousePopupDelay=123", "[Mine]", "Extra=1", "NoValue"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
  EXPECT_EQ(Profile(ini, "Style", "IconSize"), "24");
  EXPECT_EQ(Section(root, "Browser's SysShelf"), "1Type=1|1Label=Shelf|1Cmd=SHELF.MNU") << "a named menu stays";
  // Reads the file again, so the two values below come from the keys left in it and not from the
  // record that was written.
  ReadWithTriggers(written);
  EXPECT_EQ(written.INICacheSize, 33);
  EXPECT_EQ(written.XMousePopupDelay, 123);
}

TEST_F(ConfigWriter, TheMenuCacheAndTheReaderSeeTheNewFileAtOnce) {
  WriteFixture();
  ReadWithTriggers(written);
  // This is the global Config, not the record under test. The count below expects the expanded
  // menu file to remain in the cache.
  Config.INICacheSize = 15;
  // The trigger's section as a menu window shows it, from the cache.
  GItem* shown = new SubINIItem("Right Mouse Button", root.c_str());
  shown->Expand();
  // The children made by Expand are released as a chain before their parent; a section without
  // items leaves FirstChild null.
  if (shown->FirstChild) ReleaseItemChain(shown->FirstChild);
  shown->ReleaseTree();
  ASSERT_EQ(MenuCache.Count(), 1);
  // Reads the old value through the profile functions first. They may hold a file in memory, so
  // the same question after the write shows whether they notice the replaced file.
  EXPECT_EQ(Profile(root, "Right Mouse Button", "1Label"), "Main");
  SetTrigger(written.RightTrigger, "Changed", "CHANGED.MNU", 0, 0);
  ASSERT_EQ(WriteConfig(written), 1);
  EXPECT_EQ(MenuCache.Count(), 0) << "the menus of the old ROOT.MNU are gone from the cache";
  EXPECT_EQ(Profile(root, "Right Mouse Button", "1Label"), "Changed");
  FlushMenuFileCache();
}

TEST_F(ConfigWriter, AFailedWriteLosesNothing) {
  WriteFixture();
  ReadWithTriggers(written);
  // A first good write serves two ends: it counts the steps, and it brings the files into the form
  // the writer gives them before their bytes are kept for comparison.
  ASSERT_EQ(WriteConfig(written), 1);
  // The faults below are placed by this count: the last step replaces QLMX.INI and the one before
  // it ROOT.MNU. With 60 steps, faults at 59 and 60 would hit the two replacements. The changed
  // record must therefore take as many steps as the one just written.
  const int steps = ConfigWriteSteps();
  ASSERT_GT(steps, 20);
  // The files as the failing writes find them, and the change they try.
  const std::string iniBytes = ReadBytes(ini);
  const std::string rootBytes = ReadBytes(root);
  // One change for each file, so that either file being wrongly replaced shows in its bytes.
  written.IconSize = 48;
  SetTrigger(written.RightTrigger, "Changed", "CHANGED.MNU", 0, 0);
  const std::vector<std::string> files = {"QLMX.INI", "ROOT.MNU"};

  struct Case {
    const char* what;
    std::string reason;  // a part of the message
    // Sets up the failure and returns whether that worked; undo takes it back. Both capture locals
    // of the test by reference, so a case cannot outlive it.
    std::function<bool()> arrange;
    std::function<void()> undo;
  } cases[] = {
      {"a read-only QLMX.INI", "read-only", [&] { return SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY); },
       [&] { SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL); }},
      {"a read-only ROOT.MNU", "read-only", [&] { return SetFileAttributesA(root.c_str(), FILE_ATTRIBUTE_READONLY); },
       [&] { SetFileAttributesA(root.c_str(), FILE_ATTRIBUTE_NORMAL); }},
      {"an empty IniPath", "no configuration file",
       [&] {
         written.IniPath.Clear();
         return true;
       },
       [&] { written.IniPath = ini.c_str(); }},
      {"the first write fails", "writing", [&] { SetConfigWriteFault(1); return true; },
       [] { SetConfigWriteFault(0); }},
      {"a write half-way fails", "writing", [&] { SetConfigWriteFault(steps / 2); return true; },
       [] { SetConfigWriteFault(0); }},
      {"ROOT.MNU cannot be replaced", "could not be replaced", [&] { SetConfigWriteFault(steps - 1); return true; },
       [] { SetConfigWriteFault(0); }},
      {"QLMX.INI cannot be replaced after ROOT.MNU was", "could not be replaced",
       [&] { SetConfigWriteFault(steps); return true; }, [] { SetConfigWriteFault(0); }},
      // The copy is read back before it takes the file's place.
      {"the first key lost from the copy of QLMX.INI", "the new copy of " + ini + " did not give back",
       [&] { SetConfigWriteLoss(1); return true; }, [] { SetConfigWriteLoss(0); }},
      {"a key half-way lost from the copy of QLMX.INI", "did not give back",
       [&] { SetConfigWriteLoss(steps / 2); return true; }, [] { SetConfigWriteLoss(0); }},
      // The first trigger follows the sixteen keys of [Style],
      // [DocumentIconStyle] and [FileManager].
      {"a trigger section lost from the copy of ROOT.MNU",
       "the new copy of " + root + " did not give back what was written to [Right Mouse Button]",
       [&] { SetConfigWriteLoss(17); return true; }, [] { SetConfigWriteLoss(0); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.arrange()) << c.what;
    g_boxes.clear();
    EXPECT_EQ(WriteConfig(written), 0) << c.what;
    // Undone before the checks, so that an ASSERT leaving the test here does not leave a read-only
    // file or a cleared path behind.
    c.undo();
    ASSERT_EQ(g_boxes.size(), 1u) << c.what;
    // rfind with position 0 can match only at the very start, so this checks the beginning of the
    // message.
    EXPECT_EQ(g_boxes[0].text.rfind("The settings were not saved: ", 0), 0u) << c.what << ": " << g_boxes[0].text;
    EXPECT_NE(g_boxes[0].text.find(c.reason), std::string::npos) << c.what << ": " << g_boxes[0].text;
    EXPECT_EQ(g_boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONHAND | MB_TOPMOST)) << c.what;
    EXPECT_EQ(ReadBytes(ini), iniBytes) << c.what;
    // In the case where QLMX.INI fails last, ROOT.MNU had already been replaced, so equal bytes
    // mean that its old content was put back.
    EXPECT_EQ(ReadBytes(root), rootBytes) << c.what;
    EXPECT_EQ(Listing(dir.path), files) << c.what << ": no temporary file is left";
    EXPECT_EQ(Profile(root, "Right Mouse Button", "1Label"), "Main") << c.what << ": the reader sees the old file";
  }

  // The directory is closed to new files; the files in it could still be
  // written in place.
  {
    // The inner block ends the object's life before the last write below, which needs the
    // directory open again.
    ClosedDirectory closed(dir.path);
    if (!closed.closed) {
      // A failure and not a silent skip, so that a host where the directory cannot be closed does
      // not pass as tested.
      ADD_FAILURE() << "no directory closed to new files could be made here";
    } else {
      g_boxes.clear();
      EXPECT_EQ(WriteConfig(written), 0);
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_NE(g_boxes[0].text.find("no temporary file can be made in " + dir.path), std::string::npos)
          << g_boxes[0].text;
      EXPECT_EQ(ReadBytes(ini), iniBytes);
      EXPECT_EQ(ReadBytes(root), rootBytes);
      // The marks of ClosedDirectory lie beside the directory and do not appear in this list.
      EXPECT_EQ(Listing(dir.path), files);
    }
  }
  // And once the directory is open again, the same record is written.
  EXPECT_EQ(WriteConfig(written), 1);
  EXPECT_EQ(Profile(ini, "Style", "IconSize"), "48");
  EXPECT_EQ(Profile(root, "Right Mouse Button", "1Label"), "Changed");
}

}  // namespace
