// Variables in scopes and the declaration lines, parsed in-process in a
// running function's scope.
#include <gtest/gtest.h>
#include "interp/Aggregates.h"
#include "interp/Executor.h"
#include "interp/Parser.h"
#include "interp/Loader.h"
#include "tests/interp/InterpTestSupport.h"

using namespace interptest;

namespace {

// Checks how variables, types and function headers are declared, found and sized. A LineRunner
// parses one line at a time in a running function's scope, and SecondFunction adds another
// function of the same module, so that locals, module variables and globals can be told apart.
// Describe folds a value's type and text into one string, such as "long:42" or "variant(empty)",
// which lets a table row check both at once. The Headers tests load whole module texts instead and
// look at the scope that CreateCallScope prepares for a call.
std::string Describe(Value* v) {
  if (!v) return "none";
  std::string out = v->TypeName();
  if (v->type == kTypeVariant) {
    Value* inner = static_cast<VariantValue*>(v)->content.get();
    out += inner ? std::string("(") + inner->TypeName() + ")" : "(empty)";
  }
  const char* t = v->GetText();
  if (t) out += std::string(":") + t;
  return out;
}

// A second running function of the same module as a LineRunner's.
class SecondFunction {
public:
  // The parent is the module's scope, not the first function's, so the first function's locals
  // stay out of reach. The object points into the LineRunner's module and environment and must not
  // outlive it.
  explicit SecondFunction(LineRunner& first) {
    function_.name = "g";
    function_.module = first.ModuleOf();
    scope_.parent = &first.ModuleOf()->scope;
    scope_.function = &function_;
    scope_.module = first.ModuleOf();
    scope_.environment = &first.Environment();
    scope_.state = kStateExecuting;
  }
  // The scope is about to go away, so it must not remain the current one.
  ~SecondFunction() { SetCurrentScope(nullptr); }
  // Gives BasicParse's result, which is 0 for a line that went through.
  int Parse(const char* text) {
    lines_.emplace_back(new SourceLine);
    lines_.back()->text = text;
    scope_.StartLine(lines_.back().get());
    ValueRef holder;
    return BasicParse(holder, &scope_);
  }
  ExecContext& Scope() { return scope_; }

private:
  ScriptFunction function_;
  ExecContext scope_;
  // Each line has its own allocation, so its address stays the same when the vector grows; the
  // scope is handed that address in StartLine.
  std::vector<std::unique_ptr<SourceLine>> lines_;
};

}  // namespace

TEST(Scopes, DeclarationsAndLookups) {
  ConsoleCapture console;
  LineRunner run;
  // All rows run in one scope and build on each other. The second "dim n" finds the integer of the
  // row before, and "N = 7" stores into that same variable.
  const struct {
    const char* line;
    const char* name;
    const char* value;
  } rows[] = {
      {"x$ = 5\n", "x$", "string:5"},
      {"dim n as integer\n", "n", "integer:0"},
      {"dim n as string\n", "n", "integer:0"},  // a second "dim" does not retype
      {"N = 7\n", "n", "integer:7"},            // names ignore case
      {"dim c%\n", "c%", "integer:0"},
      // "&" is no suffix: l is declared before "&" fails the line
      {"dim l&\n", "l", "variant(empty)"},
      {"dim f#\n", "F#", "float:0.000000"},
      {"dim v\n", "v", "variant(empty)"},
      {"dim s as string * 20\n", "s", "string:"},
      {"y = q\n", "q", "variant(empty)"},
      {"y = q + r\n", "r", "none"},  // read while a value is current: only its text
      {"dim a[1 to 10] as integer\n", "a", "Array"},
  };
  for (const auto& row : rows) {
    // The result is not checked here, because the "dim l&" row fails after it has declared l.
    run.Parse(row.line);
    EXPECT_EQ(row.value, Describe(run.ValueOf(row.name))) << row.line;
  }
  // "string * N" applies only to a type's member.
  ASSERT_TRUE(run.ValueOf("s")->AsString());
  EXPECT_FALSE(run.ValueOf("s")->AsString()->IsFixed());
  // The bounds 1 to 10 are expected to give 10 - 1 = 9 elements of four bytes each.
  EXPECT_EQ(9u, run.ValueOf("a")->ByteSize() / 4);
}

