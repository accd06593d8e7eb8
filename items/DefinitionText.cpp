/*
 * Lets an item write itself into the caller's text and judges success by the recorded fault.
 */
#include "items/DefinitionText.h"
#include <windows.h>
#include <new>
#include "base/Debug.h"
#include "items/INIItem.h"
#include "items/ItemRecord.h"

int SerializeItemDefinition(GItem* item, char* text, DefinitionFault* fault) {
  if (fault) *fault = DefinitionFault::None;
  if (!text) return 0;
  text[0] = 0;
  if (!item) return 0;
  SubINIItem* owner = new (std::nothrow) SubINIItem;
  if (!owner) return 0;
  // Discards a fault left from earlier, so that the one taken after Write belongs to this item.
  TakeDefinitionFault();
  item->Write(kRecordDefinitionText, text, owner);
  owner->Release();
  const char* key = "";
  const DefinitionFault seen = TakeDefinitionFault(&key);
  if (seen == DefinitionFault::None) return 1;
  // A refused definition must not leave a partial text behind.
  text[0] = 0;
  if (fault) *fault = seen;
  DebugPrintf("item definition of \"%s\" not written: %s (key %s)", item->Label.c_str(), DefinitionFaultText(seen),
              key);
  return 0;
}
