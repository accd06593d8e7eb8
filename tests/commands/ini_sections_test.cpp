// The section list of a menu file (MNU_LISTSUBMENUS): the entries are the
// sections the profile functions find in the first megabyte, in order,
// each labelled exactly as written; a file without sections gives one
// placeholder that names it.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "CommandTestSupport.h"
#include "commands/CommandItems.h"
#include "commands/IniSections.h"
#include "items/GItem.h"
#include "resources/LanguageStrings.h"

using namespace cmdtest;

namespace {

// Fixture that expands a section list over a file in the test's directory and gives back the
// labels. A caller that wants to look at the entries themselves passes a vector and then owns one
// reference to each.
class Sections : public CommandFixture {
protected:
  // The entries of an MNU_LISTSUBMENUS submenu over params.
  std::vector<std::string> Listed(const std::string& params, std::vector<GItem*>* entries = nullptr) {
    GItem* sub = CreateInternalSubItem("MNU_LISTSUBMENUS", params.c_str(), "Sections");
    sub->Expand();
    std::vector<std::string> labels;
    for (GItem* c = sub->FirstChild; c; c = c->Next) {
      labels.push_back(c->Label.c_str());
      if (entries) {
        // DropMenu below lets the list's entries go, so the extra reference keeps this one alive
        // until the caller calls Release.
        c->AddRef();
        entries->push_back(c);
      }
    }
    DropMenu(sub);
    return labels;
  }
};

// Asks Windows for the section names, as a second opinion on the expected lists. The answer is a
// row of strings with a null after each and an empty string at the end.
std::vector<std::string> ProfileSectionNames(const std::string& file) {
  std::vector<char> buffer(1 << 16);
  const DWORD n = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
  std::vector<std::string> names;
  // For One and Two n is 8, and i goes from 0 to 4 to 8. An empty string stops the loop as well,
  // so a section with an empty name cannot be compared this way.
  for (DWORD i = 0; i < n && buffer[i];) {
    names.emplace_back(&buffer[i]);
    i += static_cast<DWORD>(names.back().size()) + 1;
  }
  return names;
}

// A text of exactly size bytes: lines of a key with a long value.
std::string Filler(size_t size) {
  // A full line has 4 + 58 + 2 = 64 bytes. The loop asks for 66 so that at least 2 bytes stay free
  // for the line end of the last line, which takes up the rest with semicolons. size must be at
  // least 2, or the subtraction below would wrap.
  std::string text;
  while (text.size() + 66 <= size) text += "key=" + std::string(58, 'v') + "\r\n";
  text += std::string(size - text.size() - 2, ';') + "\r\n";
  return text;
}

}  // namespace

