// Selection in the list boxes of list windows, single and extended.
#include <gtest/gtest.h>
#include <vector>
#include "TestSupport.h"
#include "app/window/DialogControls.h"

using namespace wintest;

namespace {

// Checks that the list selection helpers answer alike for a single-selection and an
// extended-selection list box. TestHost makes a visible parent window with a four-entry LISTBOX
// child, hands that list to the helpers through ListBoxWindow and records the message each
// SelectionNotify call passes. One test runs the same sequence over both styles, the other moves
// the real cursor and asks which entry lies beneath it.
class TestHost : public ListBoxHost {
public:
  explicit TestHost(DWORD style) {
    parent = MakePlainWindow("lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 300);
    list = CreateWindowExA(0, "LISTBOX", "QLList", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | style, 10, 10, 200, 200,
                           parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    for (const char* s : {"one", "two", "three", "four"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  ~TestHost() override { DestroyWindow(parent); }
  HWND ListBoxWindow() override { return list; }
  void SelectionNotify(UINT message, LRESULT) override { notices.push_back(message); }
  HWND parent = nullptr, list = nullptr;
  std::vector<UINT> notices;
};

TEST(ListSelection, SingleAndExtendedListsAnswerAlike) {
  EnsureApp();
  struct Case {
    const char* what;
    DWORD style;
    UINT notice;
  };
  // Windows selects through different messages in the two styles, so the last notice is the one
  // answer that may differ between the rows.
  const Case cases[] = {{"single selection", 0, LB_SETCURSEL}, {"extended selection", LBS_EXTENDEDSEL, LB_SETSEL}};
  for (const Case& c : cases) {
    TestHost host(c.style);
    EXPECT_EQ(HasListSelection(&host), 0) << c.what;
    EXPECT_EQ(GetListSelection(&host), -1) << c.what;
    SetListSelection(&host, 2);
    EXPECT_EQ(GetListSelection(&host), 2) << c.what;
    EXPECT_EQ(GetFirstSelectedListItem(&host), 2) << c.what;
    EXPECT_EQ(IsListItemSelected(&host, 2), 1) << c.what;
    EXPECT_EQ(IsListItemSelected(&host, 1), 0) << c.what;
    EXPECT_EQ(HasListSelection(&host), 1) << c.what;
    ASSERT_FALSE(host.notices.empty()) << c.what;
    EXPECT_EQ(host.notices.back(), c.notice) << c.what;
    SelectListItem(&host, 2, 0);
    EXPECT_EQ(HasListSelection(&host), 0) << c.what << ": deselecting the selected entry clears it";
    SetListSelection(&host, -1);
    EXPECT_EQ(HasListSelection(&host), 0) << c.what;
  }
  // Extended lists keep several entries; the first selected one is answered.
  TestHost extended(LBS_EXTENDEDSEL);
  // Entry 3 is selected before entry 1, so the answer 1 shows that first means the lowest index,
  // not the earliest choice.
  SelectListItem(&extended, 3, 1);
  SelectListItem(&extended, 1, 1);
  EXPECT_EQ(GetFirstSelectedListItem(&extended), 1);
  EXPECT_EQ(IsListItemSelected(&extended, 3), 1);
}

TEST(ListSelection, TheEntryUnderTheCursor) {
  EnsureApp();
  TestHost host(0);
  RECT item;
  SendMessageA(host.list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  // The middle of entry 1 in client coordinates; SetCursorPos takes screen coordinates, hence the
  // conversion.
  POINT p = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(host.list, &p);
  SetCursorPos(p.x, p.y);
  EXPECT_EQ(GetListItemAtCursor(&host), 1);
  RECT window;
  GetWindowRect(host.list, &window);
  SetCursorPos(window.right + 20, window.top);
  EXPECT_EQ(GetListItemAtCursor(&host), -1) << "outside the list";
  // This point is inside the list window, so the test relies on four entries being shorter than
  // the list.
  SetCursorPos(window.left + 5, window.bottom - 5);
  EXPECT_EQ(GetListItemAtCursor(&host), -1) << "below the last entry";
}

}  // namespace
