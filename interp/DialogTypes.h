// Dialog definitions: a "begin dialog" ... "end dialog" block of a script
// defines a dialog type, a user type whose instances are dialog records.
// Each line of the block names one control: its kind, its place and size
// in script dialog units, its text, the array that fills its list and the
// record field that holds its value. Window-free.
#pragma once
#include "interp/Aggregates.h"
#include "interp/Scope.h"
#include <windows.h>
#include <cstdint>
#include <vector>

// Control kinds.
enum : int32_t {
  kControlOther = 0,  // a window class named by the block
  kControlTextBox = 1,
  kControlButton = 2,
  kControlCheck = 3,  // OptionButton, CheckBox
  kControlText = 5,
  kControlListBox = 6,
  kControlOptionGroup = 7,
  kControlGroupBox = 8,
  kControlComboBox = 9,
  kControlDropListBox = 10,
  kControlPicture = 12,
};

// The base style of every control: WS_CHILD | WS_VISIBLE | WS_TABSTOP.
const uint32_t kControlBaseStyle = 0x50010000;

// What links a control with its record field.
enum : int32_t {
  kBindingPlain = 0,
  kBindingText = 1,
  kBindingCheck = 2,
  kBindingList = 3,
  kBindingCombo = 4,
  kBindingOptionGroup = 5,
};

class DialogControlDef;

class ControlBinding : public RefCounted {
public:
  explicit ControlBinding(int32_t k) : kind(k) {}
  int32_t kind;
  ValueRef array;  // fills the list of a list or combo binding, or none
  // An option group's member buttons, in block order (controls of the same
  // dialog type, which owns them).
  std::vector<DialogControlDef*> members;
};
typedef IRef<ControlBinding> ControlBindingRef;

class DialogControlDef : public RefCounted {
public:
  Char className;
  int32_t kind = kControlOther;
  Char text;
  Char field;   // the record field, empty when none
  int32_t id = 0;  // 1 OK, 2 Cancel, else 0 until the dialog is shown
  int16_t x = 0, y = 0, width = 0, height = 0;
  uint32_t style = kControlBaseStyle;
  ControlBindingRef binding;

  IRef<DialogControlDef> Copy() const;
};
typedef IRef<DialogControlDef> DialogControlDefRef;

// Sets up a control from its word (any case): class, kind, style, and the
// id and text of the OK and Cancel buttons; a word that is not a control
// word is the class name itself.
void LookupControlKind(DialogControlDef* control, const char* word);

class CDialogType : public TypeDescriptor {
public:
  CDialogType(const char* n, ExecContext* context) : TypeDescriptor(n, context) {}
  Char title;
  Char function;  // the dialog function's name, empty when none
  int16_t x = 0, y = 0, width = 0, height = 0;
  int16_t reserved[2] = {0, 0};
  std::vector<DialogControlDefRef> controls;  // in block order

  // "CDialogType: name, DlgFunc: function", a blank line, then as a type.
  void Print() override;
  // A record with a member for each control with a field, from the last
  // control to the first, of the type its binding gives.
  ValueRef CreateInstance() override;
  CDialogType* AsDialogType() override { return this; }
  // A deep copy: every control copied.
  IRef<CDialogType> Copy() const;
};

// The value of a variable of a dialog type: a record whose members are the
// fields of its controls, with its own copy of the type.
class DialogInstance : public RecordValue {
public:
  explicit DialogInstance(const IRef<CDialogType>& copy) : RecordValue(copy.get()), dialogType(copy) {}
  HWND window = nullptr;  // the dialog's window; kept after the dialog ends
  uint32_t reserved = 0;
  IRef<CDialogType> dialogType;
  ExecContext* context = nullptr;  // the scope that called DoDialog
  Value* AsDialog() override { return this; }
};

// The style of a script dialog: WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
// DS_MODALFRAME | DS_SETFONT | DS_NOFAILCREATE.
const uint32_t kScriptDialogStyle = 0x10C800D0;
// The first id given to a control that has none.
const int32_t kFirstControlId = 1000;

// Numbers the controls that have no id (1000 upward, from the last control
// of the block back to the first) and builds the in-memory dialog template
// of the type: the header with the title and the font, then one item per
// control that has a window class, in block order, each 4-byte aligned.
// A script dialog unit is half a dialog unit across and two thirds of one
// down. Texts are converted with the ANSI code page.
std::vector<uint8_t> BuildDialogTemplate(CDialogType* type);

// Reads the block from its "begin dialog" line on, with the block grammar;
// its "end dialog" line, or null when the lines run out first (nothing is
// then defined).
SourceLine* ReadDialogBlock(ExecContext* scope, SourceLine* beginLine);
// Parses the scope's current line as a line of a dialog block: TK_END for
// "end dialog" (the dialog being defined, if any, becomes a type of the
// scope), 0 for another line, 1 for a line that is not valid (reported),
// 2 when the parse stacks overflow. Only a "begin dialog" line parsed while
// executing starts a definition: a block that is skipped or pre-scanned
// defines nothing.
int DialogParse(ExecContext* scope);
