// The Edit Item dialog of the configuration dialogs: what becomes of an
// entry a configuration control holds (a trigger's menu, a new hotkey):
// edit it, or replace it by a new submenu, directory menu, internal
// command or program entry, each made in its own sheet.
#pragma once
#include <windows.h>
#include "app/window/Dialog.h"

class GItem;

// The chooser itself (template 20 of the configuration dialog library).
// Its result: 2 for Cancel, else the id of the checked choice (101 edit,
// 102 new submenu, 103 new directory menu, 104 new internal command,
// 105 new program entry), 1 when none is checked.
class EditItemDialog : public ZModalDialog {
public:
  // held: the entry there is (not counted; may be null, which hides "Edit").
  EditItemDialog(HMODULE templateModule, HWND parent, GItem* held);
  void AfterInit() override;
  int CanClose(int* id) override;

  GItem* held = nullptr;
};

// Runs the chooser over the owner dialog (its library and window; without
// one the configuration dialog library and the parent window) and then the
// sheet of the choice, which opens on the parent window. *item is the
// caller's reference, possibly null: "Edit" edits a copy of it, which
// replaces it only on OK; a new entry replaces it only when its sheet ended
// with OK. A replaced entry is released and *item holds the new one with
// the caller's reference. Whatever is cancelled leaves *item as it was.
// 1 when *item took an entry, 0 otherwise. submenuCommands: the internal
// command list offers the submenu commands while the sheets of "Edit" and
// "New internal item" run.
int RunEditItemDialog(ZDialog* owner, HWND parent, GItem** item, int submenuCommands);
