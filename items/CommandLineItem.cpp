/*
 * An item is created from the text and then reads that same text, with a temporary menu as its
 * owner.
 */
#include "items/CommandLineItem.h"
#include <new>
#include "items/INIItem.h"
#include "items/ItemRecord.h"

GItem* CreateCommandLineItem(const char* text) {
  if (!text) return nullptr;
  SubINIItem* owner = new (std::nothrow) SubINIItem;
  if (!owner) return nullptr;
  GItem* item = CreateItemFromRecord(kRecordDefinitionText, text, owner);
  if (item) {
    item->Read(kRecordDefinitionText, text, owner);
    // The item outlives the owner, so both links are cleared before the owner is released.
    item->SetContainer(nullptr);
    item->SetOrigin(nullptr);
    owner->SetFirstChild(nullptr);
  }
  owner->Release();
  return item;
}

int RunCommandLineItem(const char* text) {
  if (GItem* item = CreateCommandLineItem(text)) {
    item->Execute(nullptr);
    item->Release();
  }
  return 0;
}
