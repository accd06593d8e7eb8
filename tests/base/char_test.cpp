/*
 * Exercises the Char string class: joining paths, quoting, splitting a command line, and
 * construction, appending and queries. Every test builds its own objects, so nothing carries over
 * between tests. Besides the visible string, some checks read the text and length fields directly,
 * because an empty Char holds a null text rather than an empty buffer.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "base/Char.h"

namespace {

struct JoinCase { const char* what; const char* dir; const char* name; const char* expected; };

TEST(CharJoinPath, Table) {
  const JoinCase cases[] = {
      {"dot-backslash name", "C:\\dir", ".\\file.txt", "C:\\dir\\file.txt"},
      {"trailing and leading backslash", "C:\\dir\\", "\\file.txt", "C:\\dir\\file.txt"},
      {"empty name leaves dir", "C:\\dir", "", "C:\\dir"},
      {"empty dir takes name", "", "x", "x"},
      {"existing directory replaces", "C:\\any", "C:\\windows", "C:\\windows"},
      {"quoted dir is unquoted", "\"C:\\my dir\"", "a.exe", "C:\\my dir\\a.exe"},
  };
  // JoinPath changes its object in place, so each row starts from a fresh one.
  for (const auto& c : cases) {
    Char d(c.dir);
    d.JoinPath(Char(c.name));
    EXPECT_STREQ(d.c_str(), c.expected) << c.what;
  }
}

TEST(CharQuoting, QuoteUnquoteAndArguments) {
  Char empty;
  EXPECT_STREQ(empty.Quote().c_str(), "\"\"");
  Char ab("a b");
  EXPECT_STREQ(ab.Quote().c_str(), "\"a b\"");

  // Unquoting needs a quote at the start and takes what follows up to the next quote, so the
  // trailing -p is dropped. A missing closing quote is tolerated, and a quote only at the end
  // stays.
  struct { const char* in; const char* out; } unq[] = {
      {"\"C:\\a b\\x.exe\" -p", "C:\\a b\\x.exe"},
      {"\"abc", "abc"},
      {"abc\"", "abc\""},
      {"\"\"", ""},
  };
  for (auto& u : unq) {
    Char c(u.in);
    EXPECT_STREQ(c.Unquote().c_str(), u.out) << u.in;
  }
  Char line("prog");
  EXPECT_STREQ(line.AppendArgument("x y").c_str(), "prog \"x y\"");
  Char none;
  EXPECT_STREQ(none.AppendArgument("x y").c_str(), "\"x y\"");
  // An empty argument still adds the separating blank, while a null one leaves an empty Char
  // empty.
  Char trailing("p");
  EXPECT_STREQ(trailing.AppendArgument("").c_str(), "p ");
  Char stays;
  EXPECT_TRUE(stays.AppendArgument(nullptr).IsEmpty());
}

TEST(CharSplit, ProgramAndParameters) {
  Char line("\"C:\\a b\\p.exe\"  -x");
  Char prog;
  // One of the two blanks after the closing quote is consumed; the other stays in the rest.
  const char* rest = line.SplitProgramAndParameters(line.text, prog);
  EXPECT_STREQ(prog.c_str(), "C:\\a b\\p.exe");
  ASSERT_NE(rest, nullptr);
  EXPECT_STREQ(rest, " -x");
  EXPECT_STREQ(line.c_str(), "\"C:\\a b\\p.exe\"  -x");

  Char alone("p.exe");
  rest = alone.SplitProgramAndParameters(alone.text, prog);
  EXPECT_STREQ(prog.c_str(), "p.exe");
  EXPECT_STREQ(rest, "");

  // Failure also empties prog, which still holds p.exe from the split above.
  Char unclosed("\"abc def");
  EXPECT_EQ(unclosed.SplitProgramAndParameters(unclosed.text, prog), nullptr);
  EXPECT_TRUE(prog.IsEmpty());
  Char empty;
  EXPECT_EQ(empty.SplitProgramAndParameters("x", prog), nullptr);
}

TEST(CharBasics, ConstructionAppendAndQueries) {
  Char zero(0u);
  EXPECT_EQ(zero.text, nullptr);
  Char buf(260u);
  ASSERT_NE(buf.text, nullptr);
  EXPECT_EQ(buf.text[0], 0);
  // Here length reports the 260 asked for, not the length of the empty string in the buffer.
  EXPECT_EQ(buf.length, 260u);
  Char e("");
  EXPECT_EQ(e.text, nullptr);
  EXPECT_EQ(e.length, 0u);

  Char s("ab");
  s.AppendChar(s);
  EXPECT_STREQ(s.c_str(), "abab");
  EXPECT_EQ(s.length, 4u);
  s = s;  // self-assignment keeps the text
  EXPECT_STREQ(s.c_str(), "abab");
  // The source lies inside the buffer being replaced, so it must be copied before that buffer
  // goes.
  s = s.text + 2;  // assignment from our own buffer
  EXPECT_STREQ(s.c_str(), "ab");
  s += nullptr;
  EXPECT_STREQ(s.c_str(), "ab");
  Char n;
  n += "";
  EXPECT_EQ(n.text, nullptr);

  struct { const char* t; bool abs; } absCases[] = {
      {"..\\a", true}, {".", true}, {"\\a", true}, {"C:", true}, {"a\\b", false}, {"C", false}, {"", false}};
  for (auto& a : absCases) EXPECT_EQ(Char(a.t).IsAbsolutePath(), a.abs) << a.t;
  EXPECT_TRUE(Char("C:\\x\\").EndsWithBackslash());
  EXPECT_FALSE(Char("C:\\x").EndsWithBackslash());
  EXPECT_FALSE(Char("x").EndsWithBackslash());
  EXPECT_TRUE(Char("a b").ContainsBlank());
  EXPECT_FALSE(Char("a\tb").ContainsBlank());
  EXPECT_TRUE(Char("\"q").StartsWithQuote());
  EXPECT_STREQ(SkipBlanks(" \t x"), "x");
}

}  // namespace
