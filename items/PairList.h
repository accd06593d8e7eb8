// Pair lists of item records: "name=value;" repeated, no blanks, values in
// decimal. Names are compared without regard to case.
#pragma once
#include <cstddef>
#include <cstdint>

// Calls fn(name, value) for every pair of the list that has an "="; pairs
// without one are skipped.
template <typename Fn>
void ForEachPair(const char* list, Fn fn);

// Appends "name=value;" to out (size characters) when it fits.
void AppendPair(char* out, size_t size, const char* name, long long value);
// The decimal value of a text: optional blanks, an optional sign, digits;
// 0 without digits.
long long PairValue(const char* text);

#include <cstring>
#include <string>

template <typename Fn>
void ForEachPair(const char* list, Fn fn) {
  if (!list) return;
  const char* p = list;
  while (*p) {
    const char* end = std::strchr(p, ';');
    std::string pair = end ? std::string(p, end) : std::string(p);
    size_t eq = pair.find('=');
    if (eq != std::string::npos) fn(pair.substr(0, eq).c_str(), pair.c_str() + eq + 1);
    if (!end) break;
    p = end + 1;
  }
}
