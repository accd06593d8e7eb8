// Char: the program's own string class. A heap text with a length; every
// copy owns its buffer; the empty text is always a null pointer.
#pragma once
#include <cstdint>
#include <cstddef>

class Char {
public:
  char* text = nullptr;      // NUL-terminated, or null for the empty text
  uint32_t length = 0;       // length as of the last whole assignment, or the capacity

  Char() = default;
  explicit Char(uint32_t capacity);          // a text buffer of exactly capacity bytes
  Char(const char* s);                       // NOLINT: implicit, like the texts it copies
  Char(const Char& other);
  Char(Char&& other) noexcept;
  ~Char();

  Char& operator=(const char* s);
  Char& operator=(const Char& other);
  Char& operator=(Char&& other) noexcept;
  Char& operator+=(const char* s);
  Char& operator+=(const Char& other) { return AppendChar(other); }
  Char& AppendChar(const Char& other);

  // The text, or "" when empty: for callers that need a pointer.
  const char* c_str() const { return text ? text : ""; }
  bool IsEmpty() const { return !text || !*text; }
  size_t Len() const;                         // current length computed from text
  void Clear();

  bool StartsWithQuote() const;
  bool ContainsBlank() const;
  bool EndsWithBackslash() const;
  bool IsAbsolutePath() const;
  bool IsExistingDirectory() const;

  Char& Quote();
  Char& Unquote();
  Char& AppendArgument(const char* word);
  Char& JoinPath(const Char& name);
  // Splits the command line held here, from position on, into the program
  // (filled into program) and the rest (the returned pointer into text).
  const char* SplitProgramAndParameters(const char* position, Char& program);

private:
  void Assign(const char* s);
};

bool operator==(const Char& a, const char* b);
inline bool operator!=(const Char& a, const char* b) { return !(a == b); }

// The first character of s that is neither a blank nor a tab.
const char* SkipBlanks(const char* s);
char* SkipBlanks(char* s);
