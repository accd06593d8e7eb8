// The library's command interpreter and its sorted listing printer.
#include <fcntl.h>
#include <io.h>
#include <cstdio>
#include "fileops/FopInternal.h"
#include "tests/fileops/FopTestSupport.h"

using namespace fopt;

namespace {

// Runs body with the process's standard output going to a file, and returns
// what was written.
std::string CaptureStdout(const std::string& file, const std::function<void()>& body) {
  // Text buffered before the switch must go out now, or it would end up in the file and be taken
  // for output of body.
  std::fflush(stdout);
  int saved = _dup(1);
  int fd = _open(file.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
  _dup2(fd, 1);
  body();
  // This flush has to come while descriptor 1 still points to the file. After the next line the
  // remaining text of body would go to the real output and be missing from the result.
  std::fflush(stdout);
  _dup2(saved, 1);
  _close(saved);
  _close(fd);
  return ReadFileText(file);
}

}  // namespace

// The rows fix three results: -1 for an empty or null line, -2 for a syntax error and 0 for a line
// that was accepted. An unknown command word also gives 0, so 0 does not show that anything was
// done. Quotes do not protect an operator ("\"<\" foo" is an error), but an empty quoted word
// counts as a command word.
TEST(FopCmdLine, ParseCodes) {
  TempTree tree;
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  const struct {
    const char* line;
    FOP_STATUS result;
  } rows[] = {
      {"", -1},
      {"   ", 0},
      {"ls \"unclosed", -2},
      {"-l foo", -2},
      {"foo -l /x", 0},
      {"foo >", -2},
      {"foo > a > b", -2},
      {"foo > a >> b", -2},
      {"foo < a << b", -2},
      {"foo < a > b", 0},
      {"foo>a", 0},
      {"> a foo", -2},
      {"foo > -x", -2},
      {"foo > | bar", -2},
      {"| foo", -2},
      {"foo |", -2},
      {"foo | bar", 0},
      {"foo || bar", 0},
      {"foo | -x bar", -2},
      {"foo | bar | baz", 0},
      {"foo | bar >", -2},
      {"\"\" foo", 0},
      {"foo \"a b\" c", 0},
      {"\"<\" foo", -2},
      {"unknown words do nothing", 0},
  };
  for (const auto& row : rows) EXPECT_EQ(Lib().ExecCmdLine(h, row.line), row.result) << "[" << row.line << "]";
  EXPECT_EQ(Lib().ExecCmdLine(h, nullptr), -1);
  EXPECT_EQ(h.LastError().code, FOPE_UNKNOWN);  // nothing is recorded
}

// Options are stored without their dash, and the part after "|" becomes a record of its own. The
// word y, which stands after the redirections, is not among the expected arguments.
TEST(FopCmdLine, CommandRecord) {
  fop::FopCommand c;
  ASSERT_TRUE(fop::FopParseCommandLine("copy -r \"a b\" x<in >>out y | more -p z", c));
  EXPECT_EQ(c.word, "copy");
  EXPECT_EQ(c.options, (std::vector<std::string>{"r"}));
  EXPECT_EQ(c.arguments, (std::vector<std::string>{"x", "a b"}));  // the last argument first
  EXPECT_EQ(c.input, "in");
  EXPECT_EQ(c.output, "out");
  EXPECT_TRUE(c.appendOutput);
  EXPECT_FALSE(c.startsProgram);
  // ASSERT rather than EXPECT, because the next lines dereference the pointer.
  ASSERT_NE(c.piped, nullptr);
  EXPECT_EQ(c.piped->word, "more");
  EXPECT_EQ(c.piped->options, (std::vector<std::string>{"p"}));
  EXPECT_EQ(c.piped->arguments, (std::vector<std::string>{"z"}));

  fop::FopCommand d;
  ASSERT_TRUE(fop::FopParseCommandLine("a\"b c", d));  // a quote inside a word is a character
  EXPECT_EQ(d.word, "a\"b");
  EXPECT_EQ(d.arguments, (std::vector<std::string>{"c"}));

  fop::FopCommand e;
  ASSERT_TRUE(fop::FopParseCommandLine("!notepad x", e));
  EXPECT_TRUE(e.startsProgram);
}

TEST(FopCmdLine, LsPrintsTheSortedListing) {
  TempTree tree;
  tree.Write("T\\b.txt", "");
  tree.Write("T\\A.TXT", "");
  tree.Write("T\\x.dat", "");
  tree.Write("T\\sub\\c.txt", "");
  tree.Write("T\\a2\\d.TXT", "");
  tree.Write("T\\a2\\deeper\\E.txt", "");
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  std::string t = tree.Path("T");
  std::string out = CaptureStdout(tree.Path("out.log"), [&] {
    EXPECT_EQ(Lib().ExecCmdLine(h, ("ls *.txt " + t).c_str()), 0);
  });
  EXPECT_EQ(out, t + "\\A.TXT\n" + t + "\\b.txt\n" + t + "\\a2\\d.TXT\n" + t + "\\a2\\deeper\\E.txt\n" + t +
                     "\\sub\\c.txt\n");

  // One argument is the directory with an empty pattern: nothing matches.
  out = CaptureStdout(tree.Path("out2.log"), [&] { EXPECT_EQ(Lib().ExecCmdLine(h, ("LS " + t).c_str()), 0); });
  EXPECT_EQ(out, "");

  // Without recursion directories are listed like files.
  out = CaptureStdout(tree.Path("out3.log"), [&] { EXPECT_EQ(Lib().DoLS(t.c_str(), "a*", 0), 1); });
  EXPECT_EQ(out, t + "\\A.TXT\n" + t + "\\a2\n");
  // A malformed pattern, and below it a missing directory, print nothing and still return 1, so
  // the return value does not tell them from a successful listing.
  out = CaptureStdout(tree.Path("out4.log"), [&] { EXPECT_EQ(Lib().DoLS(t.c_str(), "[a*", 1), 1); });
  EXPECT_EQ(out, "");
  out = CaptureStdout(tree.Path("out5.log"), [&] { EXPECT_EQ(Lib().DoLS(tree.Path("NOPE").c_str(), "*", 1), 1); });
  EXPECT_EQ(out, "");
}

// The command returns before the program has finished, so the test polls for the directory, up to
// 600 times 50 ms, which is 30 seconds.
TEST(FopCmdLine, ExclamationMarkStartsAProgram) {
  TempTree tree;
  Recorder rec;
  Handle h(rec, Flags(1, 1, 0), tree.Root());
  std::string made = tree.Path("MADE");
  EXPECT_EQ(Lib().ExecCmdLine(h, ("!cmd.exe /c mkdir " + made).c_str()), 0);
  // cmd.exe may take a while to start under Wine on a busy machine.
  for (int i = 0; i < 600 && !DirExists(made); ++i) Sleep(50);
  EXPECT_TRUE(DirExists(made));
}
