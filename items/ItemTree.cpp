// Tree operations on GItem with exact reference counts.
#include "items/ItemTree.h"
#include <cstring>
#include <initializer_list>
#include <new>
#include "items/ItemPaths.h"
#include "items/MoreItem.h"

int CountChainItems(GItem* item) {
  int n = 0;
  for (; item; item = item->Next) ++n;
  return n;
}

GItem* LastInChain(GItem* item) {
  if (!item) return nullptr;
  while (item->Next) item = item->Next;
  return item;
}

// Siblings get the same level and their children one more. Call it after a chain has been moved to
// another depth.
void SetLevels(GItem* chain, int level) {
  for (GItem* it = chain; it; it = it->Next) {
    it->Level = static_cast<uint8_t>(level);
    if (it->FirstChild) SetLevels(it->FirstChild, level + 1);
  }
}

// Takes apart the chain and everything below it but leaves the reference on head to the caller,
// which is why head is returned. For A, B, C it releases B and C once each and hands back A with
// no Next. The calls on FirstChild rely on this: SetFirstChild(nullptr) afterwards drops the
// reference that was left.
GItem* ReleaseItemChain(GItem* head) {
  GItem* it = head;
  while (it) {
    if (it->FirstChild) {
      ReleaseItemChain(it->FirstChild);
      it->SetFirstChild(nullptr);
    }
    GItem* next = it->Next;
    it->Next = nullptr;  // uncounted: the reference moves to `next`
    if (it != head) it->Release();
    it = next;
  }
  return head;
}

void ReleaseChainReference(GItem* head) {
  if (!head) return;
  // The chain is taken apart only when this is the last reference to head; otherwise another
  // holder still needs the siblings and children, and just the count goes down.
  if (head->RefCount == 1) ReleaseItemChain(head);
  head->Release();
}

GItem* SkipInlineHeads(GItem* item) {
  while (item && item->IsHeadEntry) item = item->Next;
  return item;
}

// Strips the grandchildren but leaves the submenu's own list in place. More entries are folded
// back before the loop reads c->Next, so it goes on with the list as that call leaves it.
void FoldBackChildren(GItem* submenu) {
  if (!submenu) return;
  for (GItem* c = submenu->FirstChild; c; c = c->Next) {
    if (c->Next && c->Next->IsMoreEntry) ReturnMoreItems(c->Next, c);
    if (c->FirstChild) {
      ReleaseItemChain(c->FirstChild);
      c->SetFirstChild(nullptr);
    }
  }
}

// The list is linked one way, so this walks from the start. Null means no container, first in the
// list or not found; callers therefore test for the first child themselves.
GItem* FindPrevSibling(GItem* item) {
  if (!item || !item->Container) return nullptr;
  GItem* c = item->Container->FirstChild;
  if (c == item) return nullptr;
  for (; c; c = c->Next)
    if (c->Next == item) return c;
  return nullptr;
}

// Moves a counted link from one field to another without touching counts.
static void MoveLink(GItem*& to, GItem*& from) {
  if (to) {
    GItem* old = to;
    // The field is emptied before the release, so code that runs during it cannot reach the old
    // item through this link.
    to = nullptr;
    old->Release();
  }
  to = from;
  from = nullptr;
}

// Puts newItem in the place of oldItem and gives it the old container, origin and successor; the
// children of both are dropped. Returns newItem once it is linked in, otherwise oldItem.
GItem* ReplaceItem(GItem* oldItem, GItem* newItem) {
  if (!oldItem || !newItem) return oldItem;
  MoveLink(newItem->Container, oldItem->Container);
  MoveLink(newItem->Origin, oldItem->Origin);
  newItem->SetFirstChild(nullptr);
  MoveLink(newItem->Next, oldItem->Next);
  if (oldItem->FirstChild) {
    ReleaseItemChain(oldItem->FirstChild);
    oldItem->SetFirstChild(nullptr);
  }
  GItem* container = newItem->Container;
  if (!container) return oldItem;
  if (container->FirstChild == oldItem) {
    // This drops the list's reference on oldItem, so a caller that still needs oldItem must hold
    // one of its own.
    container->SetFirstChild(newItem);
    return newItem;
  }
  oldItem->Container = container;  // put back for the search, uncounted
  GItem* prev = FindPrevSibling(oldItem);
  oldItem->Container = nullptr;
  if (!prev) return oldItem;
  // The extra reference keeps oldItem alive while the link of prev is switched over, and it ends
  // only when newItem is in place.
  oldItem->AddRef();
  prev->SetNext(newItem);
  oldItem->Release();
  return newItem;
}

