// The Edit Item dialog and what its choices do to the caller's entry.
#include "config/EditItemDialog.h"
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "commands/CommandFillers.h"
#include "commands/CommandItems.h"
#include "config/ItemSheet.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"

namespace {
// Lets the user choose what becomes of an entry, then runs the sheet of that choice.
// RunEditItemDialog shows the chooser, whose CanClose turns OK into the id of the checked button,
// and switches on that id. New entries reach the caller's reference through Take; the held entry
// is edited as a clone in EditHeld, so a cancelled sheet changes nothing. The global
// SubmenuCommandsOnly is set only while certain sheets run.
constexpr int kEditItemTemplate = 20;
constexpr uint32_t kEditItemTooltips = 5;
// The ids must stay consecutive, because the loops below run over them, and apart from IDOK (1)
// and IDCANCEL (2), because they share the dialog's result with these.
enum : int { kEdit = 101, kNewSubmenu = 102, kNewDirectory = 103, kNewInternal = 104, kNewProgram = 105 };

// The internal command list's submenu commands on or off for one sheet.
class SubmenuCommandsWhile {
public:
  // Keeps the earlier value instead of assuming 0, so that nested uses each restore what they
  // found.
  explicit SubmenuCommandsWhile(int on) : saved_(SubmenuCommandsOnly) { SubmenuCommandsOnly = on ? 1 : 0; }
  ~SubmenuCommandsWhile() { SubmenuCommandsOnly = saved_; }

private:
  int saved_;
};

// The reference takes a new entry: the old one is released.
int Take(GItem** item, GItem* made) {
  if (!made) return 0;
  // An entry that is already held is not released, or the caller would keep a reference it no
  // longer owns.
  if (*item && *item != made) (*item)->Release();
  *item = made;
  return 1;
}

void Discard(GItem* copy) {
  // The links go first, since the entry may no longer exist after Release.
  copy->DropLinks();
  copy->Release();
}

// The held entry's own sheet on a copy; the copy (or the entry its sheet
// answered for it) replaces the entry only on OK.
int EditHeld(GItem** item, HWND parent, int submenuCommands) {
  GItem* copy = (*item)->Clone();
  if (!copy) return 0;
  int cancelled = 0;
  GItem* answer = nullptr;
  {
    // The block ends the setting as soon as the sheet closes, before the copy is taken or
    // discarded.
    SubmenuCommandsWhile offer(submenuCommands);
    answer = copy->EditProperties(parent, &cancelled);
  }
  if (answer == copy) {
    if (cancelled) {
      Discard(copy);
      return 0;
    }
    return Take(item, copy);
  }
  // The sheet answered another entry or none, so the copy is of no use either way; another entry
  // is discarded too if the sheet was cancelled.
  Discard(copy);
  if (cancelled || !answer) {
    if (answer) Discard(answer);
    return 0;
  }
  return Take(item, answer);
}
}  // namespace

EditItemDialog::EditItemDialog(HMODULE module, HWND parent, GItem* entry)
    : ZModalDialog(App.hInstance, module, kEditItemTemplate, parent), held(entry) {
  tooltipTableId = kEditItemTooltips;
}

void EditItemDialog::AfterInit() {
  if (held) {
    CheckDlgButton(hwnd, kEdit, BST_CHECKED);
  } else {
    ShowWindow(GetDlgItem(hwnd, kEdit), SW_HIDE);
    CheckDlgButton(hwnd, kNewSubmenu, BST_CHECKED);
  }
  // Covers 101 to 104; CanClose must unregister the same range.
  for (int id = kEdit; id <= kNewInternal; ++id) RegisterControlTip(id);
}

int EditItemDialog::CanClose(int* id) {
  // With 103 checked, OK ends the dialog with 103. Cancel keeps its own id, and so does OK with
  // nothing checked.
  if (*id == IDOK) {
    for (int choice = kEdit; choice <= kNewProgram; ++choice) {
      if (IsDlgButtonChecked(hwnd, choice) == BST_CHECKED) {
        *id = choice;
        break;
      }
    }
  }
  for (int choice = kEdit; choice <= kNewInternal; ++choice) UnregisterControlTip(choice);
  return 1;
}

int RunEditItemDialog(ZDialog* owner, HWND parent, GItem** item, int submenuCommands) {
  if (!item) return 0;
  HMODULE library = nullptr;
  // library is set only when the module is loaded here, so the owner's module is never freed
  // below.
  HMODULE module = owner ? owner->templateModule : nullptr;
  if (!module) {
    char stem[16];
    LoadProgramTextOr(IDS_QLCF, "QLCF", stem, sizeof stem);
    library = module = LoadDialogLibrary(stem);
    if (!module) {
      ShowDialogLibraryMissing(parent);
      return 0;
    }
  }
  INT_PTR result = 0;
  {
    // The block destroys the chooser before FreeLibrary unloads the module its template came from.
    EditItemDialog chooser(module, owner && owner->hwnd ? owner->hwnd : parent, *item);
    result = chooser.DoModal();
  }
  if (library) FreeLibrary(library);
  switch (result) {
    case kEdit:
      return *item ? EditHeld(item, parent, 1) : 0;
    case kNewSubmenu:
      return Take(item, CreateSubINIItemByDialog(parent));
    case kNewDirectory:
      return Take(item, NewSubDirItemByDialog(parent));
    case kNewInternal: {
      // Lives until the return expression is done, thus for as long as the sheet is open.
      SubmenuCommandsWhile offer(submenuCommands);
      return Take(item, CreateInternalItemByDialog(parent));
    }
    case kNewProgram:
      return Take(item, CreateINIItemByDialog(parent));
    case IDOK:
      // OK with nothing checked.
      return *item ? EditHeld(item, parent, 0) : Take(item, CreateSubINIItemByDialog(parent));
    default:
      return 0;
  }
}
