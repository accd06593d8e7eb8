// Fuzz with a fixed seed: mutated fixture lines through scanner and parser
// in the executing, skipping and pre-scan states, and mutated fixture
// scripts through the executor. Every parse and run must return; the only
// internal error a script may cause is a type that no scope declares.
#include <gtest/gtest.h>
#include "interp/Parser.h"
#include "interp/Scanner.h"
#include "interp/ConsoleWindow.h"
#include "interp/Debugger.h"
#include "interp/Tokens.h"
#include "tests/interp/InterpTestSupport.h"
#include <windows.h>
#include <cctype>
#include <random>

using namespace interptest;

namespace {

// The names come without their folder, in the order the search returns them, and the list is empty
// when nothing matches. The tests pick from this list by random index, so a fixed seed repeats the
// same inputs only while the fixture files and their order stay the same.
std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(ScriptPath("*.ZOT").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already filled in the first match, so it is stored before the next one is
  // fetched.
  do names.push_back(found.cFileName);
  while (FindNextFileA(h, &found));
  FindClose(h);
  return names;
}

// Each line keeps its "\n", so joining the pieces gives back the text unchanged; Mutator::Script
// relies on this.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without "\n" ends at the last character: for "a\nb", at is 2 and end becomes 2,
    // which yields "b" and moves at to 3, ending the loop.
    if (end == std::string::npos) end = text.size() - 1;
    lines.push_back(text.substr(at, end - at + 1));
    at = end + 1;
  }
  return lines;
}

// A line's words: names and numbers, quoted strings, single characters.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    // isspace and isalnum are undefined for negative values, which a plain char above 127 can
    // have.
    unsigned char c = static_cast<unsigned char>(line[i]);
    size_t j = i + 1;
    if (isspace(c)) {
      ++i;
      continue;
    }
    if (isalnum(c) || c == '_') {
      while (j < line.size() && (isalnum(static_cast<unsigned char>(line[j])) || strchr("_$%!#", line[j]))) ++j;
    } else if (c == '"') {
      while (j < line.size() && line[j] != '"' && line[j] != '\n') ++j;
      // The closing quote belongs to the word; an unterminated string stops before the line end
      // instead.
      if (j < line.size() && line[j] == '"') ++j;
    }
    words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// All choices draw from one generator, so adding, removing or reordering a draw changes every
// later mutation of the run.
class Mutator {
public:
  explicit Mutator(uint32_t seed) : random_(seed) {}
  // Gives 0 to n - 1. For n = 0 it returns 0 without a draw, as n - 1 would wrap round to the
  // largest size_t.
  size_t Below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(random_) : 0; }

  // Cases 0 to 3 edit the word list and leave the switch to be joined again at the bottom; the
  // others return their text directly.
  std::string Line(const std::string& line) {
    static const char* const kInserts[] = {"(", ")", "[", "]", ",", ".", "=", "<", ">", "+", "-", "*", "/", "if",
                                           "then", "else", "end", "for", "next", "to", "step", "dim", "as",
                                           "type", "do", "loop", "while", "wend", "goto", "case", "select",
                                           "function", "sub", "...", "\"s\"", "-2147483648", "1.5", "&H7",
                                           "x", "a[1]", "r.n", "exit", "byval", "global", "'", ";", "?", ":"};
    std::vector<std::string> w = Words(line);
    switch (Below(8)) {
      case 0:  // a word dropped
        if (!w.empty()) w.erase(w.begin() + static_cast<long>(Below(w.size())));
        break;
      case 1:  // a word doubled
        if (!w.empty()) {
          size_t i = Below(w.size());
          w.insert(w.begin() + static_cast<long>(i), w[i]);
        }
        break;
      case 2:  // two words swapped
        // Both draws may hit the same word, which leaves the order as it was.
        if (w.size() > 1) std::swap(w[Below(w.size())], w[Below(w.size())]);
        break;
      case 3:  // a word inserted
        // The position may equal the size, so a word can also be appended, or put into an empty
        // line.
        w.insert(w.begin() + static_cast<long>(Below(w.size() + 1)), kInserts[Below(sizeof kInserts / sizeof *kInserts)]);
        break;
      case 4: {  // random characters
        std::string s = line;
        for (size_t n = 1 + Below(4); n-- > 0;) {
          // 1 to 255, never 0: a NUL would cut the line short wherever it is read as a C string.
          char c = static_cast<char>(1 + Below(255));
          if (s.empty() || Below(2))
            s.insert(Below(s.size() + 1), 1, c);
          else
            s[Below(s.size())] = c;
        }
        return s;
      }
      case 5:  // cut
        // May return anything from an empty string to the whole line, and usually loses the "\n".
        return line.substr(0, Below(line.size() + 1));
      case 6: {  // parentheses nested around an expression, sometimes past the limit
        // One time in three the depth is 10000 to 10199, around the 10001 levels for which
        // lines_test.cpp expects a parser stack overflow; otherwise it is 0 to 299.
        size_t depth = Below(3) == 0 ? 10000 + Below(200) : Below(300);
        return "x = " + std::string(depth, '(') + "1" + std::string(depth, ')') + "\n";
      }
      default:
        return line;
    }
    std::string out;
    // Spacing is normalised here: "a[1]=2" comes out as "a [ 1 ] = 2 ". With no words left the
    // result is just a line end.
    for (const std::string& s : w) out += s + " ";
    return out + "\n";
  }

  // Applies one to four edits to a copy, stopping early if no line is left. A line that lost its
  // "\n" in Line() runs together with the one after it.
  std::string Script(const std::vector<std::string>& lines) {
    std::vector<std::string> l = lines;
    for (size_t n = 1 + Below(4); n-- > 0 && !l.empty();) {
      size_t i = Below(l.size());
      switch (Below(4)) {
        case 0: l.erase(l.begin() + static_cast<long>(i)); break;
        case 1: l.insert(l.begin() + static_cast<long>(i), l[Below(l.size())]); break;
        case 2: std::swap(l[i], l[Below(l.size())]); break;
        default: l[i] = Line(l[i]); break;
      }
    }
    std::string text;
    for (const std::string& s : l) text += s;
    return text;
  }

