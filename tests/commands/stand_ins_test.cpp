// Every capability still to come that a command, a submenu or an item
// reaches says so: either one box "<capability> is not available in this
// version yet." (no owner, topmost, information icon, the program's
// caption), or one disabled entry with that text as the submenu's only
// entry. Nothing does nothing silently.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include "CommandTestSupport.h"
#include "app/Application.h"
#include "commands/CommandItems.h"
#include "commands/ContextCommands.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "items/ItemExecution.h"
#include "menuview/ItemListModel.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/Browser.h"
#include "shell/FileManager.h"
#include "winmgr/WindowCommands.h"

using namespace cmdtest;

namespace {

class StandIns : public CommandFixture {
protected:
  void TearDown() override {
    App.isWindows4 = savedWindows4;
    CommandFixture::TearDown();
  }
  int savedWindows4 = App.isWindows4;
};

[[maybe_unused]] int RunLeaf(const char* cmd, GItem* dropped = nullptr) {
  auto* item = new InternalMNUExecItem(cmd);
  const int result = item->Execute(dropped);
  item->Release();
  return result;
}

// The entries of a submenu once it opened, as "label(disabled)|...".
std::string Opened(GItem* sub) {
  sub->Expand();
  std::string s;
  for (GItem* c = sub->FirstChild; c; c = c->Next) {
    if (!s.empty()) s += "|";
    s += c->Label.c_str();
    if (c->State & ItemStateDisabled) s += "(disabled)";
  }
  DropMenu(sub);
  return s;
}
[[maybe_unused]] std::string OpenedCommand(const char* cmd) { return Opened(CreateInternalSubItem(cmd, nullptr, "Sub")); }

}  // namespace

TEST_F(StandIns, EachCapabilityStillToComeSaysSo) {
  App.isWindows4 = 1;
  const std::string file = dir.File("STAND.MNU");
  GItem* dropped = new INIItem;
  // Reached by reach (one box), or by opening a submenu (open answers its
  // entries).
  struct Case {
    const char* what;
    UINT capability;
    std::function<void()> reach;
    std::function<std::string()> open;
  } cases[] = {
      {"a list window's directory sheet", IDS_CAP_ITEM_PROPERTIES,
       [] {
         GItem* root = new SubINIItem("d", "e");
         EditListDirectory(nullptr, root);
         root->Release();
       },
       nullptr},
  };
  for (const Case& c : cases) {
    Boxes.clear();
    const std::string text = NotYet(c.capability);
    if (c.open) {
      EXPECT_EQ(c.open(), text + "(disabled)") << c.what << ": its only entry";
      EXPECT_TRUE(Boxes.empty()) << c.what;
      continue;
    }
    c.reach();
    ASSERT_EQ(Boxes.size(), 1u) << c.what;
    EXPECT_EQ(Boxes[0].text, text) << c.what;
    EXPECT_EQ(Boxes[0].title, Language(IDL_TITLE)) << c.what;
    EXPECT_EQ(Boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION | MB_TOPMOST)) << c.what;
    EXPECT_EQ(Boxes[0].owner, nullptr) << c.what;
  }
  dropped->Release();
}

TEST_F(StandIns, SubmenusOpenInWindowsStillToCome) {
  // Pinned menus, hierarchical lists and the Browser open.
  struct Case {
    int form;
    UINT capability;  // 0: a window of the program's own opens
    const char* windowClass;
  } cases[] = {{0, 0, "PWZPopClass"}, {1, 0, "PWZPopClass"}, {2, 0, "PWZPopClass"}, {3, 0, "PWZPopClass_T"}};
  for (const Case& c : cases) {
    Boxes.clear();
    GItem* sub = CreateInternalSubItem("MNU_TASKS", nullptr, "Windows");
    sub->SubItemFlags->iDefaultPinForm = c.form;
    EXPECT_EQ(sub->Execute(nullptr), 1) << c.form;
    if (c.capability) {
      ASSERT_EQ(Boxes.size(), 1u) << c.form;
      EXPECT_EQ(Boxes[0].text, NotYet(c.capability)) << c.form;
    } else {
      EXPECT_TRUE(Boxes.empty()) << c.form;
      HWND window = FindWindowA(c.windowClass, "Windows");
      EXPECT_NE(window, nullptr) << c.form;
      if (window) DestroyWindow(window);
    }
    sub->Release();
  }
}

TEST_F(StandIns, TheMessageNamesTheCapability) {
  // Every capability still to come, with the sentence the user reads; one
  // that is built leaves the table.
  const struct {
    UINT id;
    const char* sentence;
  } cases[] = {
      {IDS_CAP_ITEM_PROPERTIES, "The property sheet of menu entries is not available in this version yet."},
  };
  for (const auto& c : cases) EXPECT_EQ(NotYet(c.id), c.sentence) << c.id;
}
