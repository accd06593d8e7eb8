// The extended system menu, dumped entry by entry after its expansion:
// "label#code" for a window command, "label>variant" for a nested menu,
// "label@id" for an entry of the window's own system menu ("~" when it is
// greyed), "[list:handle]" for the desktop list and "-" for a divider.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "app/Application.h"
#include "app/Texts.h"
#include "app/window/Window.h"
#include "commands/CommandItems.h"
#include "commands/MirroredMenus.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "menuview/ListWindows.h"
#include "resources/LanguageStrings.h"
#include "shell/DirItems.h"
#include "tests/winmgr/WinMgrTestSupport.h"
#include "winmgr/Pager.h"
#include "winmgr/SystemMenu.h"

using namespace wmtest;

namespace {

// Checks which entries StandardSystemMenu builds for another program's windows, for this program's
// own and for the pager, by comparing them as text. Dump walks the children and joins them with "
// | ", writing "?label" for a kind it does not know, which is how the appendix's entries show up.
// Expanded builds a menu for one window and one variant and returns its dump. The outcome also
// depends on globals such as Pager, App.isWindows4 and Config.ConfigDir, so fixtures and tests set
// these before expanding a menu and reset them afterwards.
std::string Dump(GItem* menu) {
  std::string out;
  for (GItem* e = menu->FirstChild; e; e = e->Next) {
    if (!out.empty()) out += " | ";
    char buf[64];
    if (auto* nested = dynamic_cast<StandardSystemMenu*>(e)) {
      out += std::string(nested->Label.c_str()) + ">" + nested->Cmd.c_str();
    } else if (auto* command = dynamic_cast<ContextWindowMenu*>(e)) {
      std::snprintf(buf, sizeof buf, "#%X", command->command);
      out += std::string(command->Label.c_str()) + buf;
    } else if (auto* mirrored = dynamic_cast<HMenuItem*>(e)) {
      std::snprintf(buf, sizeof buf, "@%X", mirrored->MirroredId);
      out += std::string(mirrored->State & ItemStateDisabled ? "~" : "") + mirrored->Label.c_str() + buf;
    } else if (e->TypeCode == ItemTypeInternalMNUSubItem) {
      out += std::string("[") + e->Label.c_str() + ":" + e->Params.c_str() + "]";
    } else if (e->TypeCode == ItemTypeHDivItem) {
      out += "-";
    } else {
      out += std::string("?") + e->Label.c_str();
    }
  }
  return out;
}

std::string L(UINT id) { return LoadLanguageText(id); }
// Builds the text Dump writes for a window command, so both must format the code alike: 0xFF01
// gives the label followed by "#FF01", in capitals and without padding.
std::string Cmd(UINT id, UINT code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%X", code);
  return L(id) + buf;
}
// The desktop list carries its window in Params as a decimal number: the handle 0x1A2 is expected
// as "418".
std::string Handle(HWND w) { return std::to_string(reinterpret_cast<uintptr_t>(w)); }

// The variant is put into Cmd before Expand, which chooses the entries by it. Each call works on a
// fresh menu, so a change to the window or to the globals shows in the next call.
std::string Expanded(HWND w, const char* variant = "") {
  auto* menu = new StandardSystemMenu(w, 0);
  menu->Cmd = variant;
  menu->Expand();
  std::string text = Dump(menu);
  menu->Expand();
  EXPECT_EQ(Dump(menu), text) << "a second expansion adds nothing";
  menu->Release();
  return text;
}

class SystemMenuTest : public PagerFixture {
protected:
  void SetUp() override {
    savedOs_ = App.osKind;
    App.osKind = 2;
  }
  void TearDown() override {
    App.osKind = savedOs_;
    // The global only borrows the pager that pager_ owns, so it is cleared before the base class
    // tears down.
    Pager = nullptr;
    PagerFixture::TearDown();
  }
  int savedOs_ = 0;
};

TEST_F(SystemMenuTest, AnotherProgramsWindowsGetTheirEntriesTheCommandsAndProcessControl) {
  Helper helper({"Maxed:0:0:x", "Plain:100:100:n", "Topmost:200:100:t"});
  ASSERT_TRUE(helper.Started());
  // The window belongs to another process and may be maximized only some time after the helper has
  // started; the greyed entry checked below depends on it.
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(helper["Maxed"]) != FALSE; }, 3000));
  // The end shared by the full menus of another program's windows. The two dividers in a row are
  // expected: for such windows no entry stands between them.
  const std::string tail = " | " + Cmd(IDL_SYSMENU_TO_BOTTOM, 0xFF00) + " | - | - | " + L(IDL_SYSMENU_PROCESS_CONTROL) +
                           ">MNU_SUBPROCESSCONTROL";
  // Without virtual desktops.
  const std::string maxed = Expanded(helper["Maxed"]);
  // The "@" entries come from Windows' own menu, so their labels are written out here, and their
  // ids are the SC_ values: F120 is SC_RESTORE, F030 SC_MAXIMIZE and F060 SC_CLOSE. Position 0
  // means that they come first.
  EXPECT_EQ(maxed.find("&Restore@F120"), 0u) << maxed;
  EXPECT_NE(maxed.find("~Ma&ximize@F030"), std::string::npos) << "greyed for a maximized window: " << maxed;
  EXPECT_NE(maxed.find("&Close@F060 | " + Cmd(IDL_SYSMENU_ON_TOP, 0xFF01) + tail), std::string::npos) << maxed;
  // The system's own entry reads "&Close@F060"; with "#" after the label, the search can only
  // match a close command added by the program.
  EXPECT_EQ(maxed.find(L(IDL_SYSMENU_CLOSE) + "#"), std::string::npos) << "no separate close entry";
  const std::string topmost = Expanded(helper["Topmost"]);
  EXPECT_NE(topmost.find(Cmd(IDL_SYSMENU_NOT_ON_TOP, 0xFF02)), std::string::npos) << topmost;
  EXPECT_EQ(topmost.find("#FF01"), std::string::npos) << topmost;
  // With virtual desktops: stick and the desktop list; a sticky window
  // gets unstick and no list.
  MakePager(2, 2);
  Pager = pager_.get();
  HWND plain = helper["Plain"];
  // Goes between the on-top command and tail, giving: on top, divider, stick, list, divider, to
  // bottom, two dividers, process control.
  const std::string desktops = " | - | " + Cmd(IDL_SYSMENU_STICK, 0xFF03) + " | [" + L(IDL_SYSMENU_DESKTOPS) + ":" +
                               Handle(plain) + "] | -";
  EXPECT_NE(Expanded(plain).find(Cmd(IDL_SYSMENU_ON_TOP, 0xFF01) + desktops + tail), std::string::npos)
      << Expanded(plain);
  pager_->StickWindow(plain);
  EXPECT_NE(Expanded(plain).find(Cmd(IDL_SYSMENU_ON_TOP, 0xFF01) + " | - | " + Cmd(IDL_SYSMENU_UNSTICK, 0xFF04) +
                                 " | -" + tail),
            std::string::npos)
      << Expanded(plain);
  // The pager's variant: show on its desktop and the switch submenu first.
  pager_->UnstickWindow(plain);
  // The window has to be unstuck by now, or the variant would offer unstick where stick is
  // expected below.
  const std::string variant = Expanded(plain, "MNU_VDCONTSYSMENU");
  EXPECT_EQ(variant.find(Cmd(IDL_SYSMENU_SHOW_ON_DESKTOP, 0xFF10) + " | " + L(IDL_SYSMENU_DESKTOPS) +
                         ">MNU_VD_SWITCHTOSUB | - | "),
            0u)
      << variant;
  EXPECT_NE(variant.find(Cmd(IDL_SYSMENU_STICK, 0xFF03) + " | -"), std::string::npos) << variant;
  EXPECT_EQ(variant.find("[" + L(IDL_SYSMENU_DESKTOPS) + ":"), std::string::npos) << "the list is in the submenu";
}