void InsertItemBefore(GItem* item, GItem* newItem) {
  if (!item || !newItem || !item->Container) return;
  GItem* container = item->Container;
  newItem->SetContainer(container);
  newItem->SetOrigin(item->Origin);
  // newItem must point to item before the link in front is switched; otherwise item and all that
  // follows it would drop out of the list.
  newItem->SetNext(item);
  item->AddRef();
  if (container->FirstChild == item) {
    container->SetFirstChild(newItem);
  } else if (GItem* prev = FindPrevSibling(item)) {
    prev->SetNext(newItem);
  }
  item->Release();
}

void RemoveItem(GItem* item) {
  if (!item || !item->Container) return;
  GItem* container = item->Container;
  // The reference that the list held on item is taken over here and
  // released at the end.
  if (container->FirstChild == item) {
    // A plain assignment on purpose: the reference that item held on its successor becomes the
    // list's, so the successor's count stays right. The same holds for prev->Next below.
    container->FirstChild = item->Next;
  } else {
    GItem* prev = FindPrevSibling(item);
    if (!prev) return;
    prev->Next = item->Next;
  }
  // Cleared without a release because that reference has just been handed on; item must not keep a
  // link it no longer pays for.
  item->Next = nullptr;
  if (item->FirstChild) {
    ReleaseItemChain(item->FirstChild);
    item->SetFirstChild(nullptr);
  }
  item->Release();
}

void ReparentChildren(GItem* item) {
  if (!item) return;
  for (GItem* c = item->FirstChild; c; c = c->Next) {
    // A child whose container and origin agree gets both replaced. One that came from elsewhere
    // keeps its origin, since its settings and record belong there. The test has to come before
    // SetContainer, which would change its outcome.
    if (c->Container == c->Origin) {
      c->SetContainer(item);
      c->SetOrigin(item);
    } else {
      c->SetContainer(item);
    }
  }
}

void SetChildrenContainer(GItem* item) {
  if (!item) return;
  for (GItem* c = item->FirstChild; c; c = c->Next) c->SetContainer(item);
}

void MoveChildren(GItem* target, GItem* source) {
  if (!target || !source || !source->FirstChild) return;
  // Target links the chain before source lets go of it, so the first child's count never falls to
  // zero in between.
  if (GItem* last = GItem::LastChild(target)) last->SetNext(source->FirstChild);
  else target->SetFirstChild(source->FirstChild);
  source->SetFirstChild(nullptr);
  ReparentChildren(target);
}

// ---- copies ----

GItem* CloneItemChain(GItem* chain, int keepLinks) {
  GItem* head = nullptr;
  GItem* last = nullptr;
  for (GItem* it = chain; it; it = it->Next) {
    GItem* copy = it->Clone();
    // An item that cannot be copied is left out and the chain closes over the gap, so the result
    // may be shorter than the original.
    if (!copy) continue;
    if (!keepLinks) copy->DropLinks();
    // Cuts a link the copy may still have into the original chain; the next copy is attached here
    // instead.
    copy->SetNext(nullptr);
    if (last) last->SetNext(copy);
    else head = copy;
    last = copy;
  }
  return head;
}

// The origin is copied along with the item, so the result does not depend on the tree it came
// from. Only one step is copied: the origin's copy has no origin of its own.
GItem* CloneItemDetached(GItem* item) {
  if (!item) return nullptr;
  GItem* copy = item->Clone();
  if (!copy) return nullptr;
  copy->DropLinks();
  if (item->Origin) {
    if (GItem* origin = item->Origin->Clone()) {
      origin->DropLinks();
      copy->Origin = origin;  // the creation reference becomes the link's
    }
  }
  return copy;
}

// Neighbours with the same origin share one copy of it. Only the latest origin is remembered:
// items with origins X, X, Y, X get three copies, the last one a second copy of X.
GItem* CloneItemChainDetached(GItem* chain) {
  GItem* head = nullptr;
  GItem* last = nullptr;
  // The real origin of the previous item that had one, and its copy.
  GItem* lastRealOrigin = nullptr;
  GItem* lastOriginHolder = nullptr;
  for (GItem* it = chain; it; it = it->Next) {
    GItem* copy = it->Clone();
    if (!copy) continue;
    copy->DropLinks();
    if (it->Origin) {
      // The last condition covers an origin that could not be copied for the previous item: the
      // copy is then tried again for this one.
      if (lastOriginHolder && lastRealOrigin == it->Origin && lastOriginHolder->Origin) {
        copy->SetOrigin(lastOriginHolder->Origin);
      } else if (GItem* origin = it->Origin->Clone()) {
        origin->DropLinks();
        // The copied origin has lost its links and cannot look further up, so the settings it
        // inherited are filled in from the real origin now.
        ResolveInheritedSettings(origin, it->Origin);
        copy->Origin = origin;  // the creation reference becomes the link's
      }
      lastRealOrigin = it->Origin;
      lastOriginHolder = copy;
    }
    if (last) {
      last->SetNext(copy);
      // The link from the previous copy now holds this one, so the creation reference goes. The
      // head keeps its own, which passes to the caller.
      copy->Release();
    } else {
      head = copy;
    }
    last = copy;
  }
  return head;
}

