// The profile store (INI files and the REGDAT registry store), item
// records and their attribute keys, and the item definition text.
#include "ItemTestSupport.h"
#include <cstring>
#include <functional>
#include "app/Texts.h"
#include "items/TriggerMenus.h"
#include "resources/ProgramStrings.h"
#include "items/DefinitionText.h"
#include "items/INIItem.h"
#include "items/ItemRecord.h"
#include "items/ItemTree.h"

using namespace itemtest;

namespace {

// The trailing backslash lets a section name be appended directly. The path is relative to
// HKEY_CLASSES_ROOT, so the same string serves both for deleting trees and for building expected
// key paths.
const char kRegRoot[] = "zelvorra\\QLMX\\";

// Registry sections outlive a test unless they are deleted, so the sections these tests write are
// named here and removed after each one. A test that writes under another name has to clean up
// itself, as the nested section test does for QlTestNest.
class ProfileStoreTest : public ItemFixture {
protected:
  // Runs even when an ASSERT ends a test early. Sections the test never created may be listed too,
  // because deleting a missing tree counts as success.
  void TearDown() override {
    for (const char* s : {"QlTestMain", "QlTestNested", "QlTestOther"})
      DeleteRegistryTree(HKEY_CLASSES_ROOT, (std::string(kRegRoot) + s).c_str());
    ItemFixture::TearDown();
  }
};

// The part after the last backslash must be REGDAT exactly: the comparison respects case, an
// extension makes it a file, and a directory of that name does not count.
TEST_F(ProfileStoreTest, OnlyAnExactLastComponentREGDATSelectsTheRegistry) {
  struct Case {
    const char* file;
    int registry;
  } cases[] = {{"REGDAT", 1}, {"C:\\x\\REGDAT", 1}, {"regdat", 0}, {"REGDAT.MNU", 0}, {"C:\\REGDAT\\a.mnu", 0}};
  for (const Case& c : cases) EXPECT_EQ(IsRegistryStoreName(c.file), c.registry) << c.file;
}

TEST_F(ProfileStoreTest, FileStoreNumbersTheKeysOfARecord) {
  std::string file = cfg.File("a.mnu");
  // In a file the record number is put in front of the key name, so Label of record 12 is stored
  // as "12Label". An index of -1 means a key without a number.
  ASSERT_TRUE(WriteProfileEntry("Main", "Label", 12, "Twelve", file.c_str()));
  ASSERT_TRUE(WriteProfileEntry("Main", "bLocked", -1, "1", file.c_str()));
  EXPECT_EQ(ReadKey(file, "Main", "12Label"), "Twelve");
  EXPECT_EQ(ReadKey(file, "Main", "bLocked"), "1");
  char buf[64];
  // For a file the result is the length of the text delivered, 6 for "Twelve" and 4 for the
  // default "dflt". It therefore cannot tell a found value from a default, unlike the result of
  // the registry store.
  EXPECT_EQ(ReadProfileEntry("Main", "Label", 12, "d", buf, sizeof buf, file.c_str()), 6);
  EXPECT_STREQ(buf, "Twelve");
  EXPECT_EQ(ReadProfileEntry("Main", "Label", 13, "dflt", buf, sizeof buf, file.c_str()), 4);
  EXPECT_STREQ(buf, "dflt");
  // A null value deletes one key. A null key name, as in the next write, deletes the whole
  // section, which is why bLocked goes although it was not named.
  WriteProfileEntry("Main", "Label", 12, nullptr, file.c_str());
  EXPECT_EQ(ReadKey(file, "Main", "12Label"), "<none>");
  WriteProfileEntry("Main", nullptr, -1, nullptr, file.c_str());
  EXPECT_EQ(ReadKey(file, "Main", "bLocked"), "<none>");
  // Without a file name nothing goes to WIN.INI.
  EXPECT_EQ(WriteProfileEntry("QlTestNoFile", "Label", 1, "x", ""), 0);
  // With an empty file name the default is still copied to the buffer, but the result is 0 and not
  // its length of 1.
  EXPECT_EQ(ReadProfileEntry("QlTestNoFile", "Label", 1, "d", buf, sizeof buf, ""), 0);
  EXPECT_STREQ(buf, "d");
  // Asks Windows directly, past the store, because the store would answer with the default here
  // whether or not the write had landed in WIN.INI.
  GetProfileStringA("QlTestNoFile", "1Label", "<none>", buf, sizeof buf);
  EXPECT_STREQ(buf, "<none>");
}

// The registry layout is section, record number, key name, with the text in the default value of
// the last key. Label of record 3 is thus "3\Label" below the section, and a key with index -1
// sits directly below it.
TEST_F(ProfileStoreTest, RegistryStoreKeepsOneSubkeyPerValue) {
  const std::string main = std::string(kRegRoot) + "QlTestMain";
  ASSERT_TRUE(WriteProfileEntry("QlTestMain", "Label", 3, "Editor", "REGDAT"));
  // The directory in front of REGDAT is ignored, so this lands in the same section as the write
  // above.
  ASSERT_TRUE(WriteProfileEntry("QlTestMain", "bLocked", -1, "1", "C:\\somewhere\\REGDAT"));
  EXPECT_EQ(RegistryValue(main + "\\3\\Label"), "Editor");
  EXPECT_EQ(RegistryValue(main + "\\bLocked"), "1");

  char buf[64];
  // The registry store returns 1 for found and 0 for not found, not a length. Callers that handle
  // both kinds of store cannot treat the result as one or the other without knowing which store
  // answered.
  EXPECT_EQ(ReadProfileEntry("QlTestMain", "Label", 3, "d", buf, sizeof buf, "REGDAT"), 1);
  EXPECT_STREQ(buf, "Editor");
  // Not found still fills the buffer with the default, so the text is usable whatever the result
  // says.
  EXPECT_EQ(ReadProfileEntry("QlTestMain", "Label", 4, "dflt", buf, sizeof buf, "REGDAT"), 0);
  EXPECT_STREQ(buf, "dflt");
  // Four bytes hold three characters and the terminator, so "Editor" becomes "Edi". Cutting does
  // not turn the result into a failure.
  EXPECT_EQ(ReadProfileEntry("QlTestMain", "Label", 3, "", buf, 4, "REGDAT"), 1) << "a long value is cut";
  EXPECT_STREQ(buf, "Edi");

  // A subkey with an empty default value is found, empty.
  HKEY k;
  // Creating the key directly leaves its default value unset, a state a write through the store
  // with some text would not give. The existence of the key decides that it is found, so the
  // default "d" must not appear.
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, (main + "\\3\\Params").c_str(), &k), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(ReadProfileEntry("QlTestMain", "Params", 3, "d", buf, sizeof buf, "REGDAT"), 1);
  EXPECT_STREQ(buf, "");

