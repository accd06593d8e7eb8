// The wildcard matcher used for item labels and file names: "*", "?",
// character sets in brackets and backslash escapes.
#include "base/Wildcard.h"

char DecodeEscapeChar(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return c;
  }
}

static char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// One pass over text and pattern with a single resume point: the pattern
// position after the last "*" and the text position where that star began to
// match. Answers 1 for a match, 0 for none, -1 for a malformed pattern.
int MatchWildcard(const char* text, const char* pattern, int fold) {
  if (!text) text = "";
  if (!pattern) pattern = "";
  const char* t = text;
  const char* p = pattern;
  const char* resumePattern = nullptr;
  const char* resumeText = nullptr;

  for (;;) {
    if (*t == '\0' && *p == '\0') return 1;
    const char tc = *t;
    const char tcLower = LowerAscii(tc);
    bool matched;

    char c = *p;
    if (c != '\0') ++p;  // never step past the pattern's end
    if (fold) c = LowerAscii(c);

    if (c == '*') {
      resumePattern = p;
      resumeText = t;
      continue;
    }
    if (c == '?') {
      if (tc == '\0') return 0;
      ++t;
      continue;
    }
    if (c == '[') {
      matched = false;
      for (;;) {
        char s = *p;
        if (s == '\0') return -1;
        ++p;
        if (s == ']') break;
        if (s == '\\') {
          if (*p == '\0') return -1;
          s = DecodeEscapeChar(*p++);
        }
        if (s == tc || (fold && s == tcLower)) matched = true;
      }
    } else {
      if (c == '\\') {
        if (*p == '\0') return -1;
        c = DecodeEscapeChar(*p++);
      }
      matched = (c == tc || (fold && c == tcLower));
    }

    if (matched && tc != '\0') {
      ++t;
      continue;
    }
    // Mismatch: go back to the last star, one text character further on.
    if (tc == '\0' || !resumePattern) return 0;
    ++resumeText;
    t = resumeText;
    p = resumePattern;
  }
}

int MatchWildcardNoCase(const char* text, const char* pattern) {
  return MatchWildcard(text, pattern, 1) == 1 ? 1 : 0;
}
