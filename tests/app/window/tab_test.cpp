// The tab control and property pages: pages from templates, switching with
// the mouse and the arrow keys, the kept state of page controls, generated
// ids, removing pages, limits, and the shared page data.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "DialogDriver.h"
#include "TestSupport.h"
#include "app/window/PropertyPage.h"
#include "app/window/TabControl.h"
#include "base/ModuleText.h"
#include "draw/DrawRoutines.h"
#include "resources/ProgramStrings.h"

using namespace wintest;

namespace {

// Runs property sheets as real modal dialogs and checks the tab control and its pages from inside
// them. A ScriptedDialog adds the pages in onInit, a step set with At sends tab messages and
// inspects the controls, and Press ends the modal loop. Page controls are children of the dialog
// itself, so the tests look them up there by id, whichever page they belong to. TestPage counts
// its callbacks, and WithSheet holds the three-page setup that many of the tests share.
class TestPage : public ZPropertyPage {
public:
  explicit TestPage(int templateId) { pageTemplateId = templateId; }
  int OnDataChanged() override { return ++dataChanges; }
  void OnRemoved() override { ++removals; }
  int dataChanges = 0;
  int removals = 0;
};

class TabTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    // The log is shared by all tests, and the on-demand test compares lines found in it, so each
    // test must start with it empty.
    g_dialogLog.clear();
  }
  // Runs the sheet (template 300) with the three pages added in its
  // initialisation; body runs once it shows.
  void WithSheet(const std::function<void(ScriptedDialog*, HWND tab)>& body) {
    ScriptedDialog sheet("s", 300);
    // The pages belong to the fixture and not to this function, so body can reach them and they
    // outlive the sheet that uses them.
    first.reset(new TestPage(310));
    second.reset(new TestPage(320));
    third.reset(new TestPage(330));
    sheet.onInit = [&](ScriptedDialog* self) {
      first->AddToSheet(self);
      second->AddToSheet(self);
      third->AddToSheet(self);
    };
    sheet.At(50, [&](ScriptedDialog* self) {
      // A failed ASSERT inside body returns from body alone, so Press is still reached and DoModal
      // can return. A test that writes its checks straight into the step would skip Press on such
      // a failure.
      body(self, GetDlgItem(self->hwnd, kTabPlaceholderId));
      Press(self, IDCANCEL);
    });
    sheet.DoModal();
  }
  std::unique_ptr<TestPage> first, second, third;
};

