// Operations on trees of GItem: chains, editing with exact reference
// counts, copies, searches, tree tests, the depth-first iterator and the
// composition of a drag icon.
#pragma once
#include <windows.h>
#include "items/GItem.h"

// Chains and levels.
int CountChainItems(GItem* item);
GItem* LastInChain(GItem* item);
void SetLevels(GItem* chain, int level);
GItem* ReleaseItemChain(GItem* head);
// Drops a holder's reference on a chain's head. The last holder takes the
// chain apart first (ReleaseItemChain); while others hold the head, the
// chain stays whole for them.
void ReleaseChainReference(GItem* head);
GItem* SkipInlineHeads(GItem* item);
void FoldBackChildren(GItem* submenu);
GItem* FindPrevSibling(GItem* item);

// Editing a tree.
GItem* ReplaceItem(GItem* oldItem, GItem* newItem);
void InsertItemBefore(GItem* item, GItem* newItem);
void RemoveItem(GItem* item);
void ReparentChildren(GItem* item);
void SetChildrenContainer(GItem* item);
void MoveChildren(GItem* target, GItem* source);

// Copies.
GItem* CloneItemChain(GItem* chain, int keepLinks);
GItem* CloneItemDetached(GItem* item);
GItem* CloneItemChainDetached(GItem* chain);
GItem* CloneWithChildren(GItem* item);
void CopyChildrenInto(GItem* target, GItem* source);

// Finding, depth first.
GItem* FindItemById(GItem* tree, int id);
GItem* FindItemByState(GItem* tree, uint32_t mask);
GItem* FindItemByNativeMenu(GItem* tree, HMENU menu);
GItem* FindItemByCommand(GItem* chain, const char* command);
GItem* FindEquivalentItem(GItem* tree, GItem* pattern, GItem* excluded);

// Tree tests.
int TreeHasMarkedSubmenu(GItem* chain);
int TreeHasInlineTaskList(GItem* chain);
int HasInlineSubmenu(GItem* item);
int IsEmptyPlaceholder(GItem* item);
int CanPinSubmenu(GItem* item);
int ItemListsDiffer(GItem* a, GItem* b);

// Match criteria of the iterator.
enum : int {
  MatchTypeCode = 1,
  MatchCommandId = 2,
  MatchLabel = 4,
  MatchCmd = 8,
  MatchParams = 16,
  MatchPlacement = 32,
  MatchEqual = 0x40,
  MatchEqualIgnorePlacement = 0x80,
  MatchIdentity = 0x100,
  MatchState = 0x400,
};
int ItemMatches(GItem* item, GItem* pattern, int criteria);

// One level of a depth-first walk; the top level starts at the root.
class ItemTreeIterator {
public:
  explicit ItemTreeIterator(GItem* root, ItemTreeIterator* above = nullptr);
  ~ItemTreeIterator();  // destroys the levels below too
  ItemTreeIterator(const ItemTreeIterator&) = delete;
  ItemTreeIterator& operator=(const ItemTreeIterator&) = delete;
  GItem* FindNext(GItem* pattern, int criteria);
  GItem* Current() const { return current_; }

private:
  void MoveTo(GItem* item);
  ItemTreeIterator* above_;
  ItemTreeIterator* below_ = nullptr;
  GItem* current_ = nullptr;
};

// A 32 x 32 icon of base with overlay drawn on it; transparent only where
// both are. Null when no screen device context is available.
HICON ComposeIcon(HINSTANCE module, HICON base, HICON overlay);
