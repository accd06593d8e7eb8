// The EditProperties sheets of the item kinds: each runs its sheet on the
// item itself and answers it, cancelled unless the sheet ended with OK.
#include "config/PropertySheets.h"
#include "config/ItemSheet.h"

namespace {
template <class Sheet>
GItem* RunSheetOn(GItem* item, HWND parent, int* cancelled) {
  if (cancelled) *cancelled = 0;
  INT_PTR result = 0;
  if (item) {
    Sheet sheet(parent, item);
    result = sheet.Run();
  }
  if (result != 1 && cancelled) *cancelled = 1;
  return item;
}
}  // namespace

GItem* EditINIItemProperties(GItem* item, HWND parent, int* cancelled) {
  return RunSheetOn<INIItemSheet>(item, parent, cancelled);
}

GItem* EditSubINIItemProperties(GItem* item, HWND parent, int* cancelled) {
  return RunSheetOn<SubINIItemSheet>(item, parent, cancelled);
}

GItem* EditSubDirItemProperties(GItem* item, HWND parent, int* cancelled) {
  return RunSheetOn<SubDirItemSheet>(item, parent, cancelled);
}
