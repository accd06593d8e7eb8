#include "items/ItemExecution.h"
#include "app/Application.h"
#include "base/Debug.h"
#include "items/ItemExecute.h"

static ItemExecutionObserver g_observer = nullptr;
void SetItemExecutionObserver(ItemExecutionObserver observer) { g_observer = observer; }

int ExecuteProgramItem(GItem* item, GItem* droppedItems) {
  if (!item) return 0;
  DebugPrint("qlmx32: execute %s\n", item->Cmd.c_str());
  // An observer takes the execution in place of a real start.
  if (g_observer) {
    g_observer(item, droppedItems);
    return 0;
  }
  return ExecuteFileItem(&App, item, 0, droppedItems) > 32 ? 1 : 0;
}
