// The built dialog library of the configuration dialogs, read as data: its
// templates (captions, sizes, fonts, the frame control of each page, the
// controls the dialogs bind to and their visibility, enabled state and
// kind), its tooltip tables and its version resource.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "tests/support/TestSupport.h"

namespace {

// One DLGITEMTEMPLATE as ReadTemplate decodes it. Position and size are in dialog units, so the
// tests compare them with plain numbers and need no window on the screen.
struct Control {
  // Sign-extended from the template's WORD: a control declared without an id of its own (0xFFFF)
  // reads as -1, and several controls may share that value.
  int id = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  // Stays 0 when the template names its class by a text that ReadTemplate's table does not hold.
  int classAtom = 0;  // 0x80 button, 0x81 edit, 0x82 static, 0x83 list box, 0x85 combo box
  std::string text;
};

// A decoded dialog template. The default values with found == false mean that the resource is
// missing or could not be locked. The controls keep the template's order, which the check for the
// page frame as first control needs.
struct Template {
  bool found = false;
  DWORD style = 0;
  short cx = 0, cy = 0;
  std::string caption;
  int pointSize = 0;
  std::string face;
  std::vector<Control> controls;

  // Answers the first control with the id in template order, or null. The pointer leads into
  // controls, so the Template must outlive it: hold it in a local before keeping the result.
  const Control* Find(int id) const {
    for (const Control& c : controls)
      if (c.id == id) return &c;
    return nullptr;
  }
};

// Reads a zero-terminated string of 16-bit units and leaves p behind it. Each unit is cut to its
// low byte, which keeps ASCII texts as they are but would garble characters above 0xFF.
std::string Narrow(const WORD*& p) {
  std::string s;
  while (*p) s += static_cast<char>(*p++);
  // Steps over the terminator, also for an empty string. Without it the next field would begin
  // with this zero and be taken for an absent one.
  ++p;
  return s;
}

// A name or ordinal field of a template: 0 none, 0xFFFF and an ordinal, or a
// string. Answers the ordinal (0 for none or a string) and the string.
int NameOrOrdinal(const WORD*& p, std::string* text) {
  // An absent field is one zero word, and p has to move past it all the same.
  if (*p == 0) {
    ++p;
    return 0;
  }
  // The ordinal form takes two words: 0xFFFF 0x0082 answers 0x82 and moves p by two.
  if (*p == 0xFFFF) {
    const int ordinal = p[1];
    p += 2;
    return ordinal;
  }
  // A string in any other case. A null text just skips it, as ReadTemplate does for the dialog's
  // menu and class.
  const std::string s = Narrow(p);
  if (text) *text = s;
  return 0;
}

// Rounds an address up to a multiple of four: 0x1002 + 3 = 0x1005, with the low two bits cleared
// 0x1004, while 0x1004 stays. It aligns the address and not the offset, so the template itself
// must begin on a DWORD boundary.
const WORD* AlignDword(const WORD* p) {
  return reinterpret_cast<const WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t(3));
}

