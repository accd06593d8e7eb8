// The icon list (MNU_LISTICONS): a first entry for "no icon of its own",
// then one entry per icon of the submenu's icon file, or of the program's
// own icon set (in this test program: the fixture set, icons 1 to 64 and
// 85), with nothing leaked.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "CommandTestSupport.h"
#include "commands/CommandItems.h"
#include "items/GItem.h"
#include "resources/LanguageStrings.h"

using namespace cmdtest;

namespace {

// Holds copies of an entry's texts, because the entries themselves are gone once Listed has
// dropped the menu.
struct Entry {
  std::string label, file;
  int index;
};

class IconList : public CommandFixture {
protected:
  // The entries listed for an icon file ("" for none).
  std::vector<Entry> Listed(const std::string& iconFile) {
    GItem* sub = CreateInternalSubItem("MNU_LISTICONS", nullptr, "Icons");
    // With an empty name the submenu gets no icon record at all, which is a different case from a
    // record with an empty file name.
    if (!iconFile.empty()) {
      sub->ItemIcons = new ItemIcons;
      sub->ItemIcons->IconUpFile = iconFile.c_str();
    }
    sub->Expand();
    std::vector<Entry> entries;
    for (GItem* c = sub->FirstChild; c; c = c->Next) {
      EXPECT_EQ(c->TypeCode, ItemTypeInternalMNUExecItem);
      EXPECT_STREQ(c->Cmd.c_str(), "MNU_SELECTICONITEM");
      EXPECT_STREQ(c->Params.c_str(), "");
      EXPECT_EQ(c->Container, sub);
      if (!c->ItemIcons) {
        ADD_FAILURE() << "an entry without its icon record";
        // The entry is left out after the failure is noted, since the lines below read its icon
        // record.
        continue;
      }
      EXPECT_STREQ(c->ItemIcons->IconDownFile.c_str(), "");
      entries.push_back({c->Label.c_str(), c->ItemIcons->IconUpFile.c_str(), c->ItemIcons->IconUpIndex});
    }
    DropMenu(sub);
    return entries;
  }
  // The list expected for the program's own set: the entry for no own icon, then 64 numbered from
  // 1, 65 in all. Icon 85 of the fixture set is not among them, so the listing has to stop at the
  // gap after 64.
  std::vector<Entry> OwnSet() {
    std::vector<Entry> entries{{Language(IDL_NO_OWN_ICON), "INTERNAL_ICON", 34}};
    for (int i = 1; i <= 64; ++i) entries.push_back({"INTERNAL_ICON " + std::to_string(i), "INTERNAL_ICON", i});
    return entries;
  }
  // Without icons the list still has two entries: the usual first one and a line that names the
  // file. Both show the same internal icon.
  std::vector<Entry> NoIcons(const std::string& file) {
    return {{Language(IDL_NO_OWN_ICON), "INTERNAL_ICON", 34},
            {Language(IDL_NO_ICONS) + ": " + file, "INTERNAL_ICON", 34}};
  }
};

// EXPECT_EQ on the vectors needs this comparison, and the output operator below lets a failure
// print the entries readably.
bool operator==(const Entry& a, const Entry& b) {
  return a.label == b.label && a.file == b.file && a.index == b.index;
}
std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "{" << e.label << ", " << e.file << ", " << e.index << "}";
}

// The icons (and cursors) of this process that are alive: every handle
// value of the window manager's table is asked for its icon information.
int CountLiveIcons() {
  int count = 0;
  for (UINT_PTR value = 0x20; value < 0x10000; value += 2) {
    ICONINFO info;
    // A value that is no live icon or cursor makes the call fail and is passed over.
    if (!GetIconInfo(reinterpret_cast<HICON>(value), &info)) continue;
    ++count;
    // GetIconInfo creates new bitmaps for its caller. Without these deletes each count would leave
    // bitmaps behind for every icon it finds. The colour bitmap is null for a black and white
    // icon.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  return count;
}

}  // namespace

TEST_F(IconList, TheProgramsOwnIconsFromOne) {
  // An empty text would let the label comparisons pass without showing that the language string
  // was found.
  ASSERT_NE(Language(IDL_NO_OWN_ICON), "");
  struct Case {
    const char* what;
    std::string iconFile;
  } cases[] = {
      {"no icon record", ""},
      {"a menu file", "MAIN.MNU"},
      {"a menu file in lower case, with a path", "c:\\menus\\main.mnu"},
      {"a menu file in mixed case", "Other.Mnu"},
      {"a name like a command", "MNU_TASKS"},
      {"the own set's name", "INTERNAL_ICON"},
  };
  // A record whose file is a menu file, a command name or the own set's name gives the same list
  // as no record.
  for (const Case& c : cases) EXPECT_EQ(Listed(c.iconFile), OwnSet()) << c.what;
}

TEST_F(IconList, TheIconsOfAFile) {
  const std::string program = testsupport::BinDir() + "\\qlthreeicons.exe";
  const std::string text = dir.File("plain.txt");
  WriteBytes(text, "no icons here");
  std::vector<Entry> three{{Language(IDL_NO_OWN_ICON), "INTERNAL_ICON", 34}};
  // Icons of a file are numbered from 0, as their index in the file, while the own set starts at
  // 1.
  for (int i = 0; i < 3; ++i) three.push_back({program + " " + std::to_string(i), program, i});
  struct Case {
    const char* what;
    std::string iconFile;
    std::vector<Entry> entries;
  } cases[] = {
      {"a program with three icons", program, three},
      {"a file without icons", text, NoIcons(text)},
      {"a missing file", dir.File("missing.exe"), NoIcons(dir.File("missing.exe"))},
      {"the own set's name in another case is a file", "internal_icon", NoIcons("internal_icon")},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(c.iconFile), c.entries) << c.what;
}

TEST_F(IconList, ChoosingAnEntryRunsNothing) {
  GItem* sub = CreateInternalSubItem("MNU_LISTICONS", nullptr, "Icons");
  sub->Expand();
  ASSERT_NE(sub->FirstChild, nullptr);
  // The second entry is the first real icon of the list. Execute returns 0 and shows no message
  // box.
  EXPECT_EQ(sub->FirstChild->Next->Execute(nullptr), 0);
  EXPECT_TRUE(Boxes.empty());
  DropMenu(sub);
}

TEST_F(IconList, ListingAgainAndAgainLeavesNoIconBehind) {
  const std::string program = testsupport::BinDir() + "\\qlthreeicons.exe";
  // Both kinds of list are built once before the first count, so anything that is loaded once and
  // then kept is already part of the baseline.
  Listed(program);
  Listed("");
  const int before = CountLiveIcons();
  // The count sees an icon that is not given back.
  HICON kept = ExtractIconA(GetModuleHandleA(nullptr), program.c_str(), 0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(CountLiveIcons(), before + 1);
  // The test icon must go before the loop, or the last count would be one too high.
  DestroyIcon(kept);
  // Two hundred listings turn even a single icon lost per listing into a clear difference.
  for (int i = 0; i < 100; ++i) {
    Listed(program);
    Listed("");
  }
  EXPECT_EQ(CountLiveIcons(), before);
}
