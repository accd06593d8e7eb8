// Modules: the preprocessor's replacements, small script files that
// include each other, and what a load reports for files it cannot take.
#include <gtest/gtest.h>
#include "interp/Builtins.h"
#include "interp/Executor.h"
#include "interp/Loader.h"
#include "tests/interp/InterpTestSupport.h"
#include "tests/support/TestSupport.h"
#include <fstream>

using namespace interptest;

namespace {

// Loads small scripts into a fresh ZEnvironment, runs them and compares the captured console text
// and load result with exact expectations. LoadFiles carries the table of file cases from disk to
// result, while the other tests build an environment themselves and pass text or single lines
// straight in. The current scope is shared by the whole process, so LoadFiles and the tests that
// run script functions set it back to null when they finish.
struct SourceFile {
  const char* name;
  std::string text;
};

struct LoadRun {
  // The -1 start value differs from both results the tables expect, 0 and 1. The output holds what
  // the load printed followed by what main printed.
  int loaded = -1;
  std::string output;
};

// Writes the files into a folder of their own, makes it current, loads the
// first one as the program's module and runs main when there is one.
LoadRun LoadFiles(const std::vector<SourceFile>& files) {
  LoadRun run;
  testsupport::TempDir dir("mods");
  for (const SourceFile& f : files) {
    // Binary mode keeps "\n" a single byte, so line lengths and a missing last line end reach the
    // loader exactly as the table gives them. The stream closes at the end of each pass, before
    // anything is loaded.
    std::ofstream out(dir.File(f.name), std::ios::binary);
    out << f.text;
  }
  char saved[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof saved, saved);
  // Scripts name their includes without a folder, so the folder has to be current during the load.
  // It must be left again before dir is destroyed, because Windows does not remove a folder that
  // is a process's current directory.
  SetCurrentDirectoryA(dir.path.c_str());
  {
    ConsoleCapture console;
    ZEnvironment environment;
    RegisterBuiltins(&environment);
    Module* module = environment.NewModule(files.front().name);
    run.loaded = LoadModuleFile(module, files.front().name);
    // The search covers the whole environment, so main may also sit in an included file, and it
    // runs under the scope of the module that defines it. Without a main, only the module-level
    // lines have run.
    if (ScriptFunction* main = FindFunctionAnywhere(&environment, "main")) RunFunction(main, &main->module->scope);
    run.output = console.Take();
  }
  SetCurrentDirectoryA(saved);
  SetCurrentScope(nullptr);
  return run;
}

}  // namespace

TEST(Modules, PreprocessorReplacesWordsNamingItsVariables) {
  const struct {
    const char* what;
    const char* line;
    // The row "MAXIMUM = MAX" shows the method: the word MAX is found, but the first place those
    // letters occur is replaced, giving "10IMUM = MAX". The word is still there, so a second pass
    // gives "10IMUM = 10".
    const char* result;
    bool done;
  } rows[] = {
      {"a word before an operator", "x = MAX+1\n", "x = 10+1\n", true},
      {"first occurrence anywhere, then again", "MAXIMUM = MAX\n", "10IMUM = 10\n", true},
      {"a longer word is no name", "x = MAXIMUM\n", "x = MAXIMUM\n", true},
      {"any case of the name", "x = max\n", "x = 10\n", true},
      {"a quoted name is a word with its quotes", "print \"MAX\"\n", "print \"MAX\"\n", true},
      {"the first occurrence may be inside quotes", "print \"MAX\", MAX\n", "print \"10\", 10\n", true},
      {"predefined", "if WIN32 then\n", "if 1 then\n", true},
      {"a value holding its own name", "y = SELF\n", "y = SELF\n", false},
  };
  ZEnvironment environment;
  ExecContext* pre = &environment.preprocessor;
  VariableRef max = DeclareVariable(pre, "MAX", 0, "long");
  max->value->SetLong(10);
  AddVariable(pre, max, 0);
  VariableRef self = DeclareVariable(pre, "SELF", 0, "string");
  // The replacement contains the name it replaces, so replacing would never come to an end. The
  // call then returns false and the line keeps its first text.
  self->value->SetText("SELF+1");
  AddVariable(pre, self, 0);
  for (const auto& row : rows) {
    std::string line = row.line;
    EXPECT_EQ(row.done, ReplacePreprocessorWords(pre, line)) << row.what;
    EXPECT_EQ(row.result, line) << row.what;
  }
  // The text between the first two quotes is kept and anything after them dropped. A quote without
  // a partner is simply removed, and unquoted text passes unchanged.
  EXPECT_EQ("a b", StripQuotes("\"a b\" x"));
  EXPECT_EQ("open", StripQuotes("\"open"));
  EXPECT_EQ("plain", StripQuotes("plain"));
}

