// Dialog types and their controls.
#include "interp/DialogTypes.h"
#include "interp/Console.h"
#include <windows.h>
#include <string>

namespace {

struct ControlWord {
  const char* word;
  const char* className;
  int32_t kind;
  uint32_t style;  // added to the base style
};

// Searched from the top, and the first match wins. An empty class name marks a control without a
// window, which BuildDialogTemplate leaves out. The style given for Picture is not used, as
// kPictureStyle replaces it.
const ControlWord kControlWords[] = {
    {"OKButton", "BUTTON", kControlButton, 0x1},          // BS_DEFPUSHBUTTON
    {"CancelButton", "BUTTON", kControlButton, 0},
    {"PushButton", "BUTTON", kControlButton, 0},
    {"TextBox", "EDIT", kControlTextBox, 0x800080},       // WS_BORDER | ES_AUTOHSCROLL
    {"Text", "STATIC", kControlText, 0},
    {"ListBox", "LISTBOX", kControlListBox, 0x800040},    // WS_BORDER | LBS_HASSTRINGS
    {"OptionGroup", "", kControlOptionGroup, 0},         // no window of its own
    {"OptionButton", "BUTTON", kControlCheck, 0x9},       // BS_AUTORADIOBUTTON
    {"CheckBox", "BUTTON", kControlCheck, 0x3},           // BS_AUTOCHECKBOX
    {"GroupBox", "BUTTON", kControlGroupBox, 0x7},        // BS_GROUPBOX
    {"ComboBox", "COMBOBOX", kControlComboBox, 0x201},    // CBS_SIMPLE | CBS_HASSTRINGS
    {"DropListBox", "COMBOBOX", kControlDropListBox, 0x202},  // CBS_DROPDOWN | CBS_HASSTRINGS
    {"Picture", "PWPBTN", kControlPicture, 0},
};

// WS_CHILD | WS_VISIBLE | WS_BORDER: a picture takes no focus.
const uint32_t kPictureStyle = 0x50800000;

// The binding a control of that kind gets.
int32_t BindingKindOf(int32_t controlKind) {
  // The numbers are the kControl values of the header, except 4, which has no name there. Pictures
  // (12) and controls of other classes (0) get the plain binding.
  switch (controlKind) {
    case 1: case 5: return kBindingText;
    case 2: case 3: case 4: case 8: return kBindingCheck;
    case 6: return kBindingList;
    case 9: case 10: case 11: return kBindingCombo;
    case 7: return kBindingOptionGroup;
    default: return kBindingPlain;
  }
}

const char* FieldTypeOf(int32_t bindingKind) {
  switch (bindingKind) {
    case kBindingText:
    case kBindingList:
    case kBindingCombo: return "string";
    case kBindingCheck:
    case kBindingOptionGroup: return "integer";
    default: return "variant";
  }
}

}  // namespace

void LookupControlKind(DialogControlDef* control, const char* word) {
  for (const ControlWord& w : kControlWords) {
    if (!SameName(w.word, word)) continue;
    control->className = w.className;
    control->kind = w.kind;
    // A picture takes its own style whole, without the tab stop of the base. Other words add to
    // the base: DropListBox gives 0x50010000 | 0x202 = 0x50010202.
    control->style = w.kind == kControlPicture ? kPictureStyle : kControlBaseStyle | w.style;
    if (w.kind == kControlOptionGroup) control->binding = ControlBindingRef::Adopt(new ControlBinding(kBindingOptionGroup));
    if (SameName(word, "OKButton")) {
      control->id = 1;
      control->text = "OK";
    } else if (SameName(word, "CancelButton")) {
      control->id = 2;
      control->text = "Cancel";
    }
    return;
  }
  control->className = word ? word : "";
  control->kind = kControlOther;
  control->style = kControlBaseStyle;
}

IRef<DialogControlDef> DialogControlDef::Copy() const {
  IRef<DialogControlDef> c = IRef<DialogControlDef>::Adopt(new DialogControlDef);
  c->className = className;
  c->kind = kind;
  c->text = text;
  c->field = field;
  c->id = id;
  c->x = x;
  c->y = y;
  c->width = width;
  c->height = height;
  c->style = style;
  // The copy gets a binding of its own with the same array. The member buttons are not carried
  // over, because they point at the source type's controls; CreateInstance collects them anew from
  // the copied list.
  if (binding) {
    c->binding = ControlBindingRef::Adopt(new ControlBinding(binding->kind));
    c->binding->array = binding->array;
  }
  return c;
}

void CDialogType::Print() {
  ConsolePrintf("CDialogType: %s, DlgFunc: %s\n", name.c_str(), function.c_str());
  ConsolePrintf("\n");
  TypeDescriptor::Print();
}

