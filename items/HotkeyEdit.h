// Hotkeys in dialogs: the names of hotkey codes ("Alt+Ctrl+E"), the edit
// control that captures a key as it is pressed together with Shift, Ctrl
// and/or Alt, and the controls of the hotkey list page: its new, edit and
// delete buttons and the radio group that refreshes it.
#pragma once
#include <windows.h>
#include <cstdint>
#include "base/Char.h"
#include "app/window/DialogControls.h"

class ItemListModel;
class ZPropertyPage;

// The name of a hotkey code: the modifier names, then "+" and the key's
// name when the code has a key (the "+" also without a modifier). 1.
int HotkeyName(int32_t code, Char& text);
// The names of the modifier bits in the order Alt, Ctrl, Shift, joined by
// "+"; empty for none. 1.
int ModifierNames(int32_t modifiers, Char& text);
// The name of one key: its own text, its character for letters and digits,
// else "Unknown". 1.
int KeyName(int32_t virtualKey, Char& text);

// An edit control of a dialog whose value is a hotkey code, shown by name.
// A key pressed with modifiers sets the code; modifiers alone show what is
// held while no key is set; a key without modifiers clears it.
class HotkeyEdit : public DialogControl {
public:
  HotkeyEdit(ZDialog* dialog, int controlId);
  // Stores the code and shows its name.
  void SetHotkey(int32_t code);
  int32_t GetHotkey() const { return value; }
  void SetValue(int newValue) override { SetHotkey(newValue); }
  int GetValue() override { return value; }
  // Every key press (down nonzero) and release of the control's window.
  void OnKey(UINT virtualKey, int down);
};

// A button of the hotkey list: 1 new, 2 edit, 3 delete the selected entry;
// the list is refreshed after each change. The button belongs to the owner,
// the dialog whose window holds it (a page's controls live in its sheet's
// window), else to the page.
class HotkeyListCommand : public ButtonControl {
public:
  enum Mode { kNew = 1, kEdit = 2, kDelete = 3 };
  HotkeyListCommand(ZDialog* owner, int controlId, ZPropertyPage* page, ItemListModel* list, Mode mode);
  void OnClick() override;

  ZPropertyPage* page;
  ItemListModel* list;
  ZDialog* owner;
  Mode mode;
};

// A radio group of the hotkey list page: setting a value refreshes the
// whole list; the group's value stays that of its selected button.
class HotkeyListRadioGroup : public RadioGroup {
public:
  HotkeyListRadioGroup(ZDialog* dialog, ItemListModel* list, int groupId = -1)
      : RadioGroup(dialog, groupId, 0), list(list) {}
  void SetValue(int newValue) override;

  ItemListModel* list;
};