TEST_F(SystemMenuTest, NestedVariantsAndTheirClones) {
  Helper helper({"Plain:100:100:n"});
  ASSERT_TRUE(helper.Started());
  HWND w = helper["Plain"];
  // Compared as a whole: this variant holds its three commands and none of the full menu's
  // entries. It is expanded before a pager exists, so it does not depend on one.
  EXPECT_EQ(Expanded(w, "MNU_SUBPROCESSCONTROL"), Cmd(IDL_SYSMENU_RAISE_PRIORITY, 0xFF30) + " | " +
                                                      Cmd(IDL_SYSMENU_LOWER_PRIORITY, 0xFF31) + " | - | " +
                                                      Cmd(IDL_SYSMENU_END_PROCESS, 0xFF32));
  MakePager(2, 2);
  Pager = pager_.get();
  EXPECT_EQ(Expanded(w, "MNU_VD_SWITCHTOSUB"), "[" + L(IDL_SYSMENU_DESKTOPS_OF_SWITCH) + ":" + Handle(w) + "] | " +
                                                   Cmd(IDL_SYSMENU_FREE_DESKTOP, 0xFF15));
  auto* nested = new StandardSystemMenu(w, 0);
  nested->Label = "Process";
  nested->Cmd = "MNU_SUBPROCESSCONTROL";
  // The copy is taken before nested is expanded. It carries the label and the variant name but no
  // children, and its own Expand must build the variant's entries from that name.
  GItem* copy = nested->Clone();
  EXPECT_STREQ(copy->Label.c_str(), "Process");
  EXPECT_STREQ(copy->Cmd.c_str(), "MNU_SUBPROCESSCONTROL");
  EXPECT_EQ(copy->FirstChild, nullptr);
  copy->Expand();
  EXPECT_EQ(Dump(copy).find(Cmd(IDL_SYSMENU_RAISE_PRIORITY, 0xFF30)), 0u);
  copy->Release();
  nested->Release();
}