private:
  std::mt19937 random_;
};

// What a parse may return: its own codes and those of the actions, each
// of which the executor acts on.
bool DefinedResult(int result) {
  static const int kResults[] = {kResultOk,      kResultError,      kResultStackOverflow, TK_IF,
                                 TK_THEN_ANDMORE, TK_ELSE_ANDMORE,  TK_LABEL,             TK_GOTO,
                                 TK_DO,          TK_WHILE,          TK_LOOP,              TK_WEND,
                                 TK_FOR,         TK_FUNCTION,       TK_INCLUDE,           TK_USES,
                                 TK_DIALOG,      kResultExitFunction, kResultExitDo,      kResultEndFunction,
                                 kResultExitFor, kResultRuntimeError};
  for (int r : kResults)
    if (r == result) return true;
  return false;
}

// A type name can only be missing where a line names one after "as".
bool NamesAType(const std::string& line) {
  int tokens[256];
  int n = LeadingTokens(line.c_str(), tokens, 256);
  for (int i = 0; i < n; ++i)
    if (tokens[i] == TK_AS) return true;
  // A full buffer means the line may go on past the tokens looked at, so an "as" further along
  // can't be ruled out.
  return n == 256;
}

// The text must stand at the very start of each box. An empty list passes as well.
bool OnlyTheUndeclaredType(const std::vector<std::string>& boxes) {
  for (const std::string& b : boxes)
    if (b.find("Panic: An internal error occured in the interpreter:\nType: '") != 0 ||
        b.find("' cannot be found\n") == std::string::npos)
      return false;
  return true;
}

}  // namespace

TEST(Fuzz, MutatedLinesParseInEveryState) {
  std::vector<std::string> lines;
  for (const std::string& name : FixtureNames())
    for (const std::string& l : SplitLines(ReadScriptFile(name))) lines.push_back(l);
  // Also keeps an empty list from being indexed below, since Below(0) returns 0.
  ASSERT_GT(lines.size(), 100u);
  Mutator mutate(20261217);
  ConsoleCapture console;
  EndCatcher catcher;
  for (int n = 0; n < 3000; ++n) {
    std::string line = mutate.Line(lines[mutate.Below(lines.size())]);
    for (int32_t state : {kStateExecuting, kStateSkipping, kStatePreScan}) {
      // Boxes are cleared for each state, so those checked below belong to this parse alone.
      EndCatcher::ClearBoxes();
      try {
        LineRunner run(state);
        int result = run.Parse(line);
        EXPECT_TRUE(DefinedResult(result)) << result << " " << line.substr(0, 60);
        EXPECT_TRUE(EndCatcher::Boxes().empty()) << line.substr(0, 60);
      } catch (const ProgramEnded& e) {
        EXPECT_EQ(-1, e.code);
        EXPECT_TRUE(OnlyTheUndeclaredType(EndCatcher::Boxes())) << line.substr(0, 60);
        EXPECT_TRUE(NamesAType(line)) << line.substr(0, 60);
      }
      // The LineRunner is gone by now, whether the parse returned or threw, so no current scope is
      // carried into the next state.
      SetCurrentScope(nullptr);
      EXPECT_EQ(std::string::npos, console.Take().find("internal error")) << line.substr(0, 60);
    }
  }
}

TEST(Fuzz, MutatedScriptsRunToTheirEnd) {
  std::vector<std::vector<std::string>> scripts;
  for (const std::string& name : FixtureNames()) scripts.push_back(SplitLines(ReadScriptFile(name)));
  ASSERT_GT(scripts.size(), 5u);
  Mutator mutate(4711);
  // No console to type at: a "stop" line's prompt gets no key and ends
  // its function.
  CurrentConsole();
  CloseAllConsoles();
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  for (int n = 0; n < 300; ++n) {
    std::string text = mutate.Script(scripts[mutate.Below(scripts.size())]);
    // A mutation can make a loop endless, for instance by dropping the line that changes its
    // condition. The stop count is set before each run and put back to 0 right after it.
    SetDebugStopAfter(100000);
    ScriptRun run = RunScriptText(text, "fuzz.ZOT");
    SetDebugStopAfter(0);
    if (run.ended) {
      EXPECT_EQ(-1, run.endCode);
      EXPECT_TRUE(OnlyTheUndeclaredType(run.boxes)) << text;
    } else {
      EXPECT_TRUE(run.boxes.empty()) << text;
      EXPECT_TRUE(run.mainResult == -99 || run.mainResult == 0 || run.mainResult == 1) << run.mainResult << text;
    }
    EXPECT_EQ(std::string::npos, run.output.find("internal error")) << text;
    SetCurrentScope(nullptr);
  }
  // The consoles were closed for the whole loop, so their state is reset once here. The ASSERT
  // above leaves the test before they are closed.
  ResetConsoleState();
}