  // Deleting a value removes its subkey; deleting a section with any index removes all records.
  WriteProfileEntry("QlTestMain", "Label", 3, nullptr, "REGDAT");
  EXPECT_FALSE(RegistryKeyExists(main + "\\3\\Label"));
  // Record 3 still has its Params key at this point. Deleting the section with index 5 must take
  // that record away too, which shows that the index is ignored when the key name is null.
  WriteProfileEntry("QlTestMain", "Cmd", 5, "x", "REGDAT");
  EXPECT_TRUE(WriteProfileEntry("QlTestMain", nullptr, 5, nullptr, "REGDAT"));
  EXPECT_FALSE(RegistryKeyExists(main));
  EXPECT_TRUE(WriteProfileEntry("QlTestMain", nullptr, -1, nullptr, "REGDAT")) << "a missing section deletes fine";
}

// The section name becomes part of a key path. An empty one would make the section path the root
// of the store itself, so deleting that section would take the others with it, and a backslash
// would reach into keys that are not sections.
TEST_F(ProfileStoreTest, RegistryStoreRefusesSectionNamesThatLeaveTheirKey) {
  // Gives the refused calls below something to damage: two of the bad names mention this section.
  WriteProfileEntry("QlTestOther", "Label", 1, "keep", "REGDAT");
  struct Case {
    const char* what;
    const char* section;
  } cases[] = {{"empty", ""}, {"backslash", "QlTestMain\\..\\QlTestOther"}, {"sub key", "QlTestOther\\1"}};
  // Each bad name goes through a write, a section deletion and a read. The read has to behave as
  // for a missing value, returning 0 with the default in the buffer.
  for (const Case& c : cases) {
    EXPECT_EQ(WriteProfileEntry(c.section, "Label", 1, "bad", "REGDAT"), 0) << c.what;
    EXPECT_EQ(WriteProfileEntry(c.section, nullptr, -1, nullptr, "REGDAT"), 0) << c.what;
    char buf[32];
    EXPECT_EQ(ReadProfileEntry(c.section, "Label", 1, "d", buf, sizeof buf, "REGDAT"), 0) << c.what;
    EXPECT_STREQ(buf, "d") << c.what;
  }
  // The neighbouring value and the root key must both have survived the refused writes and
  // deletions.
  EXPECT_EQ(RegistryValue(std::string(kRegRoot) + "QlTestOther\\1\\Label"), "keep");
  EXPECT_TRUE(RegistryKeyExists("zelvorra\\QLMX"));
}

TEST_F(ProfileStoreTest, NestedSectionsOnlyWhileTheSavedBrowsersAskAndNeverDotDot) {
  // The two numbers are the expected validity without and with a NestedRegistrySections object
  // alive. Only the first name changes between them. The parts "..", "." and empty parts, whether
  // leading, trailing or in the middle, are refused in both states.
  const struct {
    const char* section;
    int outside, inside;
  } cases[] = {{"QlTestNest\\1\\Shelf", 0, 1}, {"QlTestNest", 1, 1}, {"QlTestNest\\..\\QlTestOther", 0, 0},
               {"QlTestNest\\.", 0, 0}, {"QlTestNest\\\\1", 0, 0}, {"\\QlTestNest", 0, 0}, {"QlTestNest\\", 0, 0}};
  // Each name is checked before, during and after the scope, so an object that failed to restore
  // the strict rule on destruction would be noticed at the last check.
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidRegistrySection(c.section), c.outside) << c.section;
    {
      // The permission lasts as long as this object, so the inner braces matter: without them it
      // would still be in force at the "after" check.
      NestedRegistrySections nested;
      EXPECT_EQ(IsValidRegistrySection(c.section), c.inside) << c.section;
    }
    EXPECT_EQ(IsValidRegistrySection(c.section), c.outside) << c.section << " after";
  }
  // The count is compared with a value taken just before, because refused writes in earlier tests
  // may already have raised it.
  const long failures = ProfileWriteFailures();
  EXPECT_EQ(WriteProfileEntry("QlTestNest\\1", "Label", 1, "bad", "REGDAT"), 0);
  EXPECT_EQ(ProfileWriteFailures(), failures + 1) << "a refused registry write is counted";
  {
    // The same kind of name that was just refused is now accepted, and the section's own parts
    // come before the record number in the resulting key path: "1\Shelf", then "3\Label".
    NestedRegistrySections nested;
    EXPECT_NE(WriteProfileEntry("QlTestNest\\1\\Shelf", "Label", 3, "cell", "REGDAT"), 0);
  }
  EXPECT_EQ(RegistryValue(std::string(kRegRoot) + "QlTestNest\\1\\Shelf\\3\\Label"), "cell");
  // TearDown does not list this section, so it has to be removed here.
  DeleteRegistryTree(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\QlTestNest");
}

TEST_F(ProfileStoreTest, DeleteRegistryTreeRemovesNestedKeys) {
  const std::string nested = std::string(kRegRoot) + "QlTestNested";
  WriteProfileEntry("QlTestNested", "Label", 1, "a", "REGDAT");
  WriteProfileEntry("QlTestNested", "Label", 2, "b", "REGDAT");
  HKEY k;
  // Puts keys below a value's key, deeper than a plain write goes, so the deletion must recurse to
  // whatever depth it finds. Windows refuses to delete a key that still has subkeys, so children
  // have to go before their parent.
  RegCreateKeyA(HKEY_CLASSES_ROOT, (nested + "\\2\\Label\\deeper\\still").c_str(), &k);
  RegCloseKey(k);
  EXPECT_EQ(DeleteRegistryTree(HKEY_CLASSES_ROOT, nested.c_str()), ERROR_SUCCESS);
  EXPECT_FALSE(RegistryKeyExists(nested));
  EXPECT_EQ(DeleteRegistryTree(HKEY_CLASSES_ROOT, nested.c_str()), ERROR_SUCCESS) << "missing: success";
}

