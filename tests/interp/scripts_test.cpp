// Small scripts with their console text, run in-process and through
// ZOTAxx.exe with the console teed to a file; the stand-in dispatcher's
// view of calls; malformed lines; the internal error report.
#include <gtest/gtest.h>
#include <algorithm>
#include "interp/Builtins.h"
#include "interp/Errors.h"
#include "interp/Executor.h"
#include "interp/LibraryCalls.h"
#include "interp/Startup.h"
#include <fstream>
#include "interp/Loader.h"
#include "tests/interp/InterpTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace interptest;

namespace {

const struct ScriptCase {
  const char* file;
  const char* console;
  int mainResult;  // what RunFunction gave main
} kScripts[] = {
    // precedence, negative literals, a comment after the first argument, a
    // name nothing declares standing for its own text, an argument naming
    // nothing
    {"precedence.ZOT", "14 20 3 -1 -5-5|q|Variable \"q\" is not defined!\n|", 0},
    // one-line "if": " else " splits, "Else" is part of the THEN part (a
    // syntax error once that runs), ";" cuts even inside a string, a
    // comment mark right after "then" makes a one-line "if"
    {"oneline_if.ZOT",
     "23parse error, expecting `end of line'\n"
     "ml: 10, fl: 10, \"y = 2 Else y = 3\n\"\n"
     "|22scrap: \"parse error\n"
     "ml: 16, fl: 16, \"print \"a\n\"\n"
     "funccallparam error\n"
     "|Syntax error\n"
     "|thenelse",
     0},
    // block "if", "elseif", "else", nested; a skipped "if" whose condition
    // calls an unknown name reports nothing, a running one does
    {"block_if.ZOT",
     "one two block_if.ZOT, l: 7, in func: main: Function not found\n"
     "other inner-else elseif ",
     0},
    {"select_case.ZOT", "else one two-or-three two-or-three four-to-five four-to-five four-to-five ", 0},
    // while/wend, the do forms, for (1 to 3 leaves 3; 5 to 1 and step -1
    // run once), a step of 5
    {"loops.ZOT", "012|4once23|1233|55|1010|0510", 0},
    // goto back, forward, inside a loop body; a label differing in case
    // is not found
    {"goto.ZOT", "3|12|goto.ZOT, l: 20, in func: main: goto label not found\n", 1},
    // exit do / exit for leave the innermost loop of their kind; outside
    // one they do nothing
    {"exits.ZOT", "3|222|22|end", 0},
    // arrays, records, arrays of records, two dimensions; a member of a
    // value that is no record changes nothing
    {"aggregates.ZOT", "6|x|abc7|9|120|5", 0},
    // a malformed line is reported at the load and when it runs; the
    // variable keeps its value; a loop mismatch ends the function
    {"errors.ZOT",
     "parse error\nml: 3, fl: 0, \"  x = -y\n\"\n"
     "Error PreInterpret errors.ZOT: ml: 3, fl: 0, \"  x = -y\n\"\n"
     "parse error\nml: 3, fl: 3, \"  x = -y\n\"\n"
     "5errors.ZOT, l: 5, in func: main: WHILE/WEND or DO/LOOP mismatch\n",
     1},
    {"gotomissing.ZOT", "gotomissing.ZOT, l: 2, in func: main: goto label not found\n", 1},
    // a type block in a sub is read when the sub runs and passed over at
    // the load and where it is skipped
    {"typeinsub.ZOT", "ab3|end", 0},
    // a type that holds itself through an array of no elements, or through
    // an empty one, is as deep as one that holds itself directly
    {"selfzero.ZOT", "aselfzero.ZOT, l: 7, in func: main: declaration size out of range\n", 1},
    {"selfempty.ZOT", "aselfempty.ZOT, l: 6, in func: main: declaration size out of range\n", 1},
    // an array of no elements still makes the element that its elements
    // would be copied from: two holders of a 40 MB type are too large
    {"holders.ZOT", "aholders.ZOT, l: 13, in func: main: declaration size out of range\n", 1},
    // a text doubled beyond 16 MB
    {"growth.ZOT", "....................growth.ZOT, l: 5, in func: main: string too long\n", 1},
    // "for" and "next" on a member of a value that is no record
    {"formember.ZOT", "formember.ZOT, l: 3, in func: main: FOR/NEXT needs a variable\n", 1},
    {"nextmember.ZOT", "1nextmember.ZOT, l: 4, in func: main: FOR/NEXT needs a variable\n", 1},
    // a bare name is bound by reference, an expression and a "byval"
    // parameter by value; extra arguments are ignored, or arrive as dv0,
    // dv1 after "..."; missing ones keep their initial values; an unknown
    // name is not found and stands for its own text
    {"calls.ZOT",
     "222|3|fa7|<0><5>|calls.ZOT, l: 39, in func: main: Function not found\nnosuch", 0},
    // two modules defining one name: a call from each finds its own
    {"twomods.ZOT", "firstsecond", 0},
    // recursion, and recursion without end stopped at the nesting limit
    {"recursion.ZOT", "3628800|recursion.ZOT, l: 10, in func: deep: call nesting too deep\n|end", 0},
    // library calls: integers, strings by copy ("byval" ones not set
    // afterwards), records read back member by member, a float argument
    // truncated, a float result, an address as a long, a name found with
    // "A" added, a missing procedure and library, a fault, "as void", the
    // system's libraries by their short names
    {"libcalls.ZOT",
     "[9 -6 100][3 hello][abc][12 616263000000000002010000 ABCDEFG 99][|xy][2][1.500000][6][65]"
     "Proc \"ZtNone\" cannot find in module \"ztestlib.dll\"\n"
     "DLL \"nosuch.dll\" cannot be found.\n"
     "Proc \"ZtFault\" in module \"ztestlib.dll\" raised an exception\n"
     "[after][tick][10 C:\\windows]",
     0},
    // "#const" replaces its name in the lines after it, "#if" keeps the
    // lines of the branch taken, "#include" and "#uses" load a module
    // (whose module-level line runs)
    {"preprocessor.ZOT", "loadedloadedthree|3", 0},
    // dialog blocks at the load, run and skipped are read without a word;
    // the lines after each go on, and the type of the one run declares
    {"dialog.ZOT", "a|b|c", 0},
    // "select case" compares with case values read while skipping: a name
    // stands for its own text, even when a variable has that name
    {"select_name.ZOT", "blue-or-green|text|name", 0},
    // a one-line "if" in skipped lines neither runs nor opens a block
    {"skipped_oneline.ZOT", "else-branch case-two end", 0},
};

}  // namespace

