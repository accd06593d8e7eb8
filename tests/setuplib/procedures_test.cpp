// Definitions, the procedure reader and runner and the general commands of
// the installation library, on INSTALL.INI files in a temporary directory.
#include <cstring>
#include <map>
#include "SetupTestSupport.h"
#include "base/OsVersion.h"

namespace {

// The first part compares the presets with what Windows itself reports for this process. The
// second part feeds made-up versions through the override, since one machine can only show one
// platform.
TEST_F(SetupTest, PresetDefinitions) {
  EnsureDefinitions();
  char cwd[MAX_PATH], exe[MAX_PATH], temp[MAX_PATH], win[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  *strrchr(exe, '\\') = '\0';
  GetTempPathA(sizeof temp, temp);
  GetWindowsDirectoryA(win, sizeof win);
  EXPECT_EQ(cwd, Def("TARGETDIR"));
  EXPECT_EQ(exe, Def("SOURCEDIR"));
  EXPECT_EQ(std::string(exe) + "\\INSTALL.INI", Def("INSTALL_INI"));
  EXPECT_EQ("1", Def("FLAT"));
  std::string t = temp;
  ASSERT_GT(t.size(), 3u);
  // GetTempPathA returns its path with a closing backslash, while TEMPDIR is held without one. The
  // size check above keeps this from running on an empty string.
  t.pop_back();
  EXPECT_EQ(t, Def("TEMPDIR"));
  EXPECT_NE('\\', Def("TEMPDIR").back());
  EXPECT_EQ(win, Def("WINDIR"));
  EXPECT_EQ("NT4", Def("PLATFORM")) << "Wine reports Windows NT";

  // The os number is finer than the name: NT 3.10 and 3.51 are both NT3 but give 5 and 6, while NT
  // 4.0 and 6.1 share both NT4 and 7.
  struct Case { int platform, major, minor; const char* name; int os; };
  const Case cases[] = {
      {VER_PLATFORM_WIN32s, 3, 10, "WIN31", 8},          {VER_PLATFORM_WIN32_WINDOWS, 4, 0, "WIN95", 4},
      {VER_PLATFORM_WIN32_NT, 3, 10, "NT3", 5},          {VER_PLATFORM_WIN32_NT, 3, 51, "NT3", 6},
      {VER_PLATFORM_WIN32_NT, 4, 0, "NT4", 7},           {VER_PLATFORM_WIN32_NT, 6, 1, "NT4", 7},
  };
  for (const Case& c : cases) {
    SetOsVersionOverride(c.platform, c.major, c.minor);
    // The reset has to stand between the override and EnsureDefinitions, so that PLATFORM comes
    // from this case's version and not from the case before.
    ResetSetupState();
    EnsureDefinitions();
    EXPECT_EQ(c.name, Def("PLATFORM")) << c.platform << " " << c.major << "." << c.minor;
    EXPECT_EQ(c.os, SetupGetOperatingSystem()) << c.platform << " " << c.major << "." << c.minor;
  }
  // With the override gone the real system answers again, and 7 is the number the table pairs with
  // the NT4 found in the first part.
  SetOsVersionOverride(-1);
  EXPECT_EQ(7, SetupGetOperatingSystem());
}

// Each line is expanded with the definitions read before it, so C reaches the full path through B.
// Names are expanded too: %A%K is stored as C:\APPK. Looking up "c" shows that case does not
// matter.
TEST_F(SetupTest, DefinesAreReadInFileOrderAndExpanded) {
  WriteIni("[Defines]\nA=C:\\APP\nB=%A%\\BIN\nC=%B%\\SUB\n%A%K=v\n");
  ReadDefinesSection();
  EXPECT_EQ("C:\\APP", Def("A"));
  EXPECT_EQ("C:\\APP\\BIN", Def("B"));
  EXPECT_EQ("C:\\APP\\BIN\\SUB", Def("c"));
  EXPECT_EQ("v", Def("C:\\APPK"));
}

TEST_F(SetupTest, Expansion) {
  DefinitionTable t;
  t.Set("A", "C:\\APP");
  t.Set("B", "%A%\\BIN");
  t.Set("SELF", "x%SELF%");
  struct Case { const char* text; std::string expected; };
  // Replaced text is scanned again: %B%\X becomes %A%\BIN\X and then C:\APP\BIN\X. An undefined
  // name ends the work, so the known %A% behind %X% stays as written. SELF puts itself back each
  // time and adds one x per replacement, until kMaxExpansions stops it with %SELF% still in the
  // text.
  const Case cases[] = {
      {"%A%\\BIN", "C:\\APP\\BIN"},
      {"%X%\\%A%", "%X%\\%A%"},
      {"%B%\\X", "C:\\APP\\BIN\\X"},
      {"%a% and %A%", "C:\\APP and C:\\APP"},
      {"100%", "100%"},
      {"%%", "%%"},
      {"%SELF%", std::string(kMaxExpansions, 'x') + "%SELF%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ExpandDefinitions(t, c.text)) << c.text;
}

TEST_F(SetupTest, InstDefGetAndSet) {
  // The 64 spare bytes leave room to see whether a call writes past the longest value and its
  // terminator.
  char buffer[kMaxInstDef + 64];
  std::memset(buffer, 'z', sizeof buffer);
  // The result counts the terminating null: a missing name gives 1 with an empty string, and the
  // three characters of %A% give 4.
  EXPECT_EQ(1, SetupGetInstDef("NOSUCH", buffer));
  EXPECT_STREQ("", buffer);
  SetupSetInstDef("V", "%A%");
  EXPECT_EQ(4, SetupGetInstDef("v", buffer));
  EXPECT_STREQ("%A%", buffer) << "no expansion on set";
  // A value longer than the buffer a script can hand is cut.
  SetupSetInstDef("LONG", std::string(5000, 'q').c_str());
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_EQ(kMaxInstDef + 1, SetupGetInstDef("LONG", buffer));
  EXPECT_EQ(std::string(kMaxInstDef, 'q'), std::string(buffer));
  // The cut value fills indexes 0 to kMaxInstDef - 1 and its null sits at kMaxInstDef, so the next
  // byte must still hold the fill.
  EXPECT_EQ('z', buffer[kMaxInstDef + 1]);
}

// One blank ends the keyword and further blanks belong to the arguments. An apostrophe starts a
// comment unless a backslash precedes it, and that backslash stays in the text. Blanks at the end
// of the line go, but blanks in front of a comment are kept.
TEST_F(SetupTest, LineForm) {
  struct Case { const char* raw; const char* keyword; const char* arguments; };
  const Case cases[] = {
      {"  \tset A=x 'comment", "set", "A=x "},
      {"set B=it\\'s 'no", "set", "B=it\\'s "},
      {"set C=y\t \r\n", "set", "C=y"},
      {"'only a comment", "", ""},
      {"return", "return", ""},
      {"set  D=two blanks", "set", " D=two blanks"},
  };
  for (const Case& c : cases) {
    const ProcLine line = ParseProcLine(c.raw);
    EXPECT_EQ(c.keyword, line.keyword) << c.raw;
    EXPECT_EQ(c.arguments, line.arguments) << c.raw;
  }
}

struct ProcCase {
  const char* what;
  const char* ini;
  const char* proc;
  int result;
  // Values expected after the run; an empty one shows that the line setting it had no effect.
  std::map<std::string, std::string> defs;
  // A procedure that cannot be read gives 1, just like one that ran to its end, so only the
  // diagnostic tells the two apart.
  bool unreadable;
};

TEST_F(SetupTest, Procedures) {
  // Result 0 comes from abort or from a goto whose label is not found, and a label behind a return
  // line counts as not found. A malformed if is passed over and the next line runs. Both abort and
  // return in a called procedure end the caller as well. As a line SCIPNEXT works in capitals, but
  // in a branch only the small spelling skips.
  const ProcCase cases[] = {
      {"line form", "proc P\n  set A=x 'c\nset B=it\\'s\n\tset C=y\t \nendproc\n", "P", 1,
       {{"A", "x "}, {"B", "it\\'s"}, {"C", "y"}}, false},
      {"proc without case", "[Other]\nk=v\nPROC p\nSet A=1\nENDPROC\n", "P", 1, {{"A", "1"}}, false},
      {"the first of two", "proc P\nset A=1\nendproc\nproc P\nset A=2\nendproc\n", "P", 1, {{"A", "1"}}, false},
      {"no endproc", "proc P\nset A=1\n", "P", 1, {{"A", ""}}, true},
      {"nested proc", "proc P\nset A=1\nproc Q\nendproc\n", "P", 1, {{"A", ""}}, true},
      {"missing procedure", "proc Q\nendproc\n", "P", 1, {}, true},
      {"platform jump",
       "proc P\nif %PLATFORM%==NT4 then goto NT\nset R=old\ngoto END\n:NT\nset R=nt\n:END\nendproc\n", "P", 1,
       {{"R", "nt"}}, false},
      {"undefined compared as written", "proc P\nif %A%==1 then return else abort\nendproc\n", "P", 0, {}, false},
      {"equal takes then", "proc P\nset A=1\nif %A%==1 then return else abort\nset Z=1\nendproc\n", "P", 1,
       {{"Z", ""}}, false},
      {"abort last", "proc P\nset A=1\nabort\nendproc\n", "P", 0, {{"A", "1"}}, false},
      {"label after return", "proc P\ngoto L\nreturn\n:L\nset A=1\nendproc\n", "P", 0, {{"A", ""}}, false},
      {"missing label", "proc P\ngoto NOWHERE\nendproc\n", "P", 0, {}, false},
      {"scipnext in a branch", "proc P\nif 1==1 then scipnext\nset S=1\nset T=1\nendproc\n", "P", 1,
       {{"S", ""}, {"T", "1"}}, false},
      {"SCIPNEXT in a branch", "proc P\nif 1==1 then SCIPNEXT\nset S=1\nendproc\n", "P", 1, {{"S", "1"}}, false},
      {"SCIPNEXT as a line", "proc P\nset X=1\nSCIPNEXT\nset Y=1\nendproc\n", "P", 1, {{"X", "1"}, {"Y", ""}},
       false},
      {"if without ==", "proc P\nif A then abort\nset N=1\nendproc\n", "P", 1, {{"N", "1"}}, false},
      {"if without blank after right", "proc P\nif 1==1\nset N=1\nendproc\n", "P", 1, {{"N", "1"}}, false},
      {"if without blank after the word", "proc P\nif 1==1 then\nset N=1\nendproc\n", "P", 1, {{"N", "1"}}, false},
      {"if with else", "proc P\nif 1==2 then abort else return\nset N=1\nendproc\n", "P", 1, {{"N", ""}}, false},
      {"if not equal without else", "proc P\nif 1==2 then abort\nset N=1\nendproc\n", "P", 1, {{"N", "1"}}, false},
      {"call passes abort up", "proc P\ncall Q\nset After=1\nendproc\nproc Q\nabort\nendproc\n", "P", 0,
       {{"After", ""}}, false},
      {"call passes return up", "proc P\ncall Q\nset After=1\nendproc\nproc Q\nreturn\nendproc\n", "P", 1,
       {{"After", ""}}, false},
      {"call continues", "proc P\ncall Q\nset After=1\nendproc\nproc Q\nset In=1\nendproc\n", "P", 1,
       {{"After", "1"}, {"In", "1"}}, false},
      {"call of an empty name", "proc P\ncall\nset After=1\nendproc\n", "P", 1, {{"After", "1"}}, false},
      {"unknown lines are empty slots", "proc P\nfrobnicate x\n\nset A=1\nendproc\n", "P", 1, {{"A", "1"}}, false},
  };
  for (const ProcCase& c : cases) {
    // Many cases set the same names, so a value left from an earlier case could hide a line that
    // did not run.
    ResetSetupState();
    diagnostics.clear();
    WriteIni(c.ini);
    EXPECT_EQ(c.result, Run(c.proc)) << c.what;
    for (const auto& d : c.defs) EXPECT_EQ(d.second, Def(d.first.c_str())) << c.what << ": " << d.first;
    EXPECT_EQ(c.unreadable ? "Proc cannot be readed!\n" : "", diagnostics) << c.what;
  }
}

TEST_F(SetupTest, ALongLineLosesItsTail) {
  const std::string tail = "set T=tail";
  WriteIni("proc P\nset A=" + std::string(kMaxProcLine, 'a') + tail + "\nendproc\n");
  EXPECT_EQ(1, Run("P"));
  // "set A=" uses six characters of the limit, which leaves kMaxProcLine - 6 for the value. The
  // rest is dropped and not read as a line of its own, so T stays empty.
  EXPECT_EQ(std::string(kMaxProcLine - 6, 'a'), Def("A"));
  EXPECT_EQ("", Def("T"));
}

TEST_F(SetupTest, AProcedureCallingItselfStops) {
  WriteIni("proc P\nset N=%N%x\ncall P\nendproc\n");
  // N must exist beforehand, because an undefined %N% would stay in the value as written.
  SetupSetInstDef("N", "");
  EXPECT_EQ(0, Run("P"));
  // Each level adds its x before calling the next, so the length of N counts the levels that ran.
  // The refused call ends them all with 0.
  EXPECT_EQ(std::string(kMaxCallDepth, 'x'), Def("N"));
  EXPECT_EQ("call nesting too deep: P\n", diagnostics);
  // The next run starts from the top again.
  diagnostics.clear();
  // This nested call works only if the depth count was taken back after the refused run.
  WriteIni("proc P\ncall Q\nendproc\nproc Q\nset Q=1\nendproc\n");
  EXPECT_EQ(1, Run("P"));
  EXPECT_EQ("1", Def("Q"));
}

TEST_F(SetupTest, ProfileCommands) {
  const std::string other = dir.File("OTHER.INI");
  // The fields of getini are the variable, section, key, default and file. The last getini leaves
  // out default and file, and only the result of the run covers it.
  WriteIni("proc P\nsetini Sec,Key,%F%,Hello %W%\ngetini V=Sec=Key,none,%F%\ngetini M=Sec=Missing,none,%F%\n"
           "getini E=Sec=Key\nendproc\n");
  SetupSetInstDef("F", other.c_str());
  SetupSetInstDef("W", "World");
  EXPECT_EQ(1, Run("P"));
  EXPECT_EQ("[Sec]\r\nKey=Hello World\r\n", ReadFileText(other));
  EXPECT_EQ("Hello World", Def("V"));
  EXPECT_EQ("none", Def("M"));
}

TEST_F(SetupTest, AskMsgGivesTheButtonCode) {
  WriteIni("proc P\naskmsg R=Go on?,Title %T%,36\naskmsg S=Plain\nendproc\n");
  SetupSetInstDef("T", "X");
  // One answer is queued for two boxes; the second box then gives IDOK.
  answers = {IDNO};
  EXPECT_EQ(1, Run("P"));
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ("Go on?", boxes[0].text);
  EXPECT_EQ("Title X", boxes[0].title);
  EXPECT_EQ(36u, boxes[0].flags);
  EXPECT_EQ(std::to_string(IDNO), Def("R"));
  EXPECT_EQ("", boxes[1].text) << "without its separator the text stays empty";
  EXPECT_EQ(std::to_string(IDOK), Def("S"));
}

TEST_F(SetupTest, ExecAndFileExist) {
  const std::string longDir = dir.File(std::string(150, 'd'));
  ASSERT_TRUE(CreateDirectoryA(longDir.c_str(), nullptr));
  // The name fills whatever the directory and its backslash leave of 200 characters, so longDir
  // must stay below 199 characters.
  const std::string longFile = longDir + "\\" + std::string(200 - longDir.size() - 1, 'f');
  ASSERT_EQ(200u, longFile.size());
  WriteFileText(longFile, "x");
  WriteFileText(dir.File("a.txt"), "x");
  WriteIni("proc P\nexec OK=cmd.exe,/c exit,,0\nexec BAD=" + dir.File("missing.exe") +
           ",,,0\nfileexist F1=%D%\\a.txt\nfileexist F2=%D%\\b.txt\nfileexist F3=" + longFile +
           "\nfileexist F4=" + longFile + "x\nfileexist F5=" + longDir + "\nendproc\n");
  // D may be set after the file is written, because %D% is expanded when the line runs.
  SetupSetInstDef("D", dir.path.c_str());
  // A program that cannot be started puts 0 in its variable but does not end the procedure.
  EXPECT_EQ(1, Run("P"));
  EXPECT_EQ("1", Def("OK"));
  EXPECT_EQ("0", Def("BAD"));
  EXPECT_EQ("1", Def("F1"));
  EXPECT_EQ("0", Def("F2"));
  EXPECT_EQ("1", Def("F3")) << "a path of 200 characters";
  // This path is 201 characters long; cut to 200 it would name the existing file and wrongly give
  // 1.
  EXPECT_EQ("0", Def("F4"));
  EXPECT_EQ("0", Def("F5")) << "a directory is no file";
  EXPECT_EQ(1, SetupDoFileExist(longFile.c_str()));
  EXPECT_EQ(1, SetupDoFileExist(dir.File("a.txt").c_str()));
  EXPECT_EQ(0, SetupDoFileExist(dir.File("b.txt").c_str()));
}

// The separators are used up in order, one each, so there is one field more than separators.
// Fields not reached are empty, and the last takes the rest unsplit: two commas turn a,b,c,d,e
// into a, b and c,d,e.
TEST_F(SetupTest, SplitFields) {
  struct Case { const char* text; std::vector<std::string> seps, expected; };
  const Case cases[] = {
      {"V=a,b,c", {"=", ",", ","}, {"V", "a", "b", "c"}},
      {"V=a,b", {"=", ",", ","}, {"V", "a", "", ""}},
      {"a,b,c,d,e", {",", ","}, {"a", "b", "c,d,e"}},
      {"V=S=K,D,F", {"=", "=", ",", ","}, {"V", "S", "K", "D", "F"}},
      {"", {"="}, {"", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, SplitFields(c.text, c.seps)) << c.text;
}

}  // namespace
