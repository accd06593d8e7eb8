// Dialog blocks: the block grammar, the dialog types and controls they
// define, and when a block defines nothing.
#include <gtest/gtest.h>
#include "interp/Builtins.h"
#include "interp/DialogTypes.h"
#include "interp/Executor.h"
#include "interp/Loader.h"
#include "tests/interp/InterpTestSupport.h"
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include "tests/support/TestSupport.h"
#include <memory>
#include <string>
#include <vector>

using namespace interptest;

namespace {

// The first type whose name matches settles the search: if AsDialogType gives null for it, so does
// this function, without looking further. Null therefore means either no such name or a type of
// another sort. Empty entries are passed over. The pointer is a plain one into the scope's types,
// so use it only while the scope holds that type.
CDialogType* FindDialogType(ExecContext& scope, const char* name) {
  for (const auto& t : scope.types)
    if (t && t->NameEquals(name)) return t->AsDialogType();
  return nullptr;
}

// Counts types of every sort under the name, not just dialog types. A 0 thus shows that a block
// left nothing behind at all, and a 1 after repeated reads shows that the type was replaced rather
// than added a second time.
int CountTypes(ExecContext& scope, const char* name) {
  int n = 0;
  for (const auto& t : scope.types) n += t && t->NameEquals(name) ? 1 : 0;
  return n;
}

// Lines linked as a function's or module's lines are.
std::vector<std::unique_ptr<SourceLine>> Lines(const std::vector<std::string>& texts) {
  // The vector owns the lines and the links between them are plain pointers, so the caller must
  // keep the vector for as long as a line of it is in use.
  std::vector<std::unique_ptr<SourceLine>> lines;
  for (const std::string& t : texts) {
    lines.emplace_back(new SourceLine);
    lines.back()->text = (t + "\n").c_str();
    // The line is already in the vector when the size is taken, so numbers start at 1.
    lines.back()->number = static_cast<int32_t>(lines.size());
  }
  // Linked in a second pass, when each line's successor exists. Comparing i + 1 with the size,
  // instead of i with size - 1, keeps an empty list from wrapping round to a huge count. The last
  // line gets no successor, which is what a block without its end relies on.
  for (size_t i = 0; i + 1 < lines.size(); ++i) lines[i]->next = lines[i + 1].get();
  return lines;
}

}  // namespace

// Two numbers are a size and leave the position at 0, 0; four are position, then size. Of two
// strings the second becomes the title, as in D2, where "A", "B" gives "B". The function's name is
// stored without its leading dot and may follow the size or a string directly.
TEST(DialogDefinitions, BeginLinesGiveTheDialogsGeometryTitleAndFunction) {
  const struct {
    const char* line;
    const char* name;
    int x, y, width, height;
    const char* title;
    const char* function;
  } rows[] = {
      {"begin dialog D1 200, 100, \"Pick\", .DlgFn", "D1", 0, 0, 200, 100, "Pick", "DlgFn"},
      {"begin dialog D2 10, 10, 200, 100, \"A\", \"B\"", "D2", 10, 10, 200, 100, "B", ""},
      // a dialog function straight after the size
      {"begin dialog D3 200, 100, .Fn", "D3", 0, 0, 200, 100, "", "Fn"},
      {"begin dialog D4 5, 6, 70, 80, .F", "D4", 5, 6, 70, 80, "", "F"},
      {"BEGIN DIALOG D5 5, 6, 70, 80, \"T\", .G", "D5", 5, 6, 70, 80, "T", "G"},
      {"begin dialog D6 5, 6, 70, 80, \"T\", \"U\", .H", "D6", 5, 6, 70, 80, "U", "H"},
      {"begin dialog D7 30, 40", "D7", 0, 0, 30, 40, "", ""},
  };
  for (const auto& row : rows) {
    // Declared before the environment and so destroyed after it: the capture is in place for the
    // environment's whole life.
    ConsoleCapture console;
    ZEnvironment environment;
    Module* module = environment.NewModule("d.ZOT");
    std::string text = std::string(row.line) + "\nend dialog\n";
    LoadModuleText(module, "d.ZOT", text.c_str());
    EXPECT_EQ("", console.Take()) << row.line;
    // The block is loaded into a module, yet its type is looked up in the global scope, where the
    // loader puts it.
    CDialogType* d = FindDialogType(environment.global, row.name);
    ASSERT_NE(nullptr, d) << row.line;
    EXPECT_EQ(row.x, d->x) << row.line;
    EXPECT_EQ(row.y, d->y) << row.line;
    EXPECT_EQ(row.width, d->width) << row.line;
    EXPECT_EQ(row.height, d->height) << row.line;
    EXPECT_STREQ(row.title, d->title.c_str()) << row.line;
    EXPECT_STREQ(row.function, d->function.c_str()) << row.line;
    EXPECT_TRUE(d->controls.empty());
    d->Print();
    // With no controls the listing stops after the name and its colon, so the whole text can be
    // compared. The empty line in the middle belongs to the format.
    EXPECT_EQ(std::string("CDialogType: ") + row.name + ", DlgFunc: " + row.function + "\n\n" + row.name + ": ",
              console.Take());
  }
}

