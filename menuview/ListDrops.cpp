// Drops on the list views: the hit test that marks where dragged items
// would land and the drop that carries it out.
#include <windows.h>
#include "app/MouseHookManager.h"
#include "items/DragState.h"
#include "items/DropRules.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "menuview/ItemListModel.h"

namespace {
// The band along an entry's top and bottom edge that inserts next to it.
constexpr int kInsertBand = 2;
}  // namespace

int ItemListModel::IndexAtPoint(POINT point) {
  void* cursor = BeginIteration(0);
  int index = -1, found = -1;
  GItem* item = nullptr;
  while (NextEntry(cursor, &index, &item)) {
    RECT r;
    if (GetItemRect(index, &r) && PtInRect(&r, point)) {
      found = index;
      break;
    }
  }
  EndIteration(cursor);
  return found;
}

GItem* ItemListModel::ItemAtPoint(int x, int y) {
  const int index = IndexAtPoint(POINT{x, y});
  return index == -1 ? nullptr : ItemAt(index);
}

DWORD ItemListModel::DragOverHitTest(GItem* items, DWORD keyState, POINT point, GItem** target) {
  if (target) *target = nullptr;
  if (Kind == ModelKindBase || Kind == ModelKindItemBar) return DropNone;
  HWND view = ViewHwnd();
  if (view) ScreenToClient(view, &point);
  GItem* entry = ItemAtPoint(point.x, point.y);
  if (target) *target = entry;
  DragState& drag = DragState::Current;
  if (!entry) {
    if (target) *target = Root;
    const DWORD effect = QueryDropEffectForChain(Root, items, keyState);
    if (effect != DropNone) drag.SetTarget(this, -1, DropInto);
    return effect;
  }
  const int index = IndexOf(entry);
  if (index == -1) return DropNone;
  RECT r = {};
  GetItemRect(index, &r);
  DWORD effect = DropNone;
  if (point.y > r.top + kInsertBand && point.y < r.bottom - kInsertBand) {
    effect = QueryDropEffectForChain(entry, items, keyState);
    if (effect != DropNone) {
      drag.SetTarget(this, index, DropInto);
      return effect;
    }
    // Let go over itself, the drag lands nowhere: not next to it either.
    if (ChainDropsOnItself(entry, items)) {
      drag.SetTarget(nullptr, -1, DropNoMark);
      return DropNone;
    }
  }
  if (entry->Origin) {
    effect = QueryDropEffectForChain(entry->Origin, items, keyState);
    if (effect != DropNone) {
      const int mode = point.y < r.top + (r.bottom - r.top) / 2 ? DropAbove : DropBelow;
      drag.SetTarget(this, index, mode);
    }
  }
  return effect;
}

DWORD ItemListModel::DropOnTarget(DragState* state, DWORD keyState, DWORD) {
  if (!state || !state->Items || state->Mode == DropNoMark) return DropNone;
  // The drop may pump messages (a file operation's dialog): the items and
  // the target stay alive for the whole of it.
  GItem* items = state->Items;
  items->AddRef();
  const DWORD allowed = state->AllowedEffects;
  DWORD result = DropNone;
  if (state->Mode == DropInto) {
    GItem* target = state->Index == -1 ? Root : ItemAt(state->Index);
    // An entry that is gone takes nothing: nothing done is reported.
    if (target) {
      target->AddRef();
      const DWORD effect = QueryDropEffectForChain(target, items, keyState);
      if (effect == DropInternal) {
        if (RestrictDropEffect(effect, allowed) != DropNone && target->Execute(items)) result = DropInternal;
      } else if (effect != DropNone) {
        DWORD done = RestrictDropEffect(effect, allowed);
        if (done == DropNone || !target->DropItems(items, target, DropInto, &done)) done = DropNone;
        result = done;
      }
      target->Release();
    }
  } else {
    GItem* entry = ItemAt(state->Index);
    GItem* origin = entry ? entry->Origin : nullptr;
    if (origin) {
      entry->AddRef();
      origin->AddRef();
      DWORD done = RestrictDropEffect(QueryDropEffectForChain(origin, items, keyState), allowed);
      if (done == DropNone || !origin->DropItems(items, entry, state->Mode, &done)) done = DropNone;
      result = done;
      origin->Release();
      entry->Release();
    }
  }
  ReleaseChainReference(items);
  HookManager.FlushChangedItems();
  return result;
}