// Parses a DLGTEMPLATE (the form windres makes of DIALOG statements).
Template ReadTemplate(HMODULE module, int id) {
  Template t;
  // Resource type 5 is RT_DIALOG. A missing template is answered with found == false, so the
  // caller decides how to fail.
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));
  if (!found) return t;
  // The pointer leads into the mapped module and needs no release. It ends with FreeLibrary, which
  // is why everything kept in the Template is a copy.
  const auto* head = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, found)));
  if (!head) return t;
  t.found = true;
  t.style = head->style;
  t.cx = head->cx;
  t.cy = head->cy;
  // The variable part starts right behind the fixed header. Menu, class, caption and font follow
  // in this order, and each read moves p to the next field, so no read can be left out or moved.
  const WORD* p = reinterpret_cast<const WORD*>(head + 1);
  NameOrOrdinal(p, nullptr);  // menu
  NameOrOrdinal(p, nullptr);  // class
  // The caption has no ordinal form, so it is read as a plain string.
  t.caption = Narrow(p);
  // Size and face stand in the data only with DS_SETFONT. Reading them without the style would eat
  // the start of the first control.
  if (head->style & DS_SETFONT) {
    t.pointSize = *p++;
    t.face = Narrow(p);
  }
  for (int i = 0; i < head->cdit; ++i) {
    // Every item starts on a DWORD boundary, while the text or creation data before it may end
    // between two.
    p = AlignDword(p);
    const auto* item = reinterpret_cast<const DLGITEMTEMPLATE*>(p);
    Control c;
    c.style = item->style;
    c.x = item->x;
    c.y = item->y;
    c.cx = item->cx;
    c.cy = item->cy;
    // The cast to short turns 0xFFFF into -1, the value that the test for duplicate ids leaves
    // out.
    c.id = static_cast<short>(item->id);
    p = reinterpret_cast<const WORD*>(item + 1);
    std::string className;
    c.classAtom = NameOrOrdinal(p, &className);
    // windres names the class of a CONTROL statement by its text.
    static const std::pair<const char*, int> kAtoms[] = {
        {"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"COMBOBOX", 0x85}};
    // className is empty after the ordinal form, so an atom already read stays. The comparison
    // ignores case, and a class outside the table leaves 0.
    for (const auto& [name, atom] : kAtoms)
      if (!className.empty() && lstrcmpiA(className.c_str(), name) == 0) c.classAtom = atom;
    // A title may be an ordinal too, as with an icon in a static. The text then stays empty.
    NameOrOrdinal(p, &c.text);
    // The length of the creation data counts bytes, so the skip goes through a BYTE pointer. With
    // 0 the next item follows after alignment.
    const WORD extra = *p++;
    p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
    t.controls.push_back(c);
  }
  return t;
}

// Records of a tooltip table: control id -> text.
std::vector<std::pair<int, std::string>> ReadTooltips(HMODULE module, int id) {
  std::vector<std::pair<int, std::string>> records;
  // Resource type 10 is RT_RCDATA. A missing table answers an empty list, which the tests see as a
  // wrong record count.
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10));
  if (!found) return records;
  const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  const BYTE* end = p + SizeofResource(module, found);
  // A record is a little-endian 16-bit id and a zero-terminated text: the bytes EF 03 give 0xEF +
  // 3 * 256 = 1007. The id 0 or the end of the resource ends the table.
  while (p + 2 <= end) {
    const int control = p[0] | (p[1] << 8);
    if (control == 0) break;
    const char* text = reinterpret_cast<const char*>(p + 2);
    // The search for the terminator is bounded by the resource's end, so the string made below
    // cannot read past it. A last record without terminator is dropped.
    const void* nul = std::memchr(text, 0, static_cast<size_t>(end - (p + 2)));
    if (!nul) break;
    records.emplace_back(control, std::string(text));
    // The next record follows without padding and may start at an odd address, hence the reading
    // of the id byte by byte.
    p = static_cast<const BYTE*>(nul) + 1;
  }
  return records;
}

// Appends first to last, both included, to a copy of ids, so calls can be nested: Range({8007},
// 8008, 8010) gives 8007, 8008, 8009, 8010. With last below first nothing is added.
std::vector<int> Range(std::vector<int> ids, int first, int last) {
  for (int i = first; i <= last; ++i) ids.push_back(i);
  return ids;
}

// The tests share one mapping of the library, made before the first and freed after the last. They
// just read from it, so their order does not matter.
class ConfigResources : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Loaded as data the module runs no code of its own. A failed load leaves null, which each
    // test asserts against before it reads anything.
    library = LoadLibraryExA((testsupport::BinDir() + "\\QLCF32E.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  static void TearDownTestSuite() {
    if (library) FreeLibrary(library);
    library = nullptr;
  }
  // A module loaded as data file has its low bit set; the resource
  // functions take it as it is.
  static HMODULE library;
};
HMODULE ConfigResources::library = nullptr;

constexpr int kPage = 1;  // a page of a tabbed sheet

// What one template must have. controls lists ids that have to exist; further controls in the
// template are no failure.
struct TemplateCase {
  int id;
  const char* caption;
  int kind;  // kPage or 0
  std::vector<int> controls;
};

