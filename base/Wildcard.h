// The wildcard matcher of item labels and file names, with the escape
// letters of its patterns.
#pragma once

// Escape letter after a backslash in a pattern: n, r, t give line feed,
// carriage return and tab; any other character stands for itself.
char DecodeEscapeChar(char c);
// Matches text against a pattern of "*", "?", "[set]" and "\x" escapes.
// With fold, pattern letters and the text are compared in lower case (the
// characters of a set are taken as written). Answers 1 for a match, 0 for no
// match, -1 for a malformed pattern (an unclosed set or a trailing backslash).
int MatchWildcard(const char* text, const char* pattern, int fold);
// MatchWildcard with fold; 1 only for a match (a malformed pattern gives 0).
int MatchWildcardNoCase(const char* text, const char* pattern);
