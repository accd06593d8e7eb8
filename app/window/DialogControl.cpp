// DialogControl and the single-control kinds: buttons, text, combo and list
// boxes.
#include "app/window/DialogControls.h"
#include <cstdlib>
#include <cstring>
#include <new>
#include "app/window/AttachedWindow.h"
#include "app/window/Dialog.h"
#include "app/window/PropertyPage.h"
#include "app/window/ToolTip.h"
#include "app/window/WindowSupport.h"

// ---------------------------------------------------------------- DialogControl

DialogControl::DialogControl(ZDialog* owner, int id, int initialValue)
    : value(initialValue), dialog(owner), controlId(id) {
  // A control constructed before its dialog is bound keeps a null controlWindow, since nothing
  // here looks it up later; ZDialog's Init and OnInitDialog run late enough.
  if (id != -1 && owner && owner->hwnd) controlWindow = GetDlgItem(owner->hwnd, id);
  // The derived constructor has not run yet, so AddControl may read plain fields of this object
  // but must not count on its overrides.
  if (owner) owner->AddControl(this);
  if (controlWindow && id != -1) {
    const char* text = DialogTooltipText(owner, id);
    // The flag records success only, so UnregisterTooltip removes just what was registered here.
    if (text && *text && _RegisterControlToolTip(controlWindow, text, TipRightClick)) tooltipRegistered = 1;
  }
}

DialogControl::~DialogControl() {
  delete overlay;
  overlay = nullptr;
  if (!dialog) return;
  // Deleted directly rather than through the dialog: leave the dialog's
  // list without deleting this control a second time.
  for (ZDialog::ControlNode** p = &dialog->controls; *p; p = &(*p)->next) {
    // When the dialog itself deletes the control, the node is already unlinked and the search
    // finds nothing. The dialog must still exist at this point.
    if ((*p)->control == this) {
      ZDialog::ControlNode* node = *p;
      *p = node->next;
      delete node;
      return;
    }
  }
}

void DialogControl::OnClick() {}
int DialogControl::Init() { return 1; }

void DialogControl::UnregisterTooltip() {
  // The window may have gone first, hence the IsWindow test; the flag is cleared either way, so a
  // repeated call does nothing.
  if (tooltipRegistered && controlWindow && IsWindow(controlWindow)) _UnRegisterControlToolTip(controlWindow);
  tooltipRegistered = 0;
}

void DialogControl::SetValue(int newValue) { value = newValue; }
int DialogControl::GetValue() { return value; }
int DialogControl::OnCommand(HWND, int, HWND, int) { return 0; }
// Ids -1 and 0 match no request, so several controls with id -1 can be in one dialog without
// AddControl taking them for duplicates.
int DialogControl::OwnsId(int id) { return (controlId != -1 && controlId != 0 && controlId == id) ? 1 : 0; }

int DialogControl::GetText(Char& out) {
  out.Clear();
  if (!controlWindow) return 0;
  const int length = GetWindowTextLengthA(controlWindow);
  // One byte more for the terminator: a text of 3 characters needs 4.
  Char buffer(static_cast<uint32_t>(length + 1));
  if (!buffer.text) return 0;
  GetWindowTextA(controlWindow, buffer.text, length + 1);
  out = buffer.text;
  // Counts what was really copied, since GetWindowTextLengthA may report more than the text holds.
  return static_cast<int>(out.Len());
}

void DialogControl::Enable(int enable, ZPropertyPage* page) {
  if (page) {
    // Takes the id from the window, so a control without one is left alone. EnableById uses the
    // stored id instead and also serves controls constructed before the dialog had its window.
    if (controlWindow) page->EnableControl(GetDlgCtrlID(controlWindow), enable);
  } else if (controlWindow) {
    EnableWindow(controlWindow, enable ? TRUE : FALSE);
  }
}

void DialogControl::EnableById(int enable, ZPropertyPage* page) {
  if (page) {
    page->EnableControl(controlId, enable);
  } else if (dialog && dialog->hwnd) {
    if (HWND w = GetDlgItem(dialog->hwnd, controlId)) EnableWindow(w, enable ? TRUE : FALSE);
  }
}

// ---------------------------------------------------------------- buttons

int ButtonControl::OnCommand(HWND, int, HWND, int notification) {
  if (notification == BN_CLICKED) {
    // OnClick may close the dialog and delete this button, so no member may be used after it.
    OnClick();
    return 1;
  }
  if (notification == BN_DOUBLECLICKED) return OnDoubleClick();
  return 0;
}

