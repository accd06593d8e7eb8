/*
 * Packs key and value pairs into one text and looks them up again. AppendDefinitionKey lets
 * DefinitionKeyFault judge a pair before it writes a byte, so a refused pair leaves no partial
 * trace. The first refusal stays in state shared by all writers until TakeDefinitionFault hands it
 * out and clears it.
 */
#include "base/DefinitionText.h"
#include <windows.h>
#include <cstring>

namespace {
// The first refusal of an append since the last TakeDefinitionFault.
DefinitionFault g_fault = DefinitionFault::None;
// Borrowed, not copied: a refused key must stay alive until its fault has been taken.
const char* g_faultKey = "";
}  // namespace

DefinitionFault DefinitionKeyFault(const char* key, const char* value, const char* text) {
  if (!key || !value || !text) return DefinitionFault::None;
  // There is no escaping: a "^" would end the value on reading and start a
  // pair of its own.
  if (std::strchr(value, '^')) return DefinitionFault::Caret;
  // Counts "^", key, "=" and value. With 1290 characters present, key "a" and a six-character
  // value need 9 and fit, the terminator taking the last byte; a seven-character value reaches
  // 1300 and is refused.
  size_t need = 1 + std::strlen(key) + 1 + std::strlen(value);
  if (std::strlen(text) + need >= kDefinitionTextSize) return DefinitionFault::TooLong;
  return DefinitionFault::None;
}

int AppendDefinitionKey(const char* key, const char* value, char* text) {
  if (!key || !value || !text) return 1;
  const DefinitionFault fault = DefinitionKeyFault(key, value, text);
  if (fault != DefinitionFault::None) {
    if (g_fault == DefinitionFault::None) {
      g_fault = fault;
      g_faultKey = key;
    }
    return 0;
  }
  char* p = text + std::strlen(text);
  *p++ = '^';
  std::memcpy(p, key, std::strlen(key));
  p += std::strlen(key);
  *p++ = '=';
  std::memcpy(p, value, std::strlen(value) + 1);
  return 1;
}

DefinitionFault TakeDefinitionFault(const char** key) {
  const DefinitionFault seen = g_fault;
  if (key) *key = g_faultKey;
  g_fault = DefinitionFault::None;
  g_faultKey = "";
  return seen;
}

// Steps from caret to caret. In "^a=1^b=2" the first piece reads as key "^a" and matches neither
// name; the search then goes on behind that caret with "a" and "b". A text without the leading
// caret works too.
int ReadDefinitionKey(const char* key, char* buffer, const char* text, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  if (!key || !text) return 0;
  const char* pos = text;
  // Up to the length a written definition may have.
  char work[kDefinitionTextSize];
  while (*pos) {
    lstrcpynA(work, pos, sizeof work);
    char* eq = std::strchr(work, '=');
    if (!eq) return 0;
    *eq = 0;
    if (lstrcmpiA(work, key) == 0) {
      char* value = eq + 1;
      // Cuts only the working copy, so the caller's text stays whole.
      if (char* caret = std::strchr(value, '^')) *caret = 0;
      if (buffer && size > 0) lstrcpynA(buffer, value, size);
      return 1;
    }
    const char* caret = std::strchr(pos, '^');
    if (!caret) return 0;
    pos = caret + 1;
  }
  return 1;
}

const char* DefinitionFaultText(DefinitionFault fault) {
  switch (fault) {
    case DefinitionFault::None: return "written";
    case DefinitionFault::TooLong: return "the definition is too long";
    case DefinitionFault::Caret: return "a value contains \"^\"";
  }
  return "";
}