// Each row is a block with a single control line, so the one control found must come from that
// line. Keywords are matched in any case, as "tEXT" and "CANCELBUTTON" show. OK and Cancel come
// with fixed ids and texts; the other controls have id 0 at this stage, because ids are given out
// only when the template is built.
TEST(DialogDefinitions, ControlLinesGiveTheirControls) {
  // The style bits that the rows have in common, apart from the picture, which has a value of its
  // own.
  const uint32_t base = 0x50010000;
  const struct {
    const char* line;
    const char* className;
    int32_t kind;
    uint32_t style;
    int32_t id;
    const char* text;
    const char* field;
    int x, y, width, height;
    int32_t binding;  // -1: none
    bool array;       // the binding holds the array Names
  } rows[] = {
      {"okbutton 10, 80, 40, 14", "BUTTON", 2, base | 1, 1, "OK", "", 10, 80, 40, 14, -1, false},
      {"CANCELBUTTON 1, 2, 3, 4", "BUTTON", 2, base, 2, "Cancel", "", 1, 2, 3, 4, -1, false},
      {"PushButton 1, 2, 3, 4, \"Go\", .Pressed", "BUTTON", 2, base, 0, "Go", "Pressed", 1, 2, 3, 4, -1, false},
      {"TextBox 10, 20, 100, 12, .Name", "EDIT", 1, base | 0x800080, 0, "", "Name", 10, 20, 100, 12, -1, false},
      {"tEXT 1, 2, 3, 4, \"Hi\"", "STATIC", 5, base, 0, "Hi", "", 1, 2, 3, 4, -1, false},
      {"ListBox 10, 10, 80, 60, Names(), .Choice", "LISTBOX", 6, base | 0x800040, 0, "", "Choice", 10, 10, 80, 60,
       kBindingList, true},
      // a name that is missing or holds no array binds nothing
      {"ListBox 10, 10, 80, 60, Missing(), .Choice", "LISTBOX", 6, base | 0x800040, 0, "", "Choice", 10, 10, 80,
       60, -1, false},
      {"ListBox 10, 10, 80, 60, Single$(), .Choice", "LISTBOX", 6, base | 0x800040, 0, "", "Choice", 10, 10, 80,
       60, -1, false},
      {"optiongroup .Pick", "", 7, base, 0, "", "Pick", 0, 0, 0, 0, kBindingOptionGroup, false},
      {"OptionButton 1, 2, 3, 4, \"A\"", "BUTTON", 3, base | 9, 0, "A", "", 1, 2, 3, 4, -1, false},
      {"checkbox 10, 10, 80, 12, .Bold", "BUTTON", 3, base | 3, 0, "", "Bold", 10, 10, 80, 12, -1, false},
      {"GroupBox 1, 2, 3, 4, \"G\"", "BUTTON", 8, base | 7, 0, "G", "", 1, 2, 3, 4, -1, false},
      {"comboBox 1, 2, 3, 4, Names(), .C", "COMBOBOX", 9, base | 0x201, 0, "", "C", 1, 2, 3, 4, kBindingCombo, true},
      {"DropListBox 1, 2, 3, 4, Names(), .C", "COMBOBOX", 10, base | 0x202, 0, "", "C", 1, 2, 3, 4, kBindingCombo,
       true},
      {"picture 1, 2, 3, 4, \"B:,120;\"", "PWPBTN", 12, 0x50800000, 0, "B:,120;", "", 1, 2, 3, 4, -1, false},
      // any other word is a window class
      {"MyClass 1, 2, 3, 4, \"x\"", "MyClass", 0, base, 0, "x", "", 1, 2, 3, 4, -1, false},
      // a check box given an array: a combo binding (it fills nothing)
      {"CheckBox 1, 2, 3, 4, Names(), .K", "BUTTON", 3, base | 3, 0, "", "K", 1, 2, 3, 4, kBindingCombo, true},
  };
  for (const auto& row : rows) {
    ConsoleCapture console;
    ZEnvironment environment;
    Module* module = environment.NewModule("d.ZOT");
    // Names and Single$ are declared ahead of the block because its array names are looked up as
    // the block is read. Names is an array and binds; Single$ exists but is no array; Missing is
    // declared nowhere. The last two must load without a message and leave the control unbound.
    std::string text = std::string("dim Names[3]\ndim Single$\nbegin dialog D 200, 100\n") + row.line + "\nend dialog\n";
    LoadModuleText(module, "d.ZOT", text.c_str());
    EXPECT_EQ("", console.Take()) << row.line;
    CDialogType* d = FindDialogType(environment.global, "D");
    ASSERT_NE(nullptr, d) << row.line;
    ASSERT_EQ(1u, d->controls.size()) << row.line;
    const DialogControlDef& c = *d->controls.front();
    EXPECT_STREQ(row.className, c.className.c_str()) << row.line;
    EXPECT_EQ(row.kind, c.kind) << row.line;
    EXPECT_EQ(row.style, c.style) << row.line;
    EXPECT_EQ(row.id, c.id) << row.line;
    EXPECT_STREQ(row.text, c.text.c_str()) << row.line;
    EXPECT_STREQ(row.field, c.field.c_str()) << row.line;
    EXPECT_EQ(row.x, c.x) << row.line;
    EXPECT_EQ(row.y, c.y) << row.line;
    EXPECT_EQ(row.width, c.width) << row.line;
    EXPECT_EQ(row.height, c.height) << row.line;
    // The conditional keeps a control without a binding from being dereferenced and turns it into
    // the -1 of the table.
    EXPECT_EQ(row.binding, c.binding ? c.binding->kind : -1) << row.line;
    if (row.array) {
      Variable* names = LookupVariable(&module->scope, "Names");
      ASSERT_NE(nullptr, names);
      // Compares addresses, not contents: the binding must refer to the very array that the
      // variable holds, not to a copy. A missing binding counts as null and fails here without a
      // crash.
      EXPECT_EQ(names->value.get(), c.binding ? c.binding->array.get() : nullptr) << row.line;
    }
    // A copy is deep and alike.
    IRef<CDialogType> copy = d->Copy();
    ASSERT_EQ(1u, copy->controls.size());
    // Different addresses show that the copy has a control object of its own, so changing or
    // freeing one type's control cannot touch the other's.
    EXPECT_NE(d->controls.front().get(), copy->controls.front().get());
    EXPECT_STREQ(c.className.c_str(), copy->controls.front()->className.c_str());
    EXPECT_EQ(c.style, copy->controls.front()->style);
  }
}