// Reads the control's own style bit, because IsWindowVisible would also depend on its parents. A
// missing control gives 0 and so counts as hidden, which is why some tests check first that the
// control exists.
bool Visible(HWND dialog, int id) { return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
LRESULT Current(HWND tab) { return SendMessageA(tab, TCM_CURRENTPAGE, 0, 0); }

TEST_F(TabTest, PagesAreAddedAndTheFirstIsSelected) {
  WithSheet([&](ScriptedDialog* d, HWND tab) {
    ASSERT_TRUE(tab);
    EXPECT_EQ(first->pageIndex, 0);
    EXPECT_EQ(second->pageIndex, 1);
    EXPECT_EQ(third->pageIndex, 2);
    EXPECT_EQ(SendMessageA(tab, TCM_PAGECOUNT, 0, 0), 3);
    EXPECT_EQ(Current(tab), 0) << "the first page added is selected, later ones keep the selection";
    char label[64] = "";
    EXPECT_EQ(SendMessageA(tab, TCM_GETLABEL, 1, reinterpret_cast<LPARAM>(label)), 1);
    EXPECT_STREQ(label, "Second");
    // The length leaves out the terminating null: "Second" has six letters. The search in the next
    // line ignores case, and the keyed search after it takes the page's template id.
    EXPECT_EQ(SendMessageA(tab, TCM_LABELLENGTH, 1, 0), 6);
    EXPECT_EQ(SendMessageA(tab, TCM_FINDPAGE, 0, reinterpret_cast<LPARAM>("THIRD")), 2);
    EXPECT_EQ(SendMessageA(tab, TCM_FINDKEYEDPAGE, 320, 0), 1);
    struct Case {
      int id;
      bool visible, enabled;
    };
    const Case cases[] = {
        {311, true, true},    // an ordinary control of the shown page
        {312, false, false},  // invisible in its template: stays hidden and disabled
        {313, true, false},   // disabled in its template
        {321, false, false},  // on a page not shown
    };
    for (const Case& c : cases) {
      ASSERT_TRUE(GetDlgItem(d->hwnd, c.id)) << c.id;
      EXPECT_EQ(Visible(d->hwnd, c.id), c.visible) << c.id;
      EXPECT_EQ(Enabled(d->hwnd, c.id), c.enabled) << c.id;
    }
    // The copies keep their place relative to the page frame: 311 lies to
    // the right of the first static of its page.
    RECT edit, tabRect;
    GetWindowRect(GetDlgItem(d->hwnd, 311), &edit);
    GetWindowRect(tab, &tabRect);
    EXPECT_GT(edit.left, tabRect.left);
    EXPECT_GT(edit.top, tabRect.top);
  });
}

// A dialog that asks for its pages on demand: the first page is made when
// added, every other when first selected (and told to the dialog then,
// once); the page of a control is found whether it is made or not.
TEST_F(TabTest, PagesOnDemandAreMadeWhenFirstSelectedAndToldOnce) {
  ScriptedDialog sheet("s", 300);
  first.reset(new TestPage(310));
  second.reset(new TestPage(320));
  third.reset(new TestPage(330));
  sheet.onInit = [&](ScriptedDialog* self) {
    // Has to come before the first page is added; pages added from then on, apart from the first,
    // get a tab and a label but no controls.
    EXPECT_EQ(SendDlgItemMessageA(self->hwnd, kTabPlaceholderId, TCM_SETPAGESONDEMAND, 1, 0), 1);
    first->AddToSheet(self);
    second->AddToSheet(self);
    third->AddToSheet(self);
  };
  std::vector<std::string> log;
  sheet.At(50, [&](ScriptedDialog* d) {
    HWND tab = GetDlgItem(d->hwnd, kTabPlaceholderId);
    EXPECT_EQ(SendMessageA(tab, TCM_PAGECOUNT, 0, 0), 3);
    char label[64] = "";
    SendMessageA(tab, TCM_GETLABEL, 2, reinterpret_cast<LPARAM>(label));
    EXPECT_STREQ(label, "Third") << "a page not made has its label";
    EXPECT_TRUE(first->HasControls());
    EXPECT_FALSE(second->HasControls());
    EXPECT_FALSE(third->HasControls());
    EXPECT_NE(GetDlgItem(d->hwnd, 311), nullptr);
    EXPECT_EQ(GetDlgItem(d->hwnd, 321), nullptr);
    EXPECT_EQ(SendMessageA(tab, TCM_FINDCONTROLPAGE, 313, 0), 0);
    EXPECT_EQ(SendMessageA(tab, TCM_FINDCONTROLPAGE, 322, 0), 1) << "found in the template of a page not made";
    EXPECT_EQ(SendMessageA(tab, TCM_FINDCONTROLPAGE, 999, 0), -1);
    EXPECT_EQ(SendMessageA(tab, TCM_ISPAGEMADE, 777, 0), -1);
    // Page 1 is visited twice so that making it again would add a second line to the log. The
    // expected log has one line each for 320 and 330 and none for 310, because the first page is
    // made when it is added and not announced.
    for (int page : {1, 0, 1, 2}) SendMessageA(tab, TCM_SELECTPAGE, static_cast<WPARAM>(page), 0);
    EXPECT_TRUE(second->HasControls());
    EXPECT_TRUE(third->HasControls());
    EXPECT_TRUE(Visible(d->hwnd, 331));
    EXPECT_FALSE(Visible(d->hwnd, 321)) << "the second page hidden again";
    SendMessageA(tab, TCM_SELECTPAGE, 1, 0);
    EXPECT_TRUE(Visible(d->hwnd, 321));
    EXPECT_TRUE(Enabled(d->hwnd, 322));
    for (const std::string& line : g_dialogLog)
      if (line.find("page made") != std::string::npos) log.push_back(line);
    Press(d, IDCANCEL);
  });
  sheet.DoModal();
  EXPECT_EQ(log, (std::vector<std::string>{"s page made 320", "s page made 330"}));
}

TEST_F(TabTest, MouseAndArrowKeysSwitchPages) {
  WithSheet([&](ScriptedDialog* d, HWND tab) {
    const int tabHeight = static_cast<int>(SendMessageA(tab, TCM_TABHEIGHT, 0, 0));
    RECT client;
    GetClientRect(tab, &client);
    // Clicking along the strip from the left reaches the second, then the third tab.
    std::vector<LRESULT> seen;
    // Steps of 3 pixels are finer than a tab is wide, so none is jumped over, and seen grows only
    // when the current page changes. Beyond the last tab clicks change nothing, which leaves
    // exactly 0, 1, 2.
    for (int x = 2; x < client.right; x += 3) {
      SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, tabHeight / 2));
      if (seen.empty() || seen.back() != Current(tab)) seen.push_back(Current(tab));
    }
    EXPECT_EQ(seen, (std::vector<LRESULT>{0, 1, 2}));
    EXPECT_EQ(GetFocus(), tab) << "a click takes the focus";
    EXPECT_TRUE(Visible(d->hwnd, 331));
    EXPECT_FALSE(Visible(d->hwnd, 311));
    // A click below the strip selects nothing.
    SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, tabHeight + 20));
    EXPECT_EQ(Current(tab), 2);
    struct Case {
      UINT key;
      LRESULT from, to;
    };
    // Each case starts where the one before it ended, beginning at page 2, which the clicks left
    // selected. Both ends wrap: right from 2 goes to 0 and left from 0 goes to 2.
    const Case cases[] = {{VK_RIGHT, 2, 0}, {VK_RIGHT, 0, 1}, {VK_LEFT, 1, 0}, {VK_LEFT, 0, 2}};
    for (const Case& c : cases) {
      ASSERT_EQ(Current(tab), c.from);
      SendMessageA(tab, WM_KEYDOWN, c.key, 0);
      EXPECT_EQ(Current(tab), c.to) << c.key << " from " << c.from;
    }
    // With this answer the dialog's keyboard handling leaves the arrow keys to the tab control and
    // does not move the focus with them.
    EXPECT_EQ(SendMessageA(tab, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  });
}

