/*
 * Keeps each text in a malloc'ed, NUL-terminated block owned by one object. Whole assignments run
 * through Assign and Dup, while appends and cuts build a new block before the old one is freed.
 * The quoting, path and command-line operations are put together from these. A failed allocation
 * raises no error: it leaves a null text and length 0. Code that sets text directly must give it a
 * malloc block, because Clear and the assignments release it with free.
 */
#include "base/Char.h"
#include "base/FileBasics.h"
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {
// n leaves out the terminator, so the block is one byte larger. s need not end at n, which lets
// callers cut a slice out of a longer text.
char* Dup(const char* s, size_t n) {
  char* p = static_cast<char*>(std::malloc(n + 1));
  if (!p) return nullptr;
  std::memcpy(p, s, n);
  p[n] = 0;
  return p;
}
}  // namespace

const char* SkipBlanks(const char* s) {
  if (!s) return s;
  while (*s == ' ' || *s == '\t') ++s;
  return s;
}
char* SkipBlanks(char* s) { return const_cast<char*>(SkipBlanks(static_cast<const char*>(s))); }

// capacity includes the terminator: 260 leaves room for 259 characters. Only the first byte is
// set, and length holds the capacity here, so the real text length must come from Len().
Char::Char(uint32_t capacity) {
  if (capacity == 0) return;
  text = static_cast<char*>(std::malloc(capacity));
  if (!text) return;
  text[0] = 0;
  length = capacity;
}

Char::Char(const char* s) { Assign(s); }
Char::Char(const Char& other) { Assign(other.text); }
Char::Char(Char&& other) noexcept : text(other.text), length(other.length) {
  other.text = nullptr;
  other.length = 0;
}
Char::~Char() { Clear(); }

void Char::Clear() {
  std::free(text);
  text = nullptr;
  length = 0;
}

// Overwrites text without freeing it, so the caller must have cleared the field or saved the old
// pointer. A null or empty source changes nothing and leaves the empty state the caller prepared.
void Char::Assign(const char* s) {
  if (!s || !*s) return;
  size_t n = std::strlen(s);
  text = Dup(s, n);
  length = text ? static_cast<uint32_t>(n) : 0;
}

Char& Char::operator=(const char* s) {
  if (s == text && s) return *this;
  // The source may live inside our own buffer: copy before freeing.
  char* old = text;
  text = nullptr;
  length = 0;
  Assign(s);
  std::free(old);
  return *this;
}

// Copies up to the terminator only, so the copy of a capacity buffer gets a block, and a length,
// that fit its text.
Char& Char::operator=(const Char& other) {
  if (&other == this) return *this;
  return *this = other.text;
}

Char& Char::operator=(Char&& other) noexcept {
  if (&other == this) return *this;
  std::free(text);
  text = other.text;
  length = other.length;
  other.text = nullptr;
  other.length = 0;
  return *this;
}

size_t Char::Len() const { return text ? std::strlen(text) : 0; }

Char& Char::operator+=(const char* s) {
  if (!s) return *this;
  if (!text) {
    Assign(s);
    return *this;
  }
  // Measured afresh because length may hold a capacity or predate direct writes to text.
  size_t a = std::strlen(text), b = std::strlen(s);
  char* p = static_cast<char*>(std::malloc(a + b + 1));
  // Running out of memory drops the existing text as well, so the result is empty rather than
  // incomplete.
  if (!p) {
    Clear();
    return *this;
  }
  std::memcpy(p, text, a);
  // b + 1 brings the terminator along. The old block is freed only after this, so s may point into
  // it.
  std::memcpy(p + a, s, b + 1);
  std::free(text);
  text = p;
  length = static_cast<uint32_t>(a + b);
  return *this;
}

Char& Char::AppendChar(const Char& other) {
  if (&other == this) {
    Char copy(other);
    return *this += copy.c_str();
  }
  return *this += other.c_str();
}

