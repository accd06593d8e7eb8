#include "items/DefinitionText.h"
#include <windows.h>
#include <cstring>
#include <new>
#include "base/Debug.h"
#include "items/INIItem.h"
#include "items/ItemRecord.h"

namespace {
// The first refusal of an append since the last serialisation began.
DefinitionFault g_fault = DefinitionFault::None;
const char* g_faultKey = "";

int Refuse(DefinitionFault fault, const char* key) {
  if (g_fault == DefinitionFault::None) {
    g_fault = fault;
    g_faultKey = key;
  }
  return 0;
}
}  // namespace

int AppendDefinitionKey(const char* key, const char* value, char* text) {
  if (!key || !value || !text) return 1;
  // There is no escaping: a "^" would end the value on reading and start a
  // pair of its own.
  if (std::strchr(value, '^')) return Refuse(DefinitionFault::Caret, key);
  size_t used = std::strlen(text);
  size_t need = 1 + std::strlen(key) + 1 + std::strlen(value);
  if (used + need >= kDefinitionTextSize) return Refuse(DefinitionFault::TooLong, key);
  char* p = text + used;
  *p++ = '^';
  std::memcpy(p, key, std::strlen(key));
  p += std::strlen(key);
  *p++ = '=';
  std::memcpy(p, value, std::strlen(value) + 1);
  return 1;
}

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

int SerializeItemDefinition(GItem* item, char* text, DefinitionFault* fault) {
  if (fault) *fault = DefinitionFault::None;
  if (!text) return 0;
  text[0] = 0;
  if (!item) return 0;
  SubINIItem* owner = new (std::nothrow) SubINIItem;
  if (!owner) return 0;
  g_fault = DefinitionFault::None;
  item->Write(kRecordDefinitionText, text, owner);
  owner->Release();
  const DefinitionFault seen = g_fault;
  g_fault = DefinitionFault::None;
  if (seen == DefinitionFault::None) return 1;
  text[0] = 0;
  if (fault) *fault = seen;
  DebugPrintf("item definition of \"%s\" not written: %s (key %s)", item->Label.c_str(), DefinitionFaultText(seen),
              g_faultKey);
  return 0;
}
