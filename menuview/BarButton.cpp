// The nodes of an item bar.
#include "menuview/BarButton.h"
#include "items/GItem.h"
#include "items/ItemTree.h"

namespace {

// A collection's children point back at it: taking them apart first lets the
// collection go with its last holder.
void ReleaseShownItem(GItem* item) {
  if (!item) return;
  if (item->FirstChild) {
    ReleaseItemChain(item->FirstChild);
    item->SetFirstChild(nullptr);
  }
  item->Release();
}

}  // namespace

BarButton::~BarButton() {
  GItem* item = Item;
  Item = nullptr;
  ReleaseShownItem(item);
}

// Puts another item into the node. The new reference is taken before the old one is dropped, so an
// item whose last reference is the node's survives being set again.
void BarButton::SetItem(BarButton* node, GItem* item) {
  if (!node) return;
  GItem* old = node->Item;
  if (item) item->AddRef();
  node->Item = item;
  // For the same item, this Release balances the AddRef above. ReleaseShownItem would take apart
  // children that are still in use.
  if (old == item) {
    if (old) old->Release();  // the same item: its children stay
  } else {
    ReleaseShownItem(old);
  }
  node->Flags |= Shown;
}

BarButton* BarButton::Last(BarButton* chain) {
  if (!chain) return nullptr;
  while (chain->Next) chain = chain->Next;
  return chain;
}

BarButton* BarButton::Append(BarButton* head, BarButton* node) {
  if (!node) return head;
  node->Next = nullptr;
  BarButton* last = Last(head);
  node->Previous = last;
  // Numbering continues from the last node: behind index 4 the new node gets 5.
  node->Index = last ? last->Index + 1 : 0;
  if (!last) return node;
  last->Next = node;
  return head;
}

BarButton* BarButton::FindByIndex(BarButton* chain, int index) {
  for (BarButton* b = chain; b; b = b->Next)
    if (b->Index == index) return b;
  return nullptr;
}

BarButton* BarButton::FindHighlighted(BarButton* chain) {
  for (BarButton* b = chain; b; b = b->Next)
    if (b->Flags & Selected) return b;
  return nullptr;
}

BarButton* BarButton::InsertBefore(BarButton* head, BarButton* node, BarButton* ref) {
  if (!node) return head;
  if (!ref) {
    node->Next = node->Previous = nullptr;
    node->Index = 0;
    return node;
  }
  node->Index = ref->Index;
  // Renumbering runs from ref before the node is linked, so the node's own index is not raised.
  // Inserting before index 2 of 0..3 gives the node 2, and the old 2 and 3 become 3 and 4.
  for (BarButton* b = ref; b; b = b->Next) ++b->Index;
  node->Previous = ref->Previous;
  node->Next = ref;
  if (ref->Previous) ref->Previous->Next = node;
  ref->Previous = node;
  return ref == head || !head ? node : head;
}

BarButton* BarButton::Remove(BarButton* head, BarButton* node) {
  if (!node) return head;
  // This must come before the links are cleared below, because the walk starts at node->Next.
  // Removing index 1 of 0..3 leaves 0, 1, 2.
  for (BarButton* b = node->Next; b; b = b->Next) --b->Index;
  if (node->Previous) node->Previous->Next = node->Next;
  if (node->Next) node->Next->Previous = node->Previous;
  if (node == head) head = node->Next;
  node->Next = node->Previous = nullptr;
  return head;
}

BarButton* BarButton::FindAtPoint(BarButton* chain, POINT point) {
  // PtInRect leaves out the right and bottom edges, so of two touching buttons just one matches. A
  // rectangle still at -1 on all sides is empty and matches no point.
  for (BarButton* b = chain; b; b = b->Next)
    if (PtInRect(&b->Rect, point)) return b;
  return nullptr;
}

BarButton* BarButton::FindByItem(BarButton* chain, GItem* item) {
  for (BarButton* b = chain; b; b = b->Next)
    if (b->Item == item) return b;
  return nullptr;
}

int BarButton::IndexOf(BarButton* chain, GItem* item) {
  BarButton* b = FindByItem(chain, item);
  return b ? b->Index : -1;
}
