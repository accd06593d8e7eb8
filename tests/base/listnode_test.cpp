/*
 * Checks the doubly linked chain of ListNode: finding the last node, freeing from a given node
 * onward, and unlinking a single node. A derived node logs its id in a shared vector when it is
 * destroyed. The fixture builds a chain, then renders the surviving and the deleted ids as comma
 * lists to compare. Teardown frees whatever head still points to, so a test that frees the chain
 * itself has to reset head.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "base/ListNode.h"

namespace {

// A node that records its deletion, so tests see which nodes were freed and
// that the derived destructor ran.
std::vector<int> g_deleted;

struct TestNode : ListNode {
  int id;
  std::string* payload;  // data the node owns, released by its destructor
  explicit TestNode(int i) : id(i), payload(new std::string(std::to_string(i))) {}
  // Reached through ListNode pointers, so it depends on the base destructor being virtual.
  ~TestNode() override {
    delete payload;
    g_deleted.push_back(id);
  }
};

class ListNodeChain : public ::testing::Test {
protected:
  // Pointers in build order, not owned: nodes[i] has id i + 1. Entries dangle once their node is
  // freed.
  std::vector<TestNode*> nodes;
  ListNode* head = nullptr;

  void SetUp() override { g_deleted.clear(); }
  void TearDown() override { ListNode::FreeChain(head); }

  // Sets both links by hand, so the tests rest on no linking code of ListNode. It appends to
  // nodes, which must therefore be cleared before another chain is built.
  void Build(int count) {
    ListNode* last = nullptr;
    for (int i = 1; i <= count; ++i) {
      TestNode* n = new TestNode(i);
      nodes.push_back(n);
      if (last) {
        last->next = n;
        n->previous = last;
      } else {
        head = n;
      }
      last = n;
    }
  }

  // The ids forward from head, checking each back link on the way.
  std::string Walk() {
    std::string out;
    ListNode* before = nullptr;
    for (ListNode* n = head; n; n = n->next) {
      EXPECT_EQ(n->previous, before) << "back link of node " << static_cast<TestNode*>(n)->id;
      if (!out.empty()) out += ",";
      out += std::to_string(static_cast<TestNode*>(n)->id);
      before = n;
    }
    return out;
  }

  static std::string Deleted() {
    std::string out;
    for (int id : g_deleted) {
      if (!out.empty()) out += ",";
      out += std::to_string(id);
    }
    return out;
  }
};

TEST_F(ListNodeChain, LastFollowsNext) {
  EXPECT_EQ(ListNode::Last(nullptr), nullptr);
  Build(1);
  EXPECT_EQ(ListNode::Last(head), nodes[0]);
  ListNode::FreeChain(head);
  head = nullptr;
  // With the freed node still in front, nodes[3] would be the third node of the new chain instead
  // of the fourth.
  nodes.clear();
  Build(4);
  EXPECT_EQ(ListNode::Last(head), nodes[3]);
  EXPECT_EQ(ListNode::Last(nodes[2]), nodes[3]);
  EXPECT_EQ(ListNode::Last(nodes[3]), nodes[3]);
}

TEST_F(ListNodeChain, FreeChainTable) {
  struct Case { const char* what; int count; int from; const char* left; const char* deleted; };
  const Case cases[] = {
      {"from the head frees everything", 5, 0, "", "1,2,3,4,5"},
      {"from the third of five leaves two", 5, 2, "1,2", "3,4,5"},
      {"from the last leaves the rest", 3, 2, "1,2", "3"},
      {"the only node", 1, 0, "", "1"},
  };
  for (const auto& c : cases) {
    nodes.clear();
    g_deleted.clear();
    Build(c.count);
    ListNode* from = nodes[c.from];
    // Freeing from the head leaves nothing, and Walk must not follow a pointer to freed nodes.
    if (from == head) head = nullptr;
    ListNode::FreeChain(from);
    EXPECT_EQ(Walk(), c.left) << c.what;
    EXPECT_EQ(Deleted(), c.deleted) << c.what;
    if (head) {
      // The node before the cut must end the chain: after freeing 3, 4 and 5, node 2 has no next.
      EXPECT_EQ(ListNode::Last(head)->next, nullptr) << c.what;
    }
    ListNode::FreeChain(head);
    head = nullptr;
  }
  ListNode::FreeChain(nullptr);  // nothing to do, must not crash
}

TEST_F(ListNodeChain, UnlinkTable) {
  // remove and newHead are indexes into nodes, with -1 for an empty chain.
  struct Case { const char* what; int count; int remove; int newHead; const char* left; };
  const Case cases[] = {
      {"the only node leaves nothing", 1, 0, -1, ""},
      {"the head: its successor leads", 3, 0, 1, "2,3"},
      {"a middle node: same head", 3, 1, 0, "1,3"},
      {"the last node: same head", 3, 2, 0, "1,2"},
      {"second of two", 2, 1, 0, "1"},
  };
  for (const auto& c : cases) {
    nodes.clear();
    g_deleted.clear();
    Build(c.count);
    ListNode* result = ListNode::Unlink(head, nodes[c.remove]);
    EXPECT_EQ(result, c.newHead < 0 ? nullptr : static_cast<ListNode*>(nodes[c.newHead])) << c.what;
    head = result;
    EXPECT_EQ(Walk(), c.left) << c.what;
    // Unlink also deletes the node: index 1 logs id 2. This is compared before FreeChain adds the
    // remaining ids to the log.
    EXPECT_EQ(Deleted(), std::to_string(c.remove + 1)) << c.what;
    ListNode::FreeChain(head);
    head = nullptr;
  }
}

TEST_F(ListNodeChain, UnlinkEveryNodeInTurn) {
  Build(4);
  // The chain goes from 1,2,3,4 to 1,2,4, then 2,4, then 2, then nothing, covering middle, head,
  // tail and only node.
  head = ListNode::Unlink(head, nodes[2]);
  head = ListNode::Unlink(head, nodes[0]);
  EXPECT_EQ(Walk(), "2,4");
  head = ListNode::Unlink(head, nodes[3]);
  EXPECT_EQ(Walk(), "2");
  EXPECT_EQ(head->next, nullptr);
  head = ListNode::Unlink(head, nodes[1]);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(Deleted(), "3,1,4,2");
  EXPECT_EQ(ListNode::Unlink(nullptr, nullptr), nullptr);
}

}  // namespace
