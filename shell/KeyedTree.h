// The keyed tree: an unbalanced binary search tree with a header and a
// sentinel. It holds the file-type table and the index of each icon
// database; the node classes of those two say how keys compare.
#pragma once

class IconIndexEntry;
class FileTypeRecord;

class KeyedTreeNode {
public:
  KeyedTreeNode* left = nullptr;
  KeyedTreeNode* right = nullptr;

  KeyedTreeNode() = default;
  KeyedTreeNode(const KeyedTreeNode&) = delete;
  KeyedTreeNode& operator=(const KeyedTreeNode&) = delete;
  virtual ~KeyedTreeNode();
  // Negative, zero or positive as this node's key sorts below, equal to or
  // above the other's. The base has no key and answers 0.
  virtual int Compare(const KeyedTreeNode& other) const;
  // A new node of the same class with an empty key (the sentinel), or null.
  virtual KeyedTreeNode* CreateEmpty() const;
  virtual IconIndexEntry* AsIconIndexEntry() { return nullptr; }
  virtual FileTypeRecord* AsFileTypeRecord() { return nullptr; }
};

// Byte-wise comparison of two keys (unsigned bytes, case-sensitive).
int CompareKeyBytes(const char* a, const char* b);

class KeyedTree {
public:
  KeyedTree() = default;
  ~KeyedTree() { Destroy(); }
  KeyedTree(const KeyedTree&) = delete;
  KeyedTree& operator=(const KeyedTree&) = delete;

  // Takes the header (a node of the tree's record class with an empty key)
  // and makes the sentinel from it; any earlier content is destroyed first.
  // false when the sentinel cannot be made: the tree stays empty.
  bool Init(KeyedTreeNode* header);
  // Links the node in; the tree owns it from now on. Equal keys go right,
  // so the first inserted of equal keys is found first.
  void Insert(KeyedTreeNode* node);
  // The node whose key equals the probe's, or null. A probe with the
  // sentinel's (empty) key that matches no node is answered with the sentinel.
  KeyedTreeNode* Find(const KeyedTreeNode& probe) const;
  // Deletes every node, the header among them, and the sentinel last.
  void Destroy();

  bool IsReady() const { return header_ != nullptr; }
  KeyedTreeNode* Sentinel() const { return sentinel_; }

private:
  KeyedTreeNode* header_ = nullptr;
  KeyedTreeNode* sentinel_ = nullptr;
};