TEST(Scripts, RunInProcess) {
  for (const ScriptCase& c : kScripts) {
    ScriptRun run = RunScriptText(ReadScriptFile(c.file), c.file);
    EXPECT_EQ(c.console, run.output) << c.file;
    EXPECT_EQ(c.mainResult, run.mainResult) << c.file;
    EXPECT_FALSE(run.ended) << c.file;
    EXPECT_TRUE(run.boxes.empty()) << c.file;
  }
}

TEST(Scripts, RunThroughTheProgramWithItsConsole) {
  for (const ScriptCase& c : kScripts) {
    ProgramRun run = RunInterpreter(QLMX_INTERP_SCRIPTS, c.file);
    EXPECT_EQ(0, run.exitCode) << c.file;
    EXPECT_EQ(c.console, run.tee) << c.file;
  }
}

TEST(Scripts, EachModuleFindsItsOwnFunctionFirst) {
  ConsoleCapture console;
  ZEnvironment environment;
  RegisterBuiltins(&environment);
  Module* first = environment.NewModule("first.ZOT");
  LoadModuleText(first, "first.ZOT",
                 "function who()\n  who = \"first\"\nend function\n"
                 "sub main()\n  print who()\n  fromsecond()\nend sub\n");
  Module* second = environment.NewModule("second.ZOT");
  LoadModuleText(second, "second.ZOT",
                 "function who()\n  who = \"second\"\nend function\n"
                 "sub fromsecond()\n  print who()\nend sub\n"
                 "function printf(a, ...)\n  print \"own printf\"\nend function\n"
                 "sub other()\n  printf \"x\"\nend sub\n");
  ScriptFunction* main = FindFunctionAnywhere(&environment, "main");
  ASSERT_TRUE(main);
  EXPECT_EQ(0, RunFunction(main, &main->module->scope));
  EXPECT_EQ("firstsecond", console.Take());
  // A built-in comes first for every module but the one that defines the
  // name itself.
  ScriptFunction* other = FindFunction(second, "other", false);
  ASSERT_TRUE(other);
  EXPECT_EQ(0, RunFunction(other, &second->scope));
  EXPECT_EQ("own printf", console.Take());
}