TEST_F(SystemMenuTest, AWindowWithoutSystemMenuGetsNoSystemEntries) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QLNoSysMenu";
  RegisterClassA(&wc);
  // The style has a caption but leaves out WS_SYSMENU, so no "@" entries are expected and the text
  // starts with the on-top command.
  HWND w = CreateWindowExA(0, "QLNoSysMenu", "no system menu", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 100,
                           nullptr, nullptr, wc.hInstance, nullptr);
  // A window of this process without a window object: process control is
  // not offered for this program's own windows.
  EXPECT_EQ(Expanded(w), Cmd(IDL_SYSMENU_ON_TOP, 0xFF01) + " | " + Cmd(IDL_SYSMENU_TO_BOTTOM, 0xFF00) + " | -");
  DestroyWindow(w);
}

// The program's own item windows and the user's appendix, with ROOT.MNU
// and the menus in a directory of the test's own.
class OwnWindowMenuTest : public SystemMenuTest {
protected:
  void SetUp() override {
    SystemMenuTest::SetUp();
    savedDir_ = Config.ConfigDir.c_str();
    savedWin4_ = App.isWindows4;
    // ConfigDir is given with its closing backslash; ROOT.MNU is looked for in this directory,
    // which keeps a real appendix out of the results.
    Config.ConfigDir = (dir_.path + "\\").c_str();
    testsupport::WriteBytes(menu_, "[Sub]\r\n1Type=0\r\n1Label=One\r\n1Cmd=one.exe\r\n");
    CreateDirectoryA(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    // Catches the windows of a test that ended early; those already destroyed fail IsWindow and
    // are skipped.
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    Config.ConfigDir = savedDir_.c_str();
    App.isWindows4 = savedWin4_;
    SystemMenuTest::TearDown();
  }
  // Opens the item in the form and answers the window that carries it.
  HWND Open(GItem* item, bool pinned) {
    const int made = pinned ? OpenPinnedMenuWindow(item, POINT{80, 80}, 0) : OpenHierListWindow(item);
    // The caller hands over its reference: the item is released here whether or not a window was
    // made, so it must not be used after Open.
    item->Release();
    if (!made) return nullptr;
    const uint32_t kind = pinned ? ZWindow::KindPinnedMenu : ZWindow::KindHierList;
    // The window is found by its kind: the walk goes from the top of the z-order and takes the
    // first one of the wanted kind that is not yet in windows_. A window opened earlier is
    // therefore not answered twice.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
      ZWindow* o = WindowObjectOf(w);
      if (!o || !(o->windowKindFlags & kind) || std::find(windows_.begin(), windows_.end(), w) != windows_.end())
        continue;
      windows_.push_back(w);
      return w;
    }
    return nullptr;
  }
  GItem* Menu(const char* section) { return new SubINIItem(section, menu_.c_str()); }
  GItem* Folder() {
    auto* item = new SubDirItem;
    item->Label = "Folder";
    item->Cmd = folder_.c_str();
    return item;
  }
  testsupport::TempDir dir_{"qlsysmenu"};
  std::string menu_ = dir_.File("MENU.MNU");
  std::string folder_ = dir_.File("folder");
  std::string savedDir_;
  int savedWin4_ = 0;
  std::vector<HWND> windows_;
};