TEST(Modules, FilesIncludingFilesAndWhatALoadReports) {
  // The two length rows put this on either side of the limit: "'" plus 1022 letters makes 1023
  // characters, "'" plus all 1023 makes 1024.
  const std::string longComment(1023, 'a');
  const struct {
    const char* what;
    std::vector<SourceFile> files;
    // A failed include or a malformed line still leaves 1, since the rest of the file is taken.
    // The rows with 0 are the empty file and the overlong line, where even the "print" above the
    // long line does not run.
    int loaded;
    // Text appears in the order it was produced. In "ten11" the module-level line prints first,
    // then main prints 10+1. In "ba" the included b.ZOT finishes before a.ZOT goes on to its own
    // "print".
    std::string console;
  } rows[] = {
      {"#const and #if",
       {{"main.ZOT", "#const MAX = 10\n#if MAX = 10 then\nprint \"ten\"\n#else\nprint \"other\"\n#endif\n"
                     "sub main()\n  x = MAX+1\n  print x\nend sub\n"}},
       1,
       "ten11"},
      {"#include and #uses with quotes stripped",
       {{"main.ZOT", "#include \"inc.ZOT\"\n#uses \"lib.ZOT\" \nsub main()\n  print inc()\n  print used()\nend sub\n"},
        {"inc.ZOT", "function inc()\n  inc = \"i\"\nend function\n"},
        {"lib.ZOT", "function used()\n  used = \"u\"\nend function\n"}},
       1,
       "iu"},
      {"a file included inside an #if, with an #if of its own",
       {{"main.ZOT", "#if WIN32 = 1 then\n#include \"inc.ZOT\"\n#else\nprint \"no\"\n#endif\nprint \"end\"\n"},
        {"inc.ZOT", "#if WIN16 = 1 then\nprint \"16\"\n#endif\nprint \"inc\"\n"}},
       1,
       "incend"},
      {"a file including itself",
       {{"self.ZOT", "#include \"self.ZOT\"\nprint \"once\"\n"}},
       1,
       "Cannot include self.ZOT: already being loaded\nonce"},
      {"two files including each other",
       {{"a.ZOT", "#include \"b.ZOT\"\nprint \"a\"\n"}, {"b.ZOT", "#include \"a.ZOT\"\nprint \"b\"\n"}},
       1,
       "Cannot include a.ZOT: already being loaded\nba"},
      {"a #const holding its own name",
       {{"c.ZOT", "#const N = \"N+1\"\nprint \"x\"\nx = N\nprint \"y\"\n"}},
       1,
       "Preprocessor: too many replacements in c.ZOT, l: 3\nxy"},
      {"a missing file", {{"m.ZOT", "#include \"nosuch.ZOT\"\nprint \"on\"\n"}}, 1,
       "Cannot open file name for reading: nosuch.ZOT\non"},
      {"an empty file", {{"empty.ZOT", ""}}, 0, ""},
      {"a line of 1023 characters", {{"l.ZOT", "'" + longComment.substr(1) + "\nprint \"ok\"\n"}}, 1, "ok"},
      {"a line of 1024 characters",
       {{"long.ZOT", "print \"a\"\n'" + longComment + "\nprint \"b\"\n"}},
       0,
       "Line longer than 1023 characters: long.ZOT, l: 2\n"},
      {"a module-level one-line if, both branches",
       {{"if.ZOT", "x = 1\nif x = 1 then print \"yes\" else print \"no\"\n"
                   "if x = 2 then print \"yes\" else print \"no\"\nprint \"|\"\n"}},
       1,
       "yesno|"},
      {"a malformed preprocessor line",
       {{"pp.ZOT", "#const = 1\nprint \"on\"\n"}},
       1,
       "parse error, expecting `TK_LABEL' or `TK_SET'\nml: 1, fl: 0, \"#const = 1\n\"\non"},
      {"a malformed line in an included file",
       {{"main.ZOT", "#include \"bad.ZOT\"\nsub main()\n  print good()\nend sub\n"},
        {"bad.ZOT", "x = -y\nfunction good()\n  good = \"g\"\nend function\n"}},
       1,
       "parse error\nml: 1, fl: 0, \"x = -y\n\"\nError PreInterpret bad.ZOT: ml: 1, fl: 0, \"x = -y\n\"\ng"},
  };
  for (const auto& row : rows) {
    LoadRun run = LoadFiles(row.files);
    EXPECT_EQ(row.loaded, run.loaded) << row.what;
    EXPECT_EQ(row.console, run.output) << row.what;
  }
}

