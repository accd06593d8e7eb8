// The extended system menu, dumped entry by entry after its expansion:
// "label#code" for a window command, "label>variant" for a nested menu,
// "label@id" for an entry of the window's own system menu ("~" when it is
// greyed), "[list:handle]" for the desktop list and "-" for a divider.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <string>
#include "app/Application.h"
#include "app/Texts.h"
#include "commands/CommandItems.h"
#include "commands/MirroredMenus.h"
#include "items/GItem.h"
#include "resources/LanguageStrings.h"
#include "tests/winmgr/WinMgrTestSupport.h"
#include "winmgr/Pager.h"
#include "winmgr/SystemMenu.h"

using namespace wmtest;

namespace {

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
      out += "?";
    }
  }
  return out;
}

std::string L(UINT id) { return LoadLanguageText(id); }
std::string Cmd(UINT id, UINT code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%X", code);
  return L(id) + buf;
}
std::string Handle(HWND w) { return std::to_string(reinterpret_cast<uintptr_t>(w)); }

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
    Pager = nullptr;
    PagerFixture::TearDown();
  }
  int savedOs_ = 0;
};

TEST_F(SystemMenuTest, AnotherProgramsWindowsGetTheirEntriesTheCommandsAndProcessControl) {
  Helper helper({"Maxed:0:0:x", "Plain:100:100:n", "Topmost:200:100:t"});
  ASSERT_TRUE(helper.Started());
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(helper["Maxed"]) != FALSE; }, 3000));
  const std::string tail = " | " + Cmd(IDL_SYSMENU_TO_BOTTOM, 0xFF00) + " | - | - | " + L(IDL_SYSMENU_PROCESS_CONTROL) +
                           ">MNU_SUBPROCESSCONTROL";
  // Without virtual desktops.
  const std::string maxed = Expanded(helper["Maxed"]);
  EXPECT_EQ(maxed.find("&Restore@F120"), 0u) << maxed;
  EXPECT_NE(maxed.find("~Ma&ximize@F030"), std::string::npos) << "greyed for a maximized window: " << maxed;
  EXPECT_NE(maxed.find("&Close@F060 | " + Cmd(IDL_SYSMENU_ON_TOP, 0xFF01) + tail), std::string::npos) << maxed;
  EXPECT_EQ(maxed.find(L(IDL_SYSMENU_CLOSE) + "#"), std::string::npos) << "no separate close entry";
  const std::string topmost = Expanded(helper["Topmost"]);
  EXPECT_NE(topmost.find(Cmd(IDL_SYSMENU_NOT_ON_TOP, 0xFF02)), std::string::npos) << topmost;
  EXPECT_EQ(topmost.find("#FF01"), std::string::npos) << topmost;
  // With virtual desktops: stick and the desktop list; a sticky window
  // gets unstick and no list.
  MakePager(2, 2);
  Pager = pager_.get();
  HWND plain = helper["Plain"];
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
  HWND w = CreateWindowExA(0, "QLNoSysMenu", "no system menu", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 100,
                           nullptr, nullptr, wc.hInstance, nullptr);
  // A window of this process without a window object: process control is
  // not offered for this program's own windows.
  EXPECT_EQ(Expanded(w), Cmd(IDL_SYSMENU_ON_TOP, 0xFF01) + " | " + Cmd(IDL_SYSMENU_TO_BOTTOM, 0xFF00) + " | -");
  DestroyWindow(w);
}

}  // namespace