// Built on the first call. Template 8 has two rows, each for a part of its ids. The nested ranges
// add up: row 12 lists 9 ids, then 3001 to 3005 and 6001 to 6004, together 18.
const std::vector<TemplateCase>& TemplateCases() {
  static const std::vector<TemplateCase> cases = {
      {1, "Select a Window-size", 0, {IDOK, 101, IDCANCEL}},
      {2, "Icon", kPage, {2007, 2008, 2009, 2010, 2011, 2012, 2013, 2014}},
      {3, "Executable", kPage, {3101, 3102, 3103, 3104, 3105, 3107, 3114, 106}},
      {4, "Position", kPage, Range(Range({4011, 4012, 4013, 4014, 4030, 4031, 4032, 4033, 4034, 4025, 4026}, 4007, 4010), 4020, 4022)},
      {5, "Directory", kPage, {5102, 5103, 106}},
      {6, "SubMenu", kPage, {6101, 6102, 6103}},
      {7, "Configuration Item", 0, {IDOK, IDCANCEL, 998, 1666}},
      {8, "Subitem flags", kPage, Range(Range({8007, 8011, 8020, 8030, 8050, 8051}, 8008, 8010), 8021, 8025)},
      {8, "Subitem flags", kPage, Range({}, 8040, 8044)},
      {9, "Internals", kPage, {9001, 9002, 9003, 9004}},
      {10, "Settings", kPage, {1007, 1008, 1009, 1010, 8008, 8009, 8010, 8060, 8023, 8024, 8072, 8070, 8071, 8062, 8064, 8080, 8050, 8081}},
      {11, "Mouse", kPage, {2100, 2101, 8061, 8090, 8091, 8092, 8093, 8095, 8097, 8100, 8101, 8102, 8103, 8104}},
      {12, "File Mgr.", kPage, Range(Range({3010, 3011, 3020, 3021, 6006, 6007, 6008, 6009, 6010}, 3001, 3005), 6001, 6004)},
      {13, "Color", kPage, {4001, 4002, 4010, 4011, 4012, 4021, 4022, 4111, 4112, 4121, 4122}},
      {15, "Executable", kPage, {3103, 3104, 3105, 106}},
      {16, "Link", kPage, {3101, 3102, 3103, 3104, 3105, 3107, 106}},
      {17, "Filter", kPage, Range(Range(Range({5104, 5020, 5021, 5105, 5107, 5108, 5109, 5137, 5016}, 5131, 5135), 5030, 5035), 5110, 5115)},
      {18, "Deskbar", kPage, Range({5001, 5002, 5030, 5031, 5032, 5033, 5034, 5010, 5011, 5012, 5013}, 5003, 5006)},
      {20, "Edit Item", 0, Range({IDOK, IDCANCEL}, 101, 105)},
      {21, "Hotkey", kPage, {7700, 7701, 7703, 7704}},
      {22, "Hotkeys", kPage, {7000, 7002, 7003, 7004, 7010, 7011, 7012, 7013, 7014, 7020}},
      {23, "Menus", kPage, Range(Range(Range({}, 2010, 2016), 2020, 2026), 2030, 2034)},
      {24, "Select Icon", 0, {IDOK, IDCANCEL, 998, 101, 102, 103, 104, 106}},
      {1537, "Dir Open", 0, {1088, 1089, 1090, 1091, 1120, 1121, 1136, 1137, 1152, 1038, 1040, IDOK, IDCANCEL}},
  };
  return cases;
}

TEST_F(ConfigResources, EveryTemplateHasItsCaptionFontFrameAndControls) {
  ASSERT_NE(library, nullptr) << "QLCF32E.DLL beside the test program";
  for (const TemplateCase& c : TemplateCases()) {
    SCOPED_TRACE("template " + std::to_string(c.id) + " \"" + c.caption + "\"");
    const Template t = ReadTemplate(library, c.id);
    // A missing template ends the test here, since the checks below would just repeat the failure
    // on default values.
    ASSERT_TRUE(t.found);
    EXPECT_EQ(t.caption, c.caption);
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.face, c.id == 1537 ? "Helv" : "MS Sans Serif");
    if (c.kind == kPage) {
      ASSERT_FALSE(t.controls.empty());
      // The frame is looked for by position and not by id, so a page whose frame is moved behind
      // another control fails.
      const Control& frame = t.controls.front();
      EXPECT_EQ(frame.id, 1006) << "the page frame comes first";
      EXPECT_EQ(frame.classAtom, 0x82) << "the page frame is a static";
      EXPECT_EQ(frame.cx, 334);
      EXPECT_EQ(frame.cy, 160);
      // The tab control makes the page template without a parent.
      EXPECT_EQ(t.style & WS_CHILD, 0u);
      EXPECT_EQ(t.style & WS_VISIBLE, 0u);
    }
    for (int id : c.controls) EXPECT_NE(t.Find(id), nullptr) << "control " << id;
    // insert answers false in second for an id already there. Controls with -1 are left out
    // because labels may share it.
    std::set<int> seen;
    for (const Control& control : t.controls)
      if (control.id != -1) {
        EXPECT_TRUE(seen.insert(control.id).second) << "control " << control.id << " twice";
      }
  }
}