// Reads while records are listed once answer what key-by-key reads answer:
// found, missing, empty, long, other case, a record that is not there; and a
// write or deletion through the store is seen by the next read.
TEST_F(ProfileStoreTest, ListedRecordReadsAnswerAsKeyByKeyReads) {
  const std::string main = std::string(kRegRoot) + "QlTestMain";
  ASSERT_TRUE(WriteProfileEntry("QlTestMain", "Label", 3, "Editor", "REGDAT"));
  ASSERT_TRUE(WriteProfileEntry("QlTestMain", "Cmd", 3, "C:\\tools\\edit.exe", "REGDAT"));
  // Lengths of 2000, 511 and 512 cover both sides of 512, where the terminator decides whether a
  // text fits in a buffer of that size. All three exceed the 64 bytes used in readAll, so cutting
  // is compared as well.
  ASSERT_TRUE(WriteProfileEntry("QlTestMain", "Long", 3, std::string(2000, 'x').c_str(), "REGDAT"));
  ASSERT_TRUE(WriteProfileEntry("QlTestMain", "Fits", 3, std::string(511, 'y').c_str(), "REGDAT"));
  ASSERT_TRUE(WriteProfileEntry("QlTestMain", "Just", 3, std::string(512, 'z').c_str(), "REGDAT"));
  ASSERT_TRUE(WriteProfileEntry("QlTestMain", "Plain", -1, "top", "REGDAT"));
  HKEY k;
  // A key without any value set: it has to read as found and empty, also when records are listed.
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, (main + "\\3\\Params").c_str(), &k), ERROR_SUCCESS);
  RegCloseKey(k);
  // Gives Cmd a subkey, so a value's key that has children is covered, and the name "Cmd\deeper"
  // can be asked for as a key in its own right.
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, (main + "\\3\\Cmd\\deeper").c_str(), &k), ERROR_SUCCESS);
  RegSetValueA(k, nullptr, REG_SZ, "below", 5);
  RegCloseKey(k);
  // Label exists under record 3 but not directly below the section, and Plain the other way round,
  // so the -1 rows show whether the two levels are kept apart. The last row asks for an empty key
  // name, where both ways of reading merely have to agree.
  const struct {
    const char* key;
    int record;
  } reads[] = {{"Label", 3}, {"LABEL", 3}, {"Cmd", 3},    {"Cmd\\deeper", 3}, {"Params", 3}, {"Missing", 3},
               {"Long", 3},  {"Fits", 3},  {"Just", 3},   {"Label", 9},       {"Plain", -1}, {"Label", -1},
               {"", 3}};
  // Folds both read functions into one string per request, such as "1:Editor|1:Editor": the result
  // and whole text from ReadProfileValue, then the result and the text cut to 63 characters from
  // ReadProfileEntry. One comparison then covers flags, text and cutting.
  auto readAll = [&] {
    std::vector<std::string> out;
    for (const auto& r : reads) {
      std::string value;
      const int found = ReadProfileValue("QlTestMain", r.key, r.record, "dflt", value, "REGDAT");
      char buf[64];
      const int cut = ReadProfileEntry("QlTestMain", r.key, r.record, "dflt", buf, sizeof buf, "REGDAT");
      out.push_back(std::to_string(found) + ":" + value + "|" + std::to_string(cut) + ":" + buf);
    }
    return out;
  };
  // Must be gathered before the RegistryRecordReads object exists, since it is the yardstick for
  // the listed reads. The two checks that follow pin a found and a missing entry, so that two
  // equally wrong passes cannot agree unnoticed.
  const std::vector<std::string> keyByKey = readAll();
  EXPECT_EQ(keyByKey[0], "1:Editor|1:Editor");
  EXPECT_EQ(keyByKey[5], "0:dflt|0:dflt");
  {
    // Listing is in force while this object lives. The writes further down happen inside its scope
    // on purpose.
    RegistryRecordReads listed;
    const std::vector<std::string> once = readAll();
    for (size_t i = 0; i < once.size(); ++i) EXPECT_EQ(once[i], keyByKey[i]) << reads[i].key << " " << reads[i].record;
    // Record 3 has just been read in full, so its old Label and the absence of Missing may both be
    // remembered. Neither may survive these two writes.
    ASSERT_TRUE(WriteProfileEntry("QlTestMain", "Label", 3, "Viewer", "REGDAT"));
    ASSERT_TRUE(WriteProfileEntry("QlTestMain", "Missing", 3, "now", "REGDAT"));
    std::string value;
    EXPECT_EQ(ReadProfileValue("QlTestMain", "Label", 3, "d", value, "REGDAT"), 1);
    EXPECT_EQ(value, "Viewer") << "a write is seen";
    EXPECT_EQ(ReadProfileValue("QlTestMain", "Missing", 3, "d", value, "REGDAT"), 1);
    EXPECT_EQ(value, "now") << "a new key is seen";
    // This deletion does not go through WriteProfileEntry, yet the next read has to notice that
    // the record is gone.
    DeleteRegistryTree(HKEY_CLASSES_ROOT, (main + "\\3").c_str());
    EXPECT_EQ(ReadProfileValue("QlTestMain", "Label", 3, "d", value, "REGDAT"), 0) << "a deletion is seen";
    EXPECT_EQ(value, "d");
  }
}

TEST_F(ProfileStoreTest, WholeSectionReadsGiveTheValuesOfKeyByKeyReads) {
  std::string file = cfg.File("s.mnu");
  std::string longValue(1500, 'x');
  // The values are those on which a reader of the whole section could differ from a read of one
  // key: blanks at the ends, paired and unpaired quotes, "=" and ";" inside the text, a text
  // longer than the buffer, a key stored in another case and a key of the same name in another
  // section.
  WriteLines(file, {{"S", "1Label", "plain"},
                    {"S", "2Label", "  blanks around  "},
                    {"S", "3Label", "\"quoted\""},
                    {"S", "4Label", "'single'"},
                    {"S", "5Label", "\"half"},
                    {"S", "6Label", "a=b;c"},
                    {"S", "7Label", longValue.c_str()},
                    {"S", "8label", "lower key"},
                    {"Other", "1Label", "elsewhere"}});
  // The names already carry their record number, so the reads pass -1. "8Label" is stored as
  // "8label", and "9Label" does not exist.
  const char* keys[] = {"1Label", "2Label", "3Label", "4Label", "5Label", "6Label", "7Label", "8Label", "9Label"};
  std::vector<std::string> direct;
  for (const char* k : keys) {
    // With 1023 bytes the value of 1500 characters is cut, so both ways of reading have to cut at
    // the same place. The result is appended after "#" to compare the reported length too.
    char buf[1023];
    int n = ReadProfileEntry("S", k, -1, "", buf, sizeof buf, file.c_str());
    direct.push_back(std::string(buf) + "#" + std::to_string(n));
  }
  // The direct answers must be collected before this line, because from here on the same calls can
  // be answered from the snapshot.
  ProfileSectionSnapshot snapshot("S", file.c_str());
  ASSERT_TRUE(snapshot.valid);
  for (size_t i = 0; i < std::size(keys); ++i) {
    char buf[1023];
    int n = ReadProfileEntry("S", keys[i], -1, "", buf, sizeof buf, file.c_str());
    EXPECT_EQ(std::string(buf) + "#" + std::to_string(n), direct[i]) << keys[i];
  }
  // A write ends the snapshot: later reads see the file.
  WriteProfileEntry("S", "Label", 1, "changed", file.c_str());
  // The write named the key as Label of record 1, while the snapshot was read as "1Label". Both
  // are the same stored key, so an old snapshot would still give "plain".
  char buf[64];
  ReadProfileEntry("S", "Label", 1, "", buf, sizeof buf, file.c_str());
  EXPECT_STREQ(buf, "changed");
}