GItem* CloneWithChildren(GItem* item) {
  if (!item) return nullptr;
  GItem* copy = item->Clone();
  if (!copy) return nullptr;
  copy->DropLinks();
  GItem* last = copy;
  for (GItem* c = item->FirstChild; c; c = c->Next) {
    GItem* cc = c->Clone();
    if (!cc) continue;
    cc->SetNext(nullptr);
    cc->SetContainer(copy);
    cc->SetOrigin(copy);
    cc->Level = static_cast<uint8_t>(copy->Level + 1);
    // last begins as the parent copy itself, so the first child has to be told apart here or it
    // would become the parent's sibling.
    if (!copy->FirstChild) copy->SetFirstChild(cc);
    else last->SetNext(cc);
    last = cc->GetChainEnd();
    cc->Release();
  }
  return copy;
}

// The first copy replaces the child list target had and later ones are appended. If nothing is
// copied, target keeps its children. Container and origin of the copies are both target.
void CopyChildrenInto(GItem* target, GItem* source) {
  if (!target || !source) return;
  GItem* last = nullptr;
  for (GItem* c = source->FirstChild; c; c = c->Next) {
    GItem* cc = c->Clone();
    if (!cc) continue;
    cc->DropLinks();
    cc->SetContainer(target);
    cc->SetOrigin(target);
    cc->Level = static_cast<uint8_t>(target->Level + 1);
    if (last) last->SetNext(cc);
    else target->SetFirstChild(cc);
    last = cc;
    cc->Release();
  }
}

// ---- finding ----

template <typename Test>
static GItem* FindDepthFirst(GItem* tree, Test test) {
  // An item is tested before its children, and its children before its next sibling, so the first
  // hit is the topmost one along that path. The result carries no reference of its own.
  for (GItem* it = tree; it; it = it->Next) {
    if (test(it)) return it;
    if (it->FirstChild)
      if (GItem* hit = FindDepthFirst(it->FirstChild, test)) return hit;
  }
  return nullptr;
}

GItem* FindItemById(GItem* tree, int id) {
  return FindDepthFirst(tree, [id](GItem* it) { return it->CommandId == id; });
}

GItem* FindItemByState(GItem* tree, uint32_t mask) {
  return FindDepthFirst(tree, [mask](GItem* it) { return (it->State & mask) != 0; });
}

// A null menu is not special: it finds the first item whose NativeMenu is null.
GItem* FindItemByNativeMenu(GItem* tree, HMENU menu) {
  return FindDepthFirst(tree, [menu](GItem* it) { return it->NativeMenu == menu; });
}

// Searches this chain only and does not go into submenus. A null command counts as "" and finds an
// item with an empty Cmd.
GItem* FindItemByCommand(GItem* chain, const char* command) {
  for (GItem* it = chain; it; it = it->Next)
    if (lstrcmpiA(it->Cmd.c_str(), command ? command : "") == 0) return it;
  return nullptr;
}

// Directory entries match by Cmd alone. Others need the same Label too, and their Cmd may differ
// by a directory part, as with "C:\m\a.ini" and "a.ini". The excluded item itself is passed over,
// but its children are still searched.
static GItem* FindEquivalentIn(GItem* chain, GItem* pattern, GItem* excluded) {
  for (GItem* it = chain; it; it = it->Next) {
    if (it != excluded && it->TypeCode == pattern->TypeCode) {
      if (it->TypeCode == ItemTypeSubDirItem) {
        if (lstrcmpiA(it->Cmd.c_str(), pattern->Cmd.c_str()) == 0) return it;
      } else if (IsSameMenuFileName(it->Cmd.c_str(), pattern->Cmd.c_str()) &&
                 lstrcmpiA(it->Label.c_str(), pattern->Label.c_str()) == 0) {
        return it;
      }
    }
    // A menu-file entry is not looked for below a directory entry, which also saves walking that
    // subtree.
    if (it->FirstChild && !(pattern->TypeCode == ItemTypeSubINIItem && it->TypeCode == ItemTypeSubDirItem))
      if (GItem* hit = FindEquivalentIn(it->FirstChild, pattern, excluded)) return hit;
  }
  return nullptr;
}