TEST_F(Sections, TheSectionsAsTheProfileFunctionsFindThem) {
  const size_t mb = kSectionScanLimit;
  // These 9 bytes and the filler place [Edge] to the byte. With mb - 9 - 6 bytes of filler its
  // closing bracket is the last byte of the first megabyte, and the section is listed; with one
  // byte more the bracket falls just outside, and it is not.
  const std::string head = "[First]\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> names;
    bool sameAsProfile;  // plain names: the list GetPrivateProfileSectionNamesA gives
  } cases[] = {
      {"CR LF line ends", "[One]\r\na=1\r\n[Two]\r\nb=2\r\n\r\n[Three]\r\n", {"One", "Two", "Three"}, true},
      {"LF line ends", "[One]\na=1\n[Two]\nb=2\n[Three]\n", {"One", "Two", "Three"}, true},
      {"indented headers", "[One]\r\n  [Two]\r\n\t[Three]\r\nx=1\r\n", {"One", "Two", "Three"}, true},
      {"a [ in a value of the first line", "key=[not a section]\r\n[Real]\r\nx=1\r\n", {"Real"}, true},
      {"a header without ]", "[Broken\r\nx=1\r\n[Good]\r\ny=2\r\n", {"Good"}, true},
      {"a name with blanks, blanks after it", "[Sp ace]  \r\nx=1\r\n", {"Sp ace"}, true},
      {"case and inner brackets as written", "[mIxEd]\r\n[a]b]\r\n", {"mIxEd", "a]b"}, true},
      {"duplicates", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[A]\r\nz=3\r\n", {"A", "B", "A"}, false},
      {"an empty name", "[]\r\nx=1\r\n[X]\r\ny=2\r\n", {"", "X"}, false},
      {"a header ending in the first megabyte", head + Filler(mb - head.size() - 6) + "[Edge]\r\n[Beyond]\r\n",
       {"First", "Edge"}, false},
      {"a header ending beyond it", head + Filler(mb - head.size() - 5) + "[Edge]\r\n[Beyond]\r\n", {"First"}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case has a file of its own, S1.MNU, S2.MNU and so on, so no list can come from the text
    // of an earlier case.
    const std::string name = "S" + std::to_string(++n) + ".MNU";
    const std::string file = dir.File(name);
    WriteBytes(file, c.bytes);
    std::vector<GItem*> entries;
    EXPECT_EQ(Listed(name, &entries), c.names) << c.what;
    // The menu has been dropped by now; these entries live on the references that Listed took, and
    // each is given back here.
    for (GItem* e : entries) {
      EXPECT_EQ(e->TypeCode, ItemTypeSubINIItem) << c.what;
      EXPECT_STREQ(e->Cmd.c_str(), name.c_str()) << c.what << ": the name as Params gave it";
      EXPECT_EQ(e->Type, 1) << c.what;
      EXPECT_NE(e->SubItemFlags, nullptr) << c.what;
      e->Release();
    }
    if (c.sameAsProfile) {
      // Checks the expected names themselves against Windows, so an error in the table does not
      // pass as the right behaviour.
      EXPECT_EQ(ProfileSectionNames(file), c.names) << c.what;
    }
  }
}

TEST_F(Sections, AReadOnlyFileIsListedAndLeftAsItWas) {
  const std::string file = dir.File("RO.MNU");
  const std::string bytes = "[One]\r\nx=1\r\n[Two]\r\n";
  WriteBytes(file, bytes);
  // The listing has to manage with read access: opening the file for writing would fail now.
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Listed("RO.MNU"), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(Listed(file), (std::vector<std::string>{"One", "Two"})) << "a full path is used as it is";
  EXPECT_EQ(GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  // Windows does not delete a read-only file, so the attribute is lifted before the test's
  // directory is cleaned up.
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(Sections, AFileOpenForWritingElsewhereIsListed) {
  const std::string file = dir.File("OPEN.MNU");
  WriteBytes(file, "[One]\r\n");
  // The writer holds write access and shares both reading and writing. A reader gets in only if it
  // shares writing too; otherwise its open fails with a sharing violation.
  HANDLE writer = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Listed("OPEN.MNU"), std::vector<std::string>{"One"});
  // The handle stays open until the listing is done, since the conflict exists only that long.
  CloseHandle(writer);
}

TEST_F(Sections, WithoutSectionsOnePlaceholderNamesTheFile) {
  WriteBytes(dir.File("EMPTY.MNU"), "");
  // The bracket in b=[x] stands in a value and not at the start of a line, so it makes no section.
  WriteBytes(dir.File("KEYS.MNU"), "a=1\r\nb=[x]\r\n");
  // The label is this text with Params directly behind it; without Params the text stands alone.
  const std::string text = Language(IDL_NO_SECTIONS);
  ASSERT_NE(text, "");
  struct Case {
    const char* what;
    std::string params;
    std::string label;
  } cases[] = {
      {"a missing file", "NOFILE.MNU", text + "NOFILE.MNU"},
      {"an empty file", "EMPTY.MNU", text + "EMPTY.MNU"},
      {"keys only", "KEYS.MNU", text + "KEYS.MNU"},
      {"no Params", "", text},
  };
  for (const Case& c : cases) {
    std::vector<GItem*> entries;
    EXPECT_EQ(Listed(c.params, &entries), std::vector<std::string>{c.label}) << c.what;
    // The next lines use the first entry, so the test must stop here if there is none.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->TypeCode, ItemTypeEmptyItem) << c.what;
    entries[0]->Release();
  }
}

TEST_F(Sections, AnEntryOpensAsTheMenuOfItsSection) {
  WriteRecords(dir.File("TWO.MNU"), "Inner", {{"0", "Program", "prog.exe"}});
  GItem* sub = CreateInternalSubItem("MNU_LISTSUBMENUS", "TWO.MNU", "Sections");
  sub->Expand();
  ASSERT_NE(sub->FirstChild, nullptr);
  // inner belongs to the list and is only borrowed: dropping sub lets it go, and it needs no
  // Release here.
  GItem* inner = sub->FirstChild;
  inner->Expand();
  // The entry carries both the file and the section name, so expanding it reads the records of
  // Inner from TWO.MNU.
  EXPECT_EQ(Labels(inner->FirstChild), "Program");
  DropMenu(sub);
}
