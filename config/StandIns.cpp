// Stand-ins of the configuration dialogs, each kept until the capability
// named above it replaces it. Each tells the user that it is not there yet.
#include "app/NotYet.h"
#include "config/EditItemDialog.h"
#include "config/PropertySheets.h"
#include "resources/ProgramStrings.h"

// Replaced by the item property sheets of the configuration dialogs (a
// directory menu): meanwhile
// editing counts as cancelled and the item stays as it was.
namespace {
GItem* RefuseEdit(GItem* item, int* cancelled) {
  ShowNotYetAvailable(IDS_CAP_ITEM_PROPERTIES);
  if (cancelled) *cancelled = 1;
  return item;
}
}  // namespace
GItem* EditSubDirItemProperties(GItem* item, HWND, int* cancelled) { return RefuseEdit(item, cancelled); }

// Replaced by the Edit Item dialog of the configuration dialogs: meanwhile
// it produces no item.
int RunEditItemDialog(ZDialog*, HWND, GItem** item, int) {
  if (item) *item = nullptr;
  ShowNotYetAvailable(IDS_CAP_EDIT_ITEM_DIALOG);
  return 0;
}