TEST_F(ConfigResources, FrameAndEditItemHaveTheirLayout) {
  ASSERT_NE(library, nullptr);
  const Template frame = ReadTemplate(library, 7);
  EXPECT_EQ(frame.cx, 367);
  EXPECT_EQ(frame.cy, 216);
  // The placeholder has the size of the page frames, 334 by 160. Placed at 14, 14 it ends at 348
  // and 174, inside the dialog's 367 by 216, with room below for the buttons.
  const Control* placeholder = frame.Find(1666);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->classAtom, 0x82);
  EXPECT_EQ(placeholder->x, 14);
  EXPECT_EQ(placeholder->y, 14);
  EXPECT_EQ(placeholder->cx, 334);
  EXPECT_EQ(placeholder->cy, 160);
  ASSERT_NE(frame.Find(IDOK), nullptr);
  // The low four bits of a button's style hold its type; the mask keeps WS_ flags and other button
  // styles out of the comparison.
  EXPECT_EQ(frame.Find(IDOK)->style & 0xF, static_cast<DWORD>(BS_DEFPUSHBUTTON));

  const Template editItem = ReadTemplate(library, 20);
  EXPECT_EQ(editItem.cx, 133);
  EXPECT_EQ(editItem.cy, 87);
  for (int id = 101; id <= 105; ++id) {
    ASSERT_NE(editItem.Find(id), nullptr);
    EXPECT_EQ(editItem.Find(id)->style & 0xF, static_cast<DWORD>(BS_AUTORADIOBUTTON)) << id;
  }
  const Template windowSize = ReadTemplate(library, 1);
  EXPECT_NE(windowSize.style & WS_THICKFRAME, 0u) << "the window-size dialog has a sizing border";
  EXPECT_NE(windowSize.style & WS_SYSMENU, 0u);
}

