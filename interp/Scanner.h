// The scanner: the next token of the current line of the current scope.
// It reads the line one character at a time; the scope's read position
// counts the characters taken, which is one past the end of a word or a
// number (the character that ended it has been read).
#pragma once
#include "interp/Value.h"

// The next token's code (0 at the end of the line). A literal or name
// replaces the holder's value with a new variant holding the literal or
// the name; other tokens leave it as it is.
int ScanToken(ValueRef& holder);

// The token code of a keyword (any case; the two-word forms "else if" and
// "end if" with exactly one blank), or 0.
int KeywordToken(const char* text, size_t length);

// The codes of the first count tokens of text, scanned apart from any scope
// and without console messages; the number found (fewer at the end).
int LeadingTokens(const char* text, int* tokens, int count);
