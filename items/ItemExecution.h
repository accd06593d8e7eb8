// Running a program or document item: the item is started by item
// execution with its working directory, parameters and window position.
#pragma once
#include "items/GItem.h"

// Runs a program or document item, with the items dropped onto it as
// argument (null when none). 1 when it was run.
int ExecuteProgramItem(GItem* item, GItem* droppedItems);

// Test seam: while set, the observer is given every program item that is
// executed, and nothing is started.
typedef void (*ItemExecutionObserver)(GItem* item, GItem* droppedItems);
void SetItemExecutionObserver(ItemExecutionObserver observer);
