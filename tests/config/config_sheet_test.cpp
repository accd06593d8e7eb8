// The configuration sheet run in this process on a configuration directory
// of its own: a script on a thread timer works the sheet while its modal
// loop runs, message boxes are answered (and recorded) by the box helper,
// and the files, the system's menu delay and the applied settings are
// checked afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/ExitWindows.h"
#include "app/HandlerSlots.h"
#include "app/ShellSwitch.h"
#include "app/StagedFile.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "app/window/BrowseButtons.h"
#include "app/window/TabControl.h"
#include "base/MsgBox.h"
#include "base/OsVersion.h"
#include "app/NotYet.h"
#include "config/ColorPage.h"
#include "config/ConfigDialog.h"
#include "config/ConfigSheet.h"
#include "config/HotkeyItemPage.h"
#include "draw/DrawRoutines.h"
#include "draw/GdiHandles.h"
#include "shell/IconDatabase.h"
#include "items/GlobalHotkeys.h"
#include "items/HotkeyEdit.h"
#include "items/INIItem.h"
#include "items/TriggerMenus.h"
#include "menuview/DrawStyle.h"
#include "menuview/ListModels.h"
#include "menuview/ListWindows.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

using testsupport::TempDir;

std::string Profile(const std::string& file, const char* section, const char* key) {
  char buf[1024];
  GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, file.c_str());
  return buf;
}

// ---- message boxes

struct Box {
  std::string text, title;
  UINT flags;
  // The bytes of QLMX.INI when the box came up. Compared with the file before the run they show
  // whether a box came before the write.
  std::string iniAtTheTime;
};
// The boxes in the order they came up. SetUp empties the list; a test with several runs must empty
// it itself where it counts boxes.
std::vector<Box> g_boxes;
std::string g_iniPath;
// Stands in for MessageBox: nothing is shown and the answer is IDOK at once, so no run waits for a
// user. A null text or title is recorded as empty.
int RecordBox(HWND, const char* text, const char* title, UINT flags) {
  g_boxes.push_back({text ? text : "", title ? title : "", flags, ReadBytes(g_iniPath)});
  return IDOK;
}
// Expected messages are loaded from the language strings, so the tests hold no copy of the
// wording.
std::string Text(UINT id) {
  char buf[1024];
  return LoadLanguageText(id, buf, sizeof buf);
}

// ---- the system's menu delay, kept as it was around each test

