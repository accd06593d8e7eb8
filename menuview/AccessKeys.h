// Access keys of owner-drawn menus and lists. A label names its own key
// with "&"; with AutoDistributeShortCuts every other entry of a menu gets the
// first character of its label that no earlier entry uses. The chosen
// position is kept in the item, the label is drawn with "&" inserted there,
// and typed characters are matched against the keys.
#pragma once
#include <windows.h>
#include "base/Char.h"

class GItem;

// One flag per character code: 1 used. Non-alphanumeric characters start
// out used; characters are entered by their upper-case form.
struct UsedKeyTable {
  unsigned char used[256];
  void Init();
  // Marks the keys of the item and its following siblings: the character
  // after the label's first "&", else the character at the chosen position.
  void MarkUsed(GItem* first);
};

// The upper-case form of one character (CharUpperA of the single character).
int UpperKey(int character);
// The key character chosen for the item (stored in its AccessKeyIndex), or
// 0 when it names its own, gets none or every character is used.
int ChooseAccessKey(UsedKeyTable& table, GItem* item);
// The label with "&" before the chosen key; without one the display label.
void LabelWithAccessKey(GItem* item, Char& out);
// mode 1: access keys; mode 0: first letters.
int MatchesAccessKey(GItem* item, int character, int mode);
// The number of strings in a list of NUL-terminated strings ended by an
// empty string; a list that begins with a NUL counts as one.
int CountStringList(const char* list);
