// Stand-ins of the configuration dialogs, each kept until the capability
// named above it replaces it.
#include "config/PropertySheets.h"
#include "config/RunDialog.h"

// Replaced by the item property sheets of the configuration dialogs:
// meanwhile editing is reported as cancelled and the item stays as it was.
GItem* EditINIItemProperties(GItem* item, HWND, int* cancelled) {
  if (cancelled) *cancelled = 1;
  return item;
}
GItem* EditSubINIItemProperties(GItem* item, HWND, int* cancelled) {
  if (cancelled) *cancelled = 1;
  return item;
}

// Replaced by the run dialog of the configuration dialogs: meanwhile it is
// reported as cancelled.
int ShowRunDialog(GItem*) { return 0; }
