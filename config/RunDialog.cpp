// The Run dialog: the program typed into it runs once the caller has it.
#include "config/RunDialog.h"
#include "config/ItemSheet.h"

int ShowRunDialog(GItem* item) {
  if (!item) return 0;
  RunItemSheet sheet(nullptr, item);
  return sheet.Run() == 1 ? 1 : 0;
}