TEST_F(OwnWindowMenuTest, PinnedMenusAndListsGetCloseConversionsAndLineUpButNoProcessControl) {
  const std::string common = Cmd(IDL_SYSMENU_ON_TOP, 0xFF01) + " | " + Cmd(IDL_SYSMENU_TO_BOTTOM, 0xFF00) + " | - | " +
                             Cmd(IDL_SYSMENU_CLOSE, SC_CLOSE) + " | - | " + L(IDL_SYSMENU_CONVERT_TO) +
                             ">MNU_SUBCONVERTTO | - | ";
  const std::string lineUp = Cmd(IDL_SYSMENU_LINE_UP, 0xFF07);
  const std::string sizes = Cmd(IDL_SYSMENU_MINIMIZE, SC_MINIMIZE) + " | " + Cmd(IDL_SYSMENU_MAXIMIZE, SC_MAXIMIZE) + " | ";
  const std::string browser = Cmd(IDL_SYSMENU_BROWSER, 0xFF21);
  // All three entries carry the code 0xFF0B, so only their labels tell them apart in the dump.
  const std::string explorer = " | - | " + Cmd(IDL_CTX_EXPLORER_TREE, 0xFF0B) + " | " +
                               Cmd(IDL_CTX_EXPLORER_FOLDER, 0xFF0B) + " | " + Cmd(IDL_CTX_EXPLORER_ROOT, 0xFF0B);
  App.isWindows4 = 1;
  const struct {
    const char* what;
    bool pinned, folder;
    std::string menu, convert;
  } cases[] = {
      {"pinned menu", true, false, common + lineUp, Cmd(IDL_CTX_AS_HIER_LIST, 0xFF09) + " | " + browser},
      {"pinned directory", true, true, common + lineUp,
       Cmd(IDL_CTX_AS_HIER_LIST, 0xFF09) + " | " + browser + explorer},
      {"plain list", false, false, sizes + common + lineUp, Cmd(IDL_CTX_AS_PINNED_MENU, 0xFF08) + " | " + browser},
      {"directory list", false, true, sizes + common + Cmd(IDL_SYSMENU_DIR_PROPERTIES, 0xFF0D) + " | " + lineUp,
       Cmd(IDL_CTX_AS_PINNED_MENU, 0xFF08) + " | " + browser + explorer},
  };
  // Each form offers conversion to the other one: pinned windows to a list, lists to a pinned
  // menu. Only lists get minimize and maximize, only directories the Explorer entries, and only
  // the directory list has directory properties.
  for (const auto& c : cases) {
    HWND w = Open(c.folder ? Folder() : Menu("Sub"), c.pinned);
    ASSERT_NE(w, nullptr) << c.what;
    EXPECT_EQ(Expanded(w), c.menu) << c.what;
    EXPECT_EQ(Expanded(w, "MNU_SUBCONVERTTO"), c.convert) << c.what;
    DestroyWindow(w);
    // Windows may give a destroyed window's handle to a new one; left in the list, it would make
    // Open pass over that new window.
    windows_.erase(std::find(windows_.begin(), windows_.end(), w));
  }
  // Without Windows 4.x and Windows 95 no Explorer entries.
  App.isWindows4 = 0;
  HWND list = Open(Folder(), false);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Expanded(list, "MNU_SUBCONVERTTO"), Cmd(IDL_CTX_AS_PINNED_MENU, 0xFF08) + " | " + browser);
}

