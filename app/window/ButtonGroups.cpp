// ButtonGroup, RadioGroup and CheckGroup: one control object for several
// buttons, each with a value.
#include <new>
#include "app/window/Dialog.h"
#include "app/window/DialogControls.h"
#include "app/window/PropertyPage.h"
#include "app/window/ToolTip.h"

ButtonGroup::~ButtonGroup() { FreeButtons(); }

void ButtonGroup::AddButton(int buttonId, int buttonValue) {
  // New records go to the front, so every walk over the list meets the button added last first.
  auto* r = new (std::nothrow) ButtonRecord{buttonId, buttonValue, 0, buttons};
  if (!r) return;
  buttons = r;
  // The record is kept even when no tooltip can be registered, as for id -1 or before the dialog
  // has a window.
  if (buttonId == -1 || !dialog || !dialog->hwnd) return;
  const char* text = DialogTooltipText(dialog, buttonId);
  HWND button = GetDlgItem(dialog->hwnd, buttonId);
  if (text && *text && button && _RegisterControlToolTip(button, text, TipRightClick)) r->tooltipRegistered = 1;
}

void ButtonGroup::FreeButtons() {
  while (buttons) {
    ButtonRecord* r = buttons;
    // The next pointer is read before its record is deleted.
    buttons = r->next;
    delete r;
  }
}

ButtonGroup::ButtonRecord* ButtonGroup::FindButton(int buttonId) const {
  for (ButtonRecord* r = buttons; r; r = r->next)
    if (r->id == buttonId) return r;
  return nullptr;
}

// With a page, the change goes through the page's EnableControl; without one, straight to the
// window. The result 1 says only that there is a dialog, not that a button changed.
int ButtonGroup::EnableAll(int enable, ZPropertyPage* page) {
  if (!dialog) return 0;
  for (ButtonRecord* r = buttons; r; r = r->next) {
    if (page) {
      page->EnableControl(r->id, enable);
    } else if (dialog->hwnd) {
      if (HWND w = GetDlgItem(dialog->hwnd, r->id)) EnableWindow(w, enable ? TRUE : FALSE);
    }
  }
  return 1;
}

void ButtonGroup::EnableButton(int buttonId, int enable, ZPropertyPage* page) {
  if (page) {
    page->EnableControl(buttonId, enable);
    return;
  }
  // Membership in the group is checked only on this path; with a page, the id is passed on as it
  // is.
  if (!FindButton(buttonId) || !dialog || !dialog->hwnd) return;
  if (HWND w = GetDlgItem(dialog->hwnd, buttonId)) EnableWindow(w, enable ? TRUE : FALSE);
}

int ButtonGroup::OwnsId(int id) {
  // Refused before the search, because a record may itself carry id -1 and would otherwise claim
  // every control with that id.
  if (id == 0 || id == -1) return 0;
  if (DialogControl::OwnsId(id)) return 1;
  return FindButton(id) ? 1 : 0;
}

int ButtonGroup::OnCommand(HWND, int id, HWND, int) {
  // OnClick is virtual: RadioGroup and CheckGroup change their button states there.
  OnClick(id);
  return 0;
}

void ButtonGroup::OnClick(int) {}

void ButtonGroup::UnregisterTooltip() {
  for (ButtonRecord* r = buttons; r; r = r->next) {
    if (!r->tooltipRegistered) continue;
    if (dialog && dialog->hwnd)
      if (HWND w = GetDlgItem(dialog->hwnd, r->id)) _UnRegisterControlToolTip(w);
    // Cleared even when the window is gone, so a second call does not unregister again.
    r->tooltipRegistered = 0;
  }
  DialogControl::UnregisterTooltip();
}

int ButtonGroup::ButtonState(int buttonId) const {
  if (!dialog || !dialog->hwnd) return BST_UNCHECKED;
  return static_cast<int>(SendDlgItemMessageA(dialog->hwnd, buttonId, BM_GETCHECK, 0, 0));
}

void ButtonGroup::SetButtonState(int buttonId, int state) {
  if (!dialog || !dialog->hwnd) return;
  SendDlgItemMessageA(dialog->hwnd, buttonId, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

// ---------------------------------------------------------------- RadioGroup

void RadioGroup::OnClick(int buttonId) {
  if (ButtonRecord* r = FindButton(buttonId)) SetValue(r->value);
}

void RadioGroup::SetValue(int newValue) {
  // Buttons sharing the value are all checked. A value that no button has clears the whole group,
  // yet current still takes it.
  for (ButtonRecord* r = buttons; r; r = r->next)
    SetButtonState(r->id, r->value == newValue ? BST_CHECKED : BST_UNCHECKED);
  current = newValue;
}

// Asks the buttons rather than trusting current; the first checked one in list order decides.
int RadioGroup::GetValue() {
  for (ButtonRecord* r = buttons; r; r = r->next) {
    if (ButtonState(r->id) == BST_CHECKED) {
      current = r->value;
      return current;
    }
  }
  // With nothing checked the result is 0, the same as for a checked button of value 0, and current
  // keeps its old value.
  return 0;
}

// ---------------------------------------------------------------- CheckGroup

void CheckGroup::OnClick(int buttonId) {
  if (!FindButton(buttonId)) return;
  const int state = ButtonState(buttonId);
  // Two states simply toggle. With kCheckedFirst the cycle is unchecked, checked, indeterminate,
  // unchecked; with any other nonzero threeState it is unchecked, indeterminate, checked,
  // unchecked.
  int next;
  if (!threeState)
    next = state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  else if (threeState == kCheckedFirst)
    next = state == BST_UNCHECKED ? BST_CHECKED : state == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED;
  else if (state == BST_CHECKED)
    next = BST_UNCHECKED;
  else if (state == BST_UNCHECKED)
    next = BST_INDETERMINATE;
  else
    next = BST_CHECKED;
  SetButtonState(buttonId, next);
}

// One shared bit is enough to check a button. With buttons of value 1 and 6, bits 2 leaves the
// first unchecked and checks the second (6 & 2 = 2); GetValue then returns 6, not 2.
void CheckGroup::SetValue(int bits) {
  for (ButtonRecord* r = buttons; r; r = r->next)
    SetButtonState(r->id, (r->value & bits) ? BST_CHECKED : BST_UNCHECKED);
  current = bits;
}

int CheckGroup::GetValue() {
  int bits = 0;
  for (ButtonRecord* r = buttons; r; r = r->next)
    if (ButtonState(r->id) != BST_UNCHECKED) bits |= r->value;
  return bits;
}

void CheckGroup::SetValueMixed(int bits, int mixed) {
  for (ButtonRecord* r = buttons; r; r = r->next) {
    int state = (r->value & bits) ? BST_CHECKED : BST_UNCHECKED;
    // Mixed wins over bits when a button's value touches both.
    if (r->value & mixed) state = BST_INDETERMINATE;
    SetButtonState(r->id, state);
  }
  current = bits;
}

// With button 1 checked, 2 indeterminate and 4 unchecked, this returns 1 and stores 2 in mixed,
// where GetValue would return 3. A caller not interested in the undecided bits may pass null.
int CheckGroup::GetValueMixed(int* mixed) {
  int bits = 0, undecided = 0;
  for (ButtonRecord* r = buttons; r; r = r->next) {
    const int state = ButtonState(r->id);
    if (state == BST_CHECKED) bits |= r->value;
    if (state == BST_INDETERMINATE || state == -1) undecided |= r->value;
  }
  if (mixed) *mixed = undecided;
  return bits;
}
