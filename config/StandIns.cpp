// Stand-ins of the configuration dialogs, each kept until the capability
// named above it replaces it. Each tells the user that it is not there yet.
#include "app/NotYet.h"
#include "config/PropertySheets.h"
#include "resources/ProgramStrings.h"

// Replaced by the item property sheets of the configuration dialogs (a
// shortcut, an internal command): meanwhile
// editing counts as cancelled and the item stays as it was.
namespace {
GItem* RefuseEdit(GItem* item, int* cancelled) {
  ShowNotYetAvailable(IDS_CAP_ITEM_PROPERTIES);
  if (cancelled) *cancelled = 1;
  return item;
}
}  // namespace
GItem* EditInternalItemProperties(GItem* item, HWND, int* cancelled) { return RefuseEdit(item, cancelled); }
GItem* EditShortcutItemProperties(GItem* item, HWND, int* cancelled) { return RefuseEdit(item, cancelled); }
