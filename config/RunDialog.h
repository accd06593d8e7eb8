// The run dialog on an item.
#pragma once

class GItem;

// The modal run dialog on the item (command, parameters, working directory,
// position), which it edits in place; 1 when it ended with OK.
int ShowRunDialog(GItem* item);