// A menu being built reads its section once; every kind of write the
// program makes to that file ends that, so a read after it sees the file.
TEST_F(ProfileStoreTest, AReadAfterEveryKindOfWriteSeesTheNewValue) {
  // This one buffer serves all three loads. Each text is copied into its own std::string before
  // the next load overwrites it.
  char name[MAX_PATH];
  const std::string trigger = LoadProgramText(IDS_RIGHT_BUTTON, name, sizeof name);
  const std::string onlyDesktop = LoadProgramText(IDS_ONLY_DESKTOP, name, sizeof name);
  const std::string deaktivated = LoadProgramText(IDS_DEAKTIVATED, name, sizeof name);
  const std::string root = cfg.File("ROOT.MNU");
  struct Case {
    const char* what;
    std::string key;  // key name read before and after, as stored
    std::function<void()> write;
    const char* after;
  } cases[] = {
      {"a value written", "1Label", [&] { WriteProfileEntry(trigger.c_str(), "Label", 1, "new", root.c_str()); },
       "new"},
      {"a value deleted", "1Label", [&] { WriteProfileEntry(trigger.c_str(), "Label", 1, nullptr, root.c_str()); },
       "<none>"},
      {"the section deleted", "1Label",
       [&] { WriteProfileEntry(trigger.c_str(), nullptr, -1, nullptr, root.c_str()); }, "<none>"},
      {"a record deleted and the others moved", "1Label",
       [&] { DeleteItemRecord(trigger.c_str(), 1, root.c_str()); }, "second"},
      {"a record inserted", "1Label",
       [&] {
         // The record goes in at position 1, in front of "first". Owner and item are needed for
         // the call alone, so both references are released straight afterwards.
         SubINIItem* owner = new SubINIItem(trigger.c_str(), root.c_str());
         INIItem* item = new INIItem;
         item->Label = "inserted";
         InsertItemRecord(owner, item, trigger.c_str(), 1, root.c_str());
         item->Release();
         owner->Release();
       },
       "inserted"},
      {"the trigger's Only Desktop flag", onlyDesktop,
       [&] { WriteOnlyDesktopFlag(Config, 0, trigger.c_str()); }, "0"},
      {"the trigger's switch", deaktivated, [&] { WriteDeaktivatedFlag(Config, 0, trigger.c_str()); }, "0"},
      {"the trigger's menu written", "1Label",
       [&] {
         SubINIItem* item = new SubINIItem("Chosen", "MAIN.MNU");
         WriteTriggerMenu(Config, item, trigger.c_str());
         item->Release();
       },
       "Chosen"},
      {"the trigger's section removed", "1Label", [&] { WriteTriggerMenu(Config, nullptr, trigger.c_str()); },
       "<none>"},
  };
  for (const Case& c : cases) {
    // Earlier cases have deleted, moved or replaced records, so each one starts from a new file.
    // Two records are needed for the cases in which one moves up or down.
    DeleteFileA(root.c_str());
    WriteLines(root, {{trigger.c_str(), "1Type", "1"},
                      {trigger.c_str(), "1Label", "first"},
                      {trigger.c_str(), "1Cmd", "MAIN.MNU"},
                      {trigger.c_str(), "2Type", "1"},
                      {trigger.c_str(), "2Label", "second"},
                      {trigger.c_str(), "2Cmd", "MAIN.MNU"},
                      {trigger.c_str(), onlyDesktop.c_str(), "1"},
                      {trigger.c_str(), deaktivated.c_str(), "1"}});
    // Taken after the file is filled, so it holds the old values when the write runs. It is
    // destroyed at the end of the round, before the next case deletes the file.
    ProfileSectionSnapshot snapshot(trigger.c_str(), root.c_str());
    ASSERT_TRUE(snapshot.valid) << c.what;
    char buf[64];
    ReadProfileEntry(trigger.c_str(), c.key.c_str(), -1, "<none>", buf, sizeof buf, root.c_str());
    // If the old value already equalled the expected one, the check after the write would prove
    // nothing.
    EXPECT_STRNE(buf, c.after) << c.what << ": before";
    c.write();
    ReadProfileEntry(trigger.c_str(), c.key.c_str(), -1, "<none>", buf, sizeof buf, root.c_str());
    EXPECT_STREQ(buf, c.after) << c.what;
  }
}

// ---- records ----

class RecordTest : public ItemFixture {
protected:
  std::string file = cfg.File("rec.mnu");
  // The round trip test is the one here that writes to the registry, in this section. Its final
  // checks read the keys after its loop, so they are removed here and not inside the test.
  void TearDown() override {
    DeleteRegistryTree(HKEY_CLASSES_ROOT, "zelvorra\\QLMX\\QlTestRec");
    ItemFixture::TearDown();
  }
};

