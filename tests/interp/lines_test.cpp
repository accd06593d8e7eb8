// Single lines parsed in a running function's scope: calls as the
// dispatcher sees them, malformed lines and what they leave behind, and the
// internal error report with the script position.
#include <gtest/gtest.h>
#include "interp/Builtins.h"
#include "interp/Console.h"
#include "interp/Errors.h"
#include "interp/Loader.h"
#include "interp/Tokens.h"
#include "tests/interp/InterpTestSupport.h"

using namespace interptest;

namespace {

// What a recording built-in "print" was called with: each argument's text
// and whether it was bound to the caller's own variable.
struct RecordedArgument {
  std::string text;
  bool byReference;
};
std::vector<std::vector<RecordedArgument>> g_calls;

int RecordPrint(ExecContext* callee) {
  std::vector<RecordedArgument> call;
  ExecContext* caller = callee->caller;
  if (caller && !caller->pendingCalls.empty())
    for (const ArgVarRef& a : caller->pendingCalls.back().arguments) {
      const char* text = a->value ? a->value->GetText() : nullptr;
      call.push_back(RecordedArgument{text ? text : "", a->mode == 0});
    }
  g_calls.push_back(call);
  callee->variables.front()->value->SetLong(0);
  return 0;
}

void ClearRecordedCalls() { g_calls.clear(); }

// "print(arg:ref|val, ...)" for each recorded call.
std::string Calls() {
  std::string out;
  for (const auto& c : g_calls) {
    if (!out.empty()) out += " ";
    out += "print(";
    for (size_t i = 0; i < c.size(); ++i) {
      if (i) out += ",";
      out += c[i].text + (c[i].byReference ? ":ref" : ":val");
    }
    out += ")";
  }
  return out;
}

}  // namespace

TEST(Lines, CallsBindNamesByReferenceAndExpressionsByValue) {
  ConsoleCapture console;
  LineRunner run;
  ASSERT_EQ(1, RegisterInternalFunction(&run.Environment(), "function print(msg, ...)", "print", RecordPrint));
  ASSERT_EQ(0, run.Parse("x = 3\n"));
  ASSERT_EQ(0, run.Parse("dim a[3] as integer\n"));
  ASSERT_EQ(0, run.Parse("a[1] = 7\n"));
  console.Take();
  const struct {
    const char* line;
    const char* calls;
  } rows[] = {
      {"print 1, 2\n", "print(1:val,2:val)"},
      {"print x\n", "print(3:ref)"},
      {"print x + 0\n", "print(3:val)"},
      // an index after a value that is no array selects an empty value
      {"print(x[1])\n", "print(:val)"},
      {"print(a[1])\n", "print(7:val)"},
      {"print(x)\n", "print(3:ref)"},
      {"call print(x, \"s\", 2.5)\n", "print(3:ref,s:val,2.500000:val)"},
      {"print()\n", "print()"},
      // the innermost call takes the rest of the list
      {"print print 1, 2\n", "print(1:val,2:val) print(0:val)"},
      {"y = print(x) + 1\n", "print(3:ref)"},
  };
  for (const auto& row : rows) {
    ClearRecordedCalls();
    EXPECT_EQ(0, run.Parse(row.line)) << row.line;
    EXPECT_EQ(row.calls, Calls()) << row.line;
  }
  EXPECT_EQ("1", run.TextOf("y"));  // print's value 0, plus 1
  console.Take();

  // An unknown name: one report, the line goes on with the name's text;
  // the call is dropped, so a call around it keeps its own arguments.
  ClearRecordedCalls();
  EXPECT_EQ(0, run.Parse("z = nosuch(1)\n"));
  EXPECT_EQ("", Calls());
  EXPECT_EQ("m.ZOT, l: 15, in func: f: Function not found\n", console.Take());
  EXPECT_EQ("nosuch", run.TextOf("z"));
}

TEST(Lines, MalformedLinesAreReportedAndTheNextLineRuns) {
  const std::string deep = std::string(10001, '(') + "1" + std::string(10001, ')');
  const struct {
    std::string line;
    int result;
    std::string console;  // before the line information
    bool lineInfo;
  } rows[] = {
      {"x = -y\n", 1, "parse error\n", true},
      {"if x then\n", 1, "parse error\n", true},
      {"if x = 1 and x = 1 and x = 1 then\n", 1, "parse error, expecting `TK_THEN'\n", true},
      {"z = a = b\n", 1, "parse error, expecting `end of line'\n", true},
      {"?\n", 1, "scrap: ?parse error, expecting `end of line'\n", true},
      {"class\n", 1, "parse error, expecting `end of line'\n", true},
      {"x = new\n", 1, "parse error\n", true},
      {"x as integer\n", 1, "Syntax error\n", false},
      {"x = " + deep + "\n", 2, "parser stack overflow\n", true},
      {"end type\n", 1, "Syntax Error, no type\n", false},
      {"for each v in list\n", 1, "'for each' is not supported\n", false},
      {"endif\n", 1, "", false},
  };
  ConsoleCapture console;
  LineRunner run;
  ASSERT_EQ(0, run.Parse("x = 5\n"));
  int lineNumber = 2;
  for (const auto& row : rows) {
    ++lineNumber;
    console.Take();
    EXPECT_EQ(row.result, run.Parse(row.line)) << row.line.substr(0, 40);
    std::string expected = row.console;
    if (row.lineInfo) {
      expected += "ml: " + std::to_string(lineNumber) + ", fl: " + std::to_string(lineNumber) + ", \"" + row.line +
                  "\"\n";
    }
    EXPECT_EQ(expected, console.Take()) << row.line.substr(0, 40);
    ++lineNumber;
    EXPECT_EQ(0, run.Parse("y = 1\n"));
    EXPECT_EQ("1", run.TextOf("y"));
    EXPECT_EQ("5", run.TextOf("x")) << row.line.substr(0, 40);
    run.Parse("y = 0\n");
    ++lineNumber;
  }
}

