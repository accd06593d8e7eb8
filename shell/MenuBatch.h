// Menus run as a batch: every entry of a menu executed in turn.
#pragma once

class GItem;

// Params of the item name a menu and its file, separated by ";": the menu
// is built and each entry executed. 0 without a ";".
int RunMenuBatch(GItem* item, GItem* unused);
