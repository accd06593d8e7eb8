// The deskbar's menus of window commands: cascade, tile and arrange, and
// the submenu of what acts on all windows.
#include <cstdlib>
#include <new>
#include "app/Texts.h"
#include "commands/CommandItems.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemAttributes.h"
#include "items/SimpleItems.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "winmgr/DeskBar.h"
#include "winmgr/DesktopMenus.h"

namespace {

// Appends entries to a menu in call order. last_ starts as the menu and follows the newest entry,
// so an entry that cannot be allocated is skipped without breaking the chain. The pointers that
// Command and Submenu return carry no reference for the caller; they serve to adjust the entry
// further, and may be null.
class EntryAppender {
public:
  explicit EntryAppender(GItem* menu) : menu_(menu), last_(menu) {}
  GItem* Command(UINT command, UINT label, const char* params = nullptr, bool checked = false) {
    char cmd[64];
    auto* entry = new (std::nothrow) InternalMNUExecItem(LoadProgramText(command, cmd, sizeof cmd));
    if (!entry) return nullptr;
    entry->Label = LoadLanguageText(label);
    if (params) entry->Params = params;
    if (checked) entry->State |= ItemStateChecked;
    last_ = AppendMenuItem(menu_, last_, entry);
    return entry;
  }
  void Placeholder(UINT label) {
    auto* entry = new (std::nothrow) EmptyItem;
    if (!entry) return;
    entry->Label = LoadLanguageText(label);
    last_ = AppendMenuItem(menu_, last_, entry);
  }
  GItem* Submenu(UINT command, UINT label) {
    char cmd[64];
    auto* entry = new (std::nothrow) InternalMNUSubItem(LoadLanguageText(label), LoadProgramText(command, cmd, sizeof cmd),
                                                        nullptr, 0);
    if (!entry) return nullptr;
    last_ = AppendMenuItem(menu_, last_, entry);
    return entry;
  }
  void Divider() {
    auto* divider = new (std::nothrow) HDivItem;
    if (!divider) return;
    divider->Label = "-";
    divider->Cmd = LoadProgramText(IDS_MNU_HDIVIDER);
    last_ = AppendMenuItem(menu_, last_, divider);
  }

private:
  GItem* menu_;
  GItem* last_;
};

}  // namespace

void BuildTaskBarSystemMenu(GItem* submenu) {
  if (!submenu) return;
  EntryAppender add(submenu);
  add.Command(IDS_MNU_TASKS_CASCADE, IDL_TASKS_CASCADE);
  add.Command(IDS_MNU_TASKS_TILE_H, IDL_TASKS_TILE_H);
  add.Command(IDS_MNU_TASKS_TILE_V, IDL_TASKS_TILE_V);
  add.Submenu(IDS_MNU_QLTASKSSYSMENUDOWITHALL, IDL_TASKS_ALL_WINDOWS);
  // The divider belongs to the arrange entry and is left out with it, so that two dividers do not
  // meet.
  if (!DeskBarHidesDesktopIcons()) {
    add.Divider();
    add.Command(IDS_MNU_TASKS_ARRANGEICONS, IDL_TASKS_ARRANGE_ICONS);
  }
  add.Divider();
  // The deskbar's settings: no icons, no window of their own, no head.
  if (GItem* properties = add.Submenu(IDS_MNU_QLTASKPROPSUB, IDL_CTX_FILE_PROPERTIES)) {
    // The flags block may not exist yet. If it cannot be made, the submenu stays in the menu with
    // its default look.
    if (!properties->SubItemFlags) properties->SubItemFlags = new (std::nothrow)::SubItemFlags;
    if (properties->SubItemFlags) {
      properties->SubItemFlags->bShowWithIcons = 0;
      properties->SubItemFlags->bNoPin = 1;
      properties->SubItemFlags->bWithoutHead = 1;
    }
  }
}

void BuildAllTasksMenu(GItem* submenu) {
  if (!submenu) return;
  EntryAppender add(submenu);
  add.Command(IDS_MNU_TASKS_ALL_MINIMIZE, IDL_TASKS_ALL_MINIMIZE);
  add.Command(IDS_MNU_TASKS_ALL_CLOSE, IDL_TASKS_ALL_CLOSE);
}

// The check marks are a snapshot of the deskbar's state at building time. With Align at -1 neither
// edge is checked.
void BuildTaskBarPropertiesMenu(GItem* submenu) {
  if (!submenu) return;
  EntryAppender add(submenu);
  DeskBarPanel* bar = TheDeskBar;
  if (!bar) {
    add.Placeholder(IDL_DESKBAR_NONE);
    return;
  }
  // The three entries share one command and differ in Params. ExecuteDeskBarAlign reads the same
  // numbers, so both functions must change together.
  add.Command(IDS_MNU_MTASKS_ALIGN, IDL_DESKBAR_AUTOHIDE, "10", bar->AutoHide == 1);
  add.Divider();
  add.Command(IDS_MNU_MTASKS_ALIGN, IDL_DESKBAR_TOP, "1", bar->Align == 1);
  add.Command(IDS_MNU_MTASKS_ALIGN, IDL_DESKBAR_BOTTOM, "0", bar->Align == 0);
}

// Returns 0 only when there is no deskbar. A missing item or empty Params counts as 0, the bottom
// edge.
int ExecuteDeskBarAlign(GItem* item, GItem*) {
  DeskBarPanel* bar = TheDeskBar;
  if (!bar) return 0;
  const int value = item && !item->Params.IsEmpty() ? std::atoi(item->Params.c_str()) : 0;
  // Values above 9 switch auto-hide, smaller ones choose an edge, and -1 is passed for the part
  // not chosen. Params "10" with AutoHide at 1 calls SetAlign(-1, 0); Params "1" calls SetAlign(1,
  // -1).
  if (value > 9) bar->SetAlign(-1, bar->AutoHide == 1 ? 0 : 1);
  else bar->SetAlign(value, -1);
  return 1;
}
