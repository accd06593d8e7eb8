#include "items/DefinitionText.h"
#include <windows.h>
#include <cstring>
#include <new>
#include "items/INIItem.h"
#include "items/ItemRecord.h"

namespace {
// Set when an append did not fit since the last serialisation began.
int g_overflow = 0;
}  // namespace

int AppendDefinitionKey(const char* key, const char* value, char* text) {
  if (!key || !value || !text) return 1;
  size_t used = std::strlen(text);
  size_t need = 1 + std::strlen(key) + 1 + std::strlen(value);
  if (used + need >= kDefinitionTextSize) {
    g_overflow = 1;
    return 0;
  }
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
  char work[780];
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

int SerializeItemDefinition(GItem* item, char* text) {
  if (!text) return 0;
  text[0] = 0;
  if (!item) return 0;
  SubINIItem* owner = new (std::nothrow) SubINIItem;
  if (!owner) return 0;
  g_overflow = 0;
  item->Write(kRecordDefinitionText, text, owner);
  owner->Release();
  if (g_overflow) {
    text[0] = 0;
    g_overflow = 0;
    return 0;
  }
  return 1;
}
