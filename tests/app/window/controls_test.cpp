// Dialog controls: values of text, combo box and button groups, ids, the
// pictures, the tooltip tables and the masked edit field.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "DialogDriver.h"
#include "TestSupport.h"
#include "app/Intl.h"
#include "app/window/AttachedWindow.h"
#include "app/window/DialogControls.h"
#include "app/window/ToolTip.h"

using namespace wintest;

namespace {

// Guards the process-wide settings these tests change, the thousands separator and the dialog
// tooltip switch, so that one test cannot affect the next.
class ControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    g_dialogLog.clear();
    // Saves the whole array and not just the string, so TearDown puts back exactly the same bytes.
    std::memcpy(savedSeparator_, Intl.sThousand, sizeof savedSeparator_);
  }
  void TearDown() override {
    std::memcpy(Intl.sThousand, savedSeparator_, sizeof savedSeparator_);
    Config.UseDialogToolTips = 0;
  }
  // Runs dialog 400 with body run once the controls can be made, then closes it.
  void WithControls(const std::function<void(ScriptedDialog*)>& body, DWORD paintWait = 0) {
    // The body runs from a timer inside DoModal, when the dialog's window and its child windows
    // exist. Tests make controls with new and leave them to the dialog; only an object the dialog
    // did not take is deleted by hand.
    ScriptedDialog d("c", 400);
    d.tooltipTableId = 7;
    d.At(paintWait, [&](ScriptedDialog* self) {
      body(self);
      // Without this press DoModal would not return once the body is done.
      Press(self, IDCANCEL);
    });
    d.DoModal();
  }

private:
  char savedSeparator_[sizeof(Intl.sThousand)];
};

