// A submenu opens in the form its settings ask for: pinned menus,
// hierarchical lists and the Browser are windows of the program's own, and
// none of them says that it is not there yet.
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

}  // namespace

TEST_F(StandIns, SubmenusOpenInTheirWindows) {
  struct Case {
    int form;
    const char* windowClass;
  } cases[] = {{0, "PWZPopClass"}, {1, "PWZPopClass"}, {2, "PWZPopClass"}, {3, "PWZPopClass_T"}};
  for (const Case& c : cases) {
    Boxes.clear();
    GItem* sub = CreateInternalSubItem("MNU_TASKS", nullptr, "Windows");
    sub->SubItemFlags->iDefaultPinForm = c.form;
    EXPECT_EQ(sub->Execute(nullptr), 1) << c.form;
    EXPECT_TRUE(Boxes.empty()) << c.form;
    HWND window = FindWindowA(c.windowClass, "Windows");
    EXPECT_NE(window, nullptr) << c.form;
    if (window) DestroyWindow(window);
    sub->Release();
  }
}