TEST_F(ConfigResources, ControlsAreHiddenDisabledAndOfTheirKindAsTheDialogsExpect) {
  ASSERT_NE(library, nullptr);
  // Shown means visible and enabled, Hidden means invisible but enabled, and HiddenDisabled means
  // neither.
  enum { Shown, Hidden, HiddenDisabled };
  struct Row {
    int templateId, id, state;
  };
  const Row rows[] = {
      {10, 8050, HiddenDisabled}, {10, 8080, Shown},         {10, 1007, Shown},
      {12, 3010, HiddenDisabled}, {12, 3011, HiddenDisabled}, {12, 3020, HiddenDisabled}, {12, 3021, Hidden},
      {13, 4002, HiddenDisabled}, {13, 4001, Shown},
      {18, 5004, HiddenDisabled}, {18, 5005, HiddenDisabled}, {18, 5012, Hidden}, {18, 5013, Hidden},
      {23, 2034, Hidden},         {23, 2024, Shown},
      {4, 4012, HiddenDisabled},  {4, 4013, HiddenDisabled},
      {17, 5109, Hidden},         {17, 5030, Hidden},         {17, 5115, Hidden},  {17, 5016, Hidden},
      {1537, 1090, Hidden},       {1537, 1152, Hidden},       {1537, 1120, Hidden}, {1537, 1089, Hidden},
      {1537, 1136, Hidden},       {1537, 1038, Hidden},       {1537, 1040, Hidden},
      {1537, 1088, Shown},        {1537, 1121, Shown},        {1537, 1091, Shown}, {1537, 1137, Shown},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("template " + std::to_string(r.templateId) + " control " + std::to_string(r.id));
    const Template t = ReadTemplate(library, r.templateId);
    const Control* c = t.Find(r.id);
    ASSERT_NE(c, nullptr);
    // Both lines compare two truth values, so a flag too many fails as well as a flag too few. For
    // 12/3021, Hidden, WS_VISIBLE must be clear and WS_DISABLED clear too.
    EXPECT_EQ((c->style & WS_VISIBLE) == 0, r.state != Shown);
    EXPECT_EQ((c->style & WS_DISABLED) != 0, r.state == HiddenDisabled);
  }
  // Controls below a page's area, never shown by their pages.
  for (auto [templateId, id] : {std::pair{3, 3101}, {4, 4012}, {4, 4013}, {17, 5109}}) {
    const Template t = ReadTemplate(library, templateId);
    const Control* c = t.Find(id);
    ASSERT_NE(c, nullptr);
    // The page frame is 160 units high, so a control at 160 or more lies below the part that the
    // sheet has room for.
    EXPECT_GE(c->y, 160) << "template " << templateId << " control " << id;
  }

  // mask selects the style bits of interest and value is what must remain. The mask has to cover
  // the whole type field: CBS_DROPDOWNLIST is 3, so testing its single bits would also accept
  // CBS_SIMPLE or CBS_DROPDOWN.
  struct Kind {
    int templateId, id, atom;
    DWORD mask, value;
    const char* what;
  };
  const Kind kinds[] = {
      {10, 1007, 0x85, 0x3, CBS_DROPDOWNLIST, "the style combo is a drop-down list"},
      {10, 8081, 0x80, 0xF, BS_AUTO3STATE, "Launch Startup has three states"},
      {10, 1008, 0x80, 0xF, BS_AUTOCHECKBOX, "With Icons is a two-state box"},
      {12, 3002, 0x80, 0xF, BS_CHECKBOX, "a confirmation box toggles through its group"},
      {13, 4010, 0x83, LBS_OWNERDRAWVARIABLE, LBS_OWNERDRAWVARIABLE, "the sample is owner-drawn, variable"},
      {13, 4111, 0x80, 0xF, BS_OWNERDRAW, "a swatch is an owner-drawn button"},
      {22, 7010, 0x83, LBS_OWNERDRAWVARIABLE, LBS_OWNERDRAWVARIABLE, "the hotkey list is owner-drawn, variable"},
      {8, 8030, 0x80, 0xF, BS_AUTO3STATE, "Without menu title has three states"},
      {8, 8043, 0x80, 0xF, BS_AUTOCHECKBOX, "Locked has two states"},
      {8, 8050, 0x83, LBS_OWNERDRAWFIXED, LBS_OWNERDRAWFIXED, "the parts list is owner-drawn, fixed"},
      {17, 5131, 0x80, 0xF, BS_3STATE, "an attribute box is a manual three-state box"},
      {17, 5137, 0x80, 0xF, BS_AUTO3STATE, "Hide Ext. has three states"},
      {4, 4007, 0x80, 0xF, BS_RADIOBUTTON, "the show states are plain radio buttons"},
      {4, 4020, 0x80, 0xF, BS_AUTORADIOBUTTON, "the desktop choice is automatic"},
      {9, 9001, 0x85, CBS_OWNERDRAWVARIABLE | 0x3, CBS_OWNERDRAWVARIABLE | CBS_DROPDOWNLIST, "the command list is owner-drawn"},
      {24, 101, 0x83, WS_HSCROLL | WS_VSCROLL | LBS_OWNERDRAWVARIABLE, WS_HSCROLL | WS_VSCROLL | LBS_OWNERDRAWVARIABLE, "the icon list scrolls both ways"},
  };
  for (const Kind& k : kinds) {
    const Template t = ReadTemplate(library, k.templateId);
    const Control* c = t.Find(k.id);
    ASSERT_NE(c, nullptr) << k.what;
    EXPECT_EQ(c->classAtom, k.atom) << k.what;
    EXPECT_EQ(c->style & k.mask, k.value) << k.what;
  }

  struct InitialText {
    int templateId, id;
    const char* text;
  };
  // These are the texts in the template itself, before a page puts its settings into the fields.
  for (const InitialText& t : {InitialText{11, 8061, "20"}, {11, 8095, "10"}, {4, 4021, "1"}, {4, 4022, "1"}}) {
    const Template page = ReadTemplate(library, t.templateId);
    const Control* c = page.Find(t.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->text, t.text) << "control " << t.id;
  }
}