int ButtonControl::OnDoubleClick() {
  // A second quick click arrives as a double click; treating it as a click keeps it from being
  // lost.
  OnClick();
  return 0;
}

void ModalOkButton::OnClick() {
  // For a modal dialog this leads to EndDialog(0), which deletes this button before the call
  // returns.
  if (dialog) dialog->Close(0);
}

void ToggleButton::OnClick() {
  if (!controlWindow) return;
  // Button types are numbers, not flags, so the whole masked field is compared: BS_3STATE is 5 and
  // would pass a test for the bit of BS_RADIOBUTTON, 4.
  if ((GetWindowLongA(controlWindow, GWL_STYLE) & BS_TYPEMASK) != BS_RADIOBUTTON) return;
  const LRESULT state = SendMessageA(controlWindow, BM_GETCHECK, 0, 0);
  SendMessageA(controlWindow, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
}

int AlwaysClickButton::OnCommand(HWND, int, HWND, int) {
  OnClick();
  return 1;
}

// ---------------------------------------------------------------- text

TextControl::TextControl(ZDialog* owner, int id) : DialogControl(owner, id, 0), editWindow(controlWindow) {}

void TextControl::SetValue(int newValue) {
  // GetValue reads the edit window and not this field, so without a window it gives 0 whatever was
  // stored.
  value = newValue;
  char text[64];
  WindowLibFormatThousands(newValue, text, sizeof text);
  // On a single-line edit control this sends EN_CHANGE, so an OnChange override that calls
  // SetValue is entered again.
  if (editWindow) SetWindowTextA(editWindow, text);
}

int TextControl::GetValue() {
  char text[128] = "";
  if (editWindow) GetWindowTextA(editWindow, text, sizeof text);
  const char* sep = WindowLibThousandSeparator();
  const size_t sepLength = sep ? std::strlen(sep) : 0;
  // An empty separator would match everywhere and advance by nothing, so the loop would not end.
  // Otherwise the text is closed up in place: with a comma, "1,234,567" becomes "1234567".
  if (sepLength) {
    char* out = text;
    for (const char* in = text; *in;) {
      if (std::strncmp(in, sep, sepLength) == 0) {
        in += sepLength;
      } else {
        *out++ = *in++;
      }
    }
    *out = 0;
  }
  // Reading stops at the first character that is no digit: "12 km" gives 12, and an empty text
  // gives 0.
  return std::atoi(text);
}

int TextControl::OnCommand(HWND, int, HWND, int notification) {
  // The hook's answer goes back to RouteCommand, where -1 would route the notification again; the
  // defaults therefore return 0.
  switch (notification) {
    case EN_CHANGE: return OnChange();
    case EN_ERRSPACE: return OnErrSpace();
    case EN_HSCROLL: return OnHScroll();
    case EN_VSCROLL: return OnVScroll();
    case EN_KILLFOCUS: return OnKillFocus();
    case EN_SETFOCUS: return OnSetFocus();
    case EN_MAXTEXT: return OnMaxText();
    case EN_UPDATE: return OnUpdate();
  }
  return 0;
}

void TextControl::SetText(const char* text) {
  if (editWindow) SetWindowTextA(editWindow, text ? text : "");
}
int TextControl::OnChange() { return 0; }
int TextControl::OnErrSpace() { return 0; }
int TextControl::OnHScroll() { return 0; }
int TextControl::OnVScroll() { return 0; }
int TextControl::OnKillFocus() { return 0; }
int TextControl::OnSetFocus() { return 0; }
int TextControl::OnMaxText() { return 0; }
int TextControl::OnUpdate() { return 0; }

// ---------------------------------------------------------------- combo box

ComboBoxControl::ComboBoxControl(ZDialog* owner, int id, int initialValue)
    : DialogControl(owner, id, initialValue), comboWindow(controlWindow) {}

ComboBoxControl::~ComboBoxControl() { std::free(values); }

void ComboBoxControl::AddItem(int itemValue, const char* text) {
  if (!comboWindow) return;
  // The window's own count is used because entries may have been added without AddItem. With two
  // such entries and no values yet, the loop below gives both the value 0 and the new one gets its
  // own.
  const int count = static_cast<int>(SendMessageA(comboWindow, CB_GETCOUNT, 0, 0));
  auto* grown = static_cast<int32_t*>(std::realloc(values, sizeof(int32_t) * static_cast<size_t>(count + 1)));
  // The old array stays valid when realloc fails, and the entry is not added, so entries and
  // values still agree.
  if (!grown) return;
  values = grown;
  for (int i = valueCount; i < count; ++i) values[i] = 0;
  const LRESULT index = SendMessageA(comboWindow, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  // CB_ADDSTRING reports failure as a negative index; the array then covers just the entries
  // already present.
  if (index < 0 || index > count) {
    valueCount = count;
    return;
  }
  // A sorted combo box puts the entry in its place: the values follow it.
  for (int i = count; i > index; --i) values[i] = values[i - 1];
  // With values 10 and 30 and the new entry sorted in at index 1, the shift gives 10, 30, 30 and
  // this line makes it 10, 20, 30.
  values[index] = itemValue;
  valueCount = count + 1;
}

void ComboBoxControl::SetValue(int newValue) {
  for (int i = 0; i < valueCount; ++i) {
    if (values[i] == newValue) {
      // CB_SETCURSEL sends no CBN_SELCHANGE, so OnSelChange does not run for a selection made
      // here.
      if (comboWindow) SendMessageA(comboWindow, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

int ComboBoxControl::GetValue() {
  if (!comboWindow) return 0;
  const LRESULT selected = SendMessageA(comboWindow, CB_GETCURSEL, 0, 0);
  // An entry added behind AddItem's back has no value yet and reads as 0, the same answer as no
  // selection.
  if (selected < 0 || selected >= valueCount) return 0;
  return values[selected];
}

int ComboBoxControl::OnCommand(HWND, int, HWND, int notification) {
  switch (notification) {
    case CBN_CLOSEUP: return OnCloseUp();
    case CBN_DBLCLK: return OnDoubleClick();
    case CBN_DROPDOWN: return OnDropDown();
    case CBN_EDITCHANGE: return OnEditChange();
    case CBN_EDITUPDATE: return OnEditUpdate();
    case CBN_ERRSPACE: return OnErrSpace();
    case CBN_KILLFOCUS: return OnKillFocus();
    case CBN_SELCHANGE: return OnSelChange();
    case CBN_SELENDCANCEL: return OnSelEndCancel();
    case CBN_SELENDOK: return OnSelEndOk();
    case CBN_SETFOCUS: return OnSetFocus();
  }
  return 0;
}

int ComboBoxControl::OnCloseUp() { return 0; }
int ComboBoxControl::OnDoubleClick() { return 0; }
int ComboBoxControl::OnDropDown() { return 0; }
int ComboBoxControl::OnEditChange() { return 0; }
int ComboBoxControl::OnEditUpdate() { return 0; }
int ComboBoxControl::OnErrSpace() { return 0; }
int ComboBoxControl::OnKillFocus() { return 0; }
int ComboBoxControl::OnSelChange() { return 0; }
int ComboBoxControl::OnSelEndCancel() { return 0; }
int ComboBoxControl::OnSelEndOk() { return 0; }
int ComboBoxControl::OnSetFocus() { return 0; }
// RouteMessage does not go on to the dialog's OnDrawItem after this call, so an owner-drawn box
// needs an override to show its entries.
void ComboBoxControl::DrawEntry(HWND, DRAWITEMSTRUCT*) {}
void ComboBoxControl::MeasureEntry(HWND, MEASUREITEMSTRUCT*) {}

// ---------------------------------------------------------------- list box

int ListBoxControl::OnCommand(HWND, int, HWND, int notification) {
  // The codes mean different things per control kind: 3 is LBN_SELCANCEL here but CBN_SETFOCUS for
  // a combo box, so the class must fit the control. Selection and double-click notices need the
  // LBS_NOTIFY style.
  switch (notification) {
    case LBN_DBLCLK: return OnDoubleClick();
    case LBN_ERRSPACE: return OnErrSpace();
    case LBN_KILLFOCUS: return OnKillFocus();
    case LBN_SELCHANGE: return OnSelChange();
    case LBN_SETFOCUS: return OnSetFocus();
    case LBN_SELCANCEL: return OnSelCancel();
  }
  return 0;
}

int ListBoxControl::OnDoubleClick() { return 0; }
int ListBoxControl::OnErrSpace() { return 0; }
int ListBoxControl::OnKillFocus() { return 0; }
int ListBoxControl::OnSelChange() { return 0; }
int ListBoxControl::OnSetFocus() { return 0; }
int ListBoxControl::OnSelCancel() { return 0; }
void ListBoxControl::DrawEntry(HWND, DRAWITEMSTRUCT*) {}
// Leaves the record as the system filled it, and OnMeasureItem is not asked either; other entry
// heights need an override.
void ListBoxControl::MeasureEntry(HWND, MEASUREITEMSTRUCT*) {}
