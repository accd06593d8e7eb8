// The deskbar's content: the left menu, a divider, the centred menu, a
// divider and the right menu, each copied, expanded, marked with its side
// and laid out inline.
#include "commands/DeskbarMenus.h"
#include <new>
#include "app/AppConfig.h"
#include "app/Texts.h"
#include "commands/CommandFillers.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "items/SimpleItems.h"
#include "resources/ProgramStrings.h"

int BuildingBarMenus = 0;

namespace {

// A menu takes part when it has an item that is a submenu (a record to
// carry the side) and it is not switched off.
bool TakesPart(const TriggerMenu& t) { return t.Item && t.Item->SubItemFlags && !t.Deaktivated; }

// A copy of the trigger's item without links, one reference for the caller.
GItem* DetachedCopy(const TriggerMenu& t) {
  GItem* copy = t.Item->Clone();
  if (copy) copy->DropLinks();
  return copy;
}

HDivItem* NewDivider() {
  HDivItem* divider = new (std::nothrow) HDivItem;
  if (divider) {
    divider->Label = "-";
    divider->Cmd = LoadProgramText(IDS_MNU_HDIVIDER);
  }
  return divider;
}

GItem* ChainEndOfLastChild(GItem* menu) {
  GItem* last = GItem::LastChild(menu);
  return last ? last->GetChainEnd() : menu;
}

void ShowIconsOnly(GItem* item) {
  if (!item->SubItemFlags) return;
  item->SubItemFlags->bShowWithIcons = 1;
  item->SubItemFlags->bShowWithText = 0;
}

}  // namespace

void SetPanelAlign(GItem* item, int value) {
  if (!item) return;
  const int side = TwoBitValue(value & 3);
  if (item->SubItemFlags) item->SubItemFlags->iPanelAlign = side;
  for (GItem* c = item->FirstChild; c; c = c->Next)
    if (c->SubItemFlags) c->SubItemFlags->iPanelAlign = side;
}

GItem* MakeInlineSubmenu(GItem* item) {
  if (!item || !item->FirstChild) return item;
  GItem* chain = item->FirstChild;
  chain->AddRef();
  item->SetFirstChild(nullptr);
  item->SetNext(chain);
  chain->Release();
  if (item->SubItemFlags) item->SubItemFlags->bExpInline = 1;
  item->IsHeadEntry = 1;
  GItem* last = chain;
  for (GItem* c = chain; c; c = c->Next) {
    c->SetContainer(item->Container);
    last = c;
  }
  return last;
}

int FillTaskBarSubmenu(GItem* submenu) {
  if (!submenu) return 1;
  BuildingBarMenus = 1;
  GItem* last = ChainEndOfLastChild(submenu);
  if (TakesPart(Config.DeskbarLeftTrigger)) {
    if (GItem* copy = DetachedCopy(Config.DeskbarLeftTrigger)) {
      last = AppendMenuItem(submenu, last, copy);  // the submenu's link holds the copy now
      copy->Expand();
      if (HDivItem* divider = NewDivider()) AppendMenuItem(copy, ChainEndOfLastChild(copy), divider);
      // The bar follows the presentation of the left menu.
      if (submenu->SubItemFlags && copy->SubItemFlags) submenu->SubItemFlags->CopyFrom(*copy->SubItemFlags);
      SetPanelAlign(copy, -1);
      last = MakeInlineSubmenu(copy);
    }
  }
  if (TakesPart(Config.DeskbarCenterTrigger)) {
    if (GItem* copy = DetachedCopy(Config.DeskbarCenterTrigger)) {
      copy->Expand();
      SetPanelAlign(copy, 0);
      if (copy->FirstChild && copy->FirstChild->TypeCode == ItemTypeEmptyItem) copy->FirstChild->IsHeadEntry = 1;
      copy->AddRef();  // kept across the append, which drops the builder's reference
      AppendMenuItem(submenu, last, copy);
      last = MakeInlineSubmenu(copy);
      copy->Release();
    }
  }
  if (TakesPart(Config.DeskbarRightTrigger)) {
    if (HDivItem* divider = NewDivider()) last = AppendMenuItem(submenu, last, divider);
    if (GItem* copy = Config.DeskbarRightTrigger.Item->Clone()) {
      ShowIconsOnly(copy);
      copy->DropLinks();
      copy->Expand();
      ShowIconsOnly(copy);
      SetPanelAlign(copy, 1);
      copy->AddRef();
      AppendMenuItem(submenu, last, copy);
      last = MakeInlineSubmenu(copy);
      copy->IsHeadEntry = 1;
      copy->Release();
    }
  }
  for (GItem* c = submenu->FirstChild; c; c = c->Next)
    if (c->TypeCode == ItemTypeHDivItem) c->Label.Clear();
  BuildingBarMenus = 0;
  return 1;
}