// Reads at most 255 characters, ample for the short texts here; an empty window gives an empty
// string.
std::string Text(HWND w) {
  char buf[256] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

TEST_F(ControlsTest, TextControlShowsAndReadsThousands) {
  struct Case {
    const char* separator;
    int value;
    const char* shown;
  };
  const Case cases[] = {
      {",", 1234567, "1,234,567"}, {".", 1234567, "1.234.567"}, {",", 999, "999"}, {",", 0, "0"}, {"'", 1000, "1'000"},
  };
  WithControls([&](ScriptedDialog* d) {
    auto* text = new TextControl(d, 401);
    for (const Case& c : cases) {
      // Changed while the control exists, so SetValue and GetValue must look the separator up on
      // each call and not keep a copy.
      lstrcpynA(Intl.sThousand, c.separator, sizeof Intl.sThousand);
      text->SetValue(c.value);
      EXPECT_EQ(Text(text->editWindow), c.shown) << c.separator << c.value;
      // The round trip: the text just shown, separators included, must read back as the same
      // number.
      EXPECT_EQ(text->GetValue(), c.value) << c.separator << c.value;
    }
    struct Typed {
      const char* separator;
      const char* text;
      int value;
    };
    // Reading skips the current separator and stops at the first other character that is no digit.
    // So "1.234" is 1 while the separator is a comma, but 1234 once it is a period; "12a" is 12,
    // and an empty text is 0.
    const Typed typed[] = {
        {",", "12a", 12}, {",", "", 0}, {",", "1,234", 1234}, {",", "1.234", 1}, {".", "1.234", 1234}, {",", "-5", -5},
    };
    for (const Typed& t : typed) {
      lstrcpynA(Intl.sThousand, t.separator, sizeof Intl.sThousand);
      // Written straight to the window, past SetValue, so GetValue has to parse text the control
      // did not format itself.
      SetWindowTextA(text->editWindow, t.text);
      EXPECT_EQ(text->GetValue(), t.value) << "\"" << t.text << "\" with " << t.separator;
    }
  });
}

TEST_F(ControlsTest, ComboBoxValuesFollowTheirEntries) {
  WithControls([&](ScriptedDialog* d) {
    auto* combo = new ComboBoxControl(d, 402);
    EXPECT_EQ(combo->GetValue(), 0) << "nothing selected";
    combo->AddItem(10, "ten");
    combo->AddItem(20, "twenty");
    combo->AddItem(30, "thirty");
    combo->SetValue(20);
    // The value 20 was added second, so its entry has index 1; values and indexes are different
    // things.
    EXPECT_EQ(SendMessageA(combo->comboWindow, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(combo->GetValue(), 20);
    combo->SetValue(99);
    EXPECT_EQ(combo->GetValue(), 20) << "no match leaves the selection";
    // A sorted combo box places entries itself; the values go with them.
    auto* sorted = new ComboBoxControl(d, 413);
    // Added out of order on purpose. "a" comes second but is sorted to index 0, so values kept in
    // the order of adding would select the wrong entry.
    sorted->AddItem(3, "c");
    sorted->AddItem(1, "a");
    sorted->AddItem(2, "b");
    sorted->SetValue(1);
    char shown[16] = "";
    SendMessageA(sorted->comboWindow, CB_GETLBTEXT, SendMessageA(sorted->comboWindow, CB_GETCURSEL, 0, 0),
                 reinterpret_cast<LPARAM>(shown));
    // The entry's text is checked as well as its value, because a wrong pairing could still return
    // the value that was set.
    EXPECT_STREQ(shown, "a");
    sorted->SetValue(3);
    EXPECT_EQ(sorted->GetValue(), 3);
  });
}

// Asks the button window itself for its BST_ state, independent of what the group object
// remembers.
int Check(ScriptedDialog* d, int id) { return static_cast<int>(SendDlgItemMessageA(d->hwnd, id, BM_GETCHECK, 0, 0)); }
// Sends the dialog the notification a click causes, without touching the button. Any change of the
// check marks therefore comes from the control objects and not from the button's own automatic
// behaviour.
void Click(ScriptedDialog* d, int id) { SendMessageA(d->hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST_F(ControlsTest, RadioGroupHasOneValue) {
  WithControls([&](ScriptedDialog* d) {
    auto* radio = new RadioGroup(d);
    radio->AddButton(403, 1);
    radio->AddButton(404, 2);
    radio->AddButton(405, 3);
    EXPECT_EQ(radio->GetValue(), 0) << "none checked";
    radio->SetValue(2);
    EXPECT_EQ(Check(d, 404), BST_CHECKED);
    EXPECT_EQ(radio->GetValue(), 2);
    // Unchecks the button behind the group's back. GetValue looks at the buttons and finds none,
    // giving 0, while current still holds the last value, 2.
    SendDlgItemMessageA(d->hwnd, 404, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(radio->GetValue(), 0) << "none checked again";
    EXPECT_EQ(radio->current, 2) << "the current value is kept";
    // The group has to clear the other buttons itself, since the notification alone moves no check
    // mark.
    Click(d, 405);
    EXPECT_EQ(Check(d, 405), BST_CHECKED);
    EXPECT_EQ(Check(d, 403), BST_UNCHECKED);
    EXPECT_EQ(radio->GetValue(), 3);
  });
}

TEST_F(ControlsTest, ThreeStateCheckGroupCycles) {
  WithControls([&](ScriptedDialog* d) {
    auto* checks = new CheckGroup(d, -1, 0, 1);
    // The values are separate bits, 1, 2 and 4, so that any set of checked buttons adds up to one
    // number.
    checks->AddButton(406, 1);
    checks->AddButton(407, 2);
    checks->AddButton(408, 4);
    // From unchecked a click leads to undecided, then checked, then unchecked. The fourth click
    // leaves the button undecided, which the next check needs.
    const int cycle[] = {BST_INDETERMINATE, BST_CHECKED, BST_UNCHECKED, BST_INDETERMINATE};
    for (int expected : cycle) {
      Click(d, 407);
      EXPECT_EQ(Check(d, 407), expected);
    }
    EXPECT_EQ(checks->GetValue(), 2) << "an undecided button counts";
    // 5 is 4 + 1: buttons 406 and 408 are checked, and 407 (value 2) loses its undecided state.
    checks->SetValue(5);
    EXPECT_EQ(Check(d, 406), BST_CHECKED);
    EXPECT_EQ(Check(d, 407), BST_UNCHECKED);
    EXPECT_EQ(Check(d, 408), BST_CHECKED);
    // The first number holds the checked bits and the second the undecided ones. GetValueMixed
    // keeps them apart and returns 1 with 4 in mixed, whereas GetValue counts an undecided button
    // as set.
    checks->SetValueMixed(1, 4);
    int mixed = 0;
    EXPECT_EQ(checks->GetValueMixed(&mixed), 1);
    EXPECT_EQ(mixed, 4);
    // Without the three-state flag a click only toggles.
    SendDlgItemMessageA(d->hwnd, 407, BM_SETCHECK, BST_INDETERMINATE, 0);
    checks->threeState = 0;
    Click(d, 407);
    EXPECT_EQ(Check(d, 407), BST_CHECKED) << "an undecided button becomes checked";
    Click(d, 407);
    EXPECT_EQ(Check(d, 407), BST_UNCHECKED);
  });
}

TEST_F(ControlsTest, OwnsIdNeverAcceptsZeroOrMinusOne) {
  WithControls([&](ScriptedDialog* d) {
    auto* text = new TextControl(d, 401);
    // Made with the id -1 itself, and still it must not own -1: that number marks a control
    // without an id, so it may never match a command.
    auto* none = new DialogControl(d, -1, 0);
    auto* group = new RadioGroup(d);
    // A group answers for the ids of its buttons: 403 once added, but not 404, although the dialog
    // has such a button.
    group->AddButton(403, 1);
    struct Case {
      DialogControl* control;
      int id;
      int owns;
    };
    const Case cases[] = {{text, 401, 1}, {text, 402, 0}, {text, 0, 0},  {text, -1, 0},  {none, -1, 0},
                          {none, 0, 0},   {group, 403, 1}, {group, -1, 0}, {group, 0, 0}, {group, 404, 0}};
    for (const Case& c : cases) EXPECT_EQ(c.control->OwnsId(c.id), c.owns) << c.id;
    // A second object for an id already taken is not added.
    DialogControl* second = new TextControl(d, 401);
    EXPECT_EQ(d->FindControl(401), text);
    delete second;
    // Deleting the refused object must not take the accepted one with the same id out of the
    // dialog.
    EXPECT_EQ(d->FindControl(401), text);
    // RemoveControl drops one control early.
    d->RemoveControl(text);
    EXPECT_EQ(d->FindControl(401), nullptr);
  });
}

TEST_F(ControlsTest, PicturesFromTheControlText) {
  struct Split {
    const char* text;
    const char* file;
    int index;
  };
  // The part after the last space is an index only if all of it is a number, with a minus sign
  // allowed. "a b c 7" splits into "a b c" and 7; in "C:\My Files\app.exe" that part is no number,
  // so the path stays whole and the index is 0. "2x" is refused in the same way.
  const Split splits[] = {
      {"C:\\My Files\\app.exe 2", "C:\\My Files\\app.exe", 2},
      {"C:\\app.exe", "C:\\app.exe", 0},
      {"a b c 7", "a b c", 7},
      {"C:\\My Files\\app.exe", "C:\\My Files\\app.exe", 0},
      {"C:\\app.exe -3", "C:\\app.exe", -3},
      {"C:\\app.exe 2x", "C:\\app.exe 2x", 0},
  };
  for (const Split& s : splits) {
    char file[260];
    EXPECT_EQ(PictureControl::SplitFileAndIndex(s.text, file, sizeof file), s.index) << s.text;
    EXPECT_STREQ(file, s.file) << s.text;
  }
  COLORREF plain = 0, maskedPicture = 0, maskedBackground = 0;
  // Set in onInit and looked at only there; the pixels are read later through the child windows.
  PictureControl *bitmapOnly = nullptr, *masked = nullptr, *icon = nullptr;
  ScriptedDialog d("c", 400);
  d.onInit = [&](ScriptedDialog* self) {
    bitmapOnly = new PictureControl(self, 409);
    masked = new PictureControl(self, 410);
    icon = new PictureControl(self, 411);
    // The control's own text decides what is loaded: 409 yields a bitmap alone, 410 a bitmap with
    // mask and background brush, 411 an icon.
    EXPECT_TRUE(bitmapOnly->bitmap && !bitmapOnly->mask && !bitmapOnly->brush);
    EXPECT_TRUE(masked->bitmap && masked->mask && masked->brush);
    EXPECT_TRUE(icon->icon && !icon->bitmap);
  };
  d.At(300, [&](ScriptedDialog* self) {
    HWND a = GetDlgItem(self->hwnd, 409), b = GetDlgItem(self->hwnd, 410);
    // Paints the dialog and its children at once, so GetPixel does not read a surface that still
    // waits for WM_PAINT.
    RedrawWindow(self->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC da = GetDC(a), db = GetDC(b);
    // The same point, (12, 4), is read in both controls. It is red in the plain bitmap but button
    // face in the masked one, so the difference can only come from the mask.
    plain = GetPixel(da, 12, 4);
    maskedPicture = GetPixel(db, 2, 4);
    maskedBackground = GetPixel(db, 12, 4);
    ReleaseDC(a, da);
    ReleaseDC(b, db);
    Press(self, IDCANCEL);
  });
  d.DoModal();
  EXPECT_EQ(plain, RGB(255, 0, 0)) << "B;500: the bitmap";
  EXPECT_EQ(maskedPicture, RGB(255, 0, 0)) << "I;500: the bitmap where the mask is black";
  EXPECT_EQ(maskedBackground, GetSysColor(COLOR_BTNFACE)) << "I;500: button face where the mask is white";
}

// Owner-draw requests go to the painters of the control that has the id.
class DrawnCombo : public ComboBoxControl {
public:
  using ComboBoxControl::ComboBoxControl;
  // The painters here and in the next two classes only write to the log, so an entry tells both
  // which object was reached and by which request.
  void DrawEntry(HWND, DRAWITEMSTRUCT*) override { g_dialogLog.push_back("combo draws"); }
  void MeasureEntry(HWND, MEASUREITEMSTRUCT*) override { g_dialogLog.push_back("combo measures"); }
};
class DrawnList : public ListBoxControl {
public:
  using ListBoxControl::ListBoxControl;
  void DrawEntry(HWND, DRAWITEMSTRUCT*) override { g_dialogLog.push_back("list draws"); }
  void MeasureEntry(HWND, MEASUREITEMSTRUCT*) override { g_dialogLog.push_back("list measures"); }
};
class Painted : public PaintedControl {
public:
  using PaintedControl::PaintedControl;
  // Paint is the only painter here; a measure request for a static therefore falls through to the
  // dialog's own OnMeasureItem.
  void Paint(HWND, DRAWITEMSTRUCT*) override { g_dialogLog.push_back("static paints"); }
};

// Sends the requests by hand, so no control has to be owner-drawn. The records hold zeros apart
// from type and id: there is no device context, and the painters must not draw.
TEST_F(ControlsTest, OwnerDrawRequestsReachTheControlsPainters) {
  struct Case {
    const char* what;
    UINT msg;
    UINT type;
    UINT id;
    const char* expected;
  };
  const Case cases[] = {
      {"combo entry", WM_DRAWITEM, ODT_COMBOBOX, 402, "combo draws"},
      {"combo measure", WM_MEASUREITEM, ODT_COMBOBOX, 402, "combo measures"},
      {"list entry", WM_DRAWITEM, ODT_LISTBOX, 401, "list draws"},
      {"list measure", WM_MEASUREITEM, ODT_LISTBOX, 401, "list measures"},
      {"owner-drawn static", WM_DRAWITEM, ODT_STATIC, 409, "static paints"},
      {"a static has no measurer", WM_MEASUREITEM, ODT_STATIC, 409, "c OnMeasureItem 409"},
      {"no control object", WM_DRAWITEM, ODT_BUTTON, 415, "c OnDrawItem 415"},
  };
  WithControls([&](ScriptedDialog* d) {
    new DrawnCombo(d, 402);
    new DrawnList(d, 401);
    new Painted(d, 409);
    for (const Case& c : cases) {
      // Cleared just before the request, as the whole log is compared: a request that reached both
      // a control and the dialog would fail too.
      g_dialogLog.clear();
      if (c.msg == WM_DRAWITEM) {
        DRAWITEMSTRUCT record = {};
        record.CtlType = c.type;
        record.CtlID = c.id;
        SendMessageA(d->hwnd, c.msg, c.id, reinterpret_cast<LPARAM>(&record));
      } else {
        MEASUREITEMSTRUCT record = {};
        record.CtlType = c.type;
        record.CtlID = c.id;
        SendMessageA(d->hwnd, c.msg, c.id, reinterpret_cast<LPARAM>(&record));
      }
      EXPECT_EQ(g_dialogLog, std::vector<std::string>{c.expected}) << c.what;
    }
  });
}

// ---------------------------------------------------------------- tooltip tables

TEST_F(ControlsTest, TooltipTablesAreReadFromTheModulesResources) {
  HMODULE exe = GetModuleHandleA(nullptr);
  HMODULE library = LoadLibraryA("WINTESTRES.DLL");
  ASSERT_NE(library, nullptr);
  // One cache serves all cases, so their order matters: going from the program to the library and
  // back makes it reload for each change of module, although the table number stays 7.
  DialogTooltipCache cache;
  struct Case {
    const char* what;
    HMODULE module;
    uint32_t table;
    int id;
    const char* text;  // null: none
  };
  const Case cases[] = {
      {"a control of the table", exe, 7, 401, "Value.\nThe number to keep"},
      {"another record of the same table", exe, 7, 414, "Tip.\nA button with a tip"},
      {"an id missing from the table", exe, 7, 402, nullptr},
      {"another module reloads the cache", library, 7, 401, "Other.\nFrom the library"},
      {"and back again", exe, 7, 403, "One.\nThe first choice"},
      {"table id 0 is none", exe, 0, 401, nullptr},
      {"a table that does not exist", exe, 99, 401, nullptr},
  };
  for (const Case& c : cases) {
    // Null stands for every kind of missing text alike: no such id, no such table, or table id 0.
    const char* text = DialogTooltipTable::Lookup(&cache, c.module, c.table, c.id);
    if (c.text) {
      EXPECT_STREQ(text, c.text) << c.what;
      // Shows that the text came from the module asked for, and not from data an earlier case left
      // behind.
      EXPECT_EQ(cache.module, c.module) << c.what;
    } else {
      EXPECT_EQ(text, nullptr) << c.what;
    }
  }
  // Fills the cache from the library and then gives the library up, so that Free meets data whose
  // module may be gone from memory.
  DialogTooltipTable::Lookup(&cache, library, 7, 401);
  FreeLibrary(library);
  DialogTooltipTable::Free(&cache);
  EXPECT_EQ(cache.data, nullptr) << "a cache of an unloaded module is only cleared";
}

// Walks the linked list of tips for one that has this window, exactly this text and the
// right-click flag; all three must be on the same record.
bool HasTipFor(HWND window, const char* text) {
  for (ToolTipRecord* r = ToolTipList(); r; r = r->next)
    if (r->tool == window && r->text && std::strcmp(r->text, text) == 0 && (r->flags & TipRightClick)) return true;
  return false;
}

TEST_F(ControlsTest, ControlsRegisterTheirTipsWhileTheDialogIsOpen) {
  // Has to be on before the controls are made, since onInit already finds tooltipRegistered set
  // right after the constructor.
  Config.UseDialogToolTips = 1;
  HWND edit = nullptr, combo = nullptr;
  bool editTip = false, comboTip = false;
  ScriptedDialog d("c", 400);
  d.tooltipTableId = 7;
  d.onInit = [&](ScriptedDialog* self) {
    auto* text = new TextControl(self, 401);
    new ComboBoxControl(self, 402);
    edit = text->editWindow;
    combo = GetDlgItem(self->hwnd, 402);
    EXPECT_EQ(text->tooltipRegistered, 1);
  };
  d.At(50, [&](ScriptedDialog* self) {
    editTip = HasTipFor(edit, "Value.\nThe number to keep");
    // Looks for any record of the combo box, whatever its text: table 7 has no entry for 402.
    for (ToolTipRecord* r = ToolTipList(); r; r = r->next) comboTip |= r->tool == combo;
    Press(self, IDCANCEL);
  });
  d.DoModal();
  EXPECT_TRUE(editTip);
  EXPECT_FALSE(comboTip) << "no text in the table: no tip";
  // The window no longer exists here, and its handle serves only as a number to compare; no record
  // may still carry it.
  for (ToolTipRecord* r = ToolTipList(); r; r = r->next) EXPECT_NE(r->tool, edit) << "removed when the dialog ends";
  // With dialog tooltips off nothing is registered.
  Config.UseDialogToolTips = 0;
  // Starts at -1, so that a dialog whose onInit never ran is not taken for one that registered
  // nothing.
  int registered = -1;
  ScriptedDialog off("c", 400);
  off.tooltipTableId = 7;
  off.onInit = [&](ScriptedDialog* self) { registered = (new TextControl(self, 401))->tooltipRegistered; };
  off.At(10, [](ScriptedDialog* self) { Press(self, IDCANCEL); });
  off.DoModal();
  EXPECT_EQ(registered, 0);
}

// ---------------------------------------------------------------- masked edit

struct Caret {
  int start, end;
};
Caret CaretOf(HWND edit) {
  DWORD s = 0, e = 0;
  // The positions are fetched through pointers, because the packed return value has only 16 bits
  // for each.
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  return {static_cast<int>(s), static_cast<int>(e)};
}

// In "12:34" the colon at position 2 is fixed, and the caret must not come to rest before it. Each
// case checks the caret after the key goes down and again after it comes up, as the correction may
// come at either point.
TEST_F(ControlsTest, MaskedEditKeepsTheCaretOffFixedCharacters) {
  WithControls([&](ScriptedDialog* d) {
    HWND edit = GetDlgItem(d->hwnd, 412);
    auto* owner = new DialogControl(d, 412, 0);
    // The masked edit is laid over a plain control object that stands for edit 412, and the owner
    // records it as its overlay.
    auto* masked = new MaskedEdit(owner);
    EXPECT_EQ(owner->overlay, masked);
    struct Case {
      const char* what;
      int caret;
      std::vector<int> held;
      UINT key;
      int afterDown, afterUp;
    };
    // Left from 3 first lands on 2 by the edit control's own handling, and the release moves it on
    // to 1. Left from 2 reaches 1 at once. Right from 1 would land on the colon and goes to 3
    // instead. Delete only moves the caret and removes nothing.
    const Case cases[] = {
        {"Left from 3: default on down, past the colon on up", 3, {}, VK_LEFT, 2, 1},
        {"Left onto the colon goes past it at once", 2, {}, VK_LEFT, 1, 1},
        {"Left between editable places moves one", 4, {}, VK_LEFT, 3, 3},
        {"Shift+Left does nothing", 3, {VK_SHIFT}, VK_LEFT, 3, 3},
        {"Delete moves as Left", 3, {}, VK_DELETE, 2, 1},
        {"Right onto the colon jumps past it", 1, {}, VK_RIGHT, 3, 3},
        {"Home without Shift", 3, {}, VK_HOME, 0, 0},
        {"Home with Shift does nothing", 3, {VK_SHIFT}, VK_HOME, 3, 3},
    };
    for (const Case& c : cases) {
      // Text and caret are set anew, so no case starts from where the one before it ended.
      SetWindowTextA(edit, "12:34");
      SendMessageA(edit, EM_SETSEL, c.caret, c.caret);
      // Lives to the end of the loop body, so that Shift counts as held for both the key down and
      // the key up.
      HeldKeys keys(c.held);
      SendMessageA(edit, WM_KEYDOWN, c.key, 1);
      EXPECT_EQ(CaretOf(edit).end, c.afterDown) << c.what << " (down)";
      // The two top bits are set as in a real release: the key was down before and is now going
      // up.
      SendMessageA(edit, WM_KEYUP, c.key, 0xC0000001);
      EXPECT_EQ(CaretOf(edit).end, c.afterUp) << c.what << " (up)";
      EXPECT_EQ(Text(edit), "12:34") << c.what;
    }
    // A typed character fills the editable place after the caret's.
    SetWindowTextA(edit, "12:34");
    SendMessageA(edit, EM_SETSEL, 0, 0);
    // The key message comes before the character, as with real typing.
    SendMessageA(edit, WM_KEYDOWN, '7', 1);
    SendMessageA(edit, WM_CHAR, '7', 1);
    // With the caret at 0 the 7 replaces the character at position 1, the 2. The text keeps its
    // length and the colon its place.
    EXPECT_EQ(Text(edit), "17:34");
    // An empty text gets the edit control's own handling.
    SetWindowTextA(edit, "");
    SendMessageA(edit, WM_CHAR, '5', 1);
    EXPECT_EQ(Text(edit), "5");
  });
}

}  // namespace
