// The EditProperties sheets of the item kinds: each runs its sheet on the
// item itself and answers it, cancelled unless the sheet ended with OK.
#include "config/PropertySheets.h"
#include "config/ItemSheet.h"
#include "config/InternalItemSheet.h"
#include "config/LinkSheet.h"
#include <cstring>
#include "commands/CommandItems.h"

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

GItem* EditShortcutItemProperties(GItem* item, HWND parent, int* cancelled) {
  return RunSheetOn<LinkSheet>(item, parent, cancelled);
}

GItem* EditInternalItemProperties(GItem* item, HWND parent, int* cancelled) {
  if (cancelled) *cancelled = 0;
  if (!item) return nullptr;
  // An entry of the hotkey list edits the item behind the hotkey. An
  // answer other than the given entry carries a reference of its own.
  if (std::strcmp(item->Cmd.c_str(), "MNU_HOTKEYITEM") == 0) {
    auto* command = AsCommandItem(item);
    auto* held = command ? dynamic_cast<ItemRefParam*>(command->Param) : nullptr;
    GItem* target = held ? held->Item() : nullptr;
    if (!target) return nullptr;
    GItem* answer = target->EditProperties(parent, cancelled);
    if (answer == target) answer->AddRef();
    return answer;
  }
  INT_PTR result = 0;
  GItem* answer = item;
  {
    InternalItemSheet sheet(parent, item);
    result = sheet.Run();
    // OK after another command was chosen: the caller gets the last copy,
    // with a reference of its own; otherwise the item it gave.
    if (result == 1 && sheet.chosen) {
      answer = sheet.chosen;
      answer->AddRef();
    }
  }
  if (result != 1 && cancelled) *cancelled = 1;
  return answer;
}

GItem* EditSubDirItemProperties(GItem* item, HWND parent, int* cancelled) {
  return RunSheetOn<SubDirItemSheet>(item, parent, cancelled);
}