TEST_F(OwnWindowMenuTest, TheAppendixComesLastOnlyWhenItIsASubmenuWithEntries) {
  HWND w = MakeWindow("QLAppendixTarget", "target", 120, 120);
  ASSERT_NE(w, nullptr);
  const std::string root = dir_.File("ROOT.MNU");
  // Taken before ROOT.MNU is written, so this is the menu without an appendix. Each case below is
  // this text plus what it adds, and the check for "?" makes sure that it holds no unknown entries
  // to begin with.
  const std::string bare = Expanded(w);
  ASSERT_EQ(bare.find("?"), std::string::npos) << bare;
  testsupport::WriteBytes(menu_, "[Sub]\r\n1Type=0\r\n1Label=One\r\n1Cmd=one.exe\r\n"
                                 "2Type=0\r\n2Label=Two\r\n2Cmd=two.exe\r\n[Empty]\r\n");
  // Stops right after "1Type=", so that each case supplies the type itself: "1" makes the entry a
  // submenu, "0" a plain item.
  const std::string head = "[Appendix to System Menus]\r\n1Type=";
  const struct {
    const char* what;
    std::string rootText, added;
  } cases[] = {
      {"missing", "[Other]\r\n1Type=1\r\n1Label=Sub\r\n1Cmd=MENU.MNU\r\n", ""},
      {"present", head + "1\r\n1Label=Sub\r\n1Cmd=MENU.MNU\r\n", " | ?One | ?Two"},
      {"empty", head + "1\r\n1Label=Empty\r\n1Cmd=MENU.MNU\r\n", ""},
      {"no submenu", head + "0\r\n1Label=Solo\r\n1Cmd=solo.exe\r\n", ""},
  };
  for (const auto& c : cases) {
    testsupport::WriteBytes(root, c.rootText);
    // The file changes between expansions of the same window, so an appendix kept from the case
    // before would fail here. "present" adds " | ?One | ?Two", the two entries of [Sub] without a
    // level for Sub itself.
    EXPECT_EQ(Expanded(w), bare + c.added) << c.what;
  }
  // The appendix's entries belong to the menu, as entries it built.
  testsupport::WriteBytes(root, cases[1].rootText);
  auto* menu = new StandardSystemMenu(w, 0);
  menu->Expand();
  // Counted because the checks in the loop run only for entries that are found; without the count
  // a missing appendix would pass.
  int appended = 0;
  for (GItem* e = menu->FirstChild; e; e = e->Next) {
    if (std::string(e->Label.c_str()) != "One" && std::string(e->Label.c_str()) != "Two") continue;
    ++appended;
    EXPECT_EQ(e->Container, menu) << e->Label.c_str();
    EXPECT_EQ(e->FirstChild, nullptr);
  }
  EXPECT_EQ(appended, 2);
  menu->Release();
  DestroyWindow(w);
}

TEST_F(OwnWindowMenuTest, ThePagersOwnWindowHasNoDesktopEntriesAndItsOwnCloseCaption) {
  const std::string savedIni = Config.IniPath.c_str();
  // Points the settings file into the test's directory before the pager is created, and stays so
  // until its window is destroyed.
  Config.IniPath = dir_.File("QLMX.INI").c_str();
  Config.Cols = 2;
  Config.Rows = 2;
  DesktopPager* pager = CreateDesktopPager();
  ASSERT_NE(pager, nullptr);
  ASSERT_NE(pager->hwnd, nullptr);
  const std::string menu = Expanded(pager->hwnd);
  // Searched by code, so that the check holds whatever the label is.
  EXPECT_EQ(menu.find("#FF03"), std::string::npos) << "no stick: " << menu;
  EXPECT_EQ(menu.find("[" + L(IDL_SYSMENU_DESKTOPS)), std::string::npos) << "no desktop list: " << menu;
  // The pager closes with the same SC_CLOSE as other own windows; only the label differs.
  EXPECT_NE(menu.find(Cmd(IDL_SYSMENU_TO_BOTTOM, 0xFF00) + " | - | " + Cmd(IDL_SYSMENU_CLOSE_PAGER, SC_CLOSE)),
            std::string::npos)
      << menu;
  EXPECT_EQ(menu.find(L(IDL_SYSMENU_PROCESS_CONTROL)), std::string::npos) << menu;
  // The pager's variant on its own window falls back to the full menu.
  EXPECT_EQ(Expanded(pager->hwnd, "MNU_VDCONTSYSMENU"), menu);
  DestroyWindow(pager->hwnd);
  Pager = nullptr;
  Config.IniPath = savedIni.c_str();
}

}  // namespace