TEST(Modules, BuiltinsAndLibraryDeclarationsRegister) {
  ConsoleCapture console;
  ZEnvironment environment;
  RegisterBuiltins(&environment);
  // A name that is already a built-in is refused with 0 and a message, and the next lines still
  // find the built-ins in place.
  EXPECT_EQ(0, RegisterInternalFunction(&environment, "function print(a)", "PRINT", nullptr));
  EXPECT_EQ("Funtion 'PRINT' already defined!\n", console.Take());
  ScriptFunction* printf = FindFunctionAnywhere(&environment, "printf");
  ASSERT_TRUE(printf);
  EXPECT_EQ(1, printf->extraArguments);
  // A built-in has a header like a script function, but its line number is -1 because it stands in
  // no script file.
  EXPECT_EQ(-1, printf->Header()->number);
  EXPECT_STREQ("INTERNAL", printf->module->name.c_str());

  Module* module = environment.NewModule("decl.ZOT");
  ASSERT_TRUE(LoadModuleText(module, "decl.ZOT",
                             "declare function f lib \"x\" (a) as long\nsub main()\n  f(1)\nend sub\n"));
  ScriptFunction* f = FindFunction(module, "f", false);
  ASSERT_TRUE(f);
  // A library declaration is its one header line, with no body lines after it.
  EXPECT_EQ(1u, f->lines.size());
  RunFunction(FindFunction(module, "main", false), &module->scope);
  EXPECT_EQ(kFunctionLibrary, f->kind);
  EXPECT_STREQ("x", f->libraryName.c_str());
  // Whatever the call to f printed is dropped, so this test does not depend on how that call
  // ended.
  console.Take();
  SetCurrentScope(nullptr);
}

TEST(Modules, LibrarySourcesTakeEffectAndTheLibraryStaysLoaded) {
  // The closing checks mean something only if the library was not in the process beforehand.
  // GetModuleHandleA takes no reference, so asking does not keep a library loaded.
  ASSERT_FALSE(GetModuleHandleA("ztestlib.dll"));
  {
    ConsoleCapture console;
    ZEnvironment environment;
    RegisterBuiltins(&environment);
    Module* module = environment.NewModule("uses.ZOT");
    // The load succeeds although the second library is unusable; that one only leaves a message on
    // the console.
    ASSERT_TRUE(LoadModuleText(module, "uses.ZOT",
                               "#uses \"ztestlib.dll\"\n#uses \"ztnorel.dll\"\n"
                               "sub main()\n  print ZTLIMIT\n  print \"|\"\n  print ztlimit_seen\nend sub\n"));
    EXPECT_EQ("Err: Library 'ztnorel.dll' does not seem to be usable\n", console.Take());
    // The script never declares this function. It comes in through "#uses", under a module that
    // carries the library's name.
    ScriptFunction* sum = FindFunctionAnywhere(&environment, "ZtSum6");
    ASSERT_TRUE(sum);
    EXPECT_EQ(kFunctionLibrary, sum->kind);
    EXPECT_STREQ("ztestlib.dll", sum->module->name.c_str());
    // The last line of the text has no line end: it is not taken.
    EXPECT_FALSE(FindFunctionAnywhere(&environment, "ZtLost"));
    RunFunction(FindFunction(module, "main", false), &module->scope);
    // The script sets neither name, so both values must come from what "#uses" brought in.
    EXPECT_EQ("42|42", console.Take());
    EXPECT_TRUE(GetModuleHandleA("ztestlib.dll"));
  }
  // The environment has just been destroyed at the end of the block, and the library is released
  // with it.
  EXPECT_FALSE(GetModuleHandleA("ztestlib.dll"));
  EXPECT_FALSE(GetModuleHandleA("ztnorel.dll"));
  SetCurrentScope(nullptr);
}