// A dialog record has a member for each control with a field, the last
// control's first, typed by what the control holds.
TEST(DialogDefinitions, RecordsOfADialogTypeHoldTheFields) {
  ConsoleCapture console;
  ZEnvironment environment;
  Module* module = environment.NewModule("d.ZOT");
  LoadModuleText(module, "d.ZOT",
                 "begin dialog Ask 200, 100, \"Pick\"\n"
                 "  TextBox 10, 10, 80, 12, .Name\n"
                 "  OptionGroup .Size\n"
                 "  OptionButton 10, 30, 80, 12, \"Small\"\n"
                 "  CheckBox 10, 50, 80, 12, .Bold\n"
                 "  ListBox 10, 60, 80, 12, .Pick\n"
                 "  Picture 10, 70, 80, 12, \"B:,1;\", .Shown\n"
                 "  OKButton 10, 70, 40, 14\n"
                 "end dialog\n");
  CDialogType* d = FindDialogType(environment.global, "Ask");
  ASSERT_NE(nullptr, d);
  // The instance is made straight from the type, without a script, so that the member list can be
  // read in its stored order.
  ValueRef record = d->CreateInstance();
  ASSERT_TRUE(record && record->AsRecord());
  std::string members;
  for (const VariableRef& m : record->AsRecord()->members)
    members += std::string(m->name.c_str()) + ":" + m->value->TypeName() + " ";
  // Text and list boxes give strings, check boxes and option groups integers, and a picture with a
  // field a variant. The option button and the OK button have no field and so no member. Pick has
  // no array here and is still a string.
  EXPECT_EQ("Shown:variant Pick:string Bold:integer Size:integer Name:string ", members);
  EXPECT_STREQ("Ask", record->TypeName());
  EXPECT_EQ("", console.Take());

  // The same through a running script: a number assigned to the text box's member is accepted, and
  // the program prints it as "12|".
  ScriptRun run = RunScriptText(
      "begin dialog Ask 200, 100\n  TextBox 10, 10, 80, 12, .Name\nend dialog\n"
      "sub main()\n  dim r as Ask\n  r.Name = 12\n  print r.Name + \"|\"\nend sub\n");
  EXPECT_FALSE(run.ended);
  EXPECT_EQ("12|", run.output);
}

// Whether the type exists is seen from "dim r as ...": a type that was never defined ends the
// program there. Each script prints something first, which proves that it got as far as that line
// and did not fail earlier.
TEST(DialogDefinitions, WhenABlockDefinesItsType) {
  const struct {
    const char* script;
    const char* output;
    bool ended;  // the type was not there: an undeclared type ends the program
  } rows[] = {
      // read while executing: defined; the line after "end dialog" runs
      {"sub main()\n  begin dialog D 100, 50\n    TextBox 1, 2, 3, 4, .Name\n  end dialog\n  print \"after|\"\n"
       "  dim r as D\n  r.Name = \"abc\"\n  print r.Name\nend sub\n",
       "after|abc", false},
      // in a branch that is skipped: nothing
      {"sub main()\n  if (0) then\n    begin dialog S 100, 50\n      TextBox 1, 2, 3, 4, .Name\n    end dialog\n"
       "  endif\n  print \"skipped|\"\n  dim r as S\nend sub\n",
       "skipped|", true},
      // only pre-scanned (the function never runs): nothing
      {"sub other()\n  begin dialog P 100, 50\n  end dialog\nend sub\nsub main()\n  print \"pre|\"\n  dim r as P\n"
       "end sub\n",
       "pre|", true},
  };
  for (const auto& row : rows) {
    ScriptRun run = RunScriptText(row.script);
    EXPECT_EQ(row.ended, run.ended) << row.script;
    // Only the start of the output is compared, since a program that is ended may print its error
    // after the expected text.
    EXPECT_EQ(0u, run.output.find(row.output)) << row.script << "\n" << run.output;
  }
}

// The text box line has two numbers where four are needed. It must cost only itself: the message
// quotes it, reading goes on with the next line, and the type is still defined, with the check box
// as its only control.
TEST(DialogDefinitions, ABadLineIsReportedAndSkipped) {
  ConsoleCapture console;
  ZEnvironment environment;
  Module* module = environment.NewModule("d.ZOT");
  LoadModuleText(module, "d.ZOT",
                 "begin dialog M 100, 50\n  TextBox 1, 2, .Name\n  CheckBox 1, 2, 3, 4, .Bold\nend dialog\n");
  std::string output = console.Take();
  EXPECT_EQ(0u, output.find("parse error")) << output;
  EXPECT_NE(std::string::npos, output.find("TextBox 1, 2, .Name")) << output;
  CDialogType* d = FindDialogType(environment.global, "M");
  ASSERT_NE(nullptr, d);
  ASSERT_EQ(1u, d->controls.size());
  EXPECT_STREQ("Bold", d->controls.front()->field.c_str());
}

TEST(DialogDefinitions, ABlockWithoutItsEndDefinesNothing) {
  ConsoleCapture console;
  ZEnvironment environment;
  Module* module = environment.NewModule("d.ZOT");
  auto lines = Lines({"begin dialog E 100, 50", "  OKButton 1, 2, 3, 4"});
  // The block reader is called directly here, so the state that a running script would have is set
  // by hand. A block that is merely skipped defines nothing either, so without this the count of 0
  // would not show that the missing end is the cause.
  module->scope.state = kStateExecuting;
  // The chain runs out before "end dialog". Null tells the caller that there is no end line to go
  // on from.
  EXPECT_EQ(nullptr, ReadDialogBlock(&module->scope, lines.front().get()));
  EXPECT_EQ(0, CountTypes(environment.global, "E"));
  // Nor does a file that ends inside a block.
  LoadModuleText(module, "d.ZOT", "begin dialog F 100, 50\n  OKButton 1, 2, 3, 4\n");
  EXPECT_EQ(0, CountTypes(environment.global, "F"));
  // The next whole block is defined as it stands.
  auto whole = Lines({"begin dialog G 100, 50", "end dialog"});
  module->scope.state = kStateExecuting;
  // For a whole block the result is its "end dialog" line, so the caller can carry on with the
  // line after it.
  EXPECT_EQ(whole.back().get(), ReadDialogBlock(&module->scope, whole.front().get()));
  ASSERT_NE(nullptr, FindDialogType(environment.global, "G"));
  // An empty control list shows that the OK buttons of the two unfinished blocks were not carried
  // over into this one.
  EXPECT_TRUE(FindDialogType(environment.global, "G")->controls.empty());
}

