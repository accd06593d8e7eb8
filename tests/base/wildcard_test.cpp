// The wildcard matcher of item labels and file names, and the escape
// letters of its patterns.
#include <gtest/gtest.h>
#include "base/Wildcard.h"

namespace {

// expected is 1 for a match, 0 for none and -1 for a malformed pattern; fold 1 ignores case.
struct WildCase { const char* what; const char* text; const char* pattern; int fold; int expected; };

TEST(MatchWildcard, Table) {
  // For aXbXc against a*c, the star first takes nothing and grows until c meets the last
  // character. In *.*u the second star becomes the new resume point and grows over b.mn. A
  // malformed pattern is reported only if matching gets that far: x against a[ already fails at
  // the a and gives 0. With fold, a set is tried with the text character as written and lowered,
  // so A matches both [a] and [A], but a does not match [A].
  const WildCase cases[] = {
      {"empty against empty", "", "", 0, 1},
      {"empty text, star", "", "*", 0, 1},
      {"empty text, two stars", "", "**", 0, 1},
      {"empty pattern, text left", "a", "", 0, 0},
      {"literal", "abc", "abc", 0, 1},
      {"literal, text longer", "abcd", "abc", 0, 0},
      {"literal, pattern longer", "ab", "abc", 0, 0},
      {"case differs without fold", "ABC", "abc", 0, 0},
      {"case differs with fold (upper text)", "ABC", "abc", 1, 1},
      {"case differs with fold (upper pattern)", "abc", "ABC", 1, 1},
      {"question consumes one", "abc", "a?c", 0, 1},
      {"question needs a character", "ab", "ab?", 0, 0},
      {"star at end", "abc", "a*", 0, 1},
      {"star in middle", "abXYZc", "ab*c", 0, 1},
      {"star needs the tail", "abXYZ", "ab*c", 0, 0},
      {"star backtracks", "aXbXc", "a*c", 0, 1},
      {"second star moves resume point", "a.b.mnu", "*.*u", 0, 1},
      {"star then repeated tail", "xaab", "*ab", 0, 1},
      {"star, file extension", "ROOT.MNU", "*.mnu", 1, 1},
      {"star, wrong extension", "ROOT.INI", "*.mnu", 1, 0},
      {"set matches", "b", "[abc]", 0, 1},
      {"set does not match", "x", "[ab]", 0, 0},
      {"set at end of text", "", "[ab]", 0, 0},
      {"star then set", "xac", "*[ab]c", 0, 1},
      {"set with escaped bracket", "]", "[\\]]", 0, 1},
      {"set with escaped tab", "\t", "[\\t]", 0, 1},
      {"empty set never matches", "a", "[]", 0, 0},
      {"set lowered text with fold", "A", "[a]", 1, 1},
      {"set characters are taken as written", "a", "[A]", 1, 0},
      {"upper set matches upper text", "A", "[A]", 1, 1},
      {"escaped star is literal", "a*", "a\\*", 0, 1},
      {"escaped star does not wildcard", "ab", "a\\*", 0, 0},
      {"escape n is line feed", "a\nb", "a\\nb", 0, 1},
      {"escape of plain letter", "q", "\\q", 0, 1},
      {"unclosed set", "abc", "a[bc", 0, -1},
      {"unclosed set after star", "x", "*[ab", 0, -1},
      {"backslash at end of set", "a", "[a\\", 0, -1},
      {"trailing backslash", "a", "a\\", 0, -1},
      {"mismatch before a bad pattern", "x", "a[", 0, 0},
      {"null text counts as empty", nullptr, "*", 0, 1},
      {"null pattern counts as empty", "", nullptr, 0, 1},
  };
  // Failures print the description, not the text or pattern, since either can be null.
  for (const auto& c : cases)
    EXPECT_EQ(MatchWildcard(c.text, c.pattern, c.fold), c.expected) << c.what;
}

// This form takes no fold argument and ignores case by itself. It also turns the -1 of a malformed
// pattern into 0, so a caller can use the answer as a plain yes or no.
TEST(MatchWildcard, NoCaseAnswersOnlyMatches) {
  const WildCase cases[] = {
      {"star and set", "xac", "*[ab]c", 1, 1},
      {"set, no match", "x", "[ab]", 1, 0},
      {"bad pattern counts as no match", "a", "[ab", 1, 0},
      {"upper pattern, lower text", "abc", "A*", 1, 1},
      {"question and star", "Readme.TXT", "r?adme.*", 1, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchWildcardNoCase(c.text, c.pattern), c.expected) << c.what;
}

// Takes the letter after the backslash. Lower-case n, r and t become control characters; the other
// rows, capital N among them, come back unchanged.
TEST(DecodeEscapeChar, Table) {
  const struct { char in, out; } cases[] = {
      {'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'x', 'x'}, {'N', 'N'}, {'\\', '\\'}, {']', ']'},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeEscapeChar(c.in), c.out) << c.in;
}

}  // namespace