GItem* FindEquivalentItem(GItem* tree, GItem* pattern, GItem* excluded) {
  if (!pattern) return nullptr;
  return FindEquivalentIn(tree, pattern, excluded);
}

// ---- tree tests ----

int TreeHasMarkedSubmenu(GItem* chain) {
  for (GItem* it = chain; it; it = it->Next) {
    if (it->FirstChild) {
      if (it->SubItemFlags && it->SubItemFlags->Unnamed1 == 1) return 1;
      if (TreeHasMarkedSubmenu(it->FirstChild)) return 1;
    }
  }
  return 0;
}

int TreeHasInlineTaskList(GItem* chain) {
  for (GItem* it = chain; it; it = it->Next) {
    if (it->IsWindowItem) return 1;
    if (it->TypeCode == ItemTypeTaskListMenu && it->SubItemFlags && it->SubItemFlags->bExpInline) return 1;
    if (it->FirstChild && TreeHasInlineTaskList(it->FirstChild)) return 1;
  }
  return 0;
}

// A head entry alone is not enough: the entry after it must have that head as its origin, which
// shows that the submenu's items really follow it in the list.
int HasInlineSubmenu(GItem* item) {
  if (!item) return 0;
  for (GItem* c = item->FirstChild; c; c = c->Next)
    if (c->IsHeadEntry && c->Next && c->Next->Origin == c) return 1;
  return 0;
}

int IsEmptyPlaceholder(GItem* item) {
  if (!item) return 0;
  if (item->TypeCode == ItemTypeEmptyItem) return 1;
  return std::strcmp(item->Cmd.c_str(), "MNU_ITEMCOLLECTION") == 0 && !item->FirstChild;
}

int CanPinSubmenu(GItem* item) {
  if (!item || !item->HasSubmenu || !item->SubItemFlags || item->IsHeadEntry) return 0;
  // The two tests differ on purpose in strictness: a non-zero EffectiveNoPin forbids pinning,
  // whereas for the head only the value 1 does.
  if (EffectiveNoPin(item) != 0) return 0;
  if (EffectiveWithoutHead(item) == 1) return 0;
  if (item->TypeCode == ItemTypeInternalMNUSubItem && std::strcmp(item->Cmd.c_str(), "MNU_ITEMCOLLECTION") == 0)
    return 0;
  return 1;
}

int ItemListsDiffer(GItem* a, GItem* b) {
  for (; a && b; a = a->Next, b = b->Next)
    if (!a->IsEqual(b, 1)) return 1;
  // At least one pointer is null here. They are equal only if both lists ended together, so lists
  // of three and two items differ even when the first two agree.
  return a != b;
}

// ---- iterator ----

static bool SameText(const Char& a, const Char& b) { return std::strcmp(a.c_str(), b.c_str()) == 0; }

// Identity, state and the equality tests each decide alone, in that order, and ignore the
// remaining bits. The other criteria must all hold together, and criteria 0 accepts an existing
// item without comparing anything.
int ItemMatches(GItem* item, GItem* pattern, int criteria) {
  if (!item) return 0;
  if (criteria & MatchIdentity) return item == pattern;
  if (!pattern) return criteria == 0;
  if (criteria & MatchState) return (item->State & pattern->State) != 0;
  if (criteria & (MatchEqual | MatchEqualIgnorePlacement))
    return item->IsEqual(pattern, (criteria & MatchEqualIgnorePlacement) ? 1 : 0);
  if ((criteria & MatchTypeCode) && item->TypeCode != pattern->TypeCode) return 0;
  if ((criteria & MatchCommandId) && item->CommandId != pattern->CommandId) return 0;
  if ((criteria & MatchCmd) && !SameText(item->Cmd, pattern->Cmd)) return 0;
  if ((criteria & MatchParams) && !SameText(item->Params, pattern->Params)) return 0;
  if ((criteria & MatchLabel) && !SameText(item->Label, pattern->Label)) return 0;
  if (criteria & MatchPlacement) {
    // Compares only whether both have a placement. After it, a placement on item means there is
    // one on pattern too, so the next line can use both; the flags below work the same way.
    if (!item->WindowPosition != !pattern->WindowPosition) return 0;
    if (item->WindowPosition && CompareWindowPosition(item->WindowPosition, pattern->WindowPosition)) return 0;
    if (!item->SubItemFlags != !pattern->SubItemFlags) return 0;
    if (item->SubItemFlags && item->SubItemFlags->Differs(*pattern->SubItemFlags)) return 0;
  }
  return 1;
}

