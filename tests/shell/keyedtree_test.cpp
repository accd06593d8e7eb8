// The keyed tree under the file-type table and the icon indexes: order of
// equal keys, the sentinel's answer to an empty key, and that destroying
// deletes every node exactly once, however the keys came in.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "shell/FileTypes.h"
#include "shell/IconDatabase.h"
#include "shell/KeyedTree.h"

namespace {

// A node that counts its deletions by key and carries a serial number.
std::map<std::string, int> g_deleted;
// Nodes alive at the moment, probes on the stack included. The count is signed, so a node deleted
// twice would push it below zero.
int g_live = 0;

// The serial tells apart nodes that share a key, so their deletions are counted apart as well:
// three nodes with the key C can become C#2, C#4 and C#6 in g_deleted.
class CountedNode : public KeyedTreeNode {
public:
  CountedNode(const std::string& k = "", int s = 0) : key(k), serial(s) { ++g_live; }
  ~CountedNode() override {
    --g_live;
    ++g_deleted[key + "#" + std::to_string(serial)];
  }
  // The serial takes no part here, so nodes with the same key compare equal. The cast is
  // unchecked, which means a tree may hold nodes of this one class only.
  int Compare(const KeyedTreeNode& other) const override {
    return CompareKeyBytes(key.c_str(), static_cast<const CountedNode&>(other).key.c_str());
  }
  // The serial -1 keeps a node made here, counted as #-1, apart from inserted nodes with an empty
  // key, whose serials start at 1.
  KeyedTreeNode* CreateEmpty() const override { return new CountedNode("", -1); }
  std::string key;
  int serial;
};

// The probe lives on the stack and is never inserted; a node returned still belongs to the tree.
// Its destruction adds an entry with serial 0 to g_deleted, so a test that checks that map must
// not look anything up in between.
CountedNode* Found(KeyedTree& tree, const std::string& key) {
  CountedNode probe(key, 0);
  return static_cast<CountedNode*>(tree.Find(probe));
}

}  // namespace

TEST(KeyedTree, EqualKeysAreFoundFirstInsertedFirst) {
  KeyedTree tree;
  ASSERT_TRUE(tree.Init(new CountedNode));
  const char* keys[] = {"M", "C", "X", "C", "A", "C", "Z"};
  int serial = 0;
  // Serials follow the order of insertion: M1, C2, X3, C4, A5, C6, Z7. A lookup of C must
  // therefore give 2, not 4 or 6.
  for (const char* k : keys) tree.Insert(new CountedNode(k, ++serial));
  ASSERT_NE(Found(tree, "C"), nullptr);
  EXPECT_EQ(Found(tree, "C")->serial, 2) << "the first of three equal keys";
  EXPECT_EQ(Found(tree, "Z")->serial, 7);
  EXPECT_EQ(Found(tree, "B"), nullptr);
}

TEST(KeyedTree, KeysCompareAsBytes) {
  KeyedTree tree;
  ASSERT_TRUE(tree.Init(new CountedNode));
  tree.Insert(new CountedNode("abc", 1));
  tree.Insert(new CountedNode("ABC", 2));
  tree.Insert(new CountedNode("\xE4", 3));  // above every ASCII byte
  EXPECT_EQ(Found(tree, "abc")->serial, 1);
  EXPECT_EQ(Found(tree, "ABC")->serial, 2);
  EXPECT_EQ(Found(tree, "\xE4")->serial, 3);
  EXPECT_EQ(Found(tree, "Abc"), nullptr) << "case counts";
  // As an unsigned byte 0xE4 is 228 and lies above z, which is 122. Read as a signed char it would
  // be -28 and sort below.
  EXPECT_GT(CompareKeyBytes("\xE4", "z"), 0);
}

TEST(KeyedTree, AnEmptyKeyFindsTheSentinel) {
  KeyedTree tree;
  ASSERT_TRUE(tree.Init(new CountedNode));
  // The answer is a node and not null, so a caller that tests for null alone takes an empty key as
  // found.
  EXPECT_EQ(Found(tree, ""), tree.Sentinel()) << "empty tree";
  tree.Insert(new CountedNode("K", 1));
  tree.Insert(new CountedNode("B", 2));
  EXPECT_EQ(Found(tree, ""), tree.Sentinel());
  EXPECT_EQ(Found(tree, "K")->serial, 1);
}

