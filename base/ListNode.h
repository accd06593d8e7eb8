// ListNode: the node base of the program's doubly linked lists (window
// lists, sticky windows, bar buttons, menu caches). A concrete list derives
// its node from it and adds its data; a chain is referred to by its head.
#pragma once

struct ListNode {
  ListNode* next = nullptr;      // the following node, or null at the end
  ListNode* previous = nullptr;  // the preceding node, or null at the head

  ListNode() = default;
  ListNode(const ListNode&) = delete;
  ListNode& operator=(const ListNode&) = delete;
  // Derived nodes release their own data in their destructors; nodes are
  // always deleted through this virtual destructor.
  virtual ~ListNode();

  // The last node of the chain that node belongs to (node itself when it is
  // the end); null for null.
  static ListNode* Last(ListNode* node);
  // Deletes node and every node after it; node's predecessor, when it has
  // one, becomes the end of the chain.
  static void FreeChain(ListNode* node);
  // Takes node out of the chain that starts at head, deletes it and answers
  // the chain's head afterwards: head itself when node had a predecessor,
  // node's successor when node was the head, null when it was the only node.
  static ListNode* Unlink(ListNode* head, ListNode* node);
};
