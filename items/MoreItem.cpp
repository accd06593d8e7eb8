/*
 * Moves the tail of a long menu under one overflow entry and later puts it back. SplitIntoMoreItem
 * lets the entry hold the tail and links it behind the predecessor, Expand turns the held chain
 * into children, and ReturnMoreItems rejoins whichever of the two it finds. Clones share one held
 * chain through a common counter, and only the destructor asks for that chain to be taken apart,
 * which happens when no other entry is counted on it.
 */
#include "items/MoreItem.h"
#include <new>
#include "app/Texts.h"
#include "items/ItemTree.h"
#include "items/SimpleItems.h"
#include "resources/LanguageStrings.h"

MoreItem::MoreItem() {
  HasSubmenu = 1;
  SubItemFlags = new (std::nothrow)::SubItemFlags;
  char caption[260];
  Label = LoadLanguageText(IDL_MORE, caption, sizeof caption);
  Type = 1;
  IsMoreEntry = 1;
  TypeCode = ItemTypeMoreItem;
}

MoreItem::~MoreItem() { DropHeldItems(true); }

void MoreItem::DropHeldItems(bool teardown) {
  if (!HeldItems) return;
  const bool last = !holders_ || --*holders_ == 0;
  if (last) delete holders_;
  holders_ = nullptr;
  GItem* held = HeldItems;
  HeldItems = nullptr;
  // Without teardown only this entry's reference goes, and the links between the items stay whole
  // for whoever else holds them.
  if (teardown && last) ReleaseItemChain(held);
  held->Release();
}

void MoreItem::SetHeldItems(GItem* items) {
  // Counted before the old chain is dropped: if both are the same chain, the drop could otherwise
  // release its last reference.
  if (items) items->AddRef();
  DropHeldItems(false);
  if (!items) return;
  HeldItems = items;
  holders_ = new (std::nothrow) long(1);
}

void MoreItem::ShareHeldItems(MoreItem* other) {
  DropHeldItems(false);
  if (!other || !other->HeldItems) return;
  HeldItems = other->HeldItems;
  HeldItems->AddRef();
  // An original and one clone make the counter 2. The first to drop the chain lowers it to 1 and
  // leaves the chain alone; the second reaches 0 and deletes the counter.
  if (!other->holders_) other->holders_ = new (std::nothrow) long(1);
  holders_ = other->holders_;
  if (holders_) ++*holders_;
}

GItem* MoreItem::Clone() {
  MoreItem* copy = new (std::nothrow) MoreItem;
  if (!copy) return nullptr;
  copy->ShareHeldItems(this);
  return Assign(this, copy);
}

int MoreItem::IsEqual(GItem* other, int ignorePlacement) {
  if (!other || other->TypeCode != ItemTypeMoreItem) return 0;
  // Unless placement is ignored, two overflow entries are equal only when they hold the very same
  // first item, as a clone and its original do.
  if (!ignorePlacement) {
    MoreItem* more = dynamic_cast<MoreItem*>(other);
    if (!more || more->HeldItems != HeldItems) return 0;
  }
  return IsEqualTo(this, other, ignorePlacement);
}

int MoreItem::GetIconLocation(char* buffer, int* index, int) {
  if (buffer) lstrcpyA(buffer, "INTERNAL_ICON");
  if (index) *index = 5;
  return 1;
}

GItem* MoreItem::CloneTree() {
  MoreItem* copy = dynamic_cast<MoreItem*>(Clone());
  if (!copy) return nullptr;
  copy->DropLinks();
  // The clone holds deep copies, not the shared chain.
  copy->DropHeldItems(false);
  // An expanded original is copied from its children, yet the clone ends up unexpanded: the copies
  // are gathered as children, then held, and only after that is the child link cleared, so the
  // chain is never without a holder.
  copy->AppendTreeClones(FirstChild ? FirstChild : HeldItems);
  copy->SetHeldItems(copy->FirstChild);
  copy->SetFirstChild(nullptr);
  return copy;
}

void MoreItem::ReleaseTree() {
  SetFirstChild(nullptr);
  DropHeldItems(false);
  Release();
}

void MoreItem::Expand() {
  if (FirstChild) return;
  if (HeldItems) {
    // The child link takes the chain before the held reference is dropped, so the items stay alive
    // in between.
    SetFirstChild(HeldItems);
    DropHeldItems(false);
    // The items keep their origin: they still inherit the settings of the
    // submenu they came from and are stored into its file.
    for (GItem* c = FirstChild; c; c = c->Next) c->SetContainer(this);
    return;
  }
  // With nothing held, a placeholder one level deeper becomes the only child, and the final
  // Release leaves it to the child link.
  EmptyItem* empty = new (std::nothrow) EmptyItem;
  if (!empty) return;
  empty->SetContainer(this);
  empty->SetOrigin(this);
  empty->Level = static_cast<uint8_t>(Level + 1);
  SetFirstChild(empty);
  empty->Release();
}

// An overflow entry is never stored.
int MoreItem::Write(int, const char*, GItem*) { return 0; }

int MoreItem::DropItems(GItem*, GItem*, int, DWORD*) { return 0; }

void ReturnMoreItems(GItem* overflow, GItem* item) {
  if (!overflow || !item) return;
  MoreItem* more = dynamic_cast<MoreItem*>(overflow);
  GItem* first = nullptr;
  // The extra references on the entry and on the first item keep both alive while the links that
  // may be their last holders are cut.
  overflow->AddRef();
  if (overflow->FirstChild) {
    first = overflow->FirstChild;
    first->AddRef();
    overflow->SetFirstChild(nullptr);
  } else if (more && more->HeldItems) {
    first = more->HeldItems;
    first->AddRef();
    more->DropHeldItems(false);
  }
  // Item's Next pointed at the overflow entry; it now points at the first
  // returned item (or nothing when the entry held none).
  item->SetNext(first);
  for (GItem* c = first; c; c = c->Next) {
    c->SetContainer(item->Container);
    c->SetOrigin(item->Origin);
  }
  if (first) first->Release();
  overflow->Release();
}

GItem* SplitIntoMoreItem(GItem* overflow, GItem* entry, GItem* predecessor) {
  MoreItem* more = dynamic_cast<MoreItem*>(overflow);
  if (!more || !entry || !predecessor) return overflow;
  // Held before the predecessor's Next is changed, since that link may be all that keeps the tail
  // alive. Splitting A, B, C, D at C leaves A, B and the overflow entry, which holds C and D.
  more->SetHeldItems(entry);
  predecessor->SetNext(overflow);
  overflow->SetContainer(predecessor->Container);
  overflow->SetOrigin(predecessor->Origin);
  GItem* container = predecessor->Container;
  if (container && container->SubItemFlags) {
    if (!overflow->SubItemFlags) overflow->SubItemFlags = new (std::nothrow)::SubItemFlags;
    if (overflow->SubItemFlags) overflow->SubItemFlags->CopyFrom(*container->SubItemFlags);
  }
  return overflow;
}