class MenuDelayKeeper {
public:
  // had_ remembers whether the value existed at all, so the destructor can tell restoring from
  // deleting.
  MenuDelayKeeper() { had_ = Query(saved_); }
  // Runs on every way out of the test, also when an ASSERT returns early, so the user's own delay
  // comes back.
  ~MenuDelayKeeper() {
    HKEY key;
    if (RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\desktop", &key) != ERROR_SUCCESS) return;
    if (had_) RegSetValueExA(key, "MenuShowDelay", 0, REG_SZ, reinterpret_cast<const BYTE*>(saved_.c_str()),
                             static_cast<DWORD>(saved_.size() + 1));
    else RegDeleteValueA(key, "MenuShowDelay");
    RegCloseKey(key);
  }
  static bool Query(std::string& value) {
    HKEY key;
    if (RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\desktop", &key) != ERROR_SUCCESS) return false;
    char data[260] = "";
    // A registry string need not be stored with a terminator. The buffer starts zeroed and its
    // last byte is withheld, so the text ends in any case.
    DWORD size = sizeof data - 1;
    const bool ok = RegQueryValueExA(key, "MenuShowDelay", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size) ==
                    ERROR_SUCCESS;
    RegCloseKey(key);
    value = ok ? data : "<none>";
    return ok;
  }
  static std::string Value() {
    std::string v;
    Query(v);
    return v;
  }

private:
  bool had_ = false;
  std::string saved_;
};

// ---- the script that works the sheet

HWND g_sheet = nullptr;
// The steps of the current run, one for each timer tick. Each is given the sheet found at that
// tick, which is the nested one while another sheet lies on top.
std::vector<std::function<void(HWND)>> g_steps;
// The index of the next step. A step that has to come again lowers it by one.
size_t g_next = 0;
// The tick count at the start of the run, from which ScriptTick measures its eight seconds.
DWORD g_started = 0;

// Takes a visible dialog with the frame's caption and stops there. With an item's sheet open on
// the configuration sheet both match, and the first one enumerated wins.
BOOL CALLBACK FindSheet(HWND window, LPARAM) {
  char cls[32] = "", title[64] = "";
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, title, sizeof title);
  if (std::string(cls) == "#32770" && std::string(title) == "Configuration Item" && IsWindowVisible(window)) {
    g_sheet = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
  // The sheet is looked up anew at each tick, so a step is not given the handle of a closed
  // window. While none is visible no step is used up.
  g_sheet = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindSheet, 0);
  if (!g_sheet) return;
  if (g_next < g_steps.size()) {
    // The index moves on before the step runs. A step may open a modal dialog whose message loop
    // ticks this function again, and that inner tick has to go on with the next step instead of
    // repeating this one.
    auto step = g_steps[g_next++];
    step(g_sheet);
    return;
  }
  // Every step done and the sheet still open: the script forgot to close
  // it, or a close was refused; the test fails on its checks.
  if (GetTickCount() - g_started > 8000) SendMessageA(g_sheet, WM_COMMAND, IDCANCEL, 0);
}

// Shows the page whose template holds control id, as a user selects its
// tab before working one of its controls; an id outside the pages (OK,
// Cancel) or on the page on show leaves the sheet as it is.
void ShowPageOf(HWND sheet, int id) {
  // A dialog without the tab control has no pages to turn.
  HWND tab = GetDlgItem(sheet, kTabPlaceholderId);
  if (!tab) return;
  // The tab control answers the page by its template's controls, so this works before the page has
  // been made.
  const LRESULT index = SendMessageA(tab, TCM_FINDCONTROLPAGE, static_cast<WPARAM>(id), 0);
  if (index >= 0 && index != SendMessageA(tab, TCM_CURRENTPAGE, 0, 0))
    SendMessageA(tab, TCM_SELECTPAGE, static_cast<WPARAM>(index), 0);
}
// The control id of the sheet, its page shown first.
HWND Control(HWND sheet, int id) {
  // The order matters: a page's controls are created when it is first selected, and before that
  // GetDlgItem would answer null.
  ShowPageOf(sheet, id);
  return GetDlgItem(sheet, id);
}
// Sends the click's notification to the sheet without touching the button, so a check box does not
// change its state this way; Click is for those.
void Press(HWND sheet, int id) {
  ShowPageOf(sheet, id);
  SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}
// BM_CLICK lets the button change its own state and notify the sheet as a mouse click does. It
// returns after the click is handled, so a click that opens a modal dialog returns when that
// dialog has closed.
void Click(HWND sheet, int id) { SendMessageA(Control(sheet, id), BM_CLICK, 0, 0); }
void SetField(HWND sheet, int id, const char* text) { SetWindowTextA(Control(sheet, id), text); }
// CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand; without it the sheet
// would not hear of the choice. look is the zero-based entry, and the tests read it back as the
// same DrawStyle number.
void ChooseStyle(HWND sheet, int look) {
  ShowPageOf(sheet, kStyleCombo);
  HWND combo = Control(sheet, kStyleCombo);
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(look), 0);
  SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(kStyleCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// How often the sheet asked for the settings to be applied. The tests expect one after OK and none
// after Cancel or a refused write.
int g_applied = 0;
void CountApply() { ++g_applied; }

// Gives each test a directory of its own with known settings, leads the configuration there, and
// replaces what would reach the user or the running program. TearDown puts back the state of App
// and the slots, since both are shared by all tests of the process.
class ConfigSheetTest : public ::testing::Test {
protected:
  // Declared before ini and root, whose initialisers build their paths from it.
  TempDir dir{"qlcfgs"};
  std::string ini = dir.File("QLMX.INI");
  std::string root = dir.File("ROOT.MNU");

  void SetUp() override {
    App.hInstance = GetModuleHandleA(nullptr);
    // The tests run as Windows 4 with osKind 2, whatever the host is. Those that need another
    // system change App afterwards, and TearDown restores the values saved here.
    savedWindows4_ = App.isWindows4;
    savedKind_ = App.osKind;
    App.isWindows4 = 1;
    App.osKind = 2;
    // The seam is given bare pointers into line_ and dir.path, so these strings must stay
    // unchanged as long as it is set.
    line_ = "-d " + dir.path;
    seam_.programDir = dir.path.c_str();
    seam_.commandLine = line_.c_str();
    seam_.userName = "";
    SetConfigLocatorSeam(&seam_);
    SetMessageBoxAnswerer(RecordBox);
    g_boxes.clear();
    g_iniPath = ini;
    savedApply_ = FrameworkSlots.applySettings;
    FrameworkSlots.applySettings = CountApply;
    g_applied = 0;
    // The starting point for many checks: icon size 16, look 1, the old menu mode off, 2 rows and
    // 3 columns. The section [Mine] is unknown to the program and shows whether a write keeps what
    // it does not know.
    WriteBytes(ini,
               "[Style]\r\nIconSize=16\r\nWithIcons=1\r\nDrawStyle=1\r\n"
               "[WindowManager]\r\nMenuWMOldMMode=0\r\nLaunchStartup=0\r\nWithVirtualDesktop=0\r\n"
               "[VirtualDesktop]\r\nRows=2\r\nCols=3\r\n"
               "[ItemMenuFont]\r\nlfFaceName=Tahoma\r\nlfHeight=-11\r\n"
               "[Mine]\r\nExtra=1\r\n");
    // One trigger with a menu entry: the right mouse button, switched on and limited to the
    // desktop.
    WriteBytes(root,
               "[Right Mouse Button]\r\n1Type=1\r\n1Label=Main\r\n1Cmd=MAIN.MNU\r\nOnly Desktop=1\r\nDeaktivated=0\r\n");
  }
  void TearDown() override {
    // A test may have left the file read-only, which would keep it from being deleted with the
    // directory.
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    FrameworkSlots.applySettings = savedApply_;
    SetMessageBoxAnswerer(nullptr);
    TearDownGlobal();
    SetConfigLocatorSeam(nullptr);
    App.isWindows4 = savedWindows4_;
    App.osKind = savedKind_;
    FreeResourceLibrary(&App);
  }

  // Lets go of the global record, so that the next run reads the directory
  // again.
  void TearDownGlobal() {
    // Does nothing when no record is read, so a test may release it between runs and TearDown can
    // still call this at its end.
    if (!globalRead_) return;
    // The trigger menus are given up before the record that holds them, in the reverse order of
    // ReadGlobal.
    ReleaseTriggerMenuItems(Config);
    ReleaseConfigRecord(Config);
    globalRead_ = false;
  }
  // The program's state before the sheet: the global record read from the
  // directory.
  void ReadGlobal() {
    // Releases nothing that was read before, so TearDownGlobal has to come first when a record is
    // already there.
    ReadConfig(Config);
    LoadTriggerMenuItems(Config);
    globalRead_ = true;
  }

  // Runs "Configuration..." with the steps; answers whether the sheet was
  // there for them.
  bool Run(std::vector<std::function<void(HWND)>> steps) {
    // The usual way in: the configuration dialog on the global record. It returns when the sheet
    // is closed.
    return RunWith([] { RunConfigDialog(&Config); }, std::move(steps));
  }
  // The same with another dialog on the sheet's frame.
  bool RunWith(const std::function<void()>& open, std::vector<std::function<void(HWND)>> steps) {
    // A second Run in the same test keeps the record of the first. A test that changes the files
    // in between must call TearDownGlobal, or the sheet would show the old values.
    if (!globalRead_) ReadGlobal();
    g_steps = std::move(steps);
    g_next = 0;
    g_started = GetTickCount();
    g_seen = false;
    // A step put in front of the others notes that a sheet was found. If the dialog never opens no
    // step runs and the answer is false.
    g_steps.insert(g_steps.begin(), [](HWND) { g_seen = true; });
    // A timer without a window belongs to this thread, and its ticks are dispatched by the
    // dialog's own modal loop. The steps therefore run on the sheet's thread, between its
    // messages, and share variables with the test without locks.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, ScriptTick);
    // Blocks until the dialog is closed, so the script has to end with a step that closes it.
    // Otherwise ScriptTick cancels it, at the earliest eight seconds after the start.
    open();
    KillTimer(nullptr, timer);
    return g_seen;
  }
  // Static because the step that sets it is a lambda without captures.
  static bool g_seen;

private:
  ConfigLocatorSeam seam_;
  // Holds the characters that seam_.commandLine points to.
  std::string line_;
  int savedWindows4_ = 0, savedKind_ = 0;
  bool globalRead_ = false;
  void (*savedApply_)() = nullptr;
};
bool ConfigSheetTest::g_seen = false;

// Whether a step that waits, first run at *since (0: not yet), may come
// again on the next tick: for at most ten seconds from its first run.
bool KeepWaiting(DWORD* since) {
  // The unsigned difference stays right when the tick count wraps. After ten seconds the answer is
  // false, so the script goes on and the test fails at its checks instead of hanging.
  if (!*since) *since = GetTickCount();
  return GetTickCount() - *since < 10000;
}

// A step that comes again on the next tick until the condition holds.
std::function<void(HWND)> WaitFor(std::function<bool(HWND)> condition) {
  // ScriptTick runs a copy of each step. A start time held in the closure would begin anew with
  // every tick; the shared one is the same for all copies.
  auto since = std::make_shared<DWORD>(0);
  return [condition, since](HWND s) {
    // Takes back the step that ScriptTick counted before the call, so the next tick runs it again.
    // After the time limit it stays counted.
    if (!condition(s) && KeepWaiting(since.get())) --g_next;
  };
}

// Declared ahead for the tests before its definition in the section on colours.
ConfigSheet* SheetOf(HWND window);

// Shows the page of the template.
void SelectPage(HWND sheet, int templateId) {
  HWND tab = GetDlgItem(sheet, kTabPlaceholderId);
  // Asks for the page by its template number, where ShowPageOf goes by a control. The answer is
  // the tab's index, so the tests do not depend on the order of the tabs.
  const LRESULT index = SendMessageA(tab, TCM_FINDKEYEDPAGE, static_cast<WPARAM>(templateId), 0);
  SendMessageA(tab, TCM_SELECTPAGE, static_cast<WPARAM>(index), 0);
}

std::function<void(HWND)> Ok() {
  return [](HWND s) { Press(s, IDOK); };
}
std::function<void(HWND)> Cancel() {
  return [](HWND s) { Press(s, IDCANCEL); };
}

}  // namespace

TEST_F(ConfigSheetTest, OpensOnItsLibraryWithTheSevenPagesFirstTwoAndTheFocusOnTheStyle) {
  std::string caption, tabs;
  // The steps run inside the sheet's loop and write into these locals. The checks follow after
  // Run, when the sheet is gone.
  int focus = 0, pages = 0;
  // The sheet can be visible before the focus has reached the combo box, so the step that reads it
  // waits for that.
  ASSERT_TRUE(Run({WaitFor([](HWND) { return GetDlgCtrlID(GetFocus()) == kStyleCombo; }),
                   [&](HWND s) {
                     focus = GetDlgCtrlID(GetFocus());
                     HWND tab = GetDlgItem(s, 1666);
                     char cls[32] = "";
                     GetClassNameA(tab, cls, sizeof cls);
                     caption = cls;
                     pages = static_cast<int>(SendMessageA(tab, TCM_PAGECOUNT, 0, 0));
                     // The labels are joined to one string, so a single comparison covers names,
                     // number and order.
                     for (int i = 0; i < pages; ++i) {
                       char label[64] = "";
                       SendMessageA(tab, TCM_GETLABEL, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(label));
                       tabs += std::string(label) + "|";
                     }
                   },
                   Cancel()}));
  EXPECT_EQ(caption, TabCtlClassName());
  EXPECT_EQ(tabs, "Settings|Color|Mouse|Menus|File Mgr.|Deskbar|Hotkeys|");
  EXPECT_EQ(focus, kStyleCombo);
  EXPECT_EQ(g_applied, 0) << "Cancel applies nothing";
}

// The sheet makes a page's controls when its tab is first selected, as the
// system's property sheet does: at the start only the Settings page's
// exist; selecting a tab makes that page's once (with its objects and the
// record shown); a page never shown leaves the record as it was, so OK after
// the Settings page alone writes what OK after every page writes.
TEST_F(ConfigSheetTest, APageIsMadeWhenItsTabIsFirstSelectedAndAnUnseenPageWritesItsSettingsUnchanged) {
  struct Page {
    // The control stands for its page: once GetDlgItem finds it in the sheet, the page has been
    // made.
    int templateId, control;
  } const pages[] = {{kColorPageTemplate, 4011},   {kMousePageTemplate, 2100},   {kMenusPageTemplate, 2031},
                     {kFileMgrPageTemplate, 3001}, {kDeskbarPageTemplate, 5030}, {kHotkeysPageTemplate, 7020}};
  // The controls of the pages are direct children of the sheet, so making a page raises this count
  // and merely showing it again does not.
  auto children = [](HWND s) {
    int count = 0;
    for (HWND c = GetWindow(s, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++count;
    return count;
  };
  const std::string iniBefore = ReadBytes(ini), rootBefore = ReadBytes(root);
  bool settingsThere = false, sampleBefore = true, sampleAfter = false;
  std::vector<std::string> early, notMade, madeAgain;
  // The whole visit is one step, because SendMessage returns after the tab control has handled it.
  // The state at the start is read before the first page is turned.
  ASSERT_TRUE(Run({[&](HWND s) {
                     settingsThere = GetDlgItem(s, kStyleCombo) != nullptr;
                     sampleBefore = SheetOf(s)->color.sample != nullptr;
                     for (const Page& p : pages)
                       if (GetDlgItem(s, p.control)) early.push_back(std::to_string(p.templateId));
                     for (const Page& p : pages) {
                       const std::string page = std::to_string(p.templateId);
                       const int before = children(s);
                       SelectPage(s, p.templateId);
                       const int first = children(s);
                       // Both must hold: new children have appeared, and the page's own control is
                       // among them.
                       if (first <= before || !GetDlgItem(s, p.control)) notMade.push_back(page);
                       // Goes away and comes back. A page made a second time would add its
                       // controls again and raise the count.
                       SelectPage(s, kSettingsPageTemplate);
                       SelectPage(s, p.templateId);
                       if (children(s) != first) madeAgain.push_back(page);
                     }
                     sampleAfter = SheetOf(s)->color.sample != nullptr;
                   },
                   Ok()}));
  EXPECT_TRUE(settingsThere);
  EXPECT_FALSE(sampleBefore) << "the Color page's objects wait for its tab";
  EXPECT_TRUE(sampleAfter);
  // The text behind << is evaluated just on failure, so front() is not called on an empty list.
  EXPECT_TRUE(early.empty()) << "made before their tab was selected: " << early.front();
  EXPECT_TRUE(notMade.empty()) << "not made on selection: " << notMade.front();
  EXPECT_TRUE(madeAgain.empty()) << "made again on a second selection: " << madeAgain.front();
  const std::string iniEveryPage = ReadBytes(ini), rootEveryPage = ReadBytes(root);
  // Lets go of the record that the first OK changed, so the second run reads the restored files.
  TearDownGlobal();

  // Both runs start from the same bytes. What remains different is that the second one sees no
  // page but Settings, and its files must come out the same.
  WriteBytes(ini, iniBefore);
  WriteBytes(root, rootBefore);
  ASSERT_TRUE(Run({Ok()}));
  EXPECT_EQ(ReadBytes(ini), iniEveryPage);
  EXPECT_EQ(ReadBytes(root), rootEveryPage);
}

// Each page's controls stand in the sheet as the page's own dialog lays
// them out: the same class, text and styles, the same size, and the same
// place relative to the page's frame 1006 as to the sheet's page area; a
// control without an id takes the next generated one.
TEST_F(ConfigSheetTest, EveryPageControlStandsInTheSheetAsItsTemplateLaysItOut) {
  // Differences are collected instead of asserted, so one run names every control that is off.
  std::vector<std::string> differences;
  int compared = 0;
  ASSERT_TRUE(Run({[&](HWND s) {
                     auto* sheet = static_cast<ConfigSheet*>(DialogObjectOf(s));
                     // An ASSERT inside a step leaves just the step. compared then stays at 0 and
                     // the check after the run fails too.
                     ASSERT_TRUE(sheet && sheet->library);
                     // Counts down from 0xFFFE over all pages: the first control without an id is
                     // looked for as 65534, the next as 65533. The pages must therefore be visited
                     // in the order of this list, since the selection is what makes them.
                     int generated = 0xFFFE;
                     const int pages[] = {kSettingsPageTemplate, kColorPageTemplate, kMousePageTemplate,
                                          kMenusPageTemplate,    kFileMgrPageTemplate, kDeskbarPageTemplate,
                                          kHotkeysPageTemplate};
                     bool originKnown = false;
                     POINT origin = {0, 0};
                     for (int templateId : pages) {
                       // Makes the page, so that the copies exist before they are looked up.
                       SelectPage(s, templateId);
                       // The measure for the copies: the same template opened as a dialog of its
                       // own, with a procedure that leaves everything to the system. The page
                       // templates lack WS_VISIBLE, so it does not appear.
                       HWND own = CreateDialogParamA(sheet->library, MAKEINTRESOURCEA(templateId), nullptr,
                                                     [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
                       ASSERT_TRUE(own) << templateId;
                       RECT frame;
                       // Frame and controls are both taken in screen coordinates, so the place of
                       // this dialog on the screen drops out of the differences.
                       GetWindowRect(GetDlgItem(own, 1006), &frame);
                       for (HWND c = GetWindow(own, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                         int id = GetDlgCtrlID(c);
                         // The frame marks the page area and is not looked for in the sheet.
                         if (id == 1006) continue;
                         // The id -1 may come back as 0xFFFF or as -1, depending on how the window
                         // keeps it.
                         if (id == 0xFFFF || id == -1) id = generated--;
                         HWND copy = GetDlgItem(s, id);
                         const std::string where = std::to_string(templateId) + "/" + std::to_string(id);
                         if (!copy) {
                           differences.push_back(where + " missing");
                           continue;
                         }
                         ++compared;
                         char ownClass[64] = "", copyClass[64] = "", ownText[256] = "", copyText[256] = "";
                         GetClassNameA(c, ownClass, sizeof ownClass);
                         GetClassNameA(copy, copyClass, sizeof copyClass);
                         GetWindowTextA(c, ownText, sizeof ownText);
                         GetWindowTextA(copy, copyText, sizeof copyText);
                         // Fields and lists show the record; labels keep the
                         // template's text.
                         const bool label = !lstrcmpiA(ownClass, "button") || !lstrcmpiA(ownClass, "static");
                         if (lstrcmpiA(ownClass, copyClass) || (label && strcmp(ownText, copyText)))
                           differences.push_back(where + " class or text");
                         // Shown, enabled and (for a radio button, as it is
                         // checked) tab stop follow the page and the record;
                         // a field in the sheet keeps the border its own
                         // dialog's field hands to its edge.
                         const DWORD kState = WS_VISIBLE | WS_DISABLED | WS_TABSTOP |
                                              (lstrcmpiA(ownClass, "edit") ? 0 : WS_BORDER);
                         // Own and copied styles in hexadecimal, prepared for the message in case
                         // they differ.
                         char styles[96];
                         std::snprintf(styles, sizeof styles, " style %lx/%lx ex %lx/%lx",
                                       static_cast<unsigned long>(GetWindowLongA(c, GWL_STYLE)),
                                       static_cast<unsigned long>(GetWindowLongA(copy, GWL_STYLE)),
                                       static_cast<unsigned long>(GetWindowLongA(c, GWL_EXSTYLE)),
                                       static_cast<unsigned long>(GetWindowLongA(copy, GWL_EXSTYLE)));
                         // State bits are cut from both styles. The copy is expected to carry
                         // WS_EX_NOPARENTNOTIFY, so that bit is added to the original's extended
                         // style before the two are compared.
                         if ((GetWindowLongA(c, GWL_STYLE) & ~kState) != (GetWindowLongA(copy, GWL_STYLE) & ~kState) ||
                             (GetWindowLongA(c, GWL_EXSTYLE) | WS_EX_NOPARENTNOTIFY) != GetWindowLongA(copy, GWL_EXSTYLE))
                           differences.push_back(where + styles);
                         RECT r, q;
                         GetWindowRect(c, &r);
                         GetWindowRect(copy, &q);
                         // Screen to sheet coordinates. Both corners move by the same amount, so
                         // the size can still be compared.
                         MapWindowPoints(nullptr, s, reinterpret_cast<POINT*>(&q), 2);
                         if (r.right - r.left != q.right - q.left || r.bottom - r.top != q.bottom - q.top)
                           differences.push_back(where + " size");
                         // Every control keeps its offset from the frame: one
                         // origin in the sheet holds for all.
                         const POINT o = {q.left - (r.left - frame.left), q.top - (r.top - frame.top)};
                         // The first control sets the origin. One that lies 10 right of its frame
                         // and at 31 in the sheet gives 21, and all later controls must give 21
                         // too, whatever their page.
                         if (!originKnown) {
                           origin = o;
                           originKnown = true;
                         } else if (o.x != origin.x || o.y != origin.y) {
                           differences.push_back(where + " place");
                         }
                       }
                       // Ends the page's own dialog before the next is opened; the sheet and its
                       // copies stay.
                       DestroyWindow(own);
                     }
                   },
                   Cancel()}));
  // Guards against a loop that finds nothing to compare and so reports no difference.
  EXPECT_GT(compared, 100);
  EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
}

TEST_F(ConfigSheetTest, OkWithoutChangesKeepsEveryStoredValueAndASecondOkTheFile) {
  // Records of their own, read from the files before and after. The program's Config is not used,
  // since it would not show what was really written.
  AppConfig before;
  ReadConfig(before);
  ASSERT_TRUE(Run({Ok()}));
  EXPECT_EQ(g_applied, 1);
  AppConfig after;
  ReadConfig(after);
  EXPECT_EQ(after.IconSize, before.IconSize);
  EXPECT_EQ(after.DrawStyle, before.DrawStyle);
  EXPECT_EQ(after.WithIcons, before.WithIcons);
  EXPECT_EQ(after.Rows, before.Rows);
  EXPECT_EQ(after.Cols, before.Cols);
  EXPECT_EQ(after.LaunchStartup, before.LaunchStartup);
  EXPECT_EQ(after.ItemMenuFont.lfHeight, before.ItemMenuFont.lfHeight);
  EXPECT_EQ(std::string(after.ItemMenuFont.lfFaceName), "Tahoma");
  EXPECT_EQ(Profile(ini, "Mine", "Extra"), "1") << "unknown keys stay";
  EXPECT_EQ(Profile(root, "Right Mouse Button", "1Label"), "Main");
  // The key was absent at the start, and OK must not add it with a default value.
  EXPECT_EQ(Profile(ini, "WindowManager", "XMousePopupDelay"), "<none>") << "an unchanged delay stays absent";
  ReleaseConfigRecord(before);
  ReleaseConfigRecord(after);

  // The first OK may add keys or lay the file out anew. From then on another OK without changes
  // has to write the same bytes.
  const std::string iniFirst = ReadBytes(ini), rootFirst = ReadBytes(root);
  ASSERT_TRUE(Run({Ok()}));
  EXPECT_EQ(ReadBytes(ini), iniFirst);
  EXPECT_EQ(ReadBytes(root), rootFirst);
}

TEST_F(ConfigSheetTest, AWrongRowsOrColumnsValueKeepsTheSheetOpenAndCancelWritesNothing) {
  // 8024 holds the rows and 8023 the columns. For the rows 0 and 9 lie just outside the range and
  // 8 is accepted below. Eleven digits exceed a 32-bit number and count as out of range, as
  // letters do; an empty field has a message of its own.
  const struct {
    int field;
    const char* text;
    UINT message;
  } cases[] = {
      {8024, "0", IDL_FIELD_RANGE},           {8024, "9", IDL_FIELD_RANGE}, {8024, "", IDL_FIELD_EMPTY},
      {8023, "12345678901", IDL_FIELD_RANGE}, {8023, "abc", IDL_FIELD_RANGE}, {8023, "", IDL_FIELD_EMPTY},
  };
  const std::string iniBefore = ReadBytes(ini), rootBefore = ReadBytes(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("control ") + std::to_string(c.field) + " \"" + c.text + "\"");
    g_boxes.clear();
    bool stillOpen = false;
    // One step sets the field and the next presses OK. The third runs a tick later, and had OK
    // closed the sheet it would find none and stillOpen would stay false.
    ASSERT_TRUE(Run({[&](HWND s) { SetField(s, c.field, c.text); }, Ok(),
                     [&](HWND s) { stillOpen = IsWindowVisible(s) != 0; }, Cancel()}));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, Text(c.message));
    EXPECT_EQ(g_boxes[0].title, Text(IDL_FIELD_TITLE));
    EXPECT_NE(g_boxes[0].flags & MB_ICONHAND, 0u);
    EXPECT_EQ(ReadBytes(ini), iniBefore);
    EXPECT_EQ(ReadBytes(root), rootBefore);
    EXPECT_EQ(g_applied, 0);
  }
  ASSERT_TRUE(Run({[](HWND s) { SetField(s, 8024, "8"); }, Ok()}));
  EXPECT_EQ(Profile(ini, "VirtualDesktop", "Rows"), "8");
  // The list still holds the box of the last case, an empty field. So the check is that no range
  // message was added behind it.
  EXPECT_TRUE(g_boxes.empty() || g_boxes.back().text != Text(IDL_FIELD_RANGE));
}

TEST_F(ConfigSheetTest, TheIconSizeSetsTheItemFontHeightAndAnOfferedSizeOnlyIsStored) {
  // A negative lfHeight asks for that character height in pixels, so the larger icon goes with the
  // larger font: 32 with -19, 24 with -16 and 16 with -11.
  const struct {
    int button;
    const char* size;
    const char* height;
  } cases[] = {{kIconSize32, "32", "-19"}, {kIconSize24, "24", "-16"}, {kIconSize16, "16", "-11"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // Start from another size, so that each choice is a change.
    WritePrivateProfileStringA("Style", "IconSize", c.button == kIconSize16 ? "24" : "16", ini.c_str());
    ASSERT_TRUE(Run({[&](HWND s) { Click(s, c.button); }, Ok()}));
    EXPECT_EQ(Profile(ini, "Style", "IconSize"), c.size);
    EXPECT_EQ(Profile(ini, "ItemMenuFont", "lfHeight"), c.height);
    // Without this the next case would work on the record of this one and not on the size written
    // into the file.
    TearDownGlobal();
  }
  // 20 belongs to none of the three buttons, so none can stand for it, and OK must not replace it
  // with an offered size.
  WritePrivateProfileStringA("Style", "IconSize", "20", ini.c_str());
  ASSERT_TRUE(Run({Ok()}));
  EXPECT_EQ(Profile(ini, "Style", "IconSize"), "20") << "a size no button offers is kept";
}

TEST_F(ConfigSheetTest, StyleTwoBecomesTheGlobalStyleOnlyAfterOk) {
  // The global style cell belongs to the whole process. The test puts a style of its own there and
  // restores the cell at the end.
  MenuDrawStyle* savedGlobal = GlobalDrawStyle;
  MenuDrawStyle* during = nullptr;
  GlobalDrawStyle = CreateDrawStyle(1, Config);
  GlobalDrawStyle->installed = 1;  // as the program's own
  MenuDrawStyle* old = GlobalDrawStyle;
  // The second step reads the cell a tick after the choice, with the sheet still open, and OK
  // follows after it.
  ASSERT_TRUE(Run({[](HWND s) { ChooseStyle(s, 2); }, [&](HWND) { during = GlobalDrawStyle; }, Ok()}));
  EXPECT_EQ(during, old) << "the global style stays while the sheet is open";
  EXPECT_EQ(Profile(ini, "Style", "DrawStyle"), "2");
  ASSERT_NE(GlobalDrawStyle, nullptr);
  // The class of the object tells the look: MenuDrawStyle2 stands for number 2.
  EXPECT_NE(dynamic_cast<MenuDrawStyle2*>(GlobalDrawStyle), nullptr) << "look 2 after OK";
  EXPECT_EQ(GlobalDrawStyle->installed, 1);
  // Deletes what OK left in the cell. The style in old has been replaced by then and is not
  // touched again.
  delete GlobalDrawStyle;
  GlobalDrawStyle = savedGlobal;
}

namespace {
int g_styleDeletions = 0;
// The program's style before the sheet, counting its deletions.
struct CountedStyle : MenuDrawStyle1 {
  // Behaves as look 1 does; the destructor alone is added, to count.
  explicit CountedStyle(const AppConfig& record) : MenuDrawStyle1(&record) {}
  ~CountedStyle() override { ++g_styleDeletions; }
};
// This process's visible menu windows and their visible descendants.
std::vector<HWND> MenuWindowsAndChildren() {
  std::vector<HWND> found;
  // Passing the window found last as the start of the next search walks through all top-level
  // windows of the class. Other processes may have some too, so the process id is compared.
  for (HWND w = FindWindowExA(nullptr, nullptr, "PWZPopClass", nullptr); w;
       w = FindWindowExA(nullptr, w, "PWZPopClass", nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(w)) continue;
    found.push_back(w);
    // Visits deeper descendants as well as direct children. A callback without captures cannot
    // reach found, so its address travels in the LPARAM.
    EnumChildWindows(
        w,
        [](HWND c, LPARAM p) -> BOOL {
          if (IsWindowVisible(c)) reinterpret_cast<std::vector<HWND>*>(p)->push_back(c);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
  }
  return found;
}
}  // namespace

// OK with another look: an open pinned menu and an open hierarchical list
// are repainted (in the new style, which they read through the program's
// style cell), and the style before is deleted exactly once.
TEST_F(ConfigSheetTest, AfterOkOpenMenusAndListsRepaintAndTheOldStyleGoesOnce) {
  const std::string menu = dir.File("TEST.MNU");
  WriteBytes(menu, "[Sub]\r\n1Type=0\r\n1Label=One\r\n1Cmd=one.exe\r\n2Type=0\r\n2Label=Two\r\n2Cmd=two.exe\r\n");
  // Read here and not left to Run, because the counted style and the windows below need the record
  // before the sheet is opened.
  ReadGlobal();
  MenuDrawStyle* savedGlobal = GlobalDrawStyle;
  g_styleDeletions = 0;
  GlobalDrawStyle = new CountedStyle(Config);
  GlobalDrawStyle->installed = 1;
  // First round the hierarchical list, second round the pinned menu. Both get a copy of the same
  // submenu.
  for (int pinned = 0; pinned < 2; ++pinned) {
    GItem* item = new SubINIItem("Sub", menu.c_str());
    GItem* copy = item->Clone();
    copy->DropLinks();
    EXPECT_TRUE(pinned ? OpenPinnedMenuWindow(copy, POINT{100, 100}, 0) : OpenHierListWindow(copy));
    // The test gives up its own references as soon as the window is open, so it has nothing to
    // release later.
    copy->Release();
    item->Release();
  }
  const std::vector<HWND> windows = MenuWindowsAndChildren();
  ASSERT_GE(windows.size(), 4u) << "two windows and their lists";
  // Away from the sheet in the middle, so that its closing uncovers neither.
  for (HWND w : windows) {
    // Children move along with their window. Top-level windows go to the lower right corner: on a
    // screen 1024 wide a window of 200 moves to x = 824.
    if (GetParent(w)) continue;
    const RECT r = testsupport::WindowRect(w);
    SetWindowPos(w, nullptr, GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left),
                 GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // True when no window has an update region left, that is, when all outstanding painting is done.
  auto painted = [&] {
    for (HWND w : windows)
      if (GetUpdateRect(w, nullptr, FALSE)) return false;
    return true;
  };
  // Without this wait an update region found after OK could stem from the opening of the windows.
  ASSERT_TRUE(testsupport::PumpUntil(painted, 5000)) << "painted before the sheet";
  ASSERT_TRUE(Run({[](HWND s) { ChooseStyle(s, 2); }, Ok()}));
  EXPECT_EQ(g_styleDeletions, 1) << "the style before is deleted once";
  EXPECT_NE(dynamic_cast<MenuDrawStyle2*>(GlobalDrawStyle), nullptr);
  for (HWND w : windows) {
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    // Looked at before any message is pumped again, so the repaint that OK asked for is still
    // outstanding.
    EXPECT_TRUE(GetUpdateRect(w, nullptr, FALSE)) << cls << ": to be repainted";
  }
  EXPECT_TRUE(testsupport::PumpUntil(painted, 5000)) << "repainted in the new style";
  // The windows read the style through the global cell, so they are destroyed and their messages
  // pumped before the style is deleted below.
  for (HWND w : MenuWindowsAndChildren())
    if (!GetParent(w)) DestroyWindow(w);
  testsupport::PumpFor(100);
  EXPECT_EQ(g_styleDeletions, 1);
  delete GlobalDrawStyle;
  GlobalDrawStyle = savedGlobal;
}

TEST_F(ConfigSheetTest, TheOldMenuModeNoticeShowsOnceBeforeTheWriteAndNotWhenChangedBack) {
  const std::string iniBefore = ReadBytes(ini);
  ASSERT_TRUE(Run({[](HWND s) { Click(s, 2100); }, Ok()}));
  // On Windows 4.x the box is hidden; its state still reaches the record.
  int notices = 0;
  // Boxes with other texts are passed over; the test is about this notice alone.
  for (const Box& b : g_boxes) {
    if (b.text != Text(IDL_OLD_MENU_MODE_NOTICE)) continue;
    ++notices;
    EXPECT_EQ(b.iniAtTheTime, iniBefore) << "shown before the file is written";
    EXPECT_NE(b.flags & MB_ICONINFORMATION, 0u);
  }
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(Profile(ini, "WindowManager", "MenuWMOldMMode"), "1");
  TearDownGlobal();

  g_boxes.clear();
  // The file now says 1. The first click turns the mode off and the second on again, so at OK
  // nothing has changed and no notice is due.
  ASSERT_TRUE(Run({[](HWND s) { Click(s, 2100); }, [](HWND s) { Click(s, 2100); }, Ok()}));
  for (const Box& b : g_boxes) EXPECT_NE(b.text, Text(IDL_OLD_MENU_MODE_NOTICE));
}

TEST_F(ConfigSheetTest, LaunchStartupRoundTripsItsThreeStates) {
  for (const char* value : {"-1", "0", "1"}) {
    SCOPED_TRACE(value);
    WritePrivateProfileStringA("WindowManager", "LaunchStartup", value, ini.c_str());
    // -2 is no answer of BM_GETCHECK, so it shows when the step has not run.
    LRESULT shown = -2;
    ASSERT_TRUE(Run({[&](HWND s) { shown = SendMessageA(Control(s, 8081), BM_GETCHECK, 0, 0); }, Ok()}));
    // The stored -1 appears as the third state, BST_INDETERMINATE, whose value is 2. For 0 and 1
    // the stored number and the check state are the same.
    const LRESULT expected = std::string(value) == "-1" ? BST_INDETERMINATE : std::atoi(value);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Profile(ini, "WindowManager", "LaunchStartup"), value);
    TearDownGlobal();
  }
}

TEST_F(ConfigSheetTest, AnEditedXMouseDelayIsStoredAnUnchangedOneKeepsItsText) {
  // The leading zero tells a kept text from a rewritten number: once converted and written back it
  // would read 250.
  WritePrivateProfileStringA("WindowManager", "XMousePopupDelay", "0250", ini.c_str());
  ASSERT_TRUE(Run({Ok()}));
  EXPECT_EQ(Profile(ini, "WindowManager", "XMousePopupDelay"), "0250");
  TearDownGlobal();
  ASSERT_TRUE(Run({[](HWND s) { SetField(s, 8103, "400"); }, Ok()}));
  EXPECT_EQ(Profile(ini, "WindowManager", "XMousePopupDelay"), "400");
}

TEST_F(ConfigSheetTest, ARefusedWriteKeepsTheSheetOpenAndChangesNothingElse) {
  MenuDelayKeeper keeper;
  // A known starting value. The keeper made above has saved the user's own and puts it back.
  WriteMenuShowDelay(100);
  const std::string iniBefore = ReadBytes(ini), rootBefore = ReadBytes(root);
  // Makes the write fail while the file can still be read.
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY);
  bool stillOpen = false;
  std::string rows;
  ASSERT_TRUE(Run({[](HWND s) {
                     // A row count and a menu delay: one belongs in the file, the other in the
                     // registry, so the test sees whether the refused write also holds back the
                     // second.
                     SetField(s, 8024, "5");
                     SetField(s, 8095, "300");
                   },
                   Ok(),
                   [&](HWND s) {
                     stillOpen = IsWindowVisible(s) != 0;
                     char text[16] = "";
                     GetWindowTextA(Control(s, 8024), text, sizeof text);
                     rows = text;
                   },
                   Cancel()}));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(rows, "5") << "the user's values stay";
  bool writerBox = false;
  // The box is recognised by the file name in it and not by its wording.
  for (const Box& b : g_boxes) writerBox = writerBox || b.text.find("QLMX.INI") != std::string::npos;
  EXPECT_TRUE(writerBox) << "the writer says why";
  EXPECT_EQ(MenuDelayKeeper::Value(), "100") << "no registry write";
  EXPECT_EQ(g_applied, 0);
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(ini), iniBefore);
  EXPECT_EQ(ReadBytes(root), rootBefore);
}

TEST_F(ConfigSheetTest, TheMenuDelayIsWrittenAfterTheSettingsAndOnlyOnWindows4) {
  MenuDelayKeeper keeper;
  // One run with its expected registry value. The last case runs as an older system, where the
  // field is hidden and nothing is typed.
  struct Case {
    const char* what;
    int windows4;
    const char* typed;  // null: unchanged
    bool ok;
    const char* stored;
    bool notice;
  } cases[] = {
      {"changed, OK", 1, "300", true, "300", true},
      {"unchanged, OK", 1, nullptr, true, "100", false},
      {"changed, Cancel", 1, "300", false, "100", false},
      {"before Windows 4.x", 0, nullptr, true, "100", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from 100, because the first one leaves 300 behind.
    WriteMenuShowDelay(100);
    App.isWindows4 = c.windows4;
    g_boxes.clear();
    int shown = -1;
    ASSERT_TRUE(Run({[&](HWND s) {
                       shown = IsWindowVisible(Control(s, 8095)) ? 1 : 0;
                       if (c.typed) SetField(s, 8095, c.typed);
                     },
                     c.ok ? Ok() : Cancel()}));
    EXPECT_EQ(MenuDelayKeeper::Value(), c.stored);
    int notices = 0;
    // A comparison counts as 0 or 1, so this adds up the boxes with the notice.
    for (const Box& b : g_boxes) notices += b.text == Text(IDL_MENU_SHOW_DELAY_NOTICE);
    EXPECT_EQ(notices, c.notice ? 1 : 0);
    if (!c.windows4) {
      EXPECT_EQ(shown, 0) << "hidden before Windows 4.x";
    }
    TearDownGlobal();
  }
}

TEST_F(ConfigSheetTest, UseAsShellIsHiddenOnWindowsNt) {
  // The fixture's osKind 2 is the state in which the box is hidden. -1 would remain if the step
  // had not run.
  int visible = -1;
  ASSERT_TRUE(Run({[&](HWND s) { visible = IsWindowVisible(Control(s, kUseAsShellBox)) ? 1 : 0; }, Cancel()}));
  EXPECT_EQ(visible, 0);
}

TEST_F(ConfigSheetTest, AnotherLanguageWithoutItsLibraryOpensTheEnglishOne) {
  ReadGlobal();
  // A language for which no dialog library exists. The change is made in the record already read,
  // and Run does not read it again, so the sheet below opens with it.
  Config.DLLExtension = "X";
  HMODULE english = LoadDialogLibrary("QLCF");
  ASSERT_NE(english, nullptr);
  char name[MAX_PATH] = "";
  GetModuleFileNameA(english, name, sizeof name);
  EXPECT_NE(std::string(name).find("QLCF32E.DLL"), std::string::npos) << name;
  FreeLibrary(english);
  // For a stem that has no English library either, the answer is null.
  EXPECT_EQ(LoadDialogLibrary("QLZZ"), nullptr);
  EXPECT_TRUE(Run({Cancel()})) << "the sheet opens on the English library";
}

TEST_F(ConfigSheetTest, TheNoneBoxOfATriggerSwitchesItOffAndKeepsItsMenu) {
  // 2021 is the Only Desktop box and 2031 the None box of the right mouse button. Reading both
  // before the click shows that the row displays the trigger from ROOT.MNU.
  LRESULT onlyDesktop = -1, none = -1;
  ASSERT_TRUE(Run({[&](HWND s) {
                     onlyDesktop = SendMessageA(Control(s, 2021), BM_GETCHECK, 0, 0);
                     none = SendMessageA(Control(s, 2031), BM_GETCHECK, 0, 0);
                     Click(s, 2031);
                   },
                   Ok()}));
  EXPECT_EQ(onlyDesktop, BST_CHECKED) << "the row shows its trigger";
  EXPECT_EQ(none, BST_UNCHECKED);
  // Switching off changes the flag alone; the other two keys of the section must come through as
  // they were.
  EXPECT_EQ(Profile(root, "Right Mouse Button", "Deaktivated"), "1");
  EXPECT_EQ(Profile(root, "Right Mouse Button", "Only Desktop"), "1");
  EXPECT_EQ(Profile(root, "Right Mouse Button", "1Label"), "Main");
  EXPECT_EQ(Config.RightTrigger.Deaktivated, 1) << "the program's record after OK";
}

TEST_F(ConfigSheetTest, BeforeWindows4TheTaskbarRowIsHiddenAndItsSectionKept) {
  // Adds a taskbar section to the file, so there is something that a hidden row could lose.
  WriteBytes(root,
             "[Right Mouse Button]\r\n1Type=1\r\n1Label=Main\r\n1Cmd=MAIN.MNU\r\nOnly Desktop=1\r\n"
             "[New UI's Taskbar]\r\n1Type=1\r\n1Label=Tray\r\n1Cmd=TRAY.MNU\r\nDeaktivated=0\r\n");
  App.isWindows4 = 0;
  int buttonShown = -1, boxShown = -1;
  ASSERT_TRUE(Run({[&](HWND s) {
                     buttonShown = IsWindowVisible(Control(s, 2016)) ? 1 : 0;
                     boxShown = IsWindowVisible(Control(s, 2026)) ? 1 : 0;
                   },
                   Ok()}));
  EXPECT_EQ(buttonShown, 0);
  EXPECT_EQ(boxShown, 0);
  EXPECT_EQ(Profile(root, "New UI's Taskbar", "1Label"), "Tray");
  EXPECT_EQ(Profile(root, "New UI's Taskbar", "Deaktivated"), "0");
}

TEST_F(ConfigSheetTest, ConfirmKeepsTheBitsNoBoxShows) {
  // Each box changes one bit. 63 has bits 0 to 5 set; box 3002 clears bit 0 and leaves 62. Box
  // 3001 sets bit 4, so 8 becomes 8 + 16 = 24 and keeps its bit 3.
  const struct {
    const char* stored;
    int clickedBox;  // 0: none
    const char* written;
  } cases[] = {{"63", 0, "63"}, {"63", 3002, "62"}, {"8", 3001, "24"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " box " + std::to_string(c.clickedBox));
    WritePrivateProfileStringA("FileManager", "Confirm", c.stored, ini.c_str());
    ASSERT_TRUE(Run({[&](HWND s) {
                       if (c.clickedBox) Click(s, c.clickedBox);
                     },
                     Ok()}));
    EXPECT_EQ(Profile(ini, "FileManager", "Confirm"), c.written);
    TearDownGlobal();
  }
}

TEST_F(ConfigSheetTest, FlushNowEmptiesTheRecentListAtOnceAndCancelKeepsTheSettings) {
  const std::string recent = dir.File("RECENT.MNU");
  WriteBytes(recent, "[Often Used]\r\n1Type=1\r\n1Label=Editor\r\n1Cmd=edit.exe\r\n");
  const std::string iniBefore = ReadBytes(ini);
  // The button acts on its own file when it is clicked. Cancel follows on purpose: it must neither
  // bring the list back nor write the settings.
  ASSERT_TRUE(Run({[](HWND s) { Click(s, 6002); }, Cancel()}));
  EXPECT_EQ(Profile(recent, "Often Used", "1Label"), "<none>") << "emptied at once";
  EXPECT_EQ(ReadBytes(ini), iniBefore);
}

// ---------------------------------------------------------------- hotkeys

namespace {

// The modifiers stand in the high word and the virtual key in the low one: 6 * 65536 + 69 =
// 393285. The same number in decimal is the key's name in HOTKEYS.INI.
const int32_t kAltCtrlE = (6 << 16) | 'E';   // 393285
const int32_t kShiftF5 = (1 << 16) | VK_F5;  // 65652
// The form in which an entry is stored as the value of its key, its fields parted by "^".
const char kEditorDefinition[] = "Type=0^Label=Editor^Cmd=notepad.exe";
const char kViewerDefinition[] = "Type=0^Label=Viewer^Cmd=viewer.exe";

// The labels of the entries of an owner-drawn item list box, "|" between.
std::string ListLabels(HWND sheet, int id) {
  // The entries carry their GItem as item data, so the labels are read from the objects and not
  // from list box strings.
  HWND box = Control(sheet, id);
  std::string labels;
  const LRESULT count = SendMessageA(box, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    auto* item = reinterpret_cast<GItem*>(SendMessageA(box, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    if (!labels.empty()) labels += "|";
    // Null and LB_ERR, which comes as -1, are no items and must not be followed.
    labels += item && item != reinterpret_cast<GItem*>(-1) ? item->Label.c_str() : "<none>";
  }
  return labels;
}

std::string FieldText(HWND sheet, int id) {
  char text[128] = "";
  GetWindowTextA(Control(sheet, id), text, sizeof text);
  return text;
}

// Makes a program entry with a label and a command. The caller owns it and gives it up with
// Release.
GItem* Program(const char* label, const char* cmd) {
  auto* item = new INIItem;
  item->Label = label;
  item->Cmd = cmd;
  return item;
}

}  // namespace

// Adds a hotkey file with two entries to the directory. TearDown ends the hotkey table before the
// base class releases the record that it was made with.
class HotkeyPagesTest : public ConfigSheetTest {
protected:
  std::string hotkeys = dir.File("HOTKEYS.INI");
  void SetUp() override {
    ConfigSheetTest::SetUp();
    WriteBytes(hotkeys, std::string("[GlobalHotKeys]\r\n393285=") + kEditorDefinition + "\r\n65652=" +
                            kViewerDefinition + "\r\n");
  }
  void TearDown() override {
    SetFileAttributesA(hotkeys.c_str(), FILE_ATTRIBUTE_NORMAL);
    DestroyGlobalHotkeyTable();
    ConfigSheetTest::TearDown();
  }
  // The program's hotkey table over the directory's file, without the
  // keyboard hook.
  void MakeTable() {
    ReadGlobal();
    // Must be cleared before the table is created. The Enable box of the Hotkeys page is therefore
    // unticked at the start of these tests.
    Config.EnableHotkeys = 0;
    CreateGlobalHotkeyTable();
  }
};

TEST_F(HotkeyPagesTest, TheListShowsEachHotkeyAndItsButtonsActOnTheFileAtOnce) {
  struct Case {
    const char* what;
    int button;
    bool readOnly;
    std::string box;        // the text of the one box expected, "" for none
    std::string listAfter;  // the list after the click
    std::string editor;     // the Alt+Ctrl+E key afterwards
  } cases[] = {
      {"Delete", 7013, false, "", "Shift+F5: Viewer", "<none>"},
      {"Delete on a read-only file", 7013, true, "HOTKEYS.INI", "Alt+Ctrl+E: Editor|Shift+F5: Viewer",
       kEditorDefinition},
      {"New, the Edit Item dialog cancelled", 7011, false, "", "Alt+Ctrl+E: Editor|Shift+F5: Viewer",
       kEditorDefinition},
      // The sheet of the item behind the hotkey opens on top; the script's
      // first Cancel closes it, the second the configuration sheet.
      {"Edit", 7012, false, "", "Alt+Ctrl+E: Editor|Shift+F5: Viewer", kEditorDefinition},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for every case, because Delete takes an entry out of the file.
    WriteBytes(hotkeys, std::string("[GlobalHotKeys]\r\n393285=") + kEditorDefinition + "\r\n65652=" +
                            kViewerDefinition + "\r\n");
    MakeTable();
    const std::string iniBefore = ReadBytes(ini), hotkeysBefore = ReadBytes(hotkeys);
    // Set after the table has been made, so the program holds the hotkeys and just the writing
    // back fails.
    if (c.readOnly) SetFileAttributesA(hotkeys.c_str(), FILE_ATTRIBUTE_READONLY);
    g_boxes.clear();
    std::string before, after;
    int listShown = -1, scopeShown = -1, attentionShown = -1;
    DWORD chooserSince = 0;
    ASSERT_TRUE(Run({[](HWND s) { SelectPage(s, kHotkeysPageTemplate); },
                     [&](HWND s) {
                       listShown = IsWindowVisible(Control(s, 7010)) ? 1 : 0;
                       scopeShown = IsWindowVisible(Control(s, 7003)) || IsWindowVisible(Control(s, 7004));
                       attentionShown = IsWindowVisible(Control(s, 7002)) || IsWindowVisible(Control(s, 7000));
                       before = ListLabels(s, 7010);
                       // The first entry is Alt+Ctrl+E, the one that Delete and Edit work on.
                       SendMessageA(Control(s, 7010), LB_SETCURSEL, 0, 0);
                       // For New and Edit this step stays here while the other dialog is open. The
                       // ticks in that dialog's loop run the following steps, and the line below
                       // is reached after it has closed.
                       Click(s, c.button);  // New: returns once the Edit Item dialog is closed
                       after = ListLabels(s, 7010);
                     },
                     [&](HWND s) {
                       // New: the Edit Item chooser is cancelled; otherwise
                       // the newest sheet (Edit: the item's sheet on top).
                       if (c.button != 7011) return Press(s, IDCANCEL);
                       // The chooser has a caption of its own, so ScriptTick still hands in the
                       // configuration sheet below it. It has to be found by name.
                       HWND chooser = FindWindowA("#32770", "Edit Item");
                       // Posted and not sent, so the chooser closes in its own loop after this
                       // step has returned. If it is not there yet the step comes again.
                       if (chooser) PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
                       else if (KeepWaiting(&chooserSince)) --g_next;
                     },
                     Cancel()}));
    SetFileAttributesA(hotkeys.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(listShown, 1);
    EXPECT_EQ(scopeShown, 0) << "the scope buttons are hidden";
    EXPECT_EQ(attentionShown, 0) << "the attention key is hidden";
    EXPECT_EQ(before, "Alt+Ctrl+E: Editor|Shift+F5: Viewer");
    EXPECT_EQ(after, c.listAfter);
    EXPECT_EQ(Profile(hotkeys, "GlobalHotKeys", "393285"), c.editor);
    EXPECT_EQ(Profile(hotkeys, "GlobalHotKeys", "65652"), kViewerDefinition) << "the other hotkey stays";
    if (c.box.empty()) {
      EXPECT_TRUE(g_boxes.empty());
    } else {
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_NE(g_boxes[0].text.find(c.box), std::string::npos) << g_boxes[0].text;
    }
    // Where the Editor entry is expected to stay, the whole file has to be unchanged, not just
    // this key.
    if (c.editor != "<none>") {
      EXPECT_EQ(ReadBytes(hotkeys), hotkeysBefore) << "the file as it was";
    }
    EXPECT_EQ(ReadBytes(ini), iniBefore) << "Cancel keeps the settings";
    // The table goes before the record, in the same order as in TearDown.
    DestroyGlobalHotkeyTable();
    TearDownGlobal();
  }
}

// New on the Hotkeys page: the Edit Item chooser makes a program entry in
// its own sheet, nested on the configuration sheet (the thread's windows are
// enumerated newest first, so the script finds the nested sheet). A key
// entered on its Hotkey page and OK store the entry under the key at once
// and list it; Cancel in the nested sheet adds nothing.
TEST_F(HotkeyPagesTest, NewWithAKeyStoresAndListsTheEntryAndCancelAddsNothing) {
  const int32_t kCtrlN = (2 << 16) | 'N';
  const std::string program = dir.File("NOTEPAD.EXE");
  // An empty file is enough: the entry needs a path that exists, and nothing starts it.
  WriteBytes(program, "");
  const struct {
    const char* what;
    bool confirm;  // OK in the new entry's sheet, else Cancel
    std::string listAfter;
    std::string stored;  // under the new key
  } cases[] = {
      {"OK", true, "Alt+Ctrl+E: Editor|Shift+F5: Viewer|Ctrl+N: Notepad", "Type=0^Label=Notepad^Cmd=" + program},
      {"Cancel", false, "Alt+Ctrl+E: Editor|Shift+F5: Viewer", "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(hotkeys, std::string("[GlobalHotKeys]\r\n393285=") + kEditorDefinition + "\r\n65652=" +
                            kViewerDefinition + "\r\n");
    MakeTable();
    const std::string iniBefore = ReadBytes(ini), hotkeysBefore = ReadBytes(hotkeys);
    g_boxes.clear();
    // Remembered so that a later step can tell the entry's sheet from this one; both have the same
    // class and caption.
    HWND configSheet = nullptr;
    std::string after, tabs;
    bool chooserSeen = false;
    DWORD chooserSince = 0;
    ASSERT_TRUE(Run({[&](HWND s) {
                       configSheet = s;
                       SelectPage(s, kHotkeysPageTemplate);
                     },
                     [&](HWND s) {
                       Click(s, 7011);  // returns once the chooser and the new entry's sheet are closed
                       after = ListLabels(s, 7010);
                     },
                     // The chooser: New Executable.
                     [&](HWND) {
                       HWND chooser = FindWindowA("#32770", "Edit Item");
                       if (!chooser) {
                         if (KeepWaiting(&chooserSince)) --g_next;
                         return;
                       }
                       chooserSeen = true;
                       // Ticks 105 and clears the rest of the group 101 to 105. It sends no click,
                       // so the choice counts when OK reads the buttons.
                       CheckRadioButton(chooser, 101, 105, 105);
                       PostMessageA(chooser, WM_COMMAND, IDOK, 0);
                     },
                     // The new entry's sheet, found before the configuration sheet.
                     WaitFor([&](HWND s) { return s != configSheet; }),
                     [&](HWND s) {
                       HWND tab = GetDlgItem(s, kTabPlaceholderId);
                       const int pages = static_cast<int>(SendMessageA(tab, TCM_PAGECOUNT, 0, 0));
                       for (int i = 0; i < pages; ++i) {
                         char text[64] = "";
                         SendMessageA(tab, TCM_GETLABEL, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                         tabs += (i ? "|" : "") + std::string(text);
                       }
                       // SetField turns to the page of the control first, so the label and the
                       // command can be set whatever page is on show.
                       SetField(s, 3102, "Notepad");
                       SetField(s, 3103, program.c_str());
                       SelectPage(s, kHotkeyItemPageTemplate);
                     },
                     [&](HWND s) {
                       // The key field is reached as an object and not as a window, because its
                       // value is set through SetHotkey and not by typing. A control of another
                       // class gives null.
                       auto* key = dynamic_cast<HotkeyEdit*>(DialogObjectOf(s)->FindControl(7701));
                       ASSERT_NE(key, nullptr);
                       key->SetHotkey(kCtrlN);
                       // Closes the entry's sheet. The following step then finds the configuration
                       // sheet on top again and cancels it, which must not take back an entry
                       // already stored.
                       Press(s, c.confirm ? IDOK : IDCANCEL);
                     },
                     Cancel()}));
    EXPECT_TRUE(chooserSeen);
    EXPECT_EQ(tabs, "Executable|Position|Icon|Hotkey");
    EXPECT_EQ(after, c.listAfter);
    EXPECT_EQ(Profile(hotkeys, "GlobalHotKeys", std::to_string(kCtrlN).c_str()), c.stored);
    EXPECT_EQ(Profile(hotkeys, "GlobalHotKeys", "393285"), kEditorDefinition);
    EXPECT_EQ(Profile(hotkeys, "GlobalHotKeys", "65652"), kViewerDefinition);
    if (!c.confirm) {
      EXPECT_EQ(ReadBytes(hotkeys), hotkeysBefore) << "the file as it was";
    }
    // No box is expected in either case, and a failure names the text of each that came.
    for (const Box& b : g_boxes) ADD_FAILURE() << "a box: " << b.text;
    EXPECT_EQ(ReadBytes(ini), iniBefore) << "Cancel keeps the settings";
    DestroyGlobalHotkeyTable();
    TearDownGlobal();
  }
}

TEST_F(HotkeyPagesTest, TheHotkeySwitchesReachTheSettingsOnlyThroughOk) {
  MakeTable();
  const std::string iniBefore = ReadBytes(ini);
  LRESULT shown = -1, distributeShown = -1;
  // The first run changes both switches and cancels. The second starts from the same record, so
  // the same two clicks must now turn hotkeys on and the distribution off.
  ASSERT_TRUE(Run({[&](HWND s) {
                     shown = SendMessageA(Control(s, 7020), BM_GETCHECK, 0, 0);
                     distributeShown = SendMessageA(Control(s, 7014), BM_GETCHECK, 0, 0);
                     Click(s, 7020);
                     Click(s, 7014);
                   },
                   Cancel()}));
  EXPECT_EQ(shown, BST_UNCHECKED);
  EXPECT_EQ(distributeShown, BST_CHECKED) << "on by default";
  EXPECT_EQ(ReadBytes(ini), iniBefore);
  ASSERT_TRUE(Run({[](HWND s) {
                     Click(s, 7020);
                     Click(s, 7014);
                   },
                   Ok()}));
  // Read from the file again, since the test is about what was stored.
  AppConfig after;
  ReadConfig(after);
  EXPECT_EQ(after.EnableHotkeys, 1);
  EXPECT_EQ(after.AutoDistributeShortCuts, 0);
  ReleaseConfigRecord(after);
  EXPECT_EQ(Profile(hotkeys, "GlobalHotKeys", "393285"), kEditorDefinition);
}

namespace {
// The Hotkey page of an item sheet alone on the sheet's frame: OK
// validates it.
class ItemPageHost : public ZModalDialog {
public:
  // The whole dialog runs inside the constructor, so shown and accepted are final once the object
  // exists. DoModal is called from the body of this class, where its overrides below are already
  // in force.
  ItemPageHost(HMODULE library, HotkeyItemPage* page)
      : ZModalDialog(App.hInstance, nullptr, kConfigFrameTemplate, nullptr), page_(page) {
    // Has to be set before DoModal, so that the templates are taken from the dialog library and
    // not from the program.
    templateModule = library;
    RegisterTabCtlClass();
    DoModal();
    // As a sheet ends: an accepted hotkey is written after OK.
    SettleHotkeyChange(accepted == 1);
  }
  void Init() override { page_->AddToSheet(this); }
  void OnInitDialog(int) override { page_->OnInitDialog(0); }
  // Keeps the page's own answer whether it has anything to show. Without a hotkey table it is 0.
  void AfterInit() override { shown = page_->OnDataChanged(); }
  int CanClose(int* id) override {
    // The page is asked on OK alone, and the dialog closes whatever it says. A refusal would show
    // in accepted, not in a dialog that stays open.
    if (*id == IDOK) accepted = page_->Validate();
    return 1;
  }
  int shown = -1;
  int accepted = -1;

private:
  HotkeyItemPage* page_;
};
}  // namespace

TEST_F(HotkeyPagesTest, TheItemPageShowsAndStoresTheItemsHotkey) {
  // One item on the page, from its hotkey field before to the field and both file entries
  // afterwards. In the case of the used code Alt+Ctrl+E belongs to Editor and passes to Other;
  // with a read-only file the field goes back to 0 and one box appears.
  struct Case {
    const char* what;
    bool table, readOnly;
    const char* label;  // the item: Editor (in the file) or another program
    int32_t field;      // the item's hotkey field before
    int32_t typed;      // -1: nothing entered
    int shown;          // DataChanged's answer
    std::string text;   // 7701 as shown
    int32_t fieldAfter;
    std::string editor, viewer;  // the two keys afterwards
    bool box;
  } cases[] = {
      {"no hotkey table", false, false, "Viewer", 0, kShiftF5, 0, "", 0, kEditorDefinition, kViewerDefinition, false},
      {"found by equality", true, false, "Editor", 0, -1, 1, "Alt+Ctrl+E", kAltCtrlE, kEditorDefinition,
       kViewerDefinition, false},
      {"the item's own code", true, false, "Other", kShiftF5, -1, 1, "Shift+F5", kShiftF5, kEditorDefinition,
       "Type=0^Label=Other^Cmd=other.exe", false},
      {"no key entered", true, false, "Other", 0, -1, 1, "", 0, kEditorDefinition, kViewerDefinition, false},
      {"a used code takes the new item", true, false, "Other", 0, kAltCtrlE, 1, "", kAltCtrlE,
       "Type=0^Label=Other^Cmd=other.exe", kViewerDefinition, false},
      {"a read-only file", true, true, "Other", 0, kAltCtrlE, 1, "", 0, kEditorDefinition, kViewerDefinition, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(hotkeys, std::string("[GlobalHotKeys]\r\n393285=") + kEditorDefinition + "\r\n65652=" +
                            kViewerDefinition + "\r\n");
    // The case without a table still needs the record, because the frame and the library depend on
    // it.
    if (c.table) MakeTable();
    else ReadGlobal();
    const std::string hotkeysBefore = ReadBytes(hotkeys);
    if (c.readOnly) SetFileAttributesA(hotkeys.c_str(), FILE_ATTRIBUTE_READONLY);
    g_boxes.clear();
    // Label and command of Editor equal the stored definition. That is how the page finds its key
    // although the item's own field is 0.
    GItem* item = std::string(c.label) == "Editor" ? Program("Editor", "notepad.exe") : Program(c.label, "other.exe");
    item->ExtraValue2 = c.field;
    // The page is given the address of the variable and not the item, so item has to outlive it.
    HotkeyItemPage page(&item);
    HMODULE library = LoadDialogLibrary("QLCF");
    ASSERT_NE(library, nullptr);
    std::string text;
    int localShown = -1, shown = -1, accepted = -1;
    ASSERT_TRUE(RunWith(
        [&] {
          ItemPageHost host(library, &page);
          shown = host.shown;
          accepted = host.accepted;
        },
        {[&](HWND s) {
           text = FieldText(s, 7701);
           localShown = IsWindowVisible(Control(s, 7704)) ? 1 : 0;
           // Entered after the shown text has been read, so text is what the page displayed by
           // itself. -1 means that nothing is entered.
           if (c.typed >= 0) page.global->SetHotkey(c.typed);
         },
         Ok()}));
    FreeLibrary(library);
    SetFileAttributesA(hotkeys.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(accepted, 1) << "the page accepts in every case";
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(localShown, c.table ? 0 : 1) << "the local hotkey is hidden when the page shows";
    EXPECT_EQ(item->ExtraValue2, c.fieldAfter);
    EXPECT_EQ(Profile(hotkeys, "GlobalHotKeys", "393285"), c.editor);
    EXPECT_EQ(Profile(hotkeys, "GlobalHotKeys", "65652"), c.viewer);
    if (c.readOnly || !c.table) {
      EXPECT_EQ(ReadBytes(hotkeys), hotkeysBefore);
    }
    EXPECT_EQ(g_boxes.size(), c.box ? 1u : 0u);
    if (c.box && !g_boxes.empty()) {
      EXPECT_NE(g_boxes[0].text.find("HOTKEYS.INI"), std::string::npos) << g_boxes[0].text;
    }
    item->Release();
    DestroyGlobalHotkeyTable();
    TearDownGlobal();
  }
}

// ---------------------------------------------------------------- colours and the sample

namespace {

// A visible dialog of the system's (class #32770) with the caption, in this
// thread; null when none.
HWND g_found = nullptr;
// The caption looked for. CommonDialog sets it before the enumeration and the callback reads it.
const char* g_wanted = nullptr;
BOOL CALLBACK FindCommonDialog(HWND window, LPARAM) {
  char cls[32] = "", title[64] = "";
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, title, sizeof title);
  if (std::string(cls) == "#32770" && std::string(title) == g_wanted && IsWindowVisible(window)) {
    g_found = window;
    return FALSE;
  }
  return TRUE;
}
// Clears the result first, so a dialog closed in the meantime is not answered again. The tests use
// it to wait for a dialog to come and to go.
HWND CommonDialog(const char* caption) {
  g_found = nullptr;
  g_wanted = caption;
  EnumThreadWindows(GetCurrentThreadId(), FindCommonDialog, 0);
  return g_found;
}

// Wine's colour dialog: the red, green and blue fields of its template.
enum : int { kColourRed = 706, kColourGreen = 707, kColourBlue = 708 };

// Null when the window's object is not a configuration sheet, for instance when the sheet of an
// item lies on top.
ConfigSheet* SheetOf(HWND window) { return dynamic_cast<ConfigSheet*>(DialogObjectOf(window)); }

}  // namespace

class ColorPageTest : public ConfigSheetTest {
protected:
  // Old icon cache files of every size, marked, at the names the cache uses.
  std::vector<std::string> MarkIconCaches() {
    std::vector<std::string> files;
    // The names contain the screen's colour depth, so it is asked for here and not fixed.
    const int depth = GetDisplayColorFormat(nullptr, nullptr);
    // Three sizes with two files each make six, all filled with the same mark. A reset is noticed
    // by the mark being gone.
    for (int size : {16, 24, 32})
      for (const char* stem : {"ICNDB.", "ICNIDX."}) {
        files.push_back(dir.File(stem + IconDatabaseSuffix(depth, size)));
        WriteBytes(files.back(), "old cache");
      }
    return files;
  }
  // Not the opposite of NoneMarked: if a reset renewed some of the files and left others, both
  // answer false and either check fails.
  static bool AllMarked(const std::vector<std::string>& files) {
    for (const std::string& f : files)
      if (ReadBytes(f) != "old cache") return false;
    return true;
  }
  static bool NoneMarked(const std::vector<std::string>& files) {
    for (const std::string& f : files)
      if (ReadBytes(f) == "old cache") return false;
    return true;
  }
};

TEST_F(ColorPageTest, AColourChosenReachesTheFileOnlyThroughOkAndTheBackgroundRenewsTheIconCaches) {
  struct Case {
    const char* what;
    int button;
    bool ok;
    const char* key;
    bool cachesRenewed;
  } cases[] = {
      {"background, OK", 4012, true, "ClrBackground", true},
      {"text, OK", 4011, true, "ClrText", false},
      {"background, Cancel", 4012, false, "ClrBackground", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadGlobal();
    const std::vector<std::string> caches = MarkIconCaches();
    const std::string iniBefore = ReadBytes(ini);
    bool fields = false;
    ASSERT_TRUE(Run({[&](HWND s) {
                       SelectPage(s, kColorPageTemplate);
                       // The colour dialog runs its loop inside this click, so the next three
                       // steps work on it while this one is still waiting.
                       Click(s, c.button);  // returns once the colour dialog is closed
                     },
                     WaitFor([](HWND) { return CommonDialog("Color") != nullptr; }),
                     [&](HWND) {
                       HWND picker = CommonDialog("Color");
                       fields = GetDlgItem(picker, kColourRed) && GetDlgItem(picker, kColourGreen) &&
                                GetDlgItem(picker, kColourBlue);
                       // The values go in as text, as if typed. Green at 128 with the others at 0
                       // is a colour that differs in one byte alone.
                       SetDlgItemTextA(picker, kColourRed, "0");
                       SetDlgItemTextA(picker, kColourGreen, "128");
                       SetDlgItemTextA(picker, kColourBlue, "0");
                       // Posted, so this step can return before the dialog closes. The step after
                       // it waits for that, as OK would otherwise reach the sheet while the picker
                       // is still open.
                       PostMessageA(picker, WM_COMMAND, IDOK, 0);
                     },
                     WaitFor([](HWND) { return CommonDialog("Color") == nullptr; }),
                     c.ok ? Ok() : Cancel()}));
    EXPECT_TRUE(fields) << "Wine's colour dialog has its red, green and blue fields";
    if (c.ok) {
      // A COLORREF holds red in the low byte and green in the next, so (0, 128, 0) is 128 * 256 =
      // 32768.
      EXPECT_EQ(Profile(ini, "Colors", c.key), "32768");
      EXPECT_EQ(c.button == 4012 ? Config.ClrBackground : Config.ClrText, RGB(0, 128, 0))
          << "the program's record after OK";
    } else {
      EXPECT_EQ(ReadBytes(ini), iniBefore);
    }
    if (c.cachesRenewed) {
      EXPECT_TRUE(NoneMarked(caches)) << "made anew";
    } else {
      EXPECT_TRUE(AllMarked(caches)) << "left as they were";
    }
    DestroyIconDatabases(&App);  // lets go of the files the reset made
    // Removes the marked and renewed files, so the next case begins with fresh marks.
    for (const std::string& f : caches) DeleteFileA(f.c_str());
    TearDownGlobal();
  }
}

TEST_F(ColorPageTest, TheFontDialogOffersSixToEighteenPointsOnly) {
  std::vector<int> sizes;
  bool found = false;
  ASSERT_TRUE(Run({[](HWND s) {
                     SelectPage(s, kColorPageTemplate);
                     // Opens the font dialog and stays here until it is closed; the steps below
                     // run in its loop.
                     Click(s, 4001);
                   },
                   WaitFor([](HWND) { return CommonDialog("Font") != nullptr; }),
                   [&](HWND) {
                     HWND picker = CommonDialog("Font");
                     // Wine's font dialog: the size combo box is cmb3.
                     HWND combo = GetDlgItem(picker, 0x472);
                     found = combo != nullptr;
                     const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
                     for (LRESULT i = 0; i < count; ++i) {
                       char text[16] = "";
                       SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                       // The entries are texts in points, and atoi makes numbers of them. An entry
                       // that is no number would give 0 and fail the lower limit.
                       sizes.push_back(std::atoi(text));
                     }
                     PostMessageA(picker, WM_COMMAND, IDCANCEL, 0);
                   },
                   WaitFor([](HWND) { return CommonDialog("Font") == nullptr; }), Cancel()}));
  ASSERT_TRUE(found);
  // Without entries the loop below would check nothing and pass.
  ASSERT_FALSE(sizes.empty());
  for (int size : sizes) {
    EXPECT_GE(size, 6);
    EXPECT_LE(size, 18);
  }
}

TEST_F(ColorPageTest, TheSampleTakesLookTwoAtOnceWhileTheProgramsStyleStaysUntilOk) {
  MenuDrawStyle* savedGlobal = GlobalDrawStyle;
  GlobalDrawStyle = CreateDrawStyle(1, Config);
  GlobalDrawStyle->installed = 1;
  MenuDrawStyle* old = GlobalDrawStyle;
  // Starts as true and is overwritten in the step; the other two start with the value that fails
  // their check or is checked to be false.
  bool sampleBefore = false, sampleAfter = false, sameSampleStyle = true;
  MenuDrawStyle* during = nullptr;
  int entries = 0;
  ASSERT_TRUE(Run({[&](HWND s) {
                     SelectPage(s, kColorPageTemplate);
                     ConfigSheet* sheet = SheetOf(s);
                     ASSERT_TRUE(sheet && sheet->color.sample);
                     MenuDrawStyle* first = sheet->color.sample->Style();
                     sampleBefore = dynamic_cast<MenuDrawStyle2*>(first) != nullptr;
                     entries = static_cast<int>(SendMessageA(Control(s, 4010), LB_GETCOUNT, 0, 0));
                     // Turns to the Settings page. The Color page is hidden then but stays made,
                     // so its sample can be looked at right after the choice.
                     ChooseStyle(s, 2);
                     sampleAfter = dynamic_cast<MenuDrawStyle2*>(sheet->color.sample->Style()) != nullptr;
                     // The sample and its list model each hold a style. After the change both must
                     // name the same object, or the list would paint with the one before.
                     sameSampleStyle = sheet->color.sample->Model->Style() == sheet->color.sample->Style();
                     during = GlobalDrawStyle;
                   },
                   Ok()}));
  EXPECT_FALSE(sampleBefore) << "look 1 from the file";
  EXPECT_TRUE(sampleAfter) << "the sample in look 2 at once";
  EXPECT_TRUE(sameSampleStyle) << "the sample's list paints with the new style";
  EXPECT_GT(entries, 1) << "the sample items";
  EXPECT_EQ(during, old) << "the program's style stays while the sheet is open";
  EXPECT_NE(dynamic_cast<MenuDrawStyle2*>(GlobalDrawStyle), nullptr);
  delete GlobalDrawStyle;
  GlobalDrawStyle = savedGlobal;
}

TEST_F(ColorPageTest, TheSampleShowsTheIconSizeAndIconsChosenOnSettingsWhetherMadeBeforeOrAfter) {
  // The file has icon size 16 with icons; the user picks 32 and untick
  // "With Icons" (or ticks it again) before or after the Color page is made.
  struct Case {
    const char* what;
    bool colorFirst;
    bool withIcons;
  } cases[] = {
      {"Color page made after, with icons", false, true},
      {"Color page made after, without icons", false, false},
      {"Color page made first, with icons", true, true},
      {"Color page made first, without icons", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int iconSize = -1, showIcons = -1, rowHeight = -1;
    ASSERT_TRUE(Run({[&](HWND s) {
                       // With the page made first, the sample has to follow the two clicks.
                       // Otherwise it is made afterwards and must take over what was chosen by
                       // then.
                       if (c.colorFirst) SelectPage(s, kColorPageTemplate);
                       Click(s, kIconSize32);
                       // The file says WithIcons=1, so a single click takes the tick away.
                       if (!c.withIcons) Click(s, kWithIconsBox);
                       SelectPage(s, kColorPageTemplate);
                       ConfigSheet* sheet = SheetOf(s);
                       ASSERT_TRUE(sheet && sheet->color.sample && sheet->color.sample->Model);
                       GItem* root = sheet->color.sample->Model->Root;
                       // An ASSERT in a step returns from the step alone. The values then stay at
                       // -1 and the checks after the run fail.
                       ASSERT_TRUE(root && root->SubItemFlags);
                       iconSize = root->SubItemFlags->iIconSize;
                       showIcons = root->SubItemFlags->bShowWithIcons != 0;
                       // The height of the second row, index 1.
                       rowHeight = static_cast<int>(SendMessageA(Control(s, 4010), LB_GETITEMHEIGHT, 1, 0));
                     },
                     Cancel()}));
    EXPECT_EQ(iconSize, 32);
    EXPECT_EQ(showIcons, c.withIcons ? 1 : 0);
    if (c.withIcons) {
      EXPECT_GE(rowHeight, 32) << "a row holds a 32-pixel icon";
    } else {
      EXPECT_LT(rowHeight, 32) << "no icon in the row";
    }
    TearDownGlobal();
  }
}

TEST_F(ConfigSheetTest, TheDeskbarPageEditsTheDeskbarSettingsAndItsMenusFlags) {
  WriteBytes(root,
             "[Right Mouse Button]\r\n1Type=1\r\n1Label=Main\r\n1Cmd=MAIN.MNU\r\nOnly Desktop=1\r\n"
             "[Deskbar, left aligned]\r\n1Type=1\r\n1Label=Left\r\n1Cmd=LEFT.MNU\r\nDeaktivated=0\r\n");
  // All three start at 0, so each expected 1 must come from the click of its case.
  for (const char* key : {"Align", "UseTasbar", "AutoHide"}) WritePrivateProfileStringA("QLTaskBar", key, "0", ini.c_str());
  struct Case {
    const char* what;
    int control;           // clicked on the shown page
    bool visiblePage;      // the Deskbar page shown first
    const char* file;      // "ini" or "root"
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Use Deskbar", 5030, true, "ini", "QLTaskBar", "UseTasbar", "1"},
      {"top", 5010, true, "ini", "QLTaskBar", "Align", "1"},
      {"top on a hidden page", 5010, false, "ini", "QLTaskBar", "Align", "1"},
      {"Auto hide", 5003, true, "ini", "QLTaskBar", "AutoHide", "1"},
      {"left Deactivated", 5002, true, "root", "Deskbar, left aligned", "Deaktivated", "1"},
      {"left Deactivated on a hidden page", 5002, false, "root", "Deskbar, left aligned", "Deaktivated", "1"},
  };
  // Every case starts from these bytes, so the change of one does not carry over to the next.
  const std::string iniStart = ReadBytes(ini), rootStart = ReadBytes(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(ini, iniStart);
    WriteBytes(root, rootStart);
    ASSERT_TRUE(Run({[&](HWND s) {
                       // Without this line the page is not on show when Click is called. Click
                       // turns to the page itself then, so the control is made and worked in both
                       // kinds of cases.
                       if (c.visiblePage) SelectPage(s, kDeskbarPageTemplate);
                       Click(s, c.control);
                     },
                     Ok()}));
    EXPECT_EQ(Profile(std::string(c.file) == "ini" ? ini : root, c.section, c.key), c.value);
    EXPECT_EQ(Profile(root, "Deskbar, left aligned", "1Label"), "Left") << "the menu stays";
    TearDownGlobal();
  }
}

namespace {
int g_exitCalls = 0;
// Takes the place of the call that ends Windows. It counts and answers FALSE, so a test may let a
// shell switch go through without a restart.
BOOL RecordExit(UINT, DWORD) {
  ++g_exitCalls;
  return FALSE;
}
}  // namespace

namespace {

// Steps that pick green (0, 128, 0) as the background colour in Wine's
// colour dialog on the Color page.
std::vector<std::function<void(HWND)>> PickGreenBackground() {
  // The steps are returned as a list, so a test can put its own before and after them. The click
  // stays inside the colour dialog until the third step has pressed its OK.
  return {[](HWND s) {
            SelectPage(s, kColorPageTemplate);
            Click(s, 4012);  // returns once the colour dialog is closed
          },
          WaitFor([](HWND) { return CommonDialog("Color") != nullptr; }),
          [](HWND) {
            HWND picker = CommonDialog("Color");
            SetDlgItemTextA(picker, kColourRed, "0");
            SetDlgItemTextA(picker, kColourGreen, "128");
            SetDlgItemTextA(picker, kColourBlue, "0");
            PostMessageA(picker, WM_COMMAND, IDOK, 0);
          },
          WaitFor([](HWND) { return CommonDialog("Color") == nullptr; })};
}

// SYSTEM.INI of the Windows directory with another program as the shell,
// and no copy beside it; both put back as they were afterwards.
class SystemIniFixture {
public:
  SystemIniFixture() {
    // The contents are saved together with whether the file existed, since an empty file and a
    // missing one must be put back differently.
    systemSaved = ReadBytes(system, &hadSystem);
    copySaved = ReadBytes(copy, &hadCopy);
    WriteBytes(system, kStart);
    DeleteFileA(copy.c_str());
    // Windows may keep profile files in memory. The flush makes the next profile read see the
    // bytes just written past it.
    FlushProfileCache(system.c_str());
  }
  ~SystemIniFixture() {
    // A read-only file could be neither written nor deleted below.
    SetFileAttributesA(system.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (hadSystem) WriteBytes(system, systemSaved);
    else DeleteFileA(system.c_str());
    if (hadCopy) WriteBytes(copy, copySaved);
    else DeleteFileA(copy.c_str());
    FlushProfileCache(system.c_str());
  }
  // True while SYSTEM.INI has its starting bytes and no copy has been made; a shell switch that
  // got half way would show in one of them.
  bool Untouched() const {
    bool copyThere = true;
    ReadBytes(copy, &copyThere);
    return ReadBytes(system) == kStart && !copyThere;
  }
  static constexpr const char* kStart = "[boot]\r\nshell=Explorer.exe\r\n";
  // Declared before the saved contents and set up from the program's own path functions, so the
  // fixture works on the same two files as the code under test.
  const std::string system = SystemIniPath().c_str(), copy = SystemIniCopyPath().c_str();
  std::string systemSaved, copySaved;
  bool hadSystem = false, hadCopy = false;
};

// The shell Windows NT starts (Winlogon's Shell value), "<none>" when absent.
std::string WinlogonShell() {
  HKEY key;
  // Opened for reading alone, which needs no administrator rights.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return "<none>";
  char data[MAX_PATH] = "";
  // One byte of the zeroed buffer is held back, so the text ends even if it is stored without
  // terminator.
  DWORD size = sizeof data - 1;
  const bool ok = RegQueryValueExA(key, "Shell", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok ? data : "<none>";
}

}  // namespace

TEST_F(ColorPageTest, EscapeAfterChangesOnEveryPageWritesNothing) {
  MenuDelayKeeper keeper;
  WriteMenuShowDelay(100);
  const std::string hotkeys = dir.File("HOTKEYS.INI");
  WriteBytes(hotkeys, "[GlobalHotKeys]\r\n393285=" + std::string(kEditorDefinition) + "\r\n");
  const std::vector<std::string> caches = MarkIconCaches();
  const std::string iniBefore = ReadBytes(ini), rootBefore = ReadBytes(root), hotkeysBefore = ReadBytes(hotkeys);
  DWORD escapeAt = 0;
  std::vector<int> madePages;
  // One change or more on six of the pages in a single step. Click and SetField turn to the right
  // page themselves, so each page is made on the way.
  std::vector<std::function<void(HWND)>> steps = {[&](HWND s) {
    ChooseStyle(s, 2);                 // Settings
    Click(s, kIconSize32);
    SetField(s, 8095, "300");          // Mouse
    Click(s, 2021);                    // Menus: a "None" box
    Click(s, 3001);                    // File Mgr.: a confirmation
    SetField(s, 3011, "other.exe");
    Click(s, 5030);                    // Deskbar
    Click(s, 5010);
    Click(s, 5002);
    Click(s, 7020);                    // Hotkeys: "Enable &Hotkeys"
  }};
  // The Color page comes last and needs steps of its own, because its dialog runs a loop inside
  // the click.
  for (auto& step : PickGreenBackground()) steps.push_back(step);  // Color
  steps.push_back([&](HWND s) {
    HWND tab = GetDlgItem(s, kTabPlaceholderId);
    // Asks for all seven pages before the key is sent; afterwards the sheet is gone.
    for (int i = 0; i < 7; ++i) madePages.push_back(SendMessageA(tab, TCM_ISPAGEMADE, static_cast<WPARAM>(i), 0) ? 1 : 0);
    SetFocus(Control(s, 4001));
    escapeAt = GetTickCount();
    // Posted to the focused control, so the key passes through the sheet's message loop, where a
    // dialog turns Escape into Cancel. Sent straight to the control it would go past that loop.
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  // Never true: the sheet stays until the key closes it (or the script's
  // end cancels it, seconds later).
  steps.push_back(WaitFor([](HWND) { return false; }));
  ASSERT_TRUE(Run(steps));
  // The sheet must be gone within two and a half seconds of the key. If the key did nothing, the
  // waiting step and then ScriptTick would close it much later.
  const bool closed = escapeAt && GetTickCount() - escapeAt < 2500;
  EXPECT_EQ(madePages, std::vector<int>(7, 1)) << "every page was shown and changed";
  EXPECT_TRUE(closed) << "the key closed the sheet";
  EXPECT_EQ(ReadBytes(ini), iniBefore);
  EXPECT_EQ(ReadBytes(root), rootBefore);
  EXPECT_EQ(ReadBytes(hotkeys), hotkeysBefore);
  EXPECT_TRUE(AllMarked(caches)) << "the icon caches as they were";
  EXPECT_EQ(MenuDelayKeeper::Value(), "100");
  EXPECT_EQ(g_applied, 0);
  for (const std::string& f : caches) DeleteFileA(f.c_str());
}

TEST_F(ConfigSheetTest, OnWindowsNtOkPassesTheUnchangedShellState) {
  SystemIniFixture system;
  const std::string shellBefore = WinlogonShell();
  // Set although no exit is expected: if OK did ask for a restart, the call would be counted
  // instead of ending the session.
  SetExitWindowsSeam(RecordExit);
  g_exitCalls = 0;
  int visible = -1;
  ASSERT_TRUE(Run({[&](HWND s) {
                     visible = IsWindowVisible(Control(s, kUseAsShellBox)) ? 1 : 0;
                     // A real change, so the check of DrawStyle shows that OK was carried through
                     // and the shell state passed along with it.
                     ChooseStyle(s, 2);
                   },
                   Ok()}));
  SetExitWindowsSeam(nullptr);
  EXPECT_EQ(visible, 0) << "hidden on Windows NT";
  EXPECT_EQ(Profile(ini, "Style", "DrawStyle"), "2") << "the OK went through";
  EXPECT_TRUE(g_boxes.empty()) << "no refusal of a shell switch: " << (g_boxes.empty() ? "" : g_boxes[0].text);
  EXPECT_TRUE(system.Untouched());
  EXPECT_EQ(WinlogonShell(), shellBefore);
  EXPECT_EQ(g_exitCalls, 0);
}

TEST_F(ColorPageTest, AReadOnlySettingsFileKeepsTheSheetOpenAndNoCacheShellOrRegistryChanges) {
  MenuDelayKeeper keeper;
  WriteMenuShowDelay(100);
  // Puts a known SYSTEM.INI in place. Its destructor brings back the real one at the end of the
  // test.
  SystemIniFixture system;
  SetExitWindowsSeam(RecordExit);
  g_exitCalls = 0;
  // The shell box is offered on this system and not on the fixture's own. DetectOS has to follow,
  // because App keeps what it found earlier.
  SetOsVersionOverride(VER_PLATFORM_WIN32_WINDOWS, 4, 0);
  App.DetectOS();
  const std::vector<std::string> caches = MarkIconCaches();
  const std::string iniBefore = ReadBytes(ini), rootBefore = ReadBytes(root);
  // Set before the sheet opens, so the refusal meets a sheet with a colour, a shell switch and a
  // menu delay waiting to be written.
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY);
  bool stillOpen = false, writerBox = false;
  LRESULT shellTicked = -1;
  COLORREF background = 0;
  std::string delay;
  std::vector<std::function<void(HWND)>> steps = PickGreenBackground();
  steps.push_back([](HWND s) {
    Click(s, kUseAsShellBox);
    SetField(s, 8095, "300");
  });
  steps.push_back(Ok());
  steps.push_back([&](HWND s) {
    stillOpen = IsWindowVisible(s) != 0;
    for (const Box& b : g_boxes) writerBox = writerBox || b.text.find("QLMX.INI") != std::string::npos;
    shellTicked = SendMessageA(Control(s, kUseAsShellBox), BM_GETCHECK, 0, 0);
    ConfigSheet* sheet = SheetOf(s);
    // Read from the sheet's working record. The program's own record has not taken the colour, as
    // the write was refused.
    background = sheet && sheet->working ? sheet->working->ClrBackground : 0;
    char text[16] = "";
    GetWindowTextA(Control(s, 8095), text, sizeof text);
    delay = text;
  });
  // Checked while the sheet is still open, between the refused OK and Cancel, so that an effect of
  // the one is not blamed on the other.
  steps.push_back([&](HWND) {
    // After the refused OK: nothing outside the sheet has changed.
    EXPECT_TRUE(AllMarked(caches)) << "no icon-cache reset";
    EXPECT_TRUE(system.Untouched()) << "no shell switch";
    EXPECT_EQ(MenuDelayKeeper::Value(), "100") << "no registry write";
  });
  steps.push_back(Cancel());
  // The answer is kept and not asserted at once. An ASSERT would leave the test here, and the
  // version override and the exit seam would stay set for the tests after it.
  const bool ran = Run(steps);
  SetOsVersionOverride(-1);
  App.DetectOS();
  SetExitWindowsSeam(nullptr);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(writerBox) << "the writer says why";
  EXPECT_EQ(shellTicked, BST_CHECKED) << "the user's values stay";
  EXPECT_EQ(background, RGB(0, 128, 0));
  EXPECT_EQ(delay, "300");
  EXPECT_EQ(g_applied, 0);
  EXPECT_EQ(g_exitCalls, 0);
  SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(ini), iniBefore);
  EXPECT_EQ(ReadBytes(root), rootBefore);
  EXPECT_TRUE(AllMarked(caches));
  EXPECT_TRUE(system.Untouched());
  EXPECT_EQ(MenuDelayKeeper::Value(), "100");
  for (const std::string& f : caches) DeleteFileA(f.c_str());
}

TEST_F(ConfigSheetTest, TheHideIconsBoxIsHiddenWhereTheProgramHoldsTheDesktopsList) {
  HWND saved = App.hDesktopListView;
  int shownWithout = -1, shownWith = -1;
  App.hDesktopListView = nullptr;
  ASSERT_TRUE(Run({[&](HWND s) {
                     SelectPage(s, kDeskbarPageTemplate);
                     shownWithout = IsWindowVisible(Control(s, 5006)) ? 1 : 0;
                   },
                   Cancel()}));
  // A handle that is not null and belongs to a window that exists. The second run reads it when
  // its Deskbar page is made.
  App.hDesktopListView = GetDesktopWindow();
  ASSERT_TRUE(Run({[&](HWND s) {
                     SelectPage(s, kDeskbarPageTemplate);
                     shownWith = IsWindowVisible(Control(s, 5006)) ? 1 : 0;
                   },
                   Cancel()}));
  App.hDesktopListView = saved;
  EXPECT_EQ(shownWithout, 1);
  EXPECT_EQ(shownWith, 0);
}

TEST_F(HotkeyPagesTest, FiftyOpeningsWithAChangedStyleLeaveNoGdiObjectOrItemBehind) {
  MakeTable();
  // One opening first: what stays for the process's life (classes, the
  // dialog library's first load) is made by then.
  ASSERT_TRUE(Run({[](HWND s) { ChooseStyle(s, 2); }, Cancel()}));
  // Counted after the warm-up opening, with the hotkey table in place. Both numbers must be
  // reached again exactly, so a single object left behind by each opening would show as 50.
  const long gdiBefore = GdiLiveObjects();
  const long itemsBefore = GItem::LiveItems();
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(Run({[](HWND s) {
                       // Changes the style before the Color page exists, then makes the two pages
                       // whose lists and sample hold items and draw objects.
                       ChooseStyle(s, 2);
                       SelectPage(s, kColorPageTemplate);
                       SelectPage(s, kHotkeysPageTemplate);
                     },
                     Cancel()}))
        << i;
  }
  EXPECT_EQ(GItem::LiveItems(), itemsBefore) << "the sample's and the hotkey list's items are gone";
  EXPECT_EQ(GdiLiveObjects(), gdiBefore) << "the sample's draw styles are gone";
}


TEST_F(ConfigSheetTest, OnWindows95UseAsShellMakesTheShellOnOkOnly) {
  // SYSTEM.INI of the Windows directory, kept as it was around the test.
  SystemIniFixture fixture;
  const std::string system = fixture.system;
  SetExitWindowsSeam(RecordExit);
  g_exitCalls = 0;
  SetOsVersionOverride(VER_PLATFORM_WIN32_WINDOWS, 4, 0);
  App.DetectOS();
  // Cancel has to come first: the second case really changes SYSTEM.INI, and after it the box
  // would no longer start unticked.
  struct Case {
    const char* what;
    bool ok;
    int shellAfter;
  } cases[] = {{"ticked, Cancel", false, 0}, {"ticked, OK", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int shown = -1;
    LRESULT stateShown = -1;
    ASSERT_TRUE(Run({[&](HWND s) {
                       shown = IsWindowVisible(Control(s, kUseAsShellBox)) ? 1 : 0;
                       stateShown = SendMessageA(Control(s, kUseAsShellBox), BM_GETCHECK, 0, 0);
                       Click(s, kUseAsShellBox);
                     },
                     c.ok ? Ok() : Cancel()}));
    EXPECT_EQ(shown, 1) << "offered on Windows 95";
    EXPECT_EQ(stateShown, BST_UNCHECKED) << "another program is the shell";
    // Makes the question below read the file as it is now and not a copy kept in memory.
    FlushProfileCache(system.c_str());
    EXPECT_EQ(IsThisProgramTheShell(&App), c.shellAfter);
    if (!c.ok) {
      EXPECT_EQ(ReadBytes(system), "[boot]\r\nshell=Explorer.exe\r\n") << "Cancel never switches the shell";
    }
    TearDownGlobal();
  }
  EXPECT_EQ(g_exitCalls, 0) << "the restart question is answered with no";
  // Ends the override; DetectOS then fills App from the real system again, before TearDown puts
  // back the two saved values.
  SetOsVersionOverride(-1);
  App.DetectOS();
  SetExitWindowsSeam(nullptr);
}

TEST_F(ConfigSheetTest, TheHiddenFileButtonPicksProgramsIntoTheViewersField) {
  bool picker = false, programs = false, target = false;
  ASSERT_TRUE(Run({[&](HWND s) {
                     // The button's object is made with its page, so the File Mgr. page has to be
                     // turned to first, although the button itself is hidden.
                     ShowPageOf(s, 3020);
                     ConfigSheet* sheet = SheetOf(s);
                     auto* button = sheet ? dynamic_cast<FilePicker*>(sheet->FindControl(3020)) : nullptr;
                     picker = button != nullptr;
                     programs = button && button->fileTypes == FilePicker::Programs;
                     // The picker holds a pointer to the field it fills, and it must be the very
                     // object that the page has for its viewer.
                     target = button && button->targetControl == sheet->fileMgr.viewer;
                   },
                   Cancel()}));
  EXPECT_TRUE(picker);
  EXPECT_TRUE(programs);
  EXPECT_TRUE(target);
}