TEST(Lines, DeepParenthesesWithinTheStackLimitParse) {
  ConsoleCapture console;
  LineRunner run;
  std::string line = "x = " + std::string(150, '(') + "2" + std::string(150, ')') + " * 3\n";
  EXPECT_EQ(0, run.Parse(line));
  EXPECT_EQ("6", run.TextOf("x"));
  EXPECT_EQ("", console.Take());
}

TEST(InternalErrors, ScriptLinesNamingAnUndeclaredTypeShowThePosition) {
  // The one internal error that a script line can cause: the box shows
  // the module, the line and the read position where the declaration ran.
  const struct {
    int32_t state;
    const char* line;
    const char* box;
  } rows[] = {
      {kStateExecuting, "dim p as NoSuchType\n", "m.ZOT: 2\n\tdim p as NoSuchType\n/\\"},
      // the comment was read to end the line
      {kStateExecuting, "global g as NoSuchType ' note\n", "m.ZOT: 2\n\tglobal g as NoSuchType ' note\n/\\"},
      {kStateExecuting, "dim a[2] as NoSuchType\n", "m.ZOT: 2\n\tdim a[2] as NoSuchType\n/\\"},
      // a parameter, declared when the "," after it was read
      {kStateBinding, "sub s(a as NoSuchType, b)\n", "m.ZOT: 2\n\tsub s(a as NoSuchType,/\\ b)\n"},
  };
  for (const auto& row : rows) {
    ConsoleCapture console;
    EndCatcher catcher;
    EndCatcher::ClearBoxes();
    int code = 0;
    try {
      LineRunner run(row.state);
      run.Parse(row.line);
    } catch (const ProgramEnded& e) {
      code = e.code;
    }
    SetCurrentScope(nullptr);
    EXPECT_EQ(-1, code) << row.line;
    EXPECT_EQ("Type: 'NoSuchType' cannot be found\n", console.Take()) << row.line;
    ASSERT_EQ(1u, EndCatcher::Boxes().size()) << row.line;
    EXPECT_EQ(std::string("Panic: An internal error occured in the interpreter:\nType: 'NoSuchType' cannot be "
                          "found\n\n\n") +
                  row.box,
              EndCatcher::Boxes()[0])
        << row.line;
  }
}

TEST(InternalErrors, GuardTextsOfTheReport) {
  // The indexed texts guard values and bindings that the interpreter's own
  // logic supplies: every action checks its operands before it uses them,
  // and a call binds only values it holds, so no script line reaches these.
  // The report is therefore checked by raising it here, before any line is
  // parsed.
  EndCatcher catcher;
  const struct {
    int index;
    const char* text;
  } rows[] = {
      {0, "An internal error occured in the interpreter:\nUnknown internal Error"},
      {1, "An internal error occured in the interpreter:\noperator*() with IRef == NULL"},
      {2, "An internal error occured in the interpreter:\nArgVar::Set() && ArgVar::Var == 0"},
      {3, "An internal error occured in the interpreter:\nTCollection::operator[idx] index out of range"},
      {4, "An internal error -1 occured in the interpreter!"},
      {-1, "An internal error -1 occured in the interpreter!"},
  };
  for (const auto& row : rows) {
    EndCatcher::ClearBoxes();
    SetCurrentScope(nullptr);
    int code = 0;
    try {
      InternalPanic(-1, row.index);
    } catch (const ProgramEnded& e) {
      code = e.code;
    }
    EXPECT_EQ(-1, code) << row.index;
    ASSERT_EQ(1u, EndCatcher::Boxes().size()) << row.index;
    EXPECT_EQ(std::string("Panic: ") + row.text + "\n\nNo current scope", EndCatcher::Boxes()[0]) << row.index;
  }
}

TEST(Lines, RuntimeErrorsOfActionsEndTheFunction) {
  ConsoleCapture console;
  LineRunner run;
  ASSERT_EQ(0, run.Parse("x = 5\n"));
  const struct {
    const char* line;
    int result;
    const char* console;
  } rows[] = {
      {"x = 7 / 0\n", 1005, "m.ZOT, l: 3, in func: f: division by zero\n"},
      {"x = x / (2 - 2)\n", 1005, "m.ZOT, l: 4, in func: f: division by zero\n"},
      {"y = 7.0 / 0\n", 0, ""},
      {"z = -2147483648 / -1\n", 0, ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.result, run.Parse(row.line)) << row.line;
    EXPECT_EQ(row.console, console.Take()) << row.line;
  }
  EXPECT_EQ("5", run.TextOf("x"));
  EXPECT_EQ("-2147483648", run.TextOf("z"));

  // A module-level line that fails while the module loads is skipped.
  ZEnvironment environment;
  RegisterBuiltins(&environment);
  Module* module = environment.NewModule("load.ZOT");
  LoadModuleText(module, "load.ZOT", "dim a[2]\na[5] = 1\nn = 1 / 0\nprint \"after\"\n");
  EXPECT_EQ("load.ZOT, l: 2: no such element or member\nload.ZOT, l: 3: division by zero\nafter", console.Take());
  SetCurrentScope(nullptr);
}

TEST(ConsoleOutput, LongFormattedTextIsWrittenWhole) {
  ConsoleCapture console;
  std::string text(5000, 'a');
  text += "%s%d";  // data, never a format
  EXPECT_EQ(5006, ConsolePrintf("[%s]", text.c_str()));
  EXPECT_EQ("[" + text + "]", console.Take());
}