TEST(Scripts, UndeclaredTypeIsAnInternalError) {
  const std::string box =
      "Panic: An internal error occured in the interpreter:\n"
      "Type: 'NoSuchType' cannot be found\n\n\n"
      "undeclared.ZOT: 3\n\t  dim p as NoSuchType\n/\\";
  ScriptRun run = RunScriptText(ReadScriptFile("undeclared.ZOT"), "undeclared.ZOT");
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(-1, run.endCode);
  EXPECT_EQ("beforeType: 'NoSuchType' cannot be found\n", run.output);
  ASSERT_EQ(1u, run.boxes.size());
  EXPECT_EQ(box, run.boxes[0]);

  ProgramRun program = RunInterpreter(QLMX_INTERP_SCRIPTS, "undeclared.ZOT");
  EXPECT_EQ(-1, program.exitCode);
  EXPECT_EQ("beforeType: 'NoSuchType' cannot be found\nbox: " + box + "\n", program.tee);
}

TEST(Scripts, CommandLinesOfTheProgram) {
  const std::string program = testsupport::BinDir() + "\\ZOTAxx.exe";
  const std::string usage = UsageText();
  const std::string noMain = "box: main: ZEnvironment::Execute, function not found!\n\n";
  const struct {
    std::string arguments;
    long exitCode;
    std::string tee;
  } rows[] = {
      {"startup.ZOT /c a b", 0, "3|" + program + "|a|b"},
      {"startup.ZOT /C", 0, "1|" + program},
      // trace (i): each line before it runs, never a prompt
      {"/Di startup.ZOT", 0,
       "E:startup.ZOT:3;   n = GetMainArgCount()\nE:startup.ZOT:4;   print n\n1E:startup.ZOT:5;   i = 0\n"
       "E:startup.ZOT:6;   while i < n\nE:startup.ZOT:7;     a = GetMainArg(i)\n"
       "E:startup.ZOT:8;     print \"|\" + a\n|" + program +
           "E:startup.ZOT:9;     i = i + 1\nE:startup.ZOT:10;   wend\nE:startup.ZOT:6;   while i < n\n"
           "S:startup.ZOT:7;     a = GetMainArg(i)\nS:startup.ZOT:8;     print \"|\" + a\n"
           "S:startup.ZOT:9;     i = i + 1\nS:startup.ZOT:10;   wend\nE:startup.ZOT:11; end sub\n"},
      {"/D startup.ZOT", 0, "1|" + program},
      {"/Dx startup.ZOT", -1, "box: Unknown Debug-Mode Option: " + usage + "\n"},
      {"startup.ZOT /Q", -1, "box: Unknown Cmdline Option: " + usage + "\n"},
      {"nomain.ZOT", -1, "loaded" + noMain},
      // nothing loaded: the script named after the program, then the usage
      {"missing.ZOT", -1,
       "Cannot open file name for reading: missing.ZOT\nCannot open file name for reading: " +
           DefaultScriptName(program.c_str()) + "\nbox: Usage: " + usage + "\n" + noMain},
  };
  for (const auto& row : rows) {
    ProgramRun run = RunInterpreter(QLMX_INTERP_SCRIPTS, row.arguments);
    EXPECT_EQ(row.exitCode, run.exitCode) << row.arguments;
    EXPECT_EQ(row.tee, run.tee) << row.arguments;
  }
}

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The golden listing with the line ends a text file gets.
std::string GoldenListing(const std::string& name) {
  std::string text = FileText(std::string(QLMX_INTERP_SCRIPTS) + "\\golden\\" + name), crlf;
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

}  // namespace

