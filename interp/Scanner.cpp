#include "interp/Scanner.h"
#include "interp/Console.h"
#include "interp/Module.h"
#include "interp/Scope.h"
#include "interp/Tokens.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Keyword {
  template <size_t N>
  constexpr Keyword(const char (&t)[N], int k) : text(t), length(N - 1), token(k) {}
  const char* text;
  size_t length;
  int token;
};

// In table order: the first equal entry gives the token.
const Keyword kKeywords[] = {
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
static_assert(sizeof kKeywords / sizeof kKeywords[0] == 49, "the keyword table has 49 entries");

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsLetter(c) || IsDecimalDigit(c) || c == '_'; }
bool IsSuffix(char c) { return c == '$' || c == '%' || c == '!' || c == '#'; }

bool IsSingleCharToken(char c) { return c && std::strchr("$%!#&+-*/()=,.:><[]", c) != nullptr; }

// Reads characters of the current line. Looking at a character takes it:
// the read position moves past it (never past the terminating zero).
class Reader {
public:
  explicit Reader(ExecContext* scope) : scope_(scope), text_(scope->line ? scope->line->text.c_str() : "") {}

  char At(int32_t pos) {
    char c = text_[pos];
    if (c && pos + 1 > scope_->readPos) scope_->readPos = pos + 1;
    return c;
  }
  const char* Text() const { return text_; }

private:
  ExecContext* scope_;
  const char* text_;
};

// The decimal digits from..to (exclusive) with 32-bit wrap-around.
uint32_t DecimalDigits(const char* text, int32_t from, int32_t to) {
  uint32_t n = 0;
  for (int32_t i = from; i < to; ++i) n = n * 10u + static_cast<uint32_t>(text[i] - '0');
  return n;
}

ValueRef IntegerLiteral(uint32_t bits) {
  int32_t n = static_cast<int32_t>(bits);
  // Only the value with bit 31 alone set is stored as a long.
  return bits == 0x80000000u ? NewLong(n) : NewInteger(n);
}

void SetHolder(ValueRef& holder, ValueRef literal) { holder = NewVariant(std::move(literal)); }

bool g_quiet = false;  // no console messages while looking ahead at a line

}  // namespace

int KeywordToken(const char* text, size_t length) {
  if (!length) return 0;
  char first = LowerAscii(text[0]);
  for (const Keyword& k : kKeywords) {
    if (k.length != length || k.text[0] != first) continue;
    size_t i = 0;
    while (i < length && LowerAscii(text[i]) == k.text[i]) ++i;
    if (i == length) return k.token;
  }
  return 0;
}