TEST_F(RecordTest, RecordTypeChoosesTheKindOfItem) {
  // Type selects the kind of item: 9 gives a submenu and 10 a directory, while 2 with a command
  // under MNU_TOOLS gives an internal item. "abc" has no leading digits and counts as 0, "17x"
  // counts as 17, but an empty Type gives no item at all, just like record 7, which is not
  // written.
  WriteLines(file, {{"M", "1Type", "0"},  {"M", "1Cmd", "notepad.exe"},
                    {"M", "2Type", "9"},  {"M", "2Cmd", "sub.mnu"},
                    {"M", "3Type", "10"}, {"M", "3Cmd", "C:\\windows"},
                    {"M", "4Type", "2"},  {"M", "4Cmd", "C:\\MNU_TOOLS\\x.exe"},
                    {"M", "5Type", "abc"}, {"M", "6Type", ""},
                    {"M", "8Type", "-1"}, {"M", "9Type", "+9"}, {"M", "10Type", "17x"}});
  // The record functions take no section name; they get it from the owner, whose first argument
  // here is the section and whose second is the store.
  SubINIItem* owner = new SubINIItem("M", file.c_str());
  struct Case {
    int N;
    int typeCode;  // -1: no item
  } cases[] = {{1, ItemTypeINIItem}, {2, ItemTypeSubINIItem}, {3, ItemTypeSubDirItem},
               {4, ItemTypeInternalMNUExecItem}, {5, ItemTypeINIItem}, {6, -1}, {7, -1},
               // Only leading digits count: a sign is no digit, so these are 0.
               {8, ItemTypeINIItem}, {9, ItemTypeINIItem}, {10, ItemTypeSubINIItem}};
  for (const Case& c : cases) {
    GItem* item = CreateItemFromRecord(c.N, file.c_str(), owner);
    // A null item has to be dealt with before the checks below look inside it.
    if (c.typeCode < 0) {
      EXPECT_EQ(item, nullptr) << "record " << c.N;
      continue;
    }
    ASSERT_NE(item, nullptr) << "record " << c.N;
    EXPECT_EQ(item->TypeCode, c.typeCode) << "record " << c.N;
    EXPECT_EQ(item->Container, owner);
    EXPECT_EQ(item->Origin, owner);
    item->Release();
  }
  owner->Release();
}

TEST_F(RecordTest, WriteAlwaysStoresLabelAndCmdAndRemovesStaleKeys) {
  // None of these keys belongs to an empty item, so Write has to delete them. Otherwise record 3
  // would take over the parameters, filter or icon of whatever stood there before.
  WriteLines(file, {{"M", "3Params", "stale"}, {"M", "3WorkDir", "stale"}, {"M", "3FPattern", "*.txt"},
                    {"M", "3FPFlags", "bOnlyDocs=1;"}, {"M", "3IconUp", "x.ico"}, {"M", "3WinPos", "iNormX=1;"}});
  SubINIItem* owner = new SubINIItem("M", file.c_str());
  INIItem* item = new INIItem;
  EXPECT_EQ(item->Write(3, file.c_str(), owner), 1);
  EXPECT_EQ(ReadKey(file, "M", "3Type"), "0");
  EXPECT_EQ(ReadKey(file, "M", "3Label"), "");
  EXPECT_EQ(ReadKey(file, "M", "3Cmd"), "");
  for (const char* gone : {"3Params", "3WorkDir", "3FPattern", "3FPFlags", "3IconUp", "3WinPos", "3SubItemFlags"})
    EXPECT_EQ(ReadKey(file, "M", gone), "<none>") << gone;
  EXPECT_EQ(item->DeleteKeys(0, file.c_str(), owner), 0);
  EXPECT_EQ(ReadKey(file, "M", "3Type"), "0") << "N = 0 deletes nothing";
  EXPECT_EQ(item->DeleteKeys(3, file.c_str(), owner), 1);
  EXPECT_EQ(ReadKey(file, "M", "3Type"), "<none>");
  item->Release();
  owner->Release();
}

// The pair lists written for attribute records, exactly.
TEST_F(RecordTest, AttributeRecordsWriteOnlyWhatDiffersFromTheDefaults) {
  struct FlagsCase {
    const char* what;
    void (*set)(SubItemFlags&);
    const char* list;
  } flagCases[] = {
      {"defaults", [](SubItemFlags&) {}, ""},
      {"inline without head", [](SubItemFlags& f) { f.bWithoutHead = 1; f.bExpInline = 1; },
       "bWithoutHead=1;bExpInline=1;"},
      {"every field, in order",
       [](SubItemFlags& f) {
         // Expected text is decimal, so 0x4001 appears as 16385. Fields set to 0, such as
         // bWithoutHead, bShowWithText and WithListHeader, are listed too: their default is
         // another value, and "=0" says something different from leaving the pair out.
         f.iSortItems = 0x4001; f.iShowItemParts = 3; f.bWithoutHead = 0; f.bShowWithIcons = 1; f.bShowWithText = 0;
         f.iIconSize = 24; f.iDefaultPinForm = 2; f.bLocked = 1; f.bNoPin = 1; f.WithListHeader = 0;
         f.iPanelAlign = 1; f.bExpInline = 1;
       },
       "iSortItems=16385;iShowItemParts=3;bWithoutHead=0;bShowWithIcons=1;bShowWithText=0;iIconSize=24;"
       "iDefaultPinForm=2;bLocked=1;bNoPin=1;WithListHeader=0;iPanelAlign=1;bExpInline=1;"},
      {"two-bit -2 keeps its sign", [](SubItemFlags& f) { f.bLocked = -2; }, "bLocked=-2;"},
      {"unnamed fields are never stored", [](SubItemFlags& f) { f.Unnamed1 = 1; f.Unnamed2 = 0; }, ""},
  };
  // Each case starts from default flags, so the list shows exactly what its function changed.
  for (const FlagsCase& c : flagCases) {
    SubItemFlags f;
    c.set(f);
    char list[512];
    FormatSubItemFlags(f, list, sizeof list);
    EXPECT_STREQ(list, c.list) << c.what;
  }

  struct PosCase {
    const char* what;
    void (*set)(WindowPosition&);
    const char* winPos;
    const char* extWinPos;
  } posCases[] = {
      {"defaults", [](WindowPosition&) {}, "", ""},
      {"maximised only", [](WindowPosition& p) { p.iShowCmd = 3; }, "iShowCmd=3;", ""},
      {"all", [](WindowPosition& p) {
         // The first ten fields go to the WinPos list and the last four to the ExtWinPos list.
         // iMinX=0 is listed, so 0 is not its default, and negative numbers keep their sign.
         p.iShowCmd = 2; p.iNormX = 10; p.iNormY = 20; p.iNormDX = 300; p.iNormDY = 200; p.iMinX = 0; p.iMinY = -5;
         p.iMaxX = 1; p.iMaxY = 2; p.iWPFlags = 2; p.bTopmost = 8; p.iVDRow = 2; p.iVDCol = -2; p.bVDFixed = -1;
       },
       "iShowCmd=2;iNormX=10;iNormY=20;iNormDX=300;iNormDY=200;iMinX=0;iMinY=-5;iMaxX=1;iMaxY=2;iWPFlags=2;",
       "bTopmost=8;iVDRow=2;iVDCol=-2;bVDFixed=-1;"},
  };
  for (const PosCase& c : posCases) {
    WindowPosition p;
    c.set(p);
    char a[512], b[512];
    FormatWinPos(p, a, sizeof a);
    FormatExtWinPos(p, b, sizeof b);
    EXPECT_STREQ(a, c.winPos) << c.what;
    EXPECT_STREQ(b, c.extWinPos) << c.what;
  }

  struct FilterCase {
    const char* what;
    void (*set)(SubDirFilterInfo&);
    const char* flags;
  } filterCases[] = {
      {"defaults", [](SubDirFilterInfo&) {}, ""},
      {"deep search 0 is not stored", [](SubDirFilterInfo& f) { f.bDeapSearch = 0; }, ""},
      {"order", [](SubDirFilterInfo& f) {
         // The expected order is that of the formatter, not of these assignments. bOnlyExes=0 is
         // stored although bDeapSearch=0 was not in the case before, and bDirsByPattern does not
         // appear in the list.
         f.bDeapSearch = 1; f.bOnlyDocs = 1; f.bOnlyExes = 0; f.bWithoutDirs = 1; f.bWithUpperDirs = 0;
         f.bHideExt = 1; f.iSetAttr = 32; f.iIgnAttr = 6; f.bDirsByPattern = 1;
       },
       "bWithoutDirs=1;bWithUpperDirs=0;bDeapSearch=1;bOnlyDocs=1;bOnlyExes=0;bHideExt=1;iSetAttr=32;iIgnAttr=6;"},
  };
  for (const FilterCase& c : filterCases) {
    SubDirFilterInfo f;
    c.set(f);
    char list[512];
    FormatDirFilterFlags(f, list, sizeof list);
    EXPECT_STREQ(list, c.flags) << c.what;
  }
}

