/*
 * Walks, frees and unlinks doubly linked nodes, keeping the surviving neighbours' pointers in
 * step.
 */
#include "base/ListNode.h"

ListNode::~ListNode() = default;

ListNode* ListNode::Last(ListNode* node) {
  if (!node) return nullptr;
  while (node->next) node = node->next;
  return node;
}

void ListNode::FreeChain(ListNode* node) {
  if (!node) return;
  // Detaches the surviving front part, which would otherwise point at a deleted node.
  if (node->previous) node->previous->next = nullptr;
  // Iterative, so that a long chain cannot exhaust the stack.
  while (node) {
    // Must be read before the delete destroys the node.
    ListNode* following = node->next;
    delete node;
    node = following;
  }
}

ListNode* ListNode::Unlink(ListNode* head, ListNode* node) {
  if (!node) return head;
  ListNode* before = node->previous;
  ListNode* after = node->next;
  if (after) after->previous = before;
  if (before) before->next = after;
  // A node without a predecessor counts as the head, even if head says otherwise.
  if (node == head || !before) head = after;
  delete node;
  return head;
}
