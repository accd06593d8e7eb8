// The desktop list submenu and the desktop entries.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "app/Texts.h"
#include "commands/CommandItems.h"
#include "commands/TaskList.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "resources/LanguageStrings.h"
#include "tests/winmgr/WinMgrTestSupport.h"
#include "winmgr/DesktopMenus.h"
#include "winmgr/Pager.h"

using namespace wmtest;

namespace {

// "label(params)" per entry, the dividers by their label.
std::string Dump(GItem* menu) {
  std::string out;
  for (GItem* e = menu->FirstChild; e; e = e->Next) {
    // The space goes in front of each entry but the first, so the result has no trailing blank and
    // can be compared whole.
    if (!out.empty()) out += " ";
    if (e->TypeCode == ItemTypeHDivItem) out += e->Label.c_str();
    else out += std::string(e->Label.c_str()) + "(" + e->Params.c_str() + ")";
  }
  return out;
}

class DesktopMenuTest : public PagerFixture {
protected:
  void TearDown() override {
    // The tests point the global Pager at the object pager_ holds, so it is cleared before the
    // base teardown runs.
    Pager = nullptr;
    PagerFixture::TearDown();
  }
  GItem* List(int icons, int text, const char* params = nullptr) {
    auto* list = new InternalMNUSubItem("Desktops", "MNU_VDS", params, 0);
    // The flags are set before Expand, since the layout the tests check follows from them. The
    // caller must Release the returned list.
    list->SubItemFlags->bShowWithIcons = icons;
    list->SubItemFlags->bShowWithText = text;
    list->Expand();
    return list;
  }
};

TEST_F(DesktopMenuTest, TheListIsRowByRowAsTextAndColumnByColumnAsIcons) {
  MakePager(3, 2);
  Pager = pager_.get();
  const std::string d = LoadLanguageText(IDL_DESKTOP_ENTRY);
  // On 3 x 2 the text list closes each row with a "-", the last one included, while the icon list
  // puts a "|" only between columns and so ends without one.
  GItem* text = List(0, 1);
  EXPECT_EQ(Dump(text), d + "1 1(1;1) " + d + "2 1(2;1) " + d + "3 1(3;1) - " + d + "1 2(1;2) " + d + "2 2(2;2) " + d +
                            "3 2(3;2) -");
  EXPECT_EQ(pager_->dirty, 1);
  text->Release();
  GItem* icons = List(1, 0);
  EXPECT_EQ(Dump(icons), d + "1 1(1;1) " + d + "1 2(1;2) | " + d + "2 1(2;1) " + d + "2 2(2;2) | " + d + "3 1(3;1) " +
                             d + "3 2(3;2)");
  for (GItem* e = icons->FirstChild; e; e = e->Next) {
    if (e->TypeCode != ItemTypeHDivItem) {
      EXPECT_TRUE(e->OwnImage && e->DesktopDependent) << e->Label.c_str();
    }
  }
  icons->Release();
}

TEST_F(DesktopMenuTest, EntriesOfAWindowsListMoveThatWindowAndNoSwitchHappens) {
  MakePager(2, 2);
  Pager = pager_.get();
  Helper helper({"Moved:100:100:n"});
  ASSERT_TRUE(helper.Started());
  HWND w = helper["Moved"];
  const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(w));
  GItem* list = List(0, 1, handle.c_str());
  GItem* second = list->FirstChild->Next;  // (2,1)
  EXPECT_EQ(std::string(second->Params.c_str()), "2;1;" + handle);
  EXPECT_EQ(second->Execute(nullptr), 1);
  // Desktop (2,1) is one screen to the right, so the left edge goes from 100 to 1124 while the
  // pager stays on column 1.
  EXPECT_EQ(RectOf(w).left, 100 + W);
  EXPECT_EQ(pager_->currentColumn, 1) << "no switch";
  list->Release();
  // A handle that names no window gives plain entries.
  GItem* none = List(0, 1, "123456789");
  EXPECT_EQ(std::string(none->FirstChild->Params.c_str()), "1;1");
  none->Release();
}

TEST_F(DesktopMenuTest, ParametersParseToTheirDesktopOrTheFirstOne) {
  Helper helper({"Target:100:100:n"});
  ASSERT_TRUE(helper.Started());
  const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(helper["Target"]));
  // Fields are read leniently and not held to a grid: "abc" gives (1,1), "2;x" keeps column 2 with
  // row 0, and "9;0" comes back as it is. The number 999999999 names no window, so the window is
  // null there.
  struct {
    std::string params;
    int column, row;
    bool window;
  } cases[] = {
      {"abc", 1, 1, false},     {"2;x", 2, 0, false},    {"2;1;999999999", 2, 1, false},
      {"2;1;" + handle, 2, 1, true}, {"9;0", 9, 0, false}, {"", 1, 1, false},
  };
  for (const auto& c : cases) {
    const DesktopParams p = ParseDesktopParams(c.params.c_str());
    EXPECT_EQ(p.column, c.column) << c.params;
    EXPECT_EQ(p.row, c.row) << c.params;
    EXPECT_EQ(p.window != nullptr, c.window) << c.params;
  }
}

TEST_F(DesktopMenuTest, ADroppedTaskEntryMovesItsWindow) {
  MakePager(2, 2);
  Pager = pager_.get();
  Helper helper({"Dropped:100:100:n"});
  ASSERT_TRUE(helper.Started());
  auto* desktop = new InternalMNUExecItem("MNU_VD");
  desktop->Params = "2;2";
  auto* task = new TaskItem(helper["Dropped"]);
  // The item passed to Execute supplies the window and Params the desktop. (2,2) lies one screen
  // right and one down, so (100,100) becomes (1124,868).
  EXPECT_EQ(desktop->Execute(task), 1);
  EXPECT_EQ(RectOf(helper["Dropped"]).left, 100 + W);
  EXPECT_EQ(RectOf(helper["Dropped"]).top, 100 + H);
  task->Release();
  desktop->Release();
}

TEST_F(DesktopMenuTest, ADesktopEntryIsAsWideAsTheScreensShape) {
  auto* desktop = new InternalMNUExecItem("MNU_VD");
  SIZE size = {0, 0};
  desktop->GetImageSize(&size);
  // Multiplying comes before the integer division to keep the ratio: a height of 24 on 1024 x 768
  // gives 24 * 1024 / 768 = 32, whereas dividing first would give 24.
  EXPECT_EQ(size.cx, size.cy * W / H);
  desktop->Release();
}

}  // namespace