// Works on a copy of the type, so the bindings made here, and ids given later to the instance's
// controls, leave the script's definition as it was.
ValueRef CDialogType::CreateInstance() {
  IRef<CDialogType> copy = Copy();
  DialogInstance* instance = new DialogInstance(copy);
  ValueRef held = ValueRef::Adopt(instance);
  std::vector<DialogControlDefRef>& list = copy->controls;
  for (size_t i = list.size(); i-- > 0;) {
    DialogControlDef* c = list[i].get();
    if (c->kind == kControlOptionGroup) {
      if (!c->binding) c->binding = ControlBindingRef::Adopt(new ControlBinding(kBindingOptionGroup));
      c->binding->members.clear();
      // The group takes the unbroken run of kControlCheck controls after it: with the group at 2,
      // option buttons at 3 and 4 and a push button at 5, the members are 3 and 4. A CheckBox has
      // the same kind, so it would join the run. This comes before the field test, so a group
      // without a field gets its members too.
      for (size_t j = i + 1; j < list.size() && list[j]->kind == kControlCheck; ++j)
        c->binding->members.push_back(list[j].get());
    }
    if (c->field.IsEmpty()) continue;
    int32_t kind = BindingKindOf(c->kind);
    // A list or combo binding may already hold the array that fills it, and a group's binding
    // holds the buttons just collected; a new binding would lose them. Other kinds get a new one.
    bool keeps = c->binding && (kind == kBindingOptionGroup || kind == kBindingList || kind == kBindingCombo);
    if (!keeps) c->binding = ControlBindingRef::Adopt(new ControlBinding(kind));
    const char* field = c->field.c_str();
    ValueRef value = NewValueForType(FieldTypeOf(c->binding->kind), field);
    instance->members.push_back(VariableRef::Adopt(new Variable(field, value)));
  }
  return held;
}

IRef<CDialogType> CDialogType::Copy() const {
  IRef<CDialogType> t = IRef<CDialogType>::Adopt(new CDialogType(name.c_str(), scope));
  t->members = members;
  t->title = title;
  t->function = function;
  t->x = x;
  t->y = y;
  t->width = width;
  t->height = height;
  for (const DialogControlDefRef& c : controls) t->controls.push_back(c->Copy());
  return t;
}

namespace {

class TemplateWriter {
public:
  void Word(uint16_t w) { Bytes(&w, sizeof w); }
  void Dword(uint32_t d) { Bytes(&d, sizeof d); }
  void Short(int16_t s) { Bytes(&s, sizeof s); }
  // A text as a NUL-terminated wide string.
  void Text(const char* text) {
    // With length -1 the conversion counts the terminator too, so "OK" gives n = 3 and 6 bytes. A
    // null, empty or unconvertible text ends as the single zero word below, an empty string.
    if (text && *text) {
      int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
      if (n > 0) {
        std::wstring wide(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], n);
        Bytes(wide.data(), static_cast<size_t>(n) * sizeof(wchar_t));
        return;
      }
    }
    Word(0);
  }
  void AlignDword() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  void Bytes(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  std::vector<uint8_t> bytes;
};

// Script dialog units to dialog units.
int16_t Across(int16_t v) { return static_cast<int16_t>(v / 2); }
// Divides first, so the result is always even: 8 gives 2 * 2 = 4 and 9 gives 3 * 2 = 6.
int16_t Down(int16_t v) { return static_cast<int16_t>(v / 3 * 2); }

}  // namespace

// The ids are stored in the type's controls, so a second build keeps them. Of three controls
// without an id, the last gets 1000 and the first 1002. An option group uses up a number too,
// though it has no item.
std::vector<uint8_t> BuildDialogTemplate(CDialogType* type) {
  int32_t next = kFirstControlId;
  for (auto c = type->controls.rbegin(); c != type->controls.rend(); ++c)
    if ((*c)->id == 0) (*c)->id = next++;
  uint16_t items = 0;
  // Uses the same test as the item loop below, because the count in the header must match the
  // items that follow it.
  for (const DialogControlDefRef& c : type->controls) items += c->className.IsEmpty() ? 0 : 1;
  TemplateWriter w;
  w.Dword(kScriptDialogStyle);
  w.Dword(0);
  w.Word(items);
  w.Short(Across(type->x));
  w.Short(Down(type->y));
  w.Short(Across(type->width));
  w.Short(Down(type->height));
  w.Word(0);  // no menu
  w.Word(0);  // the default class
  w.Text(type->title.c_str());
  // The point size and the typeface are present because the dialog style includes DS_SETFONT.
  w.Word(9);
  w.Text("MS Sans Serif");
  for (const DialogControlDefRef& c : type->controls) {
    if (c->className.IsEmpty()) continue;  // an option group has no window
    w.AlignDword();
    w.Dword(c->style);
    w.Dword(0);
    w.Short(Across(c->x));
    w.Short(Down(c->y));
    w.Short(Across(c->width));
    w.Short(Down(c->height));
    w.Word(static_cast<uint16_t>(c->id));
    w.Text(c->className.c_str());
    w.Text(c->text.c_str());
    w.Word(0);  // no creation data
  }
  return std::move(w.bytes);
}
