/*
 * Turns hotkey codes into readable names, captures new codes from key presses in a dialog, and
 * handles the buttons of the hotkey list. A window attached to the edit control passes presses and
 * releases to the control, which combines them with the modifiers held at that moment and shows
 * the resulting code by name. The list buttons act on the selected entry of a shared list model
 * and refresh it afterwards, and they do nothing while no global hotkey table exists.
 */
#include "items/HotkeyEdit.h"
#include "app/Texts.h"
#include "app/window/AttachedWindow.h"
#include "app/window/Dialog.h"
#include "app/window/PropertyPage.h"
#include "config/EditItemDialog.h"
#include "items/GItem.h"
#include "items/GlobalHotkeys.h"
#include "items/INIItem.h"
#include "menuview/ItemListModel.h"
#include "resources/LanguageStrings.h"

namespace {

// The keys with names of their own, in ascending order of their codes: the
// texts follow in the same order, except that codes 3 and 4 take each
// other's text.
constexpr int32_t kNamedKeys[] = {
    1,  2,  4,  3,  8,  9,  12, 13, 16, 17, 18, 19,  20,  27,  32,  33,  34,  35,  36,  37,  38,
    39, 40, 41, 42, 43, 44, 45, 46, 47, 96, 97, 98,  99,  100, 101, 102, 103, 104, 105, 106, 107,
    108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 144,
};
// KeyName adds a key's index here to the first text id, so a key without a matching text would
// shift the names after it.
static_assert(sizeof kNamedKeys / sizeof kNamedKeys[0] == IDL_KEY_NAME_LAST - IDL_KEY_NAME_FIRST + 1,
              "one text per named key");

Char LanguageText(UINT id) {
  char text[260];
  return Char(LoadLanguageText(id, text, sizeof text));
}

// Key messages carry these general codes for the left and the right key alike.
bool IsModifierKey(UINT key) { return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU; }

// The control's window: every key goes to the control and nothing is typed.
class HotkeyEditWindow : public AttachedWindow {
public:
  HotkeyEditWindow(HotkeyEdit* control) : AttachedWindow(control), control_(control) {}
  LRESULT OnKey(HWND, UINT key, int down, int, UINT) override {
    control_->OnKey(key, down);
    return 0;
  }
  // Windows reports keys pressed while Alt is held as system keys, so combinations with Alt arrive
  // here and not in OnKey.
  LRESULT OnSysKey(HWND, UINT key, int down, int, UINT) override {
    control_->OnKey(key, down);
    return 0;
  }
  LRESULT OnChar(HWND, int, int) override { return 0; }
  LRESULT OnSysChar(HWND, int, int) override { return 0; }

private:
  HotkeyEdit* control_;
};

}  // namespace

int ModifierNames(int32_t modifiers, Char& text) {
  text.Clear();
  const struct {
    int32_t bit;
    UINT name;
  } order[] = {{kHotkeyAlt, IDL_KEY_ALT}, {kHotkeyCtrl, IDL_KEY_CTRL}, {kHotkeyShift, IDL_KEY_SHIFT}};
  for (const auto& m : order) {
    if (!(modifiers & m.bit)) continue;
    if (!text.IsEmpty()) text += "+";
    text += LanguageText(m.name);
  }
  return 1;
}

// The named keys must be searched first: code 112 is F1 but also the character "p", and would
// otherwise be shown as "P". Code 69 is not in the table and becomes "E".
int KeyName(int32_t virtualKey, Char& text) {
  for (size_t i = 0; i < sizeof kNamedKeys / sizeof kNamedKeys[0]; ++i) {
    if (kNamedKeys[i] != virtualKey) continue;
    text = LanguageText(static_cast<UINT>(IDL_KEY_NAME_FIRST + i));
    return 1;
  }
  const char c = static_cast<char>(virtualKey & 0xFF);
  if (virtualKey > 0 && virtualKey < 256 && IsCharAlphaNumericA(c)) {
    char name[2] = {c, 0};
    CharUpperA(name);
    text = name;
  } else {
    text = "Unknown";
  }
  return 1;
}

// Example: 393285 is (6 << 16) | 69, which gives Alt, Ctrl and then "E". Code 0 gives an empty
// text.
int HotkeyName(int32_t code, Char& text) {
  ModifierNames(code >> 16, text);
  const int32_t key = code & 0xFFFF;
  if (key) {
    Char name;
    KeyName(key, name);
    text += "+";
    text += name;
  }
  return 1;
}

// ---------------------------------------------------------------- HotkeyEdit

HotkeyEdit::HotkeyEdit(ZDialog* dialog, int controlId) : DialogControl(dialog, controlId, 0) {
  if (controlWindow) new HotkeyEditWindow(this);
}

void HotkeyEdit::SetHotkey(int32_t code) {
  value = code;
  Char name;
  if (!HotkeyName(code, name)) name.Clear();
  if (controlWindow) SetWindowTextA(controlWindow, name.c_str());
}

// Pressing Ctrl stores 2 << 16, then E completes the code. Releasing both leaves it alone, because
// its key part is no longer 0; releasing Ctrl without another key brings the value back to 0.
void HotkeyEdit::OnKey(UINT virtualKey, int down) {
  const int32_t held = HeldHotkeyModifiers();
  if (down && !held) {
    SetHotkey(0);
    return;
  }
  const int32_t keyPart = value & 0xFFFF;
  if (IsModifierKey(virtualKey) || !down) {
    // Modifiers alone show what is held, until a key completes the code.
    if (keyPart == 0) SetHotkey(held << 16);
    return;
  }
  SetHotkey(MakeHotkeyCode(held, static_cast<int32_t>(virtualKey)));
}

// ---------------------------------------------------------------- the list

HotkeyListCommand::HotkeyListCommand(ZDialog* owner, int controlId, ZPropertyPage* page, ItemListModel* list,
                                     Mode mode)
    : ButtonControl(owner ? owner : static_cast<ZDialog*>(page), controlId, 0),
      page(page),
      list(list),
      owner(owner),
      mode(mode) {}

void HotkeyListCommand::OnClick() {
  if (!page || !list || !GlobalHotkeys) return;
  const int index = list->SelectedIndex();
  GItem* entry = index >= 0 ? list->ItemAt(index) : nullptr;
  // Only a new entry can be made without a selection.
  if (!entry && mode != kNew) return;
  switch (mode) {
    case kNew: {
      GItem* made = nullptr;
      const int produced = RunEditItemDialog(owner, owner ? owner->hwnd : nullptr, &made, 0);
      if (made) made->Release();
      if (produced) list->RefreshAll();
      break;
    }
    case kEdit: {
      int cancelled = 0;
      // An entry the sheet answered in place of the listed one (another
      // command) has been stored; the refreshed list shows it.
      GItem* answer = entry->EditProperties(controlWindow, &cancelled);
      // Only an answer other than the listed entry brings a reference to give back.
      if (answer && answer != entry) answer->Release();
      if (!cancelled) list->RefreshAll();
      break;
    }
    case kDelete:
      // A hotkey file that refused the change is named with the reason.
      if (list->Root && !list->Root->RemoveChild(entry)) MenuStoreWritable(GlobalHotkeys->path.c_str(), true);
      list->RefreshAll();
      break;
  }
}

// The number passed is not used, and the base method is not called.
void HotkeyListRadioGroup::SetValue(int) {
  if (list) list->RefreshAll();
}