TEST(DialogDefinitions, ABlockReadAgainReplacesItsType) {
  ConsoleCapture console;
  ZEnvironment environment;
  Module* module = environment.NewModule("d.ZOT");
  auto first = Lines({"begin dialog R 100, 50", "  OKButton 1, 2, 3, 4", "end dialog"});
  auto second = Lines({"begin dialog R 100, 50, \"Again\"", "end dialog"});
  module->scope.state = kStateExecuting;
  // The same lines are read three times, as a block inside a loop would be. The count must stay at
  // 1.
  for (int i = 0; i < 3; ++i) ReadDialogBlock(&module->scope, first.front().get());
  EXPECT_EQ(1, CountTypes(environment.global, "R"));
  ReadDialogBlock(&module->scope, second.front().get());
  EXPECT_EQ(1, CountTypes(environment.global, "R"));
  // The type is looked up anew after the second block, since a pointer taken before it would refer
  // to the type that was replaced. The first block had no title, so "Again" can only come from the
  // second.
  EXPECT_STREQ("Again", FindDialogType(environment.global, "R")->title.c_str());
  EXPECT_EQ("", console.Take());
}

namespace {

// Reads a dialog template back.
class TemplateReader {
public:
  // Keeps a reference, not a copy: the vector must outlive the reader, so never pass a temporary.
  explicit TemplateReader(const std::vector<uint8_t>& b) : bytes_(b) {}
  // A read past the end gives 0 but still moves the position on. An overrun therefore cannot crash
  // the test, and it shows up in the closing comparison of At() with the size.
  uint16_t Word() {
    uint16_t w = 0;
    if (at_ + 2 <= bytes_.size()) memcpy(&w, &bytes_[at_], 2);
    at_ += 2;
    return w;
  }
  uint32_t Dword() { return Word() | (static_cast<uint32_t>(Word()) << 16); }
  int16_t Short() { return static_cast<int16_t>(Word()); }
  std::wstring Text() {
    std::wstring s;
    // Ends at the terminating zero word, which is consumed, or once the position has passed the
    // end. Using <= keeps a character whose word finishes exactly at the end of the bytes.
    for (uint16_t c; (c = Word()) != 0 && at_ <= bytes_.size();) s += static_cast<wchar_t>(c);
    return s;
  }
  size_t At() const { return at_; }
  // Rounds up to the next multiple of 4, counted from the start of the template: 26 becomes 28,
  // and 28 stays as it is.
  void AlignDword() { at_ = (at_ + 3) & ~size_t(3); }

private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

// Gives null if the block defined no type of that name. Otherwise the type belongs to the
// environment's global scope, so the caller must keep the environment alive while using it.
CDialogType* LoadDialog(ZEnvironment& environment, const char* text, const char* name) {
  Module* module = environment.NewModule("t.ZOT");
  LoadModuleText(module, "t.ZOT", text);
  return FindDialogType(environment.global, name);
}

}  // namespace

TEST(DialogTemplate, HeaderAndItemsReadBackFieldByField) {
  ConsoleCapture console;
  ZEnvironment environment;
  CDialogType* d = LoadDialog(environment,
                              "begin dialog T 7, 10, 101, 50, \"Price \x80\"\n"
                              "  Text 3, 5, 41, 13, \"Name:\"\n"
                              "  TextBox 11, 20, 100, 12, .Name\n"
                              "  OptionGroup .G\n"
                              "  OKButton 10, 80, 40, 14\n"
                              "  MyClass 1, 2, 3, 4\n"
                              "end dialog\n",
                              "T");
  ASSERT_NE(nullptr, d);
  // Building is not a pure read of the type: it also writes the ids it gives out back into the
  // controls, which the last check of this test relies on.
  std::vector<uint8_t> bytes = BuildDialogTemplate(d);
  TemplateReader r(bytes);
  EXPECT_EQ(0x10C800D0u, r.Dword());
  EXPECT_EQ(0u, r.Dword());
  // The block has five control lines. This count must match the items that follow, because the
  // system reads exactly as many items as it says.
  EXPECT_EQ(4, r.Word());  // the option group has no item
  // x / 2, y / 3 * 2 (integer division first)
  EXPECT_EQ(3, r.Short());
  EXPECT_EQ(6, r.Short());
  EXPECT_EQ(50, r.Short());
  // The height shows why the order of the division matters: 50 / 3 is 16, times 2 is 32, whereas
  // multiplying first would give 33. The width is 101 / 2, cut to 50.
  EXPECT_EQ(32, r.Short());
  // The menu and the window class, in that order; a zero word stands for no menu and for the
  // standard dialog class.
  EXPECT_EQ(0, r.Word());
  EXPECT_EQ(0, r.Word());
  std::wstring title = r.Text();
  ASSERT_EQ(7u, title.size());
  EXPECT_EQ(L"Price ", title.substr(0, 6));
  // The conversion goes by the machine's ANSI code page, so the exact character is checked only
  // where byte 0x80 is known to be the euro sign.
  if (GetACP() == 1252) {
    EXPECT_EQ(0x20AC, title[6]);  // the ANSI code page's euro sign
  }
  // The font's point size, then its typeface, directly after the title.
  EXPECT_EQ(9, r.Word());
  EXPECT_EQ(L"MS Sans Serif", r.Text());
  // Items in block order; ids from 1000 upward from the last control back.
  const struct {
    // Places and sizes are scaled as the dialog's are: the first row comes from 3, 5, 41, 13 as 3
    // / 2 = 1, 5 / 3 * 2 = 2, 41 / 2 = 20 and 13 / 3 * 2 = 8. Counting ids from the back, MyClass
    // gets 1000, the OK button keeps 1 without using up a number, the option group gets 1001, the
    // text box 1002 and the label 1003.
    uint32_t style;
    int16_t x, y, cx, cy;
    uint16_t id;
    const wchar_t* className;
    const wchar_t* text;
  } items[] = {
      {0x50010000, 1, 2, 20, 8, 1003, L"STATIC", L"Name:"},
      {0x50810080, 5, 12, 50, 8, 1002, L"EDIT", L""},
      {0x50010001, 5, 52, 20, 8, 1, L"BUTTON", L"OK"},
      {0x50010000, 0, 0, 1, 2, 1000, L"MyClass", L""},
  };
  for (const auto& item : items) {
    // Each item has to start on a 4-byte boundary, while the strings before it can end on any even
    // offset. Without this step the next style would be read from the padding.
    r.AlignDword();
    EXPECT_EQ(0u, r.At() % 4);
    EXPECT_EQ(item.style, r.Dword()) << item.className;
    EXPECT_EQ(0u, r.Dword());
    EXPECT_EQ(item.x, r.Short()) << item.className;
    EXPECT_EQ(item.y, r.Short()) << item.className;
    EXPECT_EQ(item.cx, r.Short()) << item.className;
    EXPECT_EQ(item.cy, r.Short()) << item.className;
    EXPECT_EQ(item.id, r.Word()) << item.className;
    EXPECT_EQ(item.className, r.Text());
    EXPECT_EQ(item.text, r.Text()) << item.className;
    // The size of the item's creation data: none follows.
    EXPECT_EQ(0, r.Word());
  }
  // The reader must stop exactly at the end. Bytes left over would mean padding or an extra item
  // after the last one, and a position beyond the end would mean that the template is too short.
  EXPECT_EQ(bytes.size(), r.At());
  // The option group got its id too.
  EXPECT_EQ(1001, d->controls[2]->id);
}

TEST(DialogTemplate, AnOptionGroupWithThreeButtonsHasThreeItems) {
  ConsoleCapture console;
  ZEnvironment environment;
  CDialogType* d = LoadDialog(environment,
                              "begin dialog O 100, 60\n"
                              "  OptionGroup .Size\n"
                              "  OptionButton 1, 1, 40, 10, \"S\"\n"
                              "  OptionButton 1, 11, 40, 10, \"M\"\n"
                              "  OptionButton 1, 21, 40, 10, \"L\"\n"
                              "end dialog\n",
                              "O");
  ASSERT_NE(nullptr, d);
  std::vector<uint8_t> bytes = BuildDialogTemplate(d);
  TemplateReader r(bytes);
  r.Dword();
  r.Dword();
  // The group itself adds no item, so the block's four control lines give three.
  EXPECT_EQ(3, r.Word());
  for (int i = 0; i < 6; ++i) r.Word();  // place, size, menu, class
  r.Text();
  r.Word();
  r.Text();
  // Three items follow, each a radio button.
  for (const wchar_t* text : {L"S", L"M", L"L"}) {
    r.AlignDword();
    EXPECT_EQ(0x50010009u, r.Dword());
    for (int i = 0; i < 6; ++i) r.Word();  // extended style, place, size
    r.Word();
    EXPECT_EQ(L"BUTTON", r.Text());
    EXPECT_EQ(text, r.Text());
    r.Word();
  }
  EXPECT_EQ(bytes.size(), r.At());
  // The system takes the template: the dialog has the three radio buttons.
  HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                           reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr,
                                           [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  // The hand-written reader could share a misunderstanding with the builder, so the system's own
  // parser gets the same bytes. It refuses a malformed template by returning null.
  ASSERT_NE(nullptr, dialog) << GetLastError();
  char text[8] = {};
  // The call returns the number of characters copied, 1 for "S", and the 2 added makes it 3. Ids
  // run back from the last button: L is 1000, M 1001 and S 1002.
  EXPECT_EQ(3, GetDlgItemTextA(dialog, 1002, text, sizeof text) + 2);
  EXPECT_STREQ("S", text);  // the first button of the block has the highest id
  GetDlgItemTextA(dialog, 1000, text, sizeof text);
  EXPECT_STREQ("L", text);
  DestroyWindow(dialog);
}

// --- the dialogs' run time, through the program ---------------------------

namespace {

// The defaults are what a test sees when the interpreter could not be started: -99, no text and no
// dialogs.
struct DialogRun {
  long exitCode = -99;
  std::string tee;
  int dialogs = 0;  // dialogs the watcher worked
};

// A visible dialog of the process not worked yet, or null.
HWND NewDialogOf(DWORD processId, const std::vector<HWND>& seen) {
  struct Search {
    DWORD processId;
    const std::vector<HWND>* seen;
    HWND found;
  } search = {processId, &seen, nullptr};
  // The callback has no captures, as the system needs a plain function pointer, so its data
  // travels through the LPARAM. Returning TRUE goes on to the next window; FALSE ends the search
  // with the one found.
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        Search* s = reinterpret_cast<Search*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        char cls[16] = "";
        GetClassNameA(h, cls, sizeof cls);
        // "#32770" is the window class of the system's dialogs, which keeps the program's console
        // window out. A dialog that is not visible yet is passed over and found by a later poll.
        if (pid != s->processId || lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(h)) return TRUE;
        // Without this check a dialog still open at the next poll would be taken for a new one and
        // worked twice. An outer dialog stays open while its inner one runs, so this does happen.
        for (HWND w : *s->seen)
          if (w == h) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Runs the script with ZOTAxx.exe; work is called with each dialog as it
// appears (with its number, from 0, and the path of the console's tee) and
// works it by messages.
template <class Work>
DialogRun RunDialogScript(const std::string& script, Work work) {
  DialogRun run;
  testsupport::TempDir dir("dlg");
  {
    // The inner block closes the stream, and so writes the script out, before the interpreter
    // starts. Binary mode keeps the line ends as the test wrote them.
    std::ofstream out(dir.File("d.ZOT"), std::ios::binary);
    out << script;
  }
  PROCESS_INFORMATION pi{};
  if (!StartInterpreter(dir.path, "d.ZOT", dir.File("tee.txt"), &pi)) return run;
  std::vector<HWND> seen;
  DWORD start = GetTickCount();
  // A wait of 0 only asks whether the process has ended. The tick difference is unsigned, so it
  // stays right when the counter wraps. The 30 seconds are checked between polls only: time spent
  // inside work counts, but does not interrupt it.
  while (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT && GetTickCount() - start < 30000) {
    if (HWND dialog = NewDialogOf(pi.dwProcessId, seen)) {
      // Noted before work is called, so the dialog counts as seen however work leaves it. The
      // counter likewise hands out 0 for the first dialog and is already 1 while that one is
      // worked.
      seen.push_back(dialog);
      work(dialog, run.dialogs++, dir.File("tee.txt"));
    }
    testsupport::PumpFor(20);
  }
  // A program still waiting at the limit is ended here, so that a dialog nobody answered cannot
  // outlive the test.
  if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  run.exitCode = static_cast<long>(code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // The full output is read only now, after the run has ended. Until then work can see just what
  // has been written so far.
  std::ifstream in(dir.File("tee.txt"), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  run.tee = s.str();
  return run;
}

// Reads the whole file afresh on each call. A file that does not exist yet gives an empty string,
// so polling may begin before the program has printed anything.
std::string TeeText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits until the program's console output holds text.
bool WaitForTee(const std::string& path, const std::string& text) {
  // Looks for the text anywhere in the output so far, so text that was printed earlier also
  // satisfies it. Wait for something that only the awaited step prints.
  return testsupport::PumpUntil([&] { return TeeText(path).find(text) != std::string::npos; }, 10000);
}

void Press(HWND dialog, int id) {
  // Posted, not sent, so the test is not held up while the program handles the press, which may
  // run a dialog function or open another dialog. Edits made before it with sent messages are
  // already in place when it is handled.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

const char kAskBlock[] =
    "begin dialog Ask 200, 120, \"Ask\"\n"
    "  TextBox 10, 10, 100, 12, .Name\n"
    "  CheckBox 10, 30, 100, 12, .Bold\n"
    "  OKButton 10, 90, 40, 14\n"
    "  CancelButton 60, 90, 40, 14\n"
    "end dialog\n";

}  // namespace

TEST(DialogRunTime, TextBoxAndCheckBoxShowTheFieldsAndGiveThemBackOnOk) {
  const std::string script = std::string(kAskBlock) +
                             "sub main()\n  dim r as Ask\n  r.Name = \"abc\"\n  r.Bold = 1\n"
                             "  n = DoDialog(r)\n  print \"\" + n + \"|\" + r.Name + \"|\" + r.Bold\nend sub\n";
  // OK after an edit: the new text; the check box as it was opened.
  std::string shown;
  // A value that is neither checked nor unchecked, so the later comparison fails if the dialog
  // never appeared.
  LRESULT checked = -1;
  DialogRun ok = RunDialogScript(script, [&](HWND dialog, int, const std::string&) {
    char text[32] = "";
    GetDlgItemTextA(dialog, 1001, text, sizeof text);  // the text box (OK and Cancel keep 1 and 2)
    shown = text;
    checked = SendDlgItemMessageA(dialog, 1000, BM_GETCHECK, 0, 0);
    SetDlgItemTextA(dialog, 1001, "xyz");
    SendDlgItemMessageA(dialog, 1000, BM_SETCHECK, BST_UNCHECKED, 0);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(1, ok.dialogs);
  EXPECT_EQ("abc", shown);
  EXPECT_EQ(BST_CHECKED, checked);
  // DoDialog's answer, the edited text, and 0 for the box that was unchecked before the press.
  EXPECT_EQ("1|xyz|0", ok.tee);
  // Cancel after an edit: the record as it was.
  DialogRun cancel = RunDialogScript(script, [&](HWND dialog, int, const std::string&) {
    SetDlgItemTextA(dialog, 1001, "xyz");
    Press(dialog, IDCANCEL);
  });
  // The answer is 2, Cancel's id, and "xyz" is dropped although the text box held it when the
  // dialog closed.
  EXPECT_EQ("2|abc|1", cancel.tee);
}

TEST(DialogRunTime, ListBoxFromAnArray) {
  const std::string script =
      "dim Names[3]\nNames[0] = \"ab\"\nNames[1] = \"a\"\nNames[2] = \"c\"\n"
      "begin dialog L 200, 100\n  ListBox 10, 10, 80, 60, Names(), .Pick\n  OKButton 10, 80, 40, 14\nend dialog\n"
      "sub main()\n  dim r as L\n  r.Pick = \"a\"\n  n = DoDialog(r)\n  print \"\" + n + \"|\" + r.Pick\nend sub\n";
  // The entries in index order; the entry equal to the field is selected,
  // not the one before it that begins with it.
  LRESULT count = 0, selected = -2;
  std::vector<LRESULT> lengths;
  DialogRun chosen = RunDialogScript(script, [&](HWND dialog, int, const std::string&) {
    count = SendDlgItemMessageA(dialog, 1000, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < 3; ++i) lengths.push_back(SendDlgItemMessageA(dialog, 1000, LB_GETTEXTLEN, i, 0));
    selected = SendDlgItemMessageA(dialog, 1000, LB_GETCURSEL, 0, 0);
    SendDlgItemMessageA(dialog, 1000, LB_SETCURSEL, 2, 0);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(3, count);
  // The lengths are enough to tell the order: "ab", "a", "c" gives 2, 1, 1, while a sorted list
  // would give 1, 2, 1.
  EXPECT_EQ((std::vector<LRESULT>{2, 1, 1}), lengths);
  // The field holds "a". A search by prefix would stop at entry 0, "ab"; the exact match is entry
  // 1.
  EXPECT_EQ(1, selected);
  EXPECT_EQ("1|c", chosen.tee);
  // Nothing selected: the field keeps its value.
  DialogRun none = RunDialogScript(script, [&](HWND dialog, int, const std::string&) {
    // An index of -1 clears the selection.
    SendDlgItemMessageA(dialog, 1000, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Press(dialog, IDOK);
  });
  EXPECT_EQ("1|a", none.tee);
}

TEST(DialogRunTime, OptionGroupAndComboBox) {
  const std::string script =
      "begin dialog O 200, 100\n  OptionGroup .Size\n  OptionButton 10, 10, 60, 10, \"S\"\n"
      "  OptionButton 10, 20, 60, 10, \"M\"\n  OptionButton 10, 30, 60, 10, \"L\"\n"
      "  ComboBox 100, 10, 60, 40, .Kind\n  OKButton 10, 80, 40, 14\nend dialog\n"
      "sub main()\n  dim r as O\n  r.Size = 2\n  r.Kind = \"hard\"\n  n = DoDialog(r)\n"
      "  print \"\" + n + \"|\" + r.Size + \"|\" + r.Kind\nend sub\n";
  // Ids from the last control back: the combo box 1000, L 1001, M 1002, S 1003.
  std::vector<LRESULT> checks;
  char kind[16] = "";
  DialogRun run = RunDialogScript(script, [&](HWND dialog, int, const std::string&) {
    // Asked in block order, S, M, L. The field counts from 0, so its 2 must have checked the third
    // button.
    for (int id : {1003, 1002, 1001}) checks.push_back(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
    GetDlgItemTextA(dialog, 1000, kind, sizeof kind);
    // Setting a check by message does not clear the other buttons of the group as a click does, so
    // L is cleared by hand before M is set. Otherwise two buttons would be checked when OK reads
    // the group.
    SendDlgItemMessageA(dialog, 1001, BM_SETCHECK, BST_UNCHECKED, 0);
    SendDlgItemMessageA(dialog, 1002, BM_SETCHECK, BST_CHECKED, 0);
    Press(dialog, IDOK);
  });
  EXPECT_EQ((std::vector<LRESULT>{BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED}), checks);
  EXPECT_STREQ("hard", kind);
  // OK, then 1 for M, the second button, and the combo box's text, which was shown from the field
  // and comes back unchanged.
  EXPECT_EQ("1|1|hard", run.tee);
}

TEST(DialogRunTime, TheDialogFunction) {
  // The function prints its three arguments, which lets the test follow every call in the tee. On
  // action 2 it answers 1 for the control "Ok", which keeps the dialog open, and closes the dialog
  // with 7 for any other control.
  const std::string script =
      "begin dialog F 200, 100, \"F\", .Fn\n  CheckBox 10, 10, 80, 12, .Bold\n"
      "  OKButton 10, 70, 40, 14, .Ok\n  CancelButton 60, 70, 40, 14\nend dialog\n"
      "function Fn(c, a, s)\n  print \"[\" + c + \"|\" + a + \"|\" + s + \"]\"\n"
      "  if a = 2 then\n    if c = \"Ok\" then\n      Fn = 1\n    else\n      x = CloseDialog(Me, 7)\n"
      "    endif\n  endif\nend function\n"
      "sub main()\n  dim r as F\n  n = DoDialog(r)\n  print \"\" + n + \"|\" + r.Bold + \"|\"\n"
      "  print \"\" + CloseDialog(r, 1) + \"|\" + r.Bold\nend sub\n";
  // Ids: the check box 1000, OK 1, Cancel 2.
  bool opened = false, stayed = false;
  DialogRun run = RunDialogScript(script, [&](HWND dialog, int, const std::string& tee) {
    // Once on opening, before any input.
    opened = WaitForTee(tee, "[|1|0]");
    // OK answered true: the dialog stays.
    Press(dialog, IDOK);
    // The text proves that the press reached the function; the window check that it did not close
    // the dialog. Waiting here also keeps the next press from overtaking this one.
    stayed = WaitForTee(tee, "[Ok|2|0]") && IsWindow(dialog);
    // The posted command only reports a click and does not toggle the box, so its state is set
    // first. CloseDialog then has a changed value to copy: Bold ends as 1.
    SendDlgItemMessageA(dialog, 1000, BM_SETCHECK, BST_CHECKED, 0);
    Press(dialog, 1000);
  });
  EXPECT_TRUE(opened);
  EXPECT_TRUE(stayed);
  // CloseDialog(Me, 7) ends it with 7, the values copied; on a closed
  // dialog it reads nothing and answers 0.
  EXPECT_EQ("[|1|0][Ok|2|0][Bold|2|0]7|1|0|1", run.tee);
}

TEST(DialogRunTime, HandlesCentringAndAnUnknownClass) {
  const std::string script =
      "begin dialog H 200, 100, .Fn\n  TextBox 10, 10, 80, 12, .Name\n  NoSuchClass 10, 30, 80, 12, \"x\"\n"
      "  OKButton 10, 70, 40, 14\nend dialog\n"
      "function Fn(c, a, s)\n  print \"\" + DlgHandle(Me) + \"|\" + ControlHandle(Me, \"NAME\") + \"|\" + "
      "ControlHandle(Me, \"none\") + \"|\"\nend function\n"
      "sub main()\n  dim r as H\n  print \"\" + DlgHandle(r) + \"|\"\n  n = DoDialog(r)\n"
      "  print \"\" + n + \"|\"\n  x = DlgHandle(5)\nend sub\n";
  std::string expected;
  POINT centre = {}, screen = {GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
  DialogRun run = RunDialogScript(script, [&](HWND dialog, int, const std::string& tee) {
    // Built from the live windows in the order the script prints: 0 for the record before its
    // dialog opens, the dialog, the text box, and 0 for a name that no control has. "NAME" finds
    // the field Name, so case does not matter. Handles are cut to signed 32 bits to match the
    // numbers printed. The text box is 1001, as the control after it takes 1000.
    expected = "0|" + std::to_string(static_cast<int32_t>(reinterpret_cast<intptr_t>(dialog))) + "|" +
               std::to_string(static_cast<int32_t>(reinterpret_cast<intptr_t>(GetDlgItem(dialog, 1001)))) + "|0|";
    RECT r;
    GetWindowRect(dialog, &r);
    centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // OK is held back until the function has printed, so the handles are read while the dialog is
    // open. The result is not checked here, because a mismatch shows in the final comparison.
    WaitForTee(tee, expected);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(1, run.dialogs);  // the unknown class did not stop it
  // Halving whole pixels can be off by one, hence the tolerance.
  EXPECT_LE(std::abs(centre.x - screen.x), 1);
  EXPECT_LE(std::abs(centre.y - screen.y), 1);
  // A value that is no dialog record: the failed call is reported.
  EXPECT_EQ(expected + "1|Calling function return TK_ERR\n", run.tee);
}

TEST(DialogRunTime, ADialogFunctionOpensANestedDialog) {
  const std::string script =
      "begin dialog Outer 200, 100, \"Outer\", .Fn\n  TextBox 10, 10, 80, 12, .Name\n"
      "  OKButton 10, 70, 40, 14\nend dialog\n"
      "begin dialog Inner 100, 60, \"Inner\"\n  TextBox 10, 10, 80, 12, .Name\n  OKButton 10, 40, 40, 14\n"
      "end dialog\n"
      "function Fn(c, a, s)\n  dim q as Inner\n  q.Name = \"in\"\n  m = DoDialog(q)\n"
      "  print \"inner \" + m + \" \" + q.Name + \"|\"\nend function\n"
      "sub main()\n  dim r as Outer\n  r.Name = \"out\"\n  n = DoDialog(r)\n  print \"outer \" + n + \" \" + r.Name\n"
      "end sub\n";
  HWND outer = nullptr;
  bool innerDone = false;
  DialogRun run = RunDialogScript(script, [&](HWND dialog, int index, const std::string& tee) {
    // The outer dialog comes first, and the function called on its opening starts the inner one.
    // Its handle is kept and work returns at once, since the inner dialog is found only by the
    // next poll; waiting here would hold that up.
    if (index == 0) {
      outer = dialog;
      return;
    }
    SetDlgItemTextA(dialog, 1000, "edited");
    Press(dialog, IDOK);
    // The outer dialog goes on once the inner one has ended.
    innerDone = WaitForTee(tee, "inner 1 edited|");
    // Only now is the outer dialog answered. Its text box and the inner one both have id 1000, so
    // the handle alone decides which is edited.
    SetDlgItemTextA(outer, 1000, "both");
    Press(outer, IDOK);
  });
  // Exactly two: pressing the outer OK, which has no field, does not run the function again and so
  // opens no further inner dialog.
  EXPECT_EQ(2, run.dialogs);
  EXPECT_TRUE(innerDone);
  EXPECT_EQ("inner 1 edited|outer 1 both", run.tee);
}

// The picture button: the bitmap its text names, painted at the top left;
// an item it does not know or a library that cannot load shows nothing.
TEST(PictureButton, PaintsTheNamedBitmap) {
  ZEnvironment environment;  // registers the class
  // Visible and topmost, so that no other window covers the button while its pixel is read.
  HWND parent = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 40, 40, 200, 60, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, parent);
  const struct {
    // The bitmap item takes a library and a number: nothing before the comma means no library is
    // named, and without the comma, as in "B:120;", the item is not accepted. One unknown item
    // spoils the whole text, even after a good bitmap item, whereas "I:1;" may stand beside one.
    const char* text;
    bool shown;
    COLORREF colour;
  } rows[] = {
      {"B:,120;", true, RGB(255, 0, 0)},
      {"I:1;B:ztestlib.dll,7;", true, RGB(0, 0, 255)},
      {"X:1;", false, 0},
      {"B:,120;X:1;", false, 0},
      {"B:nosuch.dll,7;", false, 0},
      {"B:120;", false, 0},
  };
  for (const auto& row : rows) {
    HWND button = CreateWindowExA(0, "PWPBTN", row.text, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 30, 30, parent,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, button) << row.text;
    // The button keeps its picture in the window's user data, so a value other than zero means
    // that a bitmap was loaded.
    EXPECT_EQ(row.shown, GetWindowLongPtrA(button, GWLP_USERDATA) != 0) << row.text;
    if (row.shown) {
      // Paints before the call returns; a plain invalidation would leave the painting to a message
      // loop that this test does not run.
      RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      HDC dc = GetDC(button);
      // Client coordinates, so the border is not counted, and 3, 3 lies near the top left corner,
      // where the bitmap is painted.
      COLORREF pixel = GetPixel(dc, 3, 3);
      ReleaseDC(button, dc);
      EXPECT_EQ(row.colour, pixel) << row.text;
    }
    DestroyWindow(button);
  }
  DestroyWindow(parent);
}

// A value that is no dialog record: each dialog function leaves its result
// unset and the failed call is reported; nothing opens.
TEST(DialogRunTime, AnArgumentThatIsNoDialogRecord) {
  ScriptRun run = RunScriptText(
      "type Plain\n  a as integer\nend type\n"
      "sub main()\n  dim p as Plain\n  w = DoDialog(p)\n  x = DlgHandle(5)\n  y = ControlHandle(\"D\", \"a\")\n"
      "  z = CloseDialog(p, 1)\n  print \"|\" + w + x + y + z\nend sub\n");
  // A failed call does not end the program: the script gets through all four and still reaches its
  // print.
  EXPECT_FALSE(run.ended);
  const std::string failed = "Calling function return TK_ERR\n";
  // One message for each of the four calls, all before the print. The sum starts with a string, so
  // the four unset results are appended as digits, "0000", and not added up.
  EXPECT_EQ(failed + failed + failed + failed + "|0000", run.output);
}

// The picture button's painting is read back in-process (PictureButton);
// here the dialog makes the control of its class, and its bitmap loaded.
TEST(DialogRunTime, APictureControlIsAPictureButton) {
  const std::string script =
      "begin dialog P 200, 100, \"P\"\n  Picture 10, 10, 30, 30, \"B:ztestlib.dll,7;\"\n  OKButton 10, 70, 40, 14\n"
      "end dialog\nsub main()\n  dim r as P\n  print \"\" + DoDialog(r)\nend sub\n";
  char cls[16] = "";
  bool loaded = false;
  DialogRun run = RunDialogScript(script, [&](HWND dialog, int, const std::string&) {
    // The OK button keeps 1, so the picture is the last control that takes a number and gets 1000.
    HWND picture = GetDlgItem(dialog, 1000);
    GetClassNameA(picture, cls, sizeof cls);
    // The value belongs to the interpreter's process and is only compared with zero here; it must
    // not be followed as a pointer.
    loaded = GetWindowLongPtrA(picture, GWLP_USERDATA) != 0;
    Press(dialog, IDOK);
  });
  EXPECT_STREQ("PWPBTN", cls);
  EXPECT_TRUE(loaded);
  EXPECT_EQ("1", run.tee);
}