TEST_F(RecordTest, PairListsAreReadAsThePartsSay) {
  // Icon sizes are mapped to known ones: 20 gives 16, 25 gives 24, 31 gives 32, and 15 gives 0.
  // Small signed fields wrap: in two bits 3 is binary 11 and reads as -1, while 2 is binary 10 and
  // reads as -2. Names ignore case, the last pair needs no semicolon, and unknown or malformed
  // parts are skipped.
  struct Case {
    const char* value;
    int (*get)(const SubItemFlags&);
    int expected;
  } cases[] = {
      {"iIconSize=20;", [](const SubItemFlags& f) -> int { return f.iIconSize; }, 16},
      {"iIconSize=25;", [](const SubItemFlags& f) -> int { return f.iIconSize; }, 24},
      {"iIconSize=31;", [](const SubItemFlags& f) -> int { return f.iIconSize; }, 32},
      {"iIconSize=15;", [](const SubItemFlags& f) -> int { return f.iIconSize; }, 0},
      {"bNoPin=3;", [](const SubItemFlags& f) -> int { return f.bNoPin; }, -1},
      {"bLocked=2", [](const SubItemFlags& f) -> int { return f.bLocked; }, -2},
      {"BWITHOUTHEAD=1;", [](const SubItemFlags& f) -> int { return f.bWithoutHead; }, 1},
      {"junk;bShowWithText=0;unknown=5;", [](const SubItemFlags& f) -> int { return f.bShowWithText; }, 0},
      {"iDefaultPinForm=15;", [](const SubItemFlags& f) -> int { return f.iDefaultPinForm; }, -1},
      {"bExpInline=3;", [](const SubItemFlags& f) -> int { return f.bExpInline; }, 1},
      {"iShowItemParts=12289;", [](const SubItemFlags& f) -> int { return static_cast<int>(f.iShowItemParts); }, 12289},
  };
  for (const Case& c : cases) {
    SubItemFlags f;
    ParseSubItemFlags(f, c.value);
    EXPECT_EQ(c.get(f), c.expected) << c.value;
  }
  // bNoPin=3 comes back as bNoPin=-1, since its default is 0.
  SubItemFlags f;
  ParseSubItemFlags(f, "bNoPin=3;");
  char list[128];
  FormatSubItemFlags(f, list, sizeof list);
  EXPECT_STREQ(list, "bNoPin=-1;");
  SubItemFlags g;
  ParseSubItemFlags(g, "bWithoutHead=1;bExpInline=1;");
  FormatSubItemFlags(g, list, sizeof list);
  EXPECT_STREQ(list, "bWithoutHead=1;bExpInline=1;");
  SubItemFlags h;
  // Differs does not look at iPanelAlign, so it cannot be used to prove that this field was stored
  // or read back.
  h.iPanelAlign = 1;
  EXPECT_EQ(h.Differs(SubItemFlags()), 0) << "iPanelAlign takes no part";
}

TEST_F(RecordTest, IconKeys) {
  SubINIItem* owner = new SubINIItem("M", file.c_str());
  struct Case {
    const char* what;
    const char* up;
    int upIndex;
    const char* down;
    int downIndex;
    const char* upKey;
    const char* downKey;
  } cases[] = {
      {"index 3, no down icon", "SHELL.DLL", 3, "", 0, "SHELL.DLL,3", "<none>"},
      {"index 0", "a.ico", 0, "", 0, "a.ico", "<none>"},
      {"both", "a.exe", 1, "b.exe", -2, "a.exe,1", "b.exe,-2"},
      {"down without up is not stored", "", 0, "b.exe", 4, "<none>", "<none>"},
  };
  for (const Case& c : cases) {
    WriteLines(file, {{"M", "1IconUp", "old"}, {"M", "1IconDown", "old"}});
    ItemIcons icons;
    icons.IconUpFile = c.up;
    icons.IconUpIndex = c.upIndex;
    icons.IconDownFile = c.down;
    icons.IconDownIndex = c.downIndex;
    // The index follows the file name after a comma and is left out when it is 0, so "a.ico" with
    // index 0 stays "a.ico" while "b.exe" with -2 becomes "b.exe,-2". Without an up icon both keys
    // are removed.
    WriteItemIcons(&icons, 1, file.c_str(), owner);
    EXPECT_EQ(ReadKey(file, "M", "1IconUp"), c.upKey) << c.what;
    EXPECT_EQ(ReadKey(file, "M", "1IconDown"), c.downKey) << c.what;
  }
  // ",5" has an index but no file name, and reads as an empty name with index 5. In "a,b.ico,2"
  // the first comma already ends the name, so a file name containing a comma does not survive.
  WriteLines(file, {{"M", "2IconUp", ",5"}, {"M", "3IconUp", "a,b.ico,2"}});
  // The caller owns the returned object and deletes it. A record without icon keys gives null, as
  // record 9 shows at the end.
  ItemIcons* r = ReadItemIcons(2, file.c_str(), owner);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->IconUpFile.c_str(), "");
  EXPECT_EQ(r->IconUpIndex, 5);
  delete r;
  r = ReadItemIcons(3, file.c_str(), owner);
  EXPECT_STREQ(r->IconUpFile.c_str(), "a") << "a comma ends the file name";
  delete r;
  EXPECT_EQ(ReadItemIcons(9, file.c_str(), owner), nullptr);
  owner->Release();
}

