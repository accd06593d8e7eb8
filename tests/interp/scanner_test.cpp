// The scanner: the tokens and values of a line, the keyword table, and the
// read position that the one-line "if" depends on.
#include <gtest/gtest.h>
#include <cstring>
#include "interp/Module.h"
#include "interp/Scanner.h"
#include "interp/Tokens.h"
#include "tests/interp/InterpTestSupport.h"

using namespace interptest;

namespace {

// The line's tokens: the code, and for a literal or name ":type:text" of
// the value it delivered; "|" between tokens.
std::string Scan(const char* text, int32_t* readPos = nullptr, int limit = 100) {
  ExecContext scope;
  SourceLine line;
  line.text = text;
  scope.StartLine(&line);
  SetCurrentScope(&scope);
  ValueRef holder;
  std::string out;
  for (int n = 0; n < limit; ++n) {
    Value* before = holder.get();
    int token = ScanToken(holder);
    if (!token) break;
    if (!out.empty()) out += "|";
    out += std::to_string(token);
    if (holder.get() != before) {
      Value* v = static_cast<VariantValue*>(holder.get())->content.get();
      out += std::string(":") + v->TypeName() + ":" + (v->GetText() ? v->GetText() : "");
    }
  }
  if (readPos) *readPos = scope.readPos;
  SetCurrentScope(nullptr);
  return out;
}

}  // namespace

TEST(Scanner, TokensAndValuesOfALine) {
  const struct {
    const char* line;
    const char* tokens;
    const char* console;
  } rows[] = {
      // comments: "'", ";" and any word beginning with "rem"
      {"x = 1 ' note\n", "269:string:x|61|259:integer:1|274|10", ""},
      {"x = 1 ; note\n", "269:string:x|61|259:integer:1|274|10", ""},
      {"x = 1 rem note\n", "269:string:x|61|259:integer:1|274|10", ""},
      {"remainder = 5\n", "274|10", ""},
      {"Remark", "274", ""},
      {"rem", "274", ""},
      // numbers
      {"&H10", "259:integer:16", ""},
      {"&H1F", "259:integer:1|269:string:F", ""},
      {"&h10", "38|269:string:h10", ""},
      {"&10", "259:long:10", ""},
      {"&H80000000", "259:long:-2147483648", ""},
      {"-2147483648", "259:long:-2147483648", ""},
      {"2147483647", "259:integer:2147483647", ""},
      {"4294967297", "259:integer:1", ""},
      {"1.", "259:integer:1|46", ""},
      {".5", "46|259:integer:5", ""},
      {"2.5", "260:float:2.500000", ""},
      {"-0.25", "260:float:-0.250000", ""},
      {"1.5e3", "260:float:1.500000|269:string:e3", ""},
      {"3.14159265358979", "260:float:3.141593", ""},
      {"1-1", "259:integer:1|259:integer:-1", ""},
      // minus: part of a number only right before a digit
      {"a-1", "269:string:a|259:integer:-1", ""},
      {"a - 1", "269:string:a|45|259:integer:1", ""},
      {"- x", "45|269:string:x", ""},
      // names keep their suffix; "&" is none
      {"a$b", "269:string:a$|269:string:b", ""},
      {"n&", "269:string:n|38", ""},
      {"count% v! x# _y1", "269:string:count%|269:string:v!|269:string:x#|269:string:_y1", ""},
      {"Count", "269:string:Count", ""},
      // keywords in any case; the two-word forms with exactly one blank
      {"If IF if", "261|261|261", ""},
      {"end if", "265", ""},
      {"End If", "265", ""},
      {"endif", "265", ""},
      {"end  if", "302|261", ""},
      {"else if", "264", ""},
      {"else iffy", "263|269:string:iffy", ""},
      {"end select", "302|300", ""},
      // strings
      {"\"a b\" \"\"", "258:string:a b|258:string:", ""},
      {"x = \"abc", "269:string:x|61|34|269:string:abc", "scrap: \""},
      {"\"ab\ncd\"", "34|269:string:ab|10|269:string:cd|34", "scrap: \"scrap: \""},
      // single characters, other characters, blanks
      {"$%!#&+-*/()=,.:><[]", "36|37|33|35|38|43|45|42|47|40|41|61|44|46|58|62|60|91|93", ""},
      {"?", "63", "scrap: ?"},
      {" \t\r\n", "10", ""},
      {"", "", ""},
  };
  for (const auto& row : rows) {
    ConsoleCapture console;
    EXPECT_EQ(row.tokens, Scan(row.line)) << "line: " << row.line;
    EXPECT_EQ(row.console, console.Take()) << "line: " << row.line;
  }
}

