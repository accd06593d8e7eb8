// The drag state.
#include "items/DragState.h"
#include "items/DropRules.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "menuview/ItemListModel.h"

DragState DragState::Current;

void DragState::ReleaseItems() {
  GItem* items = Items;
  Items = nullptr;
  ReleaseChainReference(items);
}

void DragState::RemoveMark() {
  if (Target && Index != -1 && Mode != DropNoMark) Target->DrawDropMark(Index, Mode);
}

void DragState::SetObjectItems(IDataObject* object, GItem* items) {
  if (items) items->AddRef();
  ReleaseItems();
  Items = items;
  SourceObject = object;
}

void DragState::SetItems(GItem* items, intptr_t tag) {
  if (items) items->AddRef();
  ReleaseItems();
  Items = items;
  SourceObject = nullptr;
  SourceTag = tag;
  // Files dropped through the window library come from no OLE drag: no
  // source restricts what their drop may do.
  AllowedEffects = kAllEffects;
}

void DragState::SetTarget(ItemListModel* model, int index, int mode) {
  if (model == Target && index == Index && mode == Mode) return;
  RemoveMark();
  Target = model;
  Index = index;
  Mode = mode;
  if (Target && Index != -1 && Mode != DropNoMark) Target->DrawDropMark(Index, Mode);
}

void DragState::Reset() {
  RemoveMark();
  Target = nullptr;
  Index = -1;
  Mode = DropNoMark;
  ReleaseItems();
  // What the source of the drag that ended allowed binds no later drop.
  AllowedEffects = kAllEffects;
}

void DragState::Clear() {
  Target = nullptr;
  Index = -1;
  Mode = DropNoMark;
  ReleaseItems();
  SourceObject = nullptr;
  SourceTag = 0;
  AllowedEffects = kAllEffects;
}

DWORD RestrictDropEffect(DWORD effect, DWORD allowed) {
  if (effect == DropInternal) effect = DropCopy;
  if (effect & allowed) return effect;
  if (effect == DropMove && (allowed & DropCopy)) return DropCopy;
  return DropNone;
}