TEST_F(RecordTest, DirectoryFilterReadsBackItsTriStatesAsZero) {
  SubINIItem* owner = new SubINIItem("M", file.c_str());
  // A filter with nothing but defaults writes neither key. Reading such a record does not give the
  // defaults back, however: five of the flags become 0.
  SubDirFilterInfo all;
  WriteDirectoryFilter(&all, 1, file.c_str(), owner);
  EXPECT_EQ(ReadKey(file, "M", "1FPattern"), "<none>");
  EXPECT_EQ(ReadKey(file, "M", "1FPFlags"), "<none>");
  SubDirFilterInfo back;
  // Set before the read to show that bHideExt is left alone when there is no flags key, unlike the
  // five fields checked before it.
  back.bHideExt = 1;
  ReadDirectoryFilter(&back, 1, file.c_str(), owner);
  EXPECT_EQ(back.bDeapSearch, 0);
  EXPECT_EQ(back.bOnlyDocs, 0);
  EXPECT_EQ(back.bOnlyExes, 0);
  EXPECT_EQ(back.bWithoutDirs, 0);
  EXPECT_EQ(back.bWithUpperDirs, 0);
  EXPECT_EQ(back.bHideExt, 1) << "kept";
  EXPECT_STREQ(back.Pattern.c_str(), "*.*");

  SubDirFilterInfo f;
  f.Pattern = "*.txt";
  f.bOnlyDocs = 1;
  f.iIgnAttr = 2;
  WriteDirectoryFilter(&f, 2, file.c_str(), owner);
  EXPECT_EQ(ReadKey(file, "M", "2FPattern"), "*.txt");
  SubDirFilterInfo g;
  ReadDirectoryFilter(&g, 2, file.c_str(), owner);
  EXPECT_STREQ(g.Pattern.c_str(), "*.txt");
  EXPECT_EQ(g.bOnlyDocs, 1);
  EXPECT_EQ(g.iIgnAttr, 2);
  owner->Release();
}

// An item written to a store and read back is equal to the original.
TEST_F(RecordTest, ItemsRoundTripThroughEveryStore) {
  // Builds new items for each store. Between them they cover window positions and icons, submenu
  // flags, and an item that has little more than a label, whose "=" and ";" must not be taken for
  // the syntax of a store.
  auto makeItems = []() {
    std::vector<GItem*> items;
    INIItem* program = new INIItem;
    program->Label = "Editor";
    program->Cmd = "C:\\WINDOWS\\NOTEPAD.EXE";
    program->Params = "/p readme.txt";
    program->WorkDir = "C:\\temp";
    program->WindowPosition = new WindowPosition;
    // iShowCmd and iNormX belong to the WinPos list and iVDCol to the ExtWinPos list, so both have
    // to survive the trip.
    program->WindowPosition->iShowCmd = 3;
    program->WindowPosition->iNormX = 40;
    program->WindowPosition->iVDCol = 2;
    program->ItemIcons = new ItemIcons;
    program->ItemIcons->IconUpFile = "shell32.dll";
    program->ItemIcons->IconUpIndex = 4;
    program->ItemIcons->IconDownFile = "x.ico";
    items.push_back(program);
    SubINIItem* sub = new SubINIItem("Games", "games.mnu");
    sub->SubItemFlags->bWithoutHead = 1;
    sub->SubItemFlags->iIconSize = 32;
    sub->SubItemFlags->iSortItems = 0x8001;
    sub->SubItemFlags->bExpInline = 1;
    items.push_back(sub);
    INIItem* bare = new INIItem;
    bare->Label = "x=y;z";
    items.push_back(bare);
    return items;
  };
  for (const char* store : {"file", "REGDAT", "definition text"}) {
    std::vector<GItem*> items = makeItems();
    // The owner's Cmd doubles as the name of the store in the calls below. The definition text
    // branch does not use this owner but makes a temporary one.
    SubINIItem* owner = new SubINIItem("QlTestRec", store == std::string("file") ? file.c_str() : "REGDAT");
    for (size_t i = 0; i < items.size(); ++i) {
      GItem* back = nullptr;
      if (store == std::string("definition text")) {
        char text[kDefinitionTextSize];
        ASSERT_EQ(SerializeItemDefinition(items[i], text), 1);
        SubINIItem* temp = new SubINIItem;
        // An index of -3 says that the second argument is the definition text itself and not the
        // name of a store.
        back = CreateItemFromRecord(-3, text, temp);
        ASSERT_NE(back, nullptr) << text;
        // Creating the item settles its kind; its contents are filled in by this separate Read,
        // which must be given the same index, source and owner.
        back->Read(-3, text, temp);
        // A created item points to its owner through Container and Origin, so the links are
        // dropped before the temporary owner is released; the item is still compared after that.
        back->DropLinks();
        temp->Release();
      } else {
        // Records are counted from 1, while the vector starts at 0.
        int N = static_cast<int>(i) + 1;
        items[i]->Write(N, owner->Cmd.c_str(), owner);
        back = CreateItemFromRecord(N, owner->Cmd.c_str(), owner);
        ASSERT_NE(back, nullptr) << store << " record " << N;
        back->Read(N, owner->Cmd.c_str(), owner);
        back->DropLinks();
      }
      EXPECT_EQ(back->IsEqual(items[i], 0), 1) << store << ": " << items[i]->Label.c_str();
      // Submenu flags are compared separately. Plain program items may have none, so the pointer
      // is tested first.
      if (items[i]->SubItemFlags) {
        EXPECT_EQ(back->SubItemFlags->Differs(*items[i]->SubItemFlags), 0) << store;
      }
      back->Release();
    }
    for (GItem* i : items) i->Release();
    owner->Release();
  }
  // The submenu is the second item and so record 2. Its iSortItems of 0x8001 is stored as 32769,
  // and fields left at their defaults are not in the list.
  EXPECT_EQ(RegistryValue("zelvorra\\QLMX\\QlTestRec\\2\\SubItemFlags"),
            "iSortItems=32769;bWithoutHead=1;iIconSize=32;bExpInline=1;");
  EXPECT_EQ(RegistryValue("zelvorra\\QLMX\\QlTestRec\\1\\Label"), "Editor");
}

// ---- definition text ----

class DefinitionTextTest : public ItemFixture {};

