// The columns that the list views show for an entry.
#pragma once
#include <cstdint>

class GItem;

// The default column set of an item's kind (mode 0 or 1).
uint32_t DefaultShowItemParts(GItem* item, int mode);