// "/E": main does not run; the listing goes to the first script's name
// with "ZOI", and the exit code is the last module's status.
TEST(Scripts, ListingOfTheLoadedModules) {
  testsupport::TempDir dir("listing");
  const std::string scripts = QLMX_INTERP_SCRIPTS;
  for (const char* name : {"listing.ZOT", "listing_text.ZOT"})
    ASSERT_TRUE(CopyFileA((scripts + "\\" + name).c_str(), dir.File(name).c_str(), FALSE)) << name;
  const std::string program = testsupport::BinDir() + "\\ZOTAxx.exe";
  const std::string golden = GoldenListing("listing.ZOI");
  ASSERT_FALSE(golden.empty());
  const struct {
    const char* arguments;
    long exitCode;
    std::string listing;
  } rows[] = {
      // INTERNAL's first built-in (its declaration gives 273) and each
      // module's first function (its "end sub" gives 1003) are listed
      {"/E listing.ZOT", 1003, golden},
      // a module variable that is not an integer ends its module: status 1
      {"/E listing.ZOT listing_text.ZOT", 1, golden + "42:  .module listing_text.ZOT\r\n"},
  };
  for (const auto& row : rows) {
    DeleteFileA(dir.File("listing.ZOI").c_str());
    ProgramRun run = RunExecutable(program, dir.path, row.arguments);
    EXPECT_EQ(row.exitCode, run.exitCode) << row.arguments;
    EXPECT_EQ("", run.tee) << row.arguments;  // main printed nothing
    EXPECT_EQ(row.listing, FileText(dir.File("listing.ZOI"))) << row.arguments;
  }
  // No module named with ".": no file, status 1.
  ASSERT_TRUE(CopyFileA(dir.File("listing.ZOT").c_str(), dir.File("plain").c_str(), FALSE));
  DeleteFileA(dir.File("listing.ZOI").c_str());
  ProgramRun plain = RunExecutable(program, dir.path, "/E plain");
  EXPECT_EQ(1, plain.exitCode);
  WIN32_FIND_DATAA found;
  HANDLE any = FindFirstFileA(dir.File("*.ZOI").c_str(), &found);
  EXPECT_EQ(INVALID_HANDLE_VALUE, any) << found.cFileName;
  if (any != INVALID_HANDLE_VALUE) FindClose(any);
  // A listing that cannot be written is said and fails.
  ASSERT_TRUE(CreateDirectoryA(dir.File("listing.ZOI").c_str(), nullptr));
  ProgramRun blocked = RunExecutable(program, dir.path, "/E listing.ZOT");
  EXPECT_EQ(-1, blocked.exitCode);
  EXPECT_EQ("Cannot write listing listing.ZOI\n", blocked.tee);
  EXPECT_NE(0u, GetFileAttributesA(dir.File("listing.ZOI").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(dir.File("listing.ZOI~").c_str()));
  RemoveDirectoryA(dir.File("listing.ZOI").c_str());
  // A listing written again replaces the earlier one.
  {
    std::ofstream old(dir.File("listing.ZOI"), std::ios::binary);
    old << "an earlier listing, longer than the new one would be if it were only overwritten in place\n";
  }
  ProgramRun again = RunExecutable(program, dir.path, "/E listing.ZOT");
  EXPECT_EQ(1003, again.exitCode);
  EXPECT_EQ(golden, FileText(dir.File("listing.ZOI")));
}

TEST(Scripts, ACopyOfTheProgramRunsTheScriptNamedAfterIt) {
  testsupport::TempDir dir("demo");
  ASSERT_TRUE(CopyFileA((testsupport::BinDir() + "\\ZOTAxx.exe").c_str(), dir.File("DEMO.EXE").c_str(), FALSE));
  {
    std::ofstream out(dir.File("DEMO.ZOT"), std::ios::binary);
    out << "sub main()\n  print \"demo \" + GetMainArgCount()\nend sub\n";
  }
  ProgramRun run = RunExecutable(dir.File("DEMO.EXE"), dir.path, "/c x");
  EXPECT_EQ(0, run.exitCode);
  EXPECT_EQ("demo 2", run.tee);
  EXPECT_EQ(dir.path + "\\DEMO.ZOT", DefaultScriptName((dir.path + "\\DEMO.EXE").c_str()));
  EXPECT_EQ("C:\\a.b\\prog.ZOT", DefaultScriptName("C:\\a.b\\prog"));
}

TEST(Scripts, DebugOptionsSetTheEnvironmentsFlags) {
  const struct {
    const char* option;
    uint32_t flags;
  } rows[] = {{"/Dti", 3}, {"/DI", 1}, {"-dT", 2}, {"/D", 0}};
  for (const auto& row : rows) {
    ConsoleCapture console;
    EndCatcher catcher;
    ZEnvironment environment;
    char program[] = "Z:\\nowhere\\prog.exe";
    char option[16];
    lstrcpynA(option, row.option, sizeof option);
    char* argv[] = {program, option};
    EXPECT_EQ(-1, ExecuteCommandLine(&environment, 2, argv)) << row.option;  // no script, no main
    EXPECT_EQ(row.flags, environment.debugFlags) << row.option;
    EXPECT_EQ(row.flags, environment.global.debugFlags) << row.option;
  }
  SetCurrentScope(nullptr);
}

TEST(Scripts, BuiltinsEdgeCases) {
  const std::string expected =
      "3 of x\n[7]100[3]%2[2]a[1][bcd][][ab][bc][3][6][0][0]Calling function return TK_ERR\n"
      "[0][ab][ a\t][\t a][a][xxx][AAA][][][][   ][][][][a][abc][][bc][abc][4][B][][4]"
      "Calling function return TK_ERR\n[0]" +
      std::string(4047, 'a') + "[4047][\xC4" "B][\xE4" "b][1][C:\\windows][0][C:\\windows][][]";
  ScriptRun run = RunScriptText(ReadScriptFile("builtins.ZOT"), "builtins.ZOT");
  EXPECT_EQ(expected, run.output);
  EXPECT_EQ(0, run.mainResult);
  ProgramRun program = RunInterpreter(QLMX_INTERP_SCRIPTS, "builtins.ZOT");
  EXPECT_EQ(0, program.exitCode);
  EXPECT_EQ(expected, program.tee);
}

TEST(Scripts, PrintfFormatsItsArguments) {
  ValueRef three = NewInteger(3), x = NewString("x"), big = NewLong(-7);
  const struct {
    const char* format;
    std::vector<Value*> arguments;
    std::string out;
  } rows[] = {
      {"%i of %s\\n", {three.get(), x.get()}, "3 of x\n"},
      {"100%%", {}, "100"},
      {"%%%i", {three.get(), big.get()}, "%-7"},
      {"a%d", {three.get()}, "a"},
      {"\\t\\b\\r\\\\", {}, "\t\b\r\\"},
      {"a\\qb", {}, "a"},
      {"end\\", {}, "end"},
      {"%s%s", {x.get()}, "x"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.out, FormatPrintf(row.format, row.arguments)) << row.format;
  std::string longFormat(5000, 'a');
  EXPECT_EQ(kMaxPrintfOutput, FormatPrintf(longFormat.c_str(), {}).size());
}

TEST(Scripts, LibraryNamesAndAnAddressThatDoesNotFit) {
  const struct {
    const char* name;
    const char* file;
  } rows[] = {{"user", "user32"}, {"gdi", "gdi32"}, {"kernel", "kernel32"}, {"USER", "USER"},
              {"kernel32", "kernel32"}, {"user.dll", "user.dll"}, {"", ""}};
  for (const auto& row : rows) EXPECT_EQ(row.file, LibraryFileName(row.name)) << row.name;

  SetRefPtrAddressSeam(0x140000000ull);
  ScriptRun run = RunScriptText("sub main()\n  dim k as long\n  p = GetRefPtr(k)\n  print \"[\" + p + \"]\"\nend sub\n");
  SetRefPtrAddressSeam(0);
  EXPECT_EQ("test.ZOT, l: 3, in func: main: address does not fit in a long\n[0]", run.output);
}

TEST(Scripts, TheProgramsHandleNamesItsFile) {
  ProgramRun run = RunInterpreter(QLMX_INTERP_SCRIPTS, "hinst.ZOT");
  EXPECT_EQ(0, run.exitCode);
  EXPECT_EQ(0, lstrcmpiA((testsupport::BinDir() + "\\ZOTAxx.exe").c_str(), run.tee.c_str())) << run.tee;
}

TEST(Scripts, AddressesAsLongs) {
  int32_t n = 0;
  EXPECT_TRUE(AddressFitsInLong(0x7ffffff0u, &n));
  EXPECT_EQ(0x7ffffff0, n);
  EXPECT_TRUE(AddressFitsInLong(static_cast<uintptr_t>(-16), &n));
  EXPECT_EQ(-16, n);
  EXPECT_FALSE(AddressFitsInLong(0x140000000ull, &n));
  EXPECT_FALSE(AddressFitsInLong(0x80000000u, &n));
}

TEST(Scripts, ProgramImportsOnlyTheSystemLibraries) {
  std::string path = testsupport::BinDir() + "\\ZOTAxx.exe";
  HMODULE image = LoadLibraryExA(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_TRUE(image);
  auto* base = reinterpret_cast<const BYTE*>(image);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  EXPECT_EQ(IMAGE_SUBSYSTEM_WINDOWS_GUI, nt->OptionalHeader.Subsystem);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::vector<std::string> names;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    std::string name = reinterpret_cast<const char*>(base + d->Name);
    for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    names.push_back(name);
  }
  FreeLibrary(image);
  std::sort(names.begin(), names.end());
  // The C runtime of the compiler besides the three system libraries.
  EXPECT_EQ((std::vector<std::string>{"GDI32.DLL", "KERNEL32.DLL", "MSVCRT.DLL", "USER32.DLL"}), names);
}