TEST_F(TabTest, PageControlsKeepTheirStateAcrossPageChanges) {
  WithSheet([&](ScriptedDialog* d, HWND tab) {
    // Disabling a control of a page not shown takes effect when it is shown.
    second->EnableControl(322, 0);
    EXPECT_FALSE(Visible(d->hwnd, 322));
    SendMessageA(tab, TCM_SELECTPAGE, 1, 0);
    EXPECT_TRUE(Visible(d->hwnd, 322));
    EXPECT_FALSE(Enabled(d->hwnd, 322));
    EXPECT_TRUE(Enabled(d->hwnd, 321));
    EXPECT_FALSE(Visible(d->hwnd, 311));
    // Back on the first page the template's hidden and disabled controls
    // are as they were.
    SendMessageA(tab, TCM_SELECTPAGE, 0, 0);
    EXPECT_FALSE(Visible(d->hwnd, 312));
    EXPECT_FALSE(Enabled(d->hwnd, 312));
    EXPECT_FALSE(Enabled(d->hwnd, 313));
    EXPECT_TRUE(Enabled(d->hwnd, 311));
    // Shown through the page it stays shown.
    EXPECT_EQ(first->ShowControl(312, 1), 1);
    EXPECT_TRUE(Visible(d->hwnd, 312));
    EXPECT_TRUE(Enabled(d->hwnd, 312));
    SendMessageA(tab, TCM_SELECTPAGE, 2, 0);
    SendMessageA(tab, TCM_SELECTPAGE, 0, 0);
    EXPECT_TRUE(Visible(d->hwnd, 312));
    EXPECT_EQ(first->ShowControl(9999, 1), 0) << "an id of no page";
    EXPECT_EQ(SendMessageA(tab, TCM_SELECTPAGE, 7, 0), 0) << "a bad index";
  });
}

