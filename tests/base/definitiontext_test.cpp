// The definition text's pair writer and reader, without any item.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "base/DefinitionText.h"

// A value runs to the next caret, so it may hold equals signs and semicolons; keys match without
// regard to case and the first duplicate wins. A text that is empty or ends right after a caret
// answers 1 with an empty value, while a key missing from complete pairs answers 0.
TEST(DefinitionTextTest, KeysAreFoundAsThePartSays) {
  struct Case {
    const char* text;
    const char* key;
    int result;
    const char* value;
  } cases[] = {
      {"^Type=0^Label=A^Cmd=B", "Label", 1, "A"},
      {"Type=0^Label=A^Cmd=B", "Label", 1, "A"},
      {"Type=0^label=X", "Label", 1, "X"},
      {"^Label=first^Label=second", "Label", 1, "first"},
      {"^WinPos=iShowCmd=3;iNormX=10;^Cmd=x", "WinPos", 1, "iShowCmd=3;iNormX=10;"},
      {"^Type=0^Cmd=B", "Params", 0, ""},
      {"", "Label", 1, ""},
      {"^Type=0^", "Label", 1, ""},
      {"no pairs here", "Label", 0, ""},
      {"^Label=a^b", "Cmd", 0, ""},
  };
  for (const Case& c : cases) {
    // The filler shows that a missing key empties the buffer instead of leaving old content there.
    char buf[64] = "garbage";
    EXPECT_EQ(ReadDefinitionKey(c.key, buf, c.text, sizeof buf), c.result) << c.text;
    EXPECT_STREQ(buf, c.value) << c.text;
  }
}

// A refused pair leaves the text as it was and is remembered until taken.
TEST(DefinitionTextTest, PairsAreAppendedOrRefusedWhole) {
  // The value alone is as long as the whole buffer, so no room is left for the start, the key or
  // the terminator.
  const std::string longValue(kDefinitionTextSize, 'v');
  struct Case {
    const char* name;
    const char* start;
    const char* key;
    const char* value;
    int result;
    const char* text;
    DefinitionFault fault;
  } cases[] = {
      {"plain pair", "Type=8", "Label", "WORK", 1, "Type=8^Label=WORK", DefinitionFault::None},
      {"equals sign in a value", "Type=8", "SubItemFlags", "iDefaultPinForm=2", 1,
       "Type=8^SubItemFlags=iDefaultPinForm=2", DefinitionFault::None},
      {"caret in a value", "Type=8", "Label", "x^Cmd=other", 0, "Type=8", DefinitionFault::Caret},
      {"too long", "Type=8", "Cmd", longValue.c_str(), 0, "Type=8", DefinitionFault::TooLong},
  };
  for (const Case& c : cases) {
    char text[kDefinitionTextSize];
    strcpy(text, c.start);
    // Drops a fault left from earlier, since it is remembered outside the text.
    TakeDefinitionFault();
    // Asked before the append, while text still holds the start value that the size is judged
    // against.
    EXPECT_EQ(DefinitionKeyFault(c.key, c.value, text), c.fault) << c.name;
    EXPECT_EQ(AppendDefinitionKey(c.key, c.value, text), c.result) << c.name;
    EXPECT_STREQ(text, c.text) << c.name;
    const char* key = nullptr;
    EXPECT_EQ(TakeDefinitionFault(&key), c.fault) << c.name;
    if (c.fault != DefinitionFault::None) {
      EXPECT_STREQ(key, c.key) << c.name;
    }
    EXPECT_EQ(TakeDefinitionFault(), DefinitionFault::None) << c.name << ": taken once";
  }
}