TEST(Scanner, KeywordTableInOrderWithCodes) {
  const struct {
    const char* word;
    int token;
  } keywords[] = {
      {"elseif", TK_ELSEIF}, {"else if", TK_ELSEIF}, {"endif", TK_ENDIF},     {"end if", TK_ENDIF},
      {"if", TK_IF},         {"then", TK_THEN},      {"else", TK_ELSE},       {"not", TK_NOT},
      {"call", TK_CALL},     {"function", TK_FUNCTION}, {"goto", TK_GOTO},    {"while", TK_WHILE},
      {"wend", TK_WEND},     {"do", TK_DO},          {"loop", TK_LOOP},       {"until", TK_UNTIL},
      {"for", TK_FOR},       {"next", TK_NEXT},      {"each", TK_EACH},       {"in", TK_IN},
      {"step", TK_STEP},     {"stop", TK_STOP},      {"dim", TK_DIM},         {"global", TK_GLOBAL},
      {"declare", TK_DECLARE}, {"as", TK_AS},        {"byval", TK_BYVAL},     {"byref", TK_BYREF},
      {"lib", TK_LIB},       {"const", TK_CONST},    {"select", TK_SELECT},   {"case", TK_CASE},
      {"set", TK_SET},       {"to", TK_TO},          {"exit", TK_EXIT},       {"end", TK_END},
      {"sub", TK_SUB},       {"type", TK_TYPE},      {"include", TK_INCLUDE}, {"uses", TK_USES},
      {"begin", TK_BEGIN},   {"dialog", TK_DIALOG},  {"class", TK_CLASS},     {"deriveded", TK_DERIVIDED},
      {"from", TK_FROM},     {"new", TK_NEW},        {"or", TK_OR},           {"and", TK_AND},
      {"xor", TK_XOR},
  };
  static_assert(sizeof keywords / sizeof keywords[0] == 49, "49 keywords");
  for (const auto& k : keywords) {
    std::string upper = k.word;
    for (char& c : upper) c = static_cast<char>(toupper(c));
    const int32_t length = static_cast<int32_t>(strlen(k.word));
    // The word alone ends at the end of the text; followed by a blank and
    // more, the blank that ended it is taken, and after "else" and "end"
    // also the character after the blank, looked at for "if".
    const int32_t lookedAt = k.token == TK_ELSE || k.token == TK_END ? 2 : 1;
    for (const std::string& word : {std::string(k.word), upper}) {
      int32_t readPos = -1;
      EXPECT_EQ(std::to_string(k.token), Scan(word.c_str(), &readPos)) << word;
      EXPECT_EQ(length, readPos) << word;
      readPos = -1;
      EXPECT_EQ(std::to_string(k.token), Scan((word + " (x)").c_str(), &readPos, 1)) << word;
      EXPECT_EQ(length + lookedAt, readPos) << word;
    }
    // A further letter makes a name; after a two-word form it makes the
    // first word and a name.
    std::string longer = std::string(k.word) + "x";
    const char* blank = strchr(k.word, ' ');
    std::string expected = blank ? std::to_string(k.token == TK_ELSEIF ? TK_ELSE : TK_END) +
                                       "|269:string:" + (blank + 1) + "x"
                                 : "269:string:" + longer;
    EXPECT_EQ(expected, Scan(longer.c_str())) << longer;
  }
}

TEST(Scanner, ReadPositionStandsOneBeyondAWord) {
  const struct {
    const char* line;
    int tokens;  // scanned before the position is read
    int32_t readPos;
  } rows[] = {
      {"if (a) then' note\n", 5, 12},  // the "'" that ended "then" is taken
      {"if (a) then ' note\n", 5, 12},
      {"if (a) then\n", 5, 12},
      {"if (a) then", 5, 11},  // never past the end of the text
      {"x=1", 1, 2},           // "=" was looked at to end the name
      {"x = 1", 2, 3},         // a single character needs nothing after it
      {"12+", 1, 3},
      {"1.x", 1, 3},           // the "." and the "x" were looked at for a fraction
      {"else if x", 1, 8},
  };
  for (const auto& row : rows) {
    int32_t readPos = -1;
    Scan(row.line, &readPos, row.tokens);
    EXPECT_EQ(row.readPos, readPos) << row.line;
  }
}

TEST(Scanner, EndOfInputRepeatsUntilTheNextLine) {
  ExecContext scope;
  SourceLine line;
  line.text = "x";
  scope.StartLine(&line);
  SetCurrentScope(&scope);
  ValueRef holder;
  EXPECT_EQ(TK_LABEL, ScanToken(holder));
  EXPECT_EQ(0, ScanToken(holder));
  EXPECT_EQ(0, ScanToken(holder));
  // The holder keeps the last literal's value after the end.
  EXPECT_STREQ("x", holder->GetText());
  SourceLine next;
  next.text = "7";
  scope.StartLine(&next);
  EXPECT_EQ(TK_INTEGER, ScanToken(holder));
  EXPECT_EQ(7, holder->GetLong());
  SetCurrentScope(nullptr);
}