TEST_F(TabTest, StaticsWithoutIdGetGeneratedIds) {
  WithSheet([&](ScriptedDialog* d, HWND) {
    char name[32] = "", size[32] = "";
    // Generated ids count down from just below 0xFFFF, the usual id of a static without one: the
    // first gets 0xFFFE and the second 0xFFFD. The missing 0xFFFC shows that no third was
    // generated.
    GetDlgItemTextA(d->hwnd, 0xFFFE, name, sizeof name);
    GetDlgItemTextA(d->hwnd, 0xFFFD, size, sizeof size);
    EXPECT_STREQ(name, "Name:");
    EXPECT_STREQ(size, "Size:");
    EXPECT_EQ(GetDlgItem(d->hwnd, 0xFFFC), nullptr);
  });
}

TEST_F(TabTest, RemovingPagesMovesTheCurrentIndexAsDescribed) {
  WithSheet([&](ScriptedDialog* d, HWND tab) {
    SendMessageA(tab, TCM_SELECTPAGE, 2, 0);
    third->RemoveFromSheet();
    EXPECT_EQ(third->pageIndex, -1);
    EXPECT_EQ(third->removals, 1);
    EXPECT_EQ(Current(tab), 1) << "removing the current last page selects the one before";
    EXPECT_EQ(GetDlgItem(d->hwnd, 331), nullptr) << "its controls are gone";
    EXPECT_TRUE(Visible(d->hwnd, 321));
    third->RemoveFromSheet();
    EXPECT_EQ(third->removals, 1) << "removing a page not added does nothing";
    // A removed page object can be added again and goes to the end, here to index 2.
    ASSERT_EQ(third->AddToSheet(d), 2);
    SendMessageA(tab, TCM_SELECTPAGE, 1, 0);
    // The pages are now first, second, third with index 1 current, which is the second. Taking out
    // the first leaves second, third; the index stays 1 and so names the third, whose controls
    // must be shown in place of the second's.
    first->RemoveFromSheet();
    EXPECT_EQ(Current(tab), 1) << "removing a page before the current leaves the index";
    char label[64] = "";
    SendMessageA(tab, TCM_GETLABEL, 1, reinterpret_cast<LPARAM>(label));
    EXPECT_STREQ(label, "Third") << "the index now names the following page";
    EXPECT_TRUE(Visible(d->hwnd, 331));
    EXPECT_FALSE(Visible(d->hwnd, 321));
    EXPECT_EQ(SendMessageA(tab, TCM_REMOVEPAGE, 9, 0), 0);
  });
}

TEST_F(TabTest, PageLimitsAndBadTemplates) {
  WithSheet([&](ScriptedDialog* d, HWND tab) {
    HMODULE module = GetModuleHandleA(nullptr);
    // Each failure has its own answer: -2 for a template without the frame control, 0 for a
    // missing module or template, and -1 once the control is full. None of them may change the
    // page count.
    EXPECT_EQ(SendMessageA(tab, TCM_ADDPAGE, reinterpret_cast<WPARAM>(module), 340), -2) << "no frame control 1006";
    EXPECT_EQ(SendMessageA(tab, TCM_ADDPAGE, 0, 310), 0) << "no module";
    EXPECT_EQ(SendMessageA(tab, TCM_ADDPAGE, reinterpret_cast<WPARAM>(module), 0), 0) << "no template";
    EXPECT_EQ(SendMessageA(tab, TCM_PAGECOUNT, 0, 0), 3);
    // Three pages are there already, so 17 more fill the control, each answering its own index.
    // One template may serve many pages.
    for (int i = 3; i < 20; ++i)
      EXPECT_EQ(SendMessageA(tab, TCM_ADDPAGE, reinterpret_cast<WPARAM>(module), 330), i);
    EXPECT_EQ(SendMessageA(tab, TCM_ADDPAGE, reinterpret_cast<WPARAM>(module), 330), -1) << "a 21st page";
    EXPECT_EQ(SendMessageA(tab, TCM_PAGECOUNT, 0, 0), 20);
    (void)d;
  });
}