// Each trigger row of the Menus page: its button, its "None" box and its
// "Only Desktop" box (0: none), on one line.
TEST_F(ConfigResources, MenusRowsPairTheirBoxesWithTheirButtons) {
  ASSERT_NE(library, nullptr);
  struct Row {
    int button, none, onlyDesktop;
    const char* text;
  };
  // The ids follow no common rule, so the pairs must be listed: for 2011 and 2010 the None box is
  // in the 2030s and Only Desktop in the 2020s, for 2012 and 2013 it is the other way round.
  const Row rows[] = {
      {2011, 2031, 2021, "&Right mouse button"},        {2010, 2030, 2020, "&Middle mouse button"},
      {2012, 2022, 2032, "&Left && right mouse button"}, {2013, 2023, 2033, "&Ctrl && right mouse button"},
      {2014, 2024, 0, "Left &double click"},             {2015, 2025, 0, "Tit&le Bar"},
      {2016, 2026, 0, "&Task Bar"},
  };
  const Template t = ReadTemplate(library, 23);
  // The boxes of the right-button row give the x position of each column; the boxes of the other
  // rows are measured against them.
  const Control* noneColumn = t.Find(2031);
  const Control* desktopColumn = t.Find(2021);
  ASSERT_NE(noneColumn, nullptr);
  ASSERT_NE(desktopColumn, nullptr);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const Control* button = t.Find(r.button);
    const Control* none = t.Find(r.none);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(none, nullptr);
    // windres keeps "&&" as the text "&&", the mark of a literal "&".
    EXPECT_EQ(button->text, r.text);
    EXPECT_EQ(button->classAtom, 0x80);
    EXPECT_EQ(none->style & 0xF, static_cast<DWORD>(BS_AUTOCHECKBOX));
    // A box need not be level with its button, but the difference of their tops must stay below
    // the button's height.
    EXPECT_LT(std::abs(none->y - button->y), button->cy) << "None box on the button's line";
    EXPECT_EQ(none->x, noneColumn->x) << "None box in the None column";
    if (r.onlyDesktop) {
      const Control* desktop = t.Find(r.onlyDesktop);
      ASSERT_NE(desktop, nullptr);
      EXPECT_NE(desktop->style & WS_VISIBLE, 0u);
      EXPECT_EQ(desktop->style & 0xF, static_cast<DWORD>(BS_AUTOCHECKBOX));
      EXPECT_LT(std::abs(desktop->y - button->y), button->cy) << "Only Desktop box on the button's line";
      EXPECT_EQ(desktop->x, desktopColumn->x) << "Only Desktop box in its column";
    }
  }
}