ItemTreeIterator::ItemTreeIterator(GItem* root, ItemTreeIterator* above) : above_(above) { MoveTo(root); }

ItemTreeIterator::~ItemTreeIterator() {
  delete below_;
  MoveTo(nullptr);
}

// The new item is referenced before the old one is released, because the old one may hold the last
// reference to it, as when stepping to Next.
void ItemTreeIterator::MoveTo(GItem* item) {
  if (item) item->AddRef();
  if (current_) current_->Release();
  current_ = item;
}

// Resumes after the previous hit. While below_ exists it searches the children of current_, and
// current_ moves on only when that level is used up. For A with children B and C, followed by D,
// criteria 0 gives A, B, C, D and then null.
GItem* ItemTreeIterator::FindNext(GItem* pattern, int criteria) {
  if (below_) {
    if (GItem* hit = below_->FindNext(pattern, criteria)) return hit;
    delete below_;
    below_ = nullptr;
    if (current_) MoveTo(current_->Next);
  }
  while (GItem* c = current_) {
    if (ItemMatches(c, pattern, criteria)) {
      if (c->FirstChild) below_ = new (std::nothrow) ItemTreeIterator(c->FirstChild, this);
      else MoveTo(c->Next);
      return c;
    }
    if (c->FirstChild) {
      ItemTreeIterator* level = new (std::nothrow) ItemTreeIterator(c->FirstChild, this);
      if (level) {
        GItem* hit = level->FindNext(pattern, criteria);
        if (hit) {
          // The level that found the hit is kept, so that the next call continues inside this
          // submenu.
          below_ = level;
          return hit;
        }
        delete level;
      }
    }
    MoveTo(c->Next);
  }
  return nullptr;
}

// ---- drag icon ----

HICON ComposeIcon(HINSTANCE, HICON base, HICON overlay) {
  HDC screen = GetDC(nullptr);
  if (!screen) return nullptr;
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen and not from dc: a new memory context holds a one-bit bitmap, and a
  // bitmap compatible with it would have no colours.
  HBITMAP color = CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ oldBitmap = SelectObject(dc, color);
  RECT all = {0, 0, 32, 32};
  // Black matters where the mask is transparent: the colour is combined there by XOR, and black
  // leaves the background unchanged.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (base) DrawIconEx(dc, 0, 0, base, 32, 32, 0, nullptr, DI_NORMAL);
  if (overlay) DrawIconEx(dc, 0, 0, overlay, 32, 32, 0, nullptr, DI_NORMAL);
  // The bitmap must be out of the context before the icon is built from it.
  SelectObject(dc, oldBitmap);

  // The two one-bit masks combined: transparent only where both are.
  BYTE mask[128];
  // 32 rows of 4 bytes make 128. All bits start as transparent, and each icon's mask then clears
  // the bits where it paints.
  std::memset(mask, 0xFF, sizeof mask);
  for (HICON icon : {base, overlay}) {
    if (!icon) continue;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) continue;
    BYTE bits[128] = {};
    if (info.hbmMask) {
      BITMAP bm{};
      GetObject(info.hbmMask, sizeof bm, &bm);
      // An icon without a colour bitmap has a mask of double height, with the transparency half
      // first, so a height above 32 is accepted and 128 bytes are enough.
      if (bm.bmWidth == 32 && bm.bmBitsPixel == 1 && bm.bmHeight >= 32 && GetBitmapBits(info.hbmMask, 128, bits) > 0)
        for (int i = 0; i < 128; ++i) mask[i] &= bits[i];
      // GetIconInfo makes new bitmaps for the caller, so both must be deleted or they leak with
      // each call.
      DeleteObject(info.hbmMask);
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
  }
  HBITMAP maskBitmap = CreateBitmap(32, 32, 1, 1, mask);
  ICONINFO result{};
  result.fIcon = TRUE;
  result.hbmMask = maskBitmap;
  result.hbmColor = color;
  HICON icon = CreateIconIndirect(&result);
  // The new icon has its own copies of both bitmaps, so these can go. The icon itself belongs to
  // the caller.
  DeleteObject(maskBitmap);
  DeleteObject(color);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return icon;
}
