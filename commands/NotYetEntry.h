// What a submenu whose filler is still to come shows in place of its
// entries: one disabled entry saying that the capability is not there yet.
#pragma once
#include <windows.h>
#include <cstdint>

class GItem;

// Appends that entry to the submenu; answers the new last entry.
GItem* AppendNotYetEntry(GItem* submenu, UINT capabilityId);
// A submenu item of the type code that opens to that entry alone, holding
// one reference for the caller, or null.
GItem* NewNotYetSubmenu(UINT capabilityId, int32_t typeCode);