TEST_F(ConfigResources, TooltipTablesHoldOneTitledRecordPerListedControl) {
  ASSERT_NE(library, nullptr);
  struct Table {
    int id;
    std::vector<int> ids;
    std::vector<int> templates;  // where each listed control must exist
  };
  // The ids with a record in table 1, put together in pieces: 26 here, then 7, 8, 9, 4, 4 and 6,
  // which makes the 64 expected below.
  std::vector<int> sheet = {1007, 1008, 8008, 8009, 8010, 8060, 8023, 8024, 8072, 8070, 8071, 8062, 2100, 2101,
                            8061, 8091, 8092, 8093, 8095, 8064, 8080, 4011, 4012, 4021, 4022, 4001};
  sheet = Range(sheet, 2010, 2016);
  for (int id : {5030, 5001, 5031, 5033, 5003, 5006, 5010, 5011}) sheet.push_back(id);
  sheet = Range(Range(sheet, 3001, 3005), 6001, 6004);
  for (int id : {7020, 7003, 7004, 7002}) sheet.push_back(id);
  sheet = Range(sheet, 7010, 7013);
  for (int id : {8081, 7014, 6006, 6010, 6008, 6009}) sheet.push_back(id);

  // The ids of table 2, 62 in all. Several of them, such as 106, occur in more than one template,
  // but the table holds one record for each.
  std::vector<int> items = {2009, 2010};
  items = Range(Range(items, 3102, 3105), 4007, 4011);
  for (int id : {4014, 4020, 4025, 4026}) items.push_back(id);
  items = Range(items, 6101, 6103);
  for (int id : {5102, 5103, 106, 8011}) items.push_back(id);
  items = Range(Range(items, 8008, 8010), 8021, 8023);
  items.push_back(8030);
  items = Range(Range(items, 8040, 8044), 9001, 9003);
  for (int id : {5104, 5020, 5021, 5105, 5107, 5108}) items.push_back(id);
  items = Range(items, 5131, 5134);
  items.push_back(5137);
  items = Range(Range(items, 5030, 5034), 5110, 5115);
  for (int id : {5016, 7701, 7704}) items.push_back(id);

  const Table tables[] = {
      {1, sheet, {10, 13, 11, 23, 12, 18, 22}},
      {2, items, {2, 3, 4, 5, 6, 8, 9, 15, 16, 17, 21}},
      {3, {106, 102, 103, 104}, {24}},
      {4, {106}, {24}},
      {5, {101, 102, 103, 104}, {20}},
  };
  // The counts check the lists above as well as the resource, so an id dropped from both at once
  // is still noticed.
  const size_t counts[] = {64, 62, 4, 1, 4};
  for (size_t i = 0; i < sizeof tables / sizeof tables[0]; ++i) {
    const Table& table = tables[i];
    SCOPED_TRACE("tooltip table " + std::to_string(table.id));
    EXPECT_EQ(table.ids.size(), counts[i]) << "the listed ids";
    const auto records = ReadTooltips(library, table.id);
    EXPECT_EQ(records.size(), counts[i]);
    std::map<int, int> perId;
    for (const auto& [id, text] : records) {
      ++perId[id];
      // The first line break parts title and description. Both must hold text, so it may stand
      // neither first nor last.
      const size_t br = text.find('\n');
      ASSERT_NE(br, std::string::npos) << "record " << id << " has a title line";
      EXPECT_GT(br, 0u) << "record " << id << " has a title";
      EXPECT_GT(text.size(), br + 1) << "record " << id << " has a description";
    }
    for (int id : table.ids) {
      // Reading perId adds a zero entry for an id without record. The loop over perId below is not
      // disturbed by it, because such an id is in the list.
      EXPECT_EQ(perId[id], 1) << "one record for control " << id;
      bool inTemplate = false;
      // The temporary Template lives to the end of the expression and the pointer is just tested
      // for null. Once a template has the control, no further one is read.
      for (int templateId : table.templates) inTemplate = inTemplate || ReadTemplate(library, templateId).Find(id);
      EXPECT_TRUE(inTemplate) << "control " << id << " exists in the table's dialogs";
    }
    // The other direction: a record for a control that nobody listed.
    for (const auto& [id, n] : perId)
      EXPECT_NE(std::find(table.ids.begin(), table.ids.end(), id), table.ids.end()) << "unlisted record " << id;
  }
  // Buttons that act at once say that Cancel does not undo them.
  const auto sheetRecords = ReadTooltips(library, 1);
  for (const auto& [id, text] : sheetRecords)
    if (id == 6002 || (id >= 7011 && id <= 7013)) {
      EXPECT_NE(text.find("Cancel does not undo"), std::string::npos) << "control " << id;
    }
}

TEST_F(ConfigResources, CarriesAVersionResource) {
  ASSERT_NE(library, nullptr);
  // Resource type 16 is RT_VERSION, and a module's version resource has the id 1.
  HRSRC version = FindResourceA(library, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));
  ASSERT_NE(version, nullptr);
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(library, version)));
  const DWORD size = SizeofResource(library, version);
  // Makes sure that the name read at the end, bytes 6 to 35, lies within the resource.
  ASSERT_GT(size, sizeof(VS_FIXEDFILEINFO));
  // The fixed part follows the header "VS_VERSION_INFO" and its padding.
  bool signature = false;
  // The fixed part is aligned to four bytes, so looking at each DWORD finds its signature without
  // working out the length of the header.
  for (DWORD i = 0; i + 4 <= size; i += 4) {
    DWORD word;
    std::memcpy(&word, data + i, 4);
    if (word == 0xFEEF04BD) signature = true;
  }
  EXPECT_TRUE(signature) << "a VS_FIXEDFILEINFO";
  // Three words, the length, the value length and the type, come before the name, so it starts at
  // byte 6. Its 15 characters are read without the terminator.
  const std::wstring name(reinterpret_cast<const wchar_t*>(data + 6), 15);
  EXPECT_EQ(name, L"VS_VERSION_INFO");
}

}  // namespace
