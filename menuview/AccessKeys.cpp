#include "menuview/AccessKeys.h"
#include <cstring>
#include <string>
#include "items/GItem.h"

namespace {

// The label's own key: the character after its first "&" when that is not
// a second "&"; 0 when the label names none.
int OwnKey(const char* label) {
  const char* amp = std::strchr(label, '&');
  if (!amp || amp[1] == 0 || amp[1] == '&') return 0;
  return static_cast<unsigned char>(amp[1]);
}

bool IsMonitorItem(GItem* item) {
  // Monitor items are internal command items of the MNU_MONITOR command.
  return item->TypeCode == ItemTypeInternalMNUExecItem && item->Cmd == "MNU_MONITOR";
}

}  // namespace

namespace {

// The upper-case form of every character, asked of the system once: a
// long list looks up each character of each label.
struct UpperTable {
  unsigned char upper[256];
  UpperTable() {
    for (UINT_PTR c = 0; c < 256; ++c)
      upper[c] = static_cast<unsigned char>(reinterpret_cast<UINT_PTR>(CharUpperA(reinterpret_cast<LPSTR>(c))) & 0xFF);
  }
};

}  // namespace

int UpperKey(int character) {
  static const UpperTable table;
  return table.upper[static_cast<unsigned char>(character)];
}

void UsedKeyTable::Init() {
  for (int c = 0; c < 256; ++c) used[c] = IsCharAlphaNumericA(static_cast<CHAR>(c)) ? 0 : 1;
}

void UsedKeyTable::MarkUsed(GItem* first) {
  for (GItem* item = first; item; item = item->Next) {
    const char* label = item->Label.c_str();
    if (int key = OwnKey(label)) {
      used[UpperKey(key)] = 1;
    } else if (item->AccessKeyIndex >= 0 && static_cast<size_t>(item->AccessKeyIndex) < std::strlen(label)) {
      used[UpperKey(static_cast<unsigned char>(label[item->AccessKeyIndex]))] = 1;
    }
  }
}

int ChooseAccessKey(UsedKeyTable& table, GItem* item) {
  if (!item) return 0;
  const char* label = item->Label.c_str();
  if (OwnKey(label)) return 0;
  const size_t length = std::strlen(label);
  if (item->AccessKeyIndex >= 0 && static_cast<size_t>(item->AccessKeyIndex) < length)
    return static_cast<unsigned char>(label[item->AccessKeyIndex]);
  if (item->SelfDrawing || IsMonitorItem(item)) return 0;
  // Every key taken (any list longer than the letters and digits): no
  // character of the label can be free, and the look-up of each one's
  // upper-case form is spared.
  if (!std::memchr(table.used, 0, sizeof table.used)) return 0;
  // The index field holds any position of a label, however long.
  for (size_t i = 0; i < length; ++i) {
    const int c = static_cast<unsigned char>(label[i]);
    const int upper = UpperKey(c);
    if (table.used[upper]) continue;
    item->AccessKeyIndex = static_cast<int32_t>(i);
    table.used[upper] = 1;
    return c;
  }
  return 0;
}

void LabelWithAccessKey(GItem* item, Char& out) {
  if (!item) {
    out.Clear();
    return;
  }
  const char* label = item->Label.c_str();
  const int i = item->AccessKeyIndex;
  if (i >= 0 && static_cast<size_t>(i) < std::strlen(label)) {
    std::string s(label, static_cast<size_t>(i));
    s += '&';
    s += label + i;
    out = s.c_str();
    return;
  }
  out = item->GetLabel(nullptr);
}

int MatchesAccessKey(GItem* item, int character, int mode) {
  if (!item) return 0;
  const char* label = item->Label.c_str();
  const int typed = UpperKey(character);
  if (mode == 1) {
    if (int own = OwnKey(label)) return UpperKey(own) == typed ? 1 : 0;
    const int i = item->AccessKeyIndex;
    if (i >= 0 && static_cast<size_t>(i) < std::strlen(label))
      return UpperKey(static_cast<unsigned char>(label[i])) == typed ? 1 : 0;
    return 0;
  }
  if (!label[0]) return 0;
  return UpperKey(static_cast<unsigned char>(label[0])) == typed ? 1 : 0;
}

int CountStringList(const char* list) {
  if (!list) return 0;
  if (!list[0]) return 1;
  int count = 0;
  const char* p = list;
  for (;;) {
    p += std::strlen(p);
    ++count;
    if (p[1] == 0) break;
    ++p;
  }
  return count;
}