int ScanToken(ValueRef& holder) {
  ExecContext* scope = CurrentScope();
  if (!scope) return 0;
  Reader in(scope);
  const char* text = in.Text();
  for (;;) {
    int32_t p = scope->scanPos;
    char c = in.At(p);
    if (!c) return 0;

    // Blanks, tabs and carriage returns are skipped.
    if (c == ' ' || c == '\t' || c == '\r') {
      scope->scanPos = p + 1;
      continue;
    }
    if (c == '\n') {
      scope->scanPos = p + 1;
      return '\n';
    }

    // Comments: "'", ";" or a word beginning with "rem", to the line end.
    if (c == '\'' || c == ';' ||
        (LowerAscii(c) == 'r' && LowerAscii(in.At(p + 1)) == 'e' && LowerAscii(in.At(p + 2)) == 'm')) {
      int32_t e = p;
      while (text[e] && text[e] != '\n') in.At(e++);
      in.At(e);  // the line end (or the end) that stops the comment
      scope->scanPos = e;
      return TK_COMMENT;
    }

    // Numbers: an optional "-", digits, and a fraction only with digits on
    // both sides of the point.
    if (IsDecimalDigit(c) || (c == '-' && IsDecimalDigit(in.At(p + 1)))) {
      int32_t start = p, d = (c == '-') ? p + 1 : p;
      int32_t e = d;
      while (IsDecimalDigit(in.At(e))) ++e;
      if (text[e] == '.' && IsDecimalDigit(in.At(e + 1))) {
        int32_t f = e + 1;
        while (IsDecimalDigit(in.At(f))) ++f;
        std::string number(text + start, static_cast<size_t>(f - start));
        double v = std::strtod(number.c_str(), nullptr);
        float fv = v > 3.4028234663852886e38 ? HUGE_VALF : (v < -3.4028234663852886e38 ? -HUGE_VALF : static_cast<float>(v));
        SetHolder(holder, NewFloat(fv));
        scope->scanPos = f;
        return TK_FLOAT;
      }
      uint32_t n = DecimalDigits(text, d, e);
      if (c == '-') n = 0u - n;
      SetHolder(holder, IntegerLiteral(n));
      scope->scanPos = e;
      return TK_INTEGER;
    }

    // "&H" with decimal digits read as hexadecimal; "&" with digits a long.
    if (c == '&') {
      if (in.At(p + 1) == 'H' && IsDecimalDigit(in.At(p + 2))) {
        int32_t e = p + 2;
        uint32_t n = 0;
        while (IsDecimalDigit(in.At(e))) n = n * 16u + static_cast<uint32_t>(text[e++] - '0');
        SetHolder(holder, IntegerLiteral(n));
        scope->scanPos = e;
        return TK_INTEGER;
      }
      if (IsDecimalDigit(in.At(p + 1))) {
        int32_t e = p + 1;
        while (IsDecimalDigit(in.At(e))) ++e;
        SetHolder(holder, NewLong(static_cast<int32_t>(DecimalDigits(text, p + 1, e))));
        scope->scanPos = e;
        return TK_INTEGER;
      }
      scope->scanPos = p + 1;
      return '&';
    }

    // A string literal ends on the same line with a double quote.
    if (c == '"') {
      int32_t e = p + 1;
      char q;
      while ((q = in.At(e)) && q != '"' && q != '\n') ++e;
      if (q == '"') {
        std::string s(text + p + 1, static_cast<size_t>(e - p - 1));
        SetHolder(holder, NewString(s.c_str()));
        scope->scanPos = e + 1;
        return TK_STRING;
      }
      // No closing quote: an other character.
    }

    // Names and keywords.
    if (IsLetter(c) || c == '_') {
      int32_t e = p + 1;
      while (IsNameChar(in.At(e))) ++e;
      bool suffix = IsSuffix(text[e]);
      if (suffix) in.At(++e);
      size_t length = static_cast<size_t>(e - p);
      // "else if" and "end if": exactly one blank and the word "if".
      if (!suffix && text[e] == ' ' && (KeywordToken(text + p, length) == TK_ELSE || KeywordToken(text + p, length) == TK_END) &&
          LowerAscii(in.At(e + 1)) == 'i' && LowerAscii(in.At(e + 2)) == 'f' && !IsNameChar(in.At(e + 3)) &&
          !IsSuffix(text[e + 3])) {
        int token = KeywordToken(text + p, length + 3);
        scope->scanPos = e + 3;
        return token;
      }
      int token = KeywordToken(text + p, length);
      scope->scanPos = e;
      if (token) return token;
      std::string name(text + p, length);
      SetHolder(holder, NewString(name.c_str()));
      return TK_LABEL;
    }

    scope->scanPos = p + 1;
    if (IsSingleCharToken(c)) return static_cast<unsigned char>(c);
    if (!g_quiet) ConsolePrintf("scrap: %c", c);
    return static_cast<unsigned char>(c);
  }
}

int LeadingTokens(const char* text, int* tokens, int count) {
  ExecContext scratch;
  SourceLine line;
  line.text = text;
  scratch.StartLine(&line);
  ExecContext* outer = CurrentScope();
  SetCurrentScope(&scratch);
  bool quiet = g_quiet;
  g_quiet = true;
  ValueRef holder;
  int n = 0;
  while (n < count) {
    int token = ScanToken(holder);
    if (!token) break;
    tokens[n++] = token;
  }
  g_quiet = quiet;
  SetCurrentScope(outer);
  return n;
}