TEST(Scopes, LocalsHideGlobalsAndGlobalsReachEveryFunction) {
  ConsoleCapture console;
  LineRunner first;
  SecondFunction second(first);
  // Module level: a variable of the module scope.
  VariableRef m = DeclareVariable(&first.ModuleOf()->scope, "shared", 0, "integer");
  AddVariable(&first.ModuleOf()->scope, m, 0);
  // Set directly in the module's scope, since lines given to the two runners execute inside
  // functions.
  m->value->SetInt(1);

  EXPECT_EQ(0, first.Parse("dim shared\n"));  // a local of the same name
  EXPECT_EQ(0, first.Parse("shared = 5\n"));
  // The local took the 5, so the module's variable still holds 1. The second function has no such
  // local: its line reads that 1 and writes 2 back to the module's variable.
  EXPECT_EQ(1, m->value->GetLong());
  EXPECT_EQ(0, second.Parse("shared = shared + 1\n"));
  EXPECT_EQ(2, m->value->GetLong());

  EXPECT_EQ(0, first.Parse("global total as long\n"));
  EXPECT_EQ(0, first.Parse("total = 40\n"));
  EXPECT_EQ(0, second.Parse("total = total + 2\n"));
  Variable* total = LookupVariable(&second.Scope(), "TOTAL");
  ASSERT_TRUE(total);
  EXPECT_EQ("long:42", Describe(total->value.get()));
  // Both lookups must give the same object, not an equal copy: "global" inside a function puts the
  // variable in the environment's own scope.
  EXPECT_EQ(total, LookupVariable(&first.Environment().global, "total"));
  // Looking up an unknown name gives null.
  EXPECT_EQ(nullptr, LookupVariable(&first.ModuleOf()->scope, "x"));
}

TEST(Scopes, TypeBlocksMakeMembers) {
  ConsoleCapture console;
  LineRunner run;
  // The type block spans several Parse calls, so the scope has to remember the open block from
  // line to line. Lines inside it return 0 as well.
  for (const char* line : {"type T\n", "s as string * 20\n", "n as long\n", "dim d[3] as integer\n", "end type\n",
                           "dim r as T\n", "r.s = \"abc\"\n", "r.n = 2\n", "r.d[1] = 4\n"})
    EXPECT_EQ(0, run.Parse(line)) << line;
  Value* r = run.ValueOf("r");
  ASSERT_TRUE(r && r->AsRecord());
  // The fixed string takes its full 20 bytes whatever it holds, the long 4, and the three integers
  // 12.
  EXPECT_EQ(20u + 4u + 12u, r->ByteSize());
  StringValue* s = r->AsRecord()->Member("s")->AsString();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->IsFixed());
  EXPECT_EQ(20u, s->FixedLength());
  EXPECT_STREQ("abc", s->GetText());
  EXPECT_EQ(4, r->AsRecord()->Member("d")->AsArray()->Select({1})->GetLong());
  EXPECT_EQ("", console.Take());
  // A type declared in a function belongs to its scope.
  EXPECT_TRUE(LookupType(&run.Scope(), "t"));
  EXPECT_FALSE(LookupType(&run.ModuleOf()->scope, "T"));

  // A missing member is a run-time error that ends the line.
  EXPECT_EQ(1005, run.Parse("r.missing = 1\n"));
  // The array d has three elements, so index 7 names none of them.
  EXPECT_EQ(1005, run.Parse("x = r.d[7]\n"));
  // The tenth and eleventh lines parsed are reported as 11 and 12, which fits a numbering that
  // starts at 2.
  EXPECT_EQ(
      "m.ZOT, l: 11, in func: f: no such element or member\n"
      "m.ZOT, l: 12, in func: f: no such element or member\n",
      console.Take());
}

TEST(Scopes, DeclarationSizesOutOfRangeAreRefused) {
  ConsoleCapture console;
  LineRunner run;
  const struct {
    const char* line;
    // Null skips the checks: that row only has to be parsed without bringing the test down.
    const char* name;
  } rows[] = {
      {"dim big[1048577]\n", "big"},
      {"dim square[1025, 1025]\n", "square"},
      {"dim neg[-5]\n", nullptr},
  };
  for (const auto& row : rows) {
    // Emptied for each row, so that a message found below belongs to this row's line.
    console.Take();
    run.Parse(row.line);
    if (row.name) {
      // The limit is 1024 * 1024 = 1048576 elements over all dimensions together. The first row is
      // one above it, and 1025 * 1025 = 1050625 exceeds it although neither dimension does alone.
      // A refused variable is not declared at all.
      EXPECT_EQ(nullptr, run.ValueOf(row.name)) << row.line;
      EXPECT_NE(std::string::npos, console.Take().find("in func: f: declaration size out of range\n")) << row.line;
    }
  }
  // The largest allowed array is made.
  EXPECT_EQ(0, run.Parse("dim most[1024, 1024] as integer\n"));
  ASSERT_TRUE(run.ValueOf("most"));
  EXPECT_EQ(4u * 1024 * 1024, run.ValueOf("most")->ByteSize());

  // A fixed-length member beyond 65536 bytes is refused; 65536 is made.
  console.Take();
  // Results are ignored because the first member is meant to be refused. The block goes on after
  // it and still takes the second member.
  for (const char* line : {"type Huge\n", "s as string * 65537\n", "t as string * 65536\n", "end type\n"})
    run.Parse(line);
  EXPECT_NE(std::string::npos, console.Take().find("in func: f: declaration size out of range\n"));
  EXPECT_EQ(0, run.Parse("dim h as Huge\n"));
  ASSERT_TRUE(run.ValueOf("h"));
  // Only t counts; the refused s adds no bytes to the type.
  EXPECT_EQ(65536u, run.ValueOf("h")->ByteSize());
  EXPECT_EQ("", console.Take());
}