// The trees of the file-type table and of an icon index, looked up as their
// owners look them up: an empty key (a lone ".") finds the sentinel, a
// record of the tree's own class with every field empty.
TEST(KeyedTree, TheRecordTreesAnswerAnEmptyKeyWithAnEmptyRecordOfTheirClass) {
  KeyedTree types;
  ASSERT_TRUE(types.Init(new FileTypeRecord));
  for (const char* ext : {"TXT", "BMP", "ZIP"}) {
    auto* record = new FileTypeRecord;
    record->extension = ext;
    record->openCommand = (std::string(ext) + ".EXE").c_str();
    record->typeName = (std::string(ext) + " file").c_str();
    record->iconIndex = 3;
    types.Insert(record);
  }
  FileTypeRecord typeProbe;
  typeProbe.extension = "BMP";
  KeyedTreeNode* found = types.Find(typeProbe);
  ASSERT_NE(found, nullptr);
  ASSERT_NE(found->AsFileTypeRecord(), nullptr);
  EXPECT_STREQ(found->AsFileTypeRecord()->typeName.c_str(), "BMP file");
  // The As functions double as a check of the class: a record of the other kind answers null.
  EXPECT_EQ(found->AsIconIndexEntry(), nullptr);
  typeProbe.extension = "";
  found = types.Find(typeProbe);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, types.Sentinel());
  const FileTypeRecord* none = found->AsFileTypeRecord();
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->extension.IsEmpty() && none->openCommand.IsEmpty() && none->typeName.IsEmpty() &&
              none->iconFile.IsEmpty());
  EXPECT_EQ(none->iconIndex, 0);
  typeProbe.extension = "DOC";
  // A key that is missing but not empty gives null, unlike the empty key above.
  EXPECT_EQ(types.Find(typeProbe), nullptr);

  KeyedTree icons;
  ASSERT_TRUE(icons.Init(new IconIndexEntry));
  int offset = 0;
  for (const char* key : {"C:\\A.EXE,0", "C:\\B.EXE,1"}) {
    auto* entry = new IconIndexEntry;
    entry->key = key;
    // The sum is stored after the addition, so the entries get 100 and 200. Neither is 0, the
    // offset expected of the sentinel below.
    entry->offset = offset += 100;
    icons.Insert(entry);
  }
  IconIndexEntry iconProbe;
  iconProbe.key = "C:\\B.EXE,1";
  found = icons.Find(iconProbe);
  ASSERT_NE(found, nullptr);
  ASSERT_NE(found->AsIconIndexEntry(), nullptr);
  EXPECT_EQ(found->AsIconIndexEntry()->offset, 200);
  EXPECT_EQ(found->AsFileTypeRecord(), nullptr);
  iconProbe.key = "";
  found = icons.Find(iconProbe);
  ASSERT_EQ(found, icons.Sentinel());
  ASSERT_NE(found->AsIconIndexEntry(), nullptr);
  EXPECT_TRUE(found->AsIconIndexEntry()->key.IsEmpty());
  EXPECT_EQ(found->AsIconIndexEntry()->offset, 0);
}

TEST(KeyedTree, DestroyingDeletesEachNodeOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
  } cases[] = {
      {"empty", {}},
      {"ascending, a right-leaning list", {"A", "B", "C", "D", "E", "F"}},
      {"descending, a left-leaning list", {"F", "E", "D", "C", "B", "A"}},
      {"mixed with equal keys", {"M", "C", "X", "C", "A", "", "C", "Z", ""}},
  };
  for (const Case& c : cases) {
    // Both counters are global and still hold what earlier cases and tests left, probes included.
    g_deleted.clear();
    g_live = 0;
    {
      KeyedTree tree;
      ASSERT_TRUE(tree.Init(new CountedNode("header", 0)));
      int serial = 0;
      for (const std::string& k : c.keys) tree.Insert(new CountedNode(k, ++serial));
      // The two extra nodes are the header handed to Init and the sentinel: six keys make eight
      // live nodes.
      EXPECT_EQ(g_live, static_cast<int>(c.keys.size()) + 2) << c.what;
    }
    EXPECT_EQ(g_live, 0) << c.what << ": every node, the header and the sentinel";
    for (const auto& d : g_deleted) EXPECT_EQ(d.second, 1) << c.what << ": " << d.first;
    // The loop above cannot notice a node that was never deleted, as it has no entry; the size
    // does. Nine mixed keys must leave eleven entries, header#0 and #-1 among them.
    EXPECT_EQ(g_deleted.size(), c.keys.size() + 2) << c.what;
  }
}

TEST(KeyedTree, InitAgainDestroysTheOldContent) {
  g_live = 0;
  KeyedTree tree;
  ASSERT_TRUE(tree.Init(new CountedNode));
  tree.Insert(new CountedNode("A", 1));
  ASSERT_TRUE(tree.Init(new CountedNode));
  // The first Init and the insertion left three nodes. Had they survived the second Init, the
  // count would be five.
  EXPECT_EQ(g_live, 2) << "only the new header and sentinel";
  EXPECT_EQ(Found(tree, "A"), nullptr);
}
