// The overflow entry of long menus: when a menu is taller than the screen,
// the entries that no longer fit move into one MoreItem that stands as the
// last entry and opens as a submenu holding them. It is a presentation
// object only: never stored, and its items go back to their list before the
// list is built again.
#pragma once
#include "items/GItem.h"

class MoreItem : public virtual GItem, public SubItem {
public:
  MoreItem();
  ~MoreItem() override;
  GItem* Clone() override;
  int IsEqual(GItem* other, int ignorePlacement) override;
  int GetIconLocation(char* buffer, int* index, int selected) override;
  GItem* CloneTree() override;
  void ReleaseTree() override;
  void Expand() override;
  int Write(int N, const char* file, GItem* owner) override;
  // Nothing is dropped on the overflow entry itself.
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
  int DropItems(GItem* items, GItem* reference, int position, DWORD* effect) override;

  // Counted reference to the first of the items moved here (the rest follow
  // through their Next links); null when nothing is held or after the items
  // became children.
  GItem* HeldItems = nullptr;

  // Holds a chain of its own (counted); what was held before is dropped.
  void SetHeldItems(GItem* items);
  // Holds the same chain as another overflow entry (a clone).
  void ShareHeldItems(MoreItem* other);
  // Drops the held chain; the last of the entries that share it takes the
  // chain apart when teardown is asked, so that a copy going away never
  // breaks the list that the original still shows.
  void DropHeldItems(bool teardown);

private:
  long* holders_ = nullptr;  // entries sharing HeldItems, shared among them
};

// Puts the items of the overflow entry back after item: its children when
// it was expanded, else its held chain. The entry is deleted when that was
// its last reference.
void ReturnMoreItems(GItem* more, GItem* item);
// Moves entry and everything after it into the overflow entry, which
// becomes predecessor's Next; answers the overflow entry.
GItem* SplitIntoMoreItem(GItem* more, GItem* entry, GItem* predecessor);