TEST(Headers, CallScopeDeclaresParametersAndResult) {
  ConsoleCapture console;
  ZEnvironment environment;
  Module* module = environment.NewModule("h.ZOT");
  ASSERT_TRUE(LoadModuleText(module, "h.ZOT",
                             "function f(a, byval b, c as string) as long\n"
                             "  f = a\n"
                             "end function\n"
                             "function g(a, ...)\n"
                             "end function\n"
                             "sub s()\n"
                             "end sub\n"));
  EXPECT_EQ("", console.Take());
  ScriptFunction* f = module->Find("F");
  ASSERT_TRUE(f);
  EXPECT_EQ(kFunctionScript, f->kind);
  EXPECT_EQ(0, f->extraArguments);
  // Only the scope of a call is made here. The caller owns it and frees it before the environment
  // goes, as its parent is the module's scope.
  std::unique_ptr<ExecContext> scope(CreateCallScope(f, &module->scope, &module->scope));
  ASSERT_TRUE(scope);
  std::string names;
  for (Variable* v : scope->VariablesFrontFirst())
    names += std::string(v->name.c_str()) + ":" + Describe(v->value.get()) + (v->Flags() & kDeclByVal ? "(byval)" : "") +
             " ";
  // Front first means latest first: the result variable f is declared before the parameters a, b
  // and c, so it comes last. Parameters without a type are empty variants.
  EXPECT_EQ("c:string: b:variant(empty)(byval) a:variant(empty) f:long:0 ", names);
  EXPECT_EQ(kStateExecuting, scope->state);
  scope.reset();

  ScriptFunction* g = module->Find("g");
  ASSERT_TRUE(g);
  // The "..." at the end of the header sets this; f above, without it, has 0.
  EXPECT_EQ(1, g->extraArguments);
  ASSERT_TRUE(module->Find("s"));
  SetCurrentScope(nullptr);
}

TEST(Headers, LibraryHeaderDeclaresItsResultBesideAGlobalOfTheSameName) {
  // The result variable of a library function belongs to the call even
  // when a global, or a variable of the module, carries the function's
  // name.
  ConsoleCapture console;
  const struct {
    const char* before;  // the module's lines above the declaration
    const char* name;
    // The two declarations differ: "global ... as string" keeps a string, while a bare assignment
    // at module level makes a variant holding one.
    const char* outer;  // the other variable afterwards
  } rows[] = {
      {"global Ticks as string\nTicks = \"kept\"\n", "Ticks", "string:kept"},
      {"Ticks = \"kept\"\n", "TICKS", "variant(string):kept"},
      {"", "Ticks", "none"},
  };
  for (const auto& row : rows) {
    // A new environment for each row keeps the first row's global from being found in the later
    // ones.
    ZEnvironment environment;
    Module* module = environment.NewModule("lib.ZOT");
    std::string text = std::string(row.before) + "declare function " + row.name +
                       " lib \"kernel32.dll\" (a as long, byval b) as long\n";
    ASSERT_TRUE(LoadModuleText(module, "lib.ZOT", text.c_str())) << row.before;
    EXPECT_EQ("", console.Take()) << row.before;
    ScriptFunction* f = module->Find("ticks");
    ASSERT_TRUE(f) << row.before;
    EXPECT_EQ(kFunctionLibrary, f->kind) << row.before;
    std::unique_ptr<ExecContext> scope(CreateCallScope(f, &module->scope, &module->scope));
    ASSERT_TRUE(scope) << row.before;
    EXPECT_STREQ("kernel32.dll", f->libraryName.c_str()) << row.before;
    std::string names;
    for (Variable* v : scope->VariablesFrontFirst())
      names += std::string(v->name.c_str()) + ":" + Describe(v->value.get()) + " ";
    // The result variable is a fresh long of 0 spelled as in the declaration, even where an outer
    // variable of that name holds text.
    EXPECT_EQ("b:variant(empty) a:long:0 " + std::string(row.name) + ":long:0 ", names) << row.before;
    Variable* outer = LookupVariable(&module->scope, "ticks");
    // The outer variable must still hold "kept", which shows that the call's result did not take
    // its place. In the last row no such variable may have appeared outside the call.
    EXPECT_EQ(row.outer, Describe(outer ? outer->value.get() : nullptr)) << row.before;
    scope.reset();
    SetCurrentScope(nullptr);
  }
}