bool Char::StartsWithQuote() const { return text && text[0] == '"'; }
bool Char::ContainsBlank() const { return text && std::strchr(text, ' '); }

bool Char::EndsWithBackslash() const {
  if (!text) return false;
  const char* last = std::strrchr(text, '\\');
  return last && last[1] == 0;
}

// A leading dot counts too, so "..\tools" is absolute here, just like "\dir" and "C:\dir". Reading
// text[1] is valid because the text has at least one character by then.
bool Char::IsAbsolutePath() const {
  if (!text || !*text) return false;
  if (text[0] == '\\' || text[0] == '.') return true;
  return text[1] == ':';
}

bool Char::IsExistingDirectory() const { return DirectoryExists(text); }

Char& Char::Quote() {
  Char q("\"");
  q += c_str();
  q += "\"";
  return *this = std::move(q);
}

// Keeps what stands between the first two quotes: "C:\a b" /x in its quoted form becomes C:\a b,
// and the rest is dropped. Without a closing quote everything after the first one stays. The slice
// is copied before the free because start points into the old block.
Char& Char::Unquote() {
  if (!StartsWithQuote()) return *this;
  const char* start = text + 1;
  const char* end = std::strchr(start, '"');
  size_t n = end ? static_cast<size_t>(end - start) : std::strlen(start);
  char* p = n ? Dup(start, n) : nullptr;
  std::free(text);
  text = p;
  length = p ? static_cast<uint32_t>(n) : 0;
  return *this;
}

Char& Char::AppendArgument(const char* word) {
  Char w(word);
  if (w.ContainsBlank()) w.Quote();
  if (IsEmpty()) return *this = w;
  *this += " ";
  return *this += w.c_str();
}

// The name is copied first, since unquoting must not alter the caller's object and nameIn may be
// this very one. A name that is itself an existing directory replaces the path; otherwise "C:\a"
// and ".\b.txt" give "C:\a\b.txt".
Char& Char::JoinPath(const Char& nameIn) {
  Char name(nameIn);
  Unquote();
  name.Unquote();
  if (name.IsEmpty()) return *this;
  if (IsEmpty() || DirectoryExists(name.text)) return *this = name;
  if (!EndsWithBackslash()) *this += "\\";
  const char* n = name.text;
  if (n[0] == '.' && n[1] == '\\')
    n += 2;
  else if (n[0] == '\\')
    n += 1;
  return *this += n;
}

// For "C:\a b" /x with its quotes, program becomes C:\a b and the result points at /x. Null means
// there was nothing to split or no closing quote; a program without parameters gives a pointer to
// the terminator instead. The result borrows from position's text and is valid only as long as
// that text is.
const char* Char::SplitProgramAndParameters(const char* position, Char& program) {
  if (IsEmpty() || !position || !*position) {
    program.Clear();
    return nullptr;
  }
  if (*position == '"') {
    const char* close = std::strchr(position + 1, '"');
    if (!close) {
      program.Clear();
      return nullptr;
    }
    size_t n = static_cast<size_t>(close - position - 1);
    char* p = n ? Dup(position + 1, n) : nullptr;
    program.Clear();
    program.text = p;
    program.length = p ? static_cast<uint32_t>(n) : 0;
    const char* rest = close + 1;
    if (*rest == ' ') ++rest;
    return rest;
  }
  const char* blank = std::strchr(position, ' ');
  size_t n = blank ? static_cast<size_t>(blank - position) : std::strlen(position);
  char* p = n ? Dup(position, n) : nullptr;
  program.Clear();
  program.text = p;
  program.length = p ? static_cast<uint32_t>(n) : 0;
  return blank ? blank + 1 : position + std::strlen(position);
}

// Null counts as "" on both sides, so an empty Char equals a null pointer.
bool operator==(const Char& a, const char* b) { return std::strcmp(a.c_str(), b ? b : "") == 0; }