TEST_F(DefinitionTextTest, ItemsFromTextsWithAndWithoutTheLeadingCaret) {
  SubINIItem* owner = new SubINIItem;
  for (const char* text : {"^Type=0^Label=A^Cmd=B", "Type=0^Label=A^Cmd=B"}) {
    GItem* item = CreateItemFromRecord(-3, text, owner);
    ASSERT_NE(item, nullptr) << text;
    item->Read(-3, text, owner);
    EXPECT_STREQ(item->Label.c_str(), "A");
    EXPECT_STREQ(item->Cmd.c_str(), "B");
    item->Release();
  }
  // Without a Type there is no kind to choose, so both a text without pairs and one that lacks
  // Type give no item.
  EXPECT_EQ(CreateItemFromRecord(-3, "no equals sign", owner), nullptr);
  EXPECT_EQ(CreateItemFromRecord(-3, "^Label=A^Cmd=B", owner), nullptr) << "no Type";
  owner->Release();
}

TEST_F(DefinitionTextTest, WritingListsOnlyPresentKeysAndRefusesWhatDoesNotFit) {
  INIItem* item = new INIItem;
  item->Label = "Editor";
  item->Cmd = "C:\\WINDOWS\\NOTEPAD.EXE";
  char text[kDefinitionTextSize];
  ASSERT_EQ(SerializeItemDefinition(item, text), 1);
  EXPECT_STREQ(text, "^Type=0^Label=Editor^Cmd=C:\\WINDOWS\\NOTEPAD.EXE");
  // The value alone is as long as the whole buffer, so it cannot fit together with its key name.
  // The buffer is left empty and not with the pairs that did fit, so no shortened definition can
  // be mistaken for a full one.
  item->Params = std::string(kDefinitionTextSize, 'p').c_str();
  EXPECT_EQ(SerializeItemDefinition(item, text), 0);
  EXPECT_STREQ(text, "") << "a definition that does not fit is refused";
  // A direct append never runs past the buffer.
  char small[kDefinitionTextSize] = "";
  // "^Cmd=" takes 5 characters, which together with the value makes kDefinitionTextSize and leaves
  // no room for the terminator. The refused append leaves the buffer as it was, so the next one
  // still works.
  std::string big(kDefinitionTextSize - 5, 'v');  // with "^Cmd=" one more than fits
  EXPECT_EQ(AppendDefinitionKey("Cmd", big.c_str(), small), 0);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(AppendDefinitionKey("Label", "x", small), 1);
  // A null value means the key is absent: nothing is appended, and that counts as success.
  EXPECT_EQ(AppendDefinitionKey("Params", nullptr, small), 1);
  EXPECT_STREQ(small, "^Label=x");
  item->Release();
}

// Values as long as a definition text allows are read whole, and the pairs
// after them are still found.
TEST_F(DefinitionTextTest, LongValuesAreReadWhole) {
  INIItem* item = new INIItem;
  // The long label stands in front of Cmd and Params in the text. If it were cut or skipped
  // wrongly, the two later keys would be lost or misread, which is why all three are checked.
  item->Label = std::string(1000, 'L').c_str();
  item->Cmd = "C:\\tools\\run.exe";
  item->Params = std::string(200, 'p').c_str();
  char text[kDefinitionTextSize];
  ASSERT_EQ(SerializeItemDefinition(item, text), 1);
  SubINIItem* owner = new SubINIItem;
  GItem* back = CreateItemFromRecord(-3, text, owner);
  ASSERT_NE(back, nullptr);
  back->Read(-3, text, owner);
  back->DropLinks();
  EXPECT_EQ(back->Label.Len(), 1000u);
  EXPECT_STREQ(back->Cmd.c_str(), "C:\\tools\\run.exe");
  EXPECT_EQ(back->Params.Len(), 200u);
  EXPECT_EQ(back->IsEqual(item, 0), 1);
  back->Release();
  owner->Release();
  item->Release();
}

// A value holding "^" would end early on reading and lend the rest of it to
// another key, so such an item is refused; what was already written reads
// as before.
TEST_F(DefinitionTextTest, AValueWithACaretIsRefused) {
  struct Case {
    const char* what;
    void (*set)(GItem*);
  } cases[] = {
      {"label", [](GItem* i) { i->Label = "A^Cmd=x.exe"; }},
      {"file name", [](GItem* i) { i->Cmd = "C:\\odd^name.exe"; }},
      {"parameters", [](GItem* i) { i->Params = "^Type=1"; }},
      {"working directory", [](GItem* i) { i->WorkDir = "C:\\x^"; }},
      {"icon file", [](GItem* i) {
         // The icon file is held in a separate object and not in a field of the item, so this case
         // shows that the check for carets reaches it too.
         i->ItemIcons = new ItemIcons;
         i->ItemIcons->IconUpFile = "a^b.ico";
       }},
  };
  for (const Case& c : cases) {
    INIItem* item = new INIItem;
    // Starts from an item that can be written, so the caret set by the case is the one reason for
    // the refusal.
    item->Label = "Editor";
    item->Cmd = "notepad.exe";
    c.set(item);
    // Filled beforehand, so the empty text after the call shows that a refusal clears the buffer.
    char text[kDefinitionTextSize] = "old";
    DefinitionFault fault = DefinitionFault::None;
    EXPECT_EQ(SerializeItemDefinition(item, text, &fault), 0) << c.what;
    EXPECT_STREQ(text, "") << c.what;
    EXPECT_EQ(fault, DefinitionFault::Caret) << c.what;
    item->Release();
  }
  INIItem* item = new INIItem;
  item->Params = std::string(kDefinitionTextSize, 'p').c_str();
  char text[kDefinitionTextSize];
  DefinitionFault fault = DefinitionFault::None;
  EXPECT_EQ(SerializeItemDefinition(item, text, &fault), 0);
  EXPECT_EQ(fault, DefinitionFault::TooLong);
  // fault still holds TooLong from the call before, so the check for None shows that a successful
  // call resets it.
  item->Params = "";
  EXPECT_EQ(SerializeItemDefinition(item, text, &fault), 1);
  EXPECT_EQ(fault, DefinitionFault::None);
  EXPECT_STRNE(DefinitionFaultText(DefinitionFault::Caret), DefinitionFaultText(DefinitionFault::TooLong));
  item->Release();

  // Reading is unchanged: a caret in a text ends the value there.
  char buf[64];
  // This is the text that the label "A^Cmd=x.exe" would have produced: the label ends at "A" and
  // the rest is read as a command.
  EXPECT_EQ(ReadDefinitionKey("Cmd", buf, "^Type=0^Label=A^Cmd=x.exe", sizeof buf), 1);
  EXPECT_STREQ(buf, "x.exe");
}

}  // namespace
