// Running a program or document item. The starting of programs comes with
// item execution; until then an executed item is only reported.
#pragma once
#include "items/GItem.h"

// Runs a program or document item, with the items dropped onto it as
// argument (null when none). 1 when it was run.
int ExecuteProgramItem(GItem* item, GItem* droppedItems);

// Test seam: observer of every program item that is executed.
typedef void (*ItemExecutionObserver)(GItem* item, GItem* droppedItems);
void SetItemExecutionObserver(ItemExecutionObserver observer);
