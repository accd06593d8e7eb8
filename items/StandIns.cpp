// Stand-ins of the item model, each kept until the capability named above
// it replaces it.
#include "items/GItem.h"
#include "items/MoreItem.h"
#include "resources/ProgramStrings.h"

// Replaced by the overflow entry's own return of its items,
// ReturnMoreItems(more, item) of the long menus, when the tear-off of a
// split submenu takes it up. Meanwhile a fold-back leaves the items held by
// an overflow entry where they are.
void ReturnMoreItems(GItem*) {}
