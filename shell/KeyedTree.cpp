/*
 * Keeps nodes in an unbalanced binary search tree in which the root is the header's right child
 * and the sentinel, not null, ends each branch. Init has to succeed before Insert can keep a node
 * or Find can return one. The order comes from the nodes' virtual Compare alone, and Destroy frees
 * whatever the tree was given.
 */
#include "shell/KeyedTree.h"
#include <new>
#include <vector>

KeyedTreeNode::~KeyedTreeNode() = default;

int KeyedTreeNode::Compare(const KeyedTreeNode&) const { return 0; }

KeyedTreeNode* KeyedTreeNode::CreateEmpty() const { return new (std::nothrow) KeyedTreeNode; }

int CompareKeyBytes(const char* a, const char* b) {
  // Unsigned bytes put 0xE9 (233) above 'z' (122); as signed chars it would sort below. A prefix
  // sorts first: "ab" against "abc" gives 0 - 99.
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  while (*x && *x == *y) {
    ++x;
    ++y;
  }
  return static_cast<int>(*x) - static_cast<int>(*y);
}

bool KeyedTree::Init(KeyedTreeNode* header) {
  Destroy();
  if (!header) return false;
  KeyedTreeNode* sentinel = header->CreateEmpty();
  if (!sentinel) {
    // The header belongs to the tree from the call on, so a failure must free it here.
    delete header;
    return false;
  }
  header_ = header;
  sentinel_ = sentinel;
  header_->left = header_->right = sentinel_;
  sentinel_->left = sentinel_->right = sentinel_;
  return true;
}

void KeyedTree::Insert(KeyedTreeNode* node) {
  if (!node) return;
  if (!header_) {
    delete node;
    return;
  }
  node->left = node->right = sentinel_;
  KeyedTreeNode* parent = header_;
  KeyedTreeNode* link = header_->right;
  while (link != sentinel_) {
    parent = link;
    link = node->Compare(*parent) < 0 ? parent->left : parent->right;
  }
  // The header's right link is the root, whatever the header's key.
  if (parent != header_ && node->Compare(*parent) < 0)
    parent->left = node;
  else
    parent->right = node;
}

KeyedTreeNode* KeyedTree::Find(const KeyedTreeNode& probe) const {
  if (!header_) return nullptr;
  KeyedTreeNode* node = header_->right;
  for (;;) {
    // The comparison comes before the sentinel test, so that a probe with the empty key can be
    // answered with the sentinel; the other order would give null.
    const int c = probe.Compare(*node);
    if (c == 0) return node;
    if (node == sentinel_) return nullptr;
    node = c > 0 ? node->right : node->left;
  }
}

void KeyedTree::Destroy() {
  if (!header_) return;
  // Post-order without recursion: an unbalanced tree may be as deep as it
  // has nodes (the registry lists its keys sorted).
  struct Step {
    KeyedTreeNode* node;
    bool childrenDone;
  };
  std::vector<Step> stack;
  stack.push_back({header_, false});
  while (!stack.empty()) {
    Step& top = stack.back();
    KeyedTreeNode* node = top.node;
    if (!top.childrenDone) {
      // Marked before the pushes: they may move the stack's storage and leave top dangling.
      top.childrenDone = true;
      if (node->right && node->right != sentinel_) stack.push_back({node->right, false});
      if (node->left && node->left != sentinel_) stack.push_back({node->left, false});
      continue;
    }
    stack.pop_back();
    delete node;
  }
  delete sentinel_;
  header_ = sentinel_ = nullptr;
}
