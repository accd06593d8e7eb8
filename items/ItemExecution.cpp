#include "items/ItemExecution.h"
#include "app/Debug.h"

static ItemExecutionObserver g_observer = nullptr;
void SetItemExecutionObserver(ItemExecutionObserver observer) { g_observer = observer; }

int ExecuteProgramItem(GItem* item, GItem* droppedItems) {
  if (!item) return 0;
  DebugPrint("qlmx32: execute %s\n", item->Cmd.c_str());
  if (g_observer) g_observer(item, droppedItems);
  return 0;
}