TEST_F(TabTest, TabsWiderThanTheControlEachGetARow) {
  ScriptedDialog sheet("s", 300);
  TestPage a(350), b(350), c(350);
  LRESULT rows = 0;
  sheet.onInit = [&](ScriptedDialog* self) {
    a.AddToSheet(self);
    b.AddToSheet(self);
    c.AddToSheet(self);
  };
  sheet.At(20, [&](ScriptedDialog* self) {
    HWND tab = GetDlgItem(self->hwnd, kTabPlaceholderId);
    RECT r;
    GetClientRect(tab, &r);
    // The page area in dialog units, which MapDialogRect turns into pixels for this dialog's font.
    // What is left of the control's height is the tab strip, and the whole-number division drops a
    // few border pixels: 63 pixels with tabs 20 high would give 3 rows.
    RECT page = {10, 30, 250, 140};
    MapDialogRect(self->hwnd, &page);
    const LRESULT strip = r.bottom - (page.bottom - page.top);
    rows = strip / SendMessageA(tab, TCM_TABHEIGHT, 0, 0);
    Press(self, IDCANCEL);
  });
  sheet.DoModal();
  EXPECT_EQ(rows, 3);
}

// ---------------------------------------------------------------- page data

int g_dataDeleted = 0;
class SharedData : public PageData {
public:
  ~SharedData() override { ++g_dataDeleted; }
};

TEST_F(TabTest, PagesShareACountedDataObject) {
  g_dataDeleted = 0;
  // Starts without a reference of its own: two SetData calls bring the count to 2. From then on
  // the pages own it, and the test must not delete it.
  auto* data = new SharedData;
  {
    TestPage one(310), two(320);
    one.SetData(data);
    two.SetData(data);
    EXPECT_EQ(data->refCount, 2);
    one.SetData(data);
    EXPECT_EQ(data->refCount, 2) << "the same object again keeps the count";
    EXPECT_EQ(one.dataChanges, 2) << "and still tells the page";
    // Passing null gives up this page's share only and still counts as a change of data, so
    // dataChanges goes from 2 to 3 while the other page keeps the object alive.
    one.SetData(nullptr);
    EXPECT_EQ(data->refCount, 1);
    EXPECT_EQ(one.dataChanges, 3);
    EXPECT_EQ(g_dataDeleted, 0);
  }
  EXPECT_EQ(g_dataDeleted, 1) << "the last page lets go of it";
}

TEST_F(TabTest, ASheetWithoutTabControlAddsNoPage) {
  ScriptedDialog plain("p", 100);
  TestPage page(310);
  // Starts at 0, a valid page index, so the -1 below can only come from AddToSheet.
  int index = 0;
  plain.onInit = [&](ScriptedDialog* self) { index = page.AddToSheet(self); };
  plain.At(10, [](ScriptedDialog* self) { Press(self, IDCANCEL); });
  plain.DoModal();
  EXPECT_EQ(index, -1);
  EXPECT_EQ(page.pageIndex, -1);
}

// The tabs' font: the system font with the program's sans-serif face, 11
// pixels, weight 100 and a variable-pitch Swiss family, made once for every
// holder and deleted with the last.
TEST_F(TabTest, TheDialogFontIsTheSmallSansSerifSharedByItsHolders) {
  LOGFONTA system = {};
  ASSERT_NE(GetObjectA(GetStockObject(SYSTEM_FONT), sizeof system, &system), 0);
  char face[LF_FACESIZE] = "";
  LoadProgramText(IDS_MS_SANS_SERIF, face, sizeof face);
  // An empty face name would make the comparison below meaningless, so the test stops here.
  ASSERT_STRNE(face, "");
  HFONT font = AcquireDialogFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(AcquireDialogFont(), font) << "a second holder gets the same font";
  LOGFONTA lf = {};
  ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_STREQ(lf.lfFaceName, face);
  // A negative height asks for the height of the characters themselves, without the internal
  // leading that a positive cell height includes.
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(lf.lfWidth, 0);
  EXPECT_EQ(lf.lfWeight, 100);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  EXPECT_EQ(lf.lfCharSet, system.lfCharSet) << "the rest is the system font's";
  EXPECT_EQ(lf.lfStrikeOut, system.lfStrikeOut);
  EXPECT_EQ(lf.lfQuality, system.lfQuality);
  // Two acquisitions need two releases. The final check holds only if nothing else holds the font,
  // so no tab control may still be open from an earlier test. GetObjectType answers 0 for a handle
  // that is no longer valid.
  ReleaseDialogFont();
  EXPECT_NE(GetObjectType(font), 0u) << "still held once";
  ReleaseDialogFont();
  EXPECT_EQ(GetObjectType(font), 0u) << "the last holder deleted it";
}

}  // namespace
