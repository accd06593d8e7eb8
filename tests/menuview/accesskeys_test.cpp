// Access keys: choosing keys for a menu's entries, matching typed
// characters, and the list search that selects and opens entries.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "MenuTestSupport.h"
#include "app/AppConfig.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemExecution.h"
#include "items/SimpleItems.h"
#include "menuview/AccessKeys.h"

using namespace menutest;

namespace {

// The keys chosen for a menu of labels, in order, "-" for none; with the
// labels drawn with their marks.
struct Chosen {
  std::string keys;
  std::vector<std::string> drawn;
};

// Links one item per label into a chain and asks for keys from the head on with one shared table,
// so a key taken by an earlier label is gone for the later ones. The list must not be empty, as
// items[0] is read directly.
Chosen ChooseFor(const std::vector<std::string>& labels, bool markFirst = true) {
  std::vector<GItem*> items;
  GItem* prev = nullptr;
  for (const std::string& l : labels) {
    GItem* it = new INIItem;
    it->Label = l.c_str();
    if (prev) {
      prev->SetNext(it);
      // The link keeps the item alive from here on, so the creating reference goes; only the head
      // keeps its own, for the release at the end.
      it->Release();
    }
    items.push_back(it);
    prev = it;
  }
  UsedKeyTable table;
  table.Init();
  // Keys written into labels are reserved before the first choice. With "Sun" and "&Save" the S is
  // already taken when "Sun" is asked, so it gets u.
  if (markFirst) table.MarkUsed(items[0]);
  Chosen c;
  for (GItem* it : items) {
    const int k = ChooseAccessKey(table, it);
    // A label with a key of its own answers 0 too, so "&Save" shows as "-" although it has a key.
    c.keys += k ? static_cast<char>(k) : '-';
    Char drawn;
    LabelWithAccessKey(it, drawn);
    c.drawn.push_back(drawn.c_str());
  }
  items[0]->Release();  // the chain goes with its head
  return c;
}

}  // namespace

// In the row without free characters the first "ab" takes a, the second takes b, and "ba" finds
// both gone. The key comes back in the label's own case, hence "aB" for "abc" and "ABD".
TEST(AccessKeys, KeysAreDistributedOverAMenu) {
  struct Case {
    const char* what;
    std::vector<std::string> labels;
    std::string keys;
    std::vector<std::string> drawn;
  } cases[] = {
      {"second entry takes its next free letter", {"Apple", "Avocado"}, "Av", {"&Apple", "A&vocado"}},
      {"an own key is kept and not given away", {"Sun", "&Save"}, "u-", {"S&un", "&Save"}},
      {"an escaped ampersand is no key", {"Save && Exit"}, "S", {"&Save && Exit"}},
      {"no free alphanumeric character: no key", {"ab", "ab", "ba"}, "ab-", {"&ab", "a&b", "ba"}},
      {"digits count", {"1st", "1nd"}, "1n", {"&1st", "1&nd"}},
      {"case does not matter", {"abc", "ABD"}, "aB", {"&abc", "A&BD"}},
      {"punctuation is never a key", {"- x"}, "x", {"- &x"}},
  };
  for (const Case& c : cases) {
    Chosen got = ChooseFor(c.labels);
    EXPECT_EQ(got.keys, c.keys) << c.what;
    EXPECT_EQ(got.drawn, c.drawn) << c.what;
  }
}

// The label has free letters and the table is empty, so only the kind of item can explain the
// refusal. An index of -1 means that no key was chosen.
TEST(AccessKeys, SelfDrawingEntriesGetNoKey) {
  GItem* divider = new HDivItem;
  divider->Label = "Divider";
  UsedKeyTable table;
  table.Init();
  EXPECT_EQ(ChooseAccessKey(table, divider), 0);
  EXPECT_EQ(divider->AccessKeyIndex, -1);
  divider->Release();
}

TEST(AccessKeys, AKeyFarAlongALongLabelKeepsItsPosition) {
  // Every early character is taken; the first free one stands past what a
  // signed 8-bit index could hold (it would wrap to a negative position).
  std::string label(140, 'a');
  label += "z";
  GItem* item = new INIItem;
  item->Label = label.c_str();
  UsedKeyTable table;
  table.Init();
  // The table is indexed by the upper-case character, so this one mark blocks all 140 small
  // letters at positions 0 to 139 and leaves the z at 140.
  table.used[UpperKey('A')] = 1;
  EXPECT_EQ(ChooseAccessKey(table, item), 'z');
  EXPECT_EQ(item->AccessKeyIndex, 140);
  Char drawn;
  LabelWithAccessKey(item, drawn);
  EXPECT_EQ(std::string(drawn.c_str()), std::string(140, 'a') + "&z");
  EXPECT_EQ(MatchesAccessKey(item, 'Z', 1), 1);
  item->Release();
}

// Mode 1 compares with the marked or chosen key, mode 0 with the label's first character alone.
TEST(AccessKeys, TypedCharactersMatchKeysOrFirstLetters) {
  struct Case {
    const char* what;
    const char* label;
    int index;
    int typed;
    int mode;
    int match;
  } cases[] = {
      {"own key, other case", "&Save", -1, 's', 1, 1},
      {"own key, other letter", "&Save", -1, 'a', 1, 0},
      {"chosen key", "Avocado", 1, 'V', 1, 1},
      {"no key at all", "Avocado", -1, 'A', 1, 0},
      {"first letter mode", "Avocado", 1, 'a', 0, 1},
      {"first letter mode ignores the key", "Avocado", 1, 'v', 0, 0},
      {"escaped ampersand uses the chosen key", "Save && Exit", 0, 's', 1, 1},
  };
  for (const Case& c : cases) {
    GItem* item = new INIItem;
    item->Label = c.label;
    // The index is set by hand, without ChooseAccessKey, so that each row tests the matching
    // alone.
    item->AccessKeyIndex = c.index;
    EXPECT_EQ(MatchesAccessKey(item, c.typed, c.mode), c.match) << c.what;
    item->Release();
  }
}

TEST(AccessKeys, StringListsAreCounted) {
  struct Case {
    const char* what;
    const char* list;
    size_t size;
    int count;
  } cases[] = {
      {"two strings", "ab\0cd\0\0", 8, 2},
      {"one string", "ab\0\0", 4, 1},
      {"an empty list counts as one", "\0\0", 2, 1},
  };
  for (const Case& c : cases) {
    // The size is passed because a string built from the bare pointer would end at the first null
    // and lose "cd".
    std::string buffer(c.list, c.size);
    EXPECT_EQ(CountStringList(buffer.data()), c.count) << c.what;
  }
}

