// The dialogs' run time. A registry maps each open dialog's window to its
// record, which it holds while the dialog is open.
#include "interp/ScriptDialogs.h"
#include "interp/Calls.h"
#include "interp/Console.h"
#include "interp/DialogTypes.h"
#include "interp/Module.h"
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

namespace {

const UINT_PTR kOpenedTimer = 1;
const UINT kOpenedDelay = 300;  // ms until the dialog function hears of the opening
const int32_t kActionOpened = 1;
const int32_t kActionCommand = 2;

// Open dialogs, newest first.
std::vector<std::pair<HWND, IRef<DialogInstance>>> g_registry;

// Null until WM_INITDIALOG has registered the window, and again after DoDialog has unregistered
// it. The registry keeps the reference; the caller only borrows the pointer.
DialogInstance* Registered(HWND window) {
  for (auto& e : g_registry)
    if (e.first == window) return e.second.get();
  return nullptr;
}

// Searches by record, not by window. The return must follow the erase at once, because erasing
// invalidates the iterator.
void Unregister(DialogInstance* instance) {
  for (auto it = g_registry.begin(); it != g_registry.end(); ++it)
    if (it->second.get() == instance) {
      g_registry.erase(it);
      return;
    }
}

DialogInstance* AsInstance(Value* v) {
  Value* d = v ? v->AsDialog() : nullptr;
  return d ? static_cast<DialogInstance*>(d) : nullptr;
}

// The callee scope's list holds, from its language end, the result
// variable and then the parameters.
Value* Argument(ExecContext* scope, size_t index) {
  // Index 0 is the result and 1 the first parameter; an index past the list gives null.
  return index < scope->variables.size() ? scope->variables[index]->value.get() : nullptr;
}

// The 0 returned here is the built-ins' own return code; they return 1 when the first argument is
// not a dialog. The script sees only n.
int SetResult(ExecContext* scope, int32_t n) {
  if (Value* r = Argument(scope, 0)) r->SetLong(n);
  return 0;
}

// A window handle as a script integer: 32 significant bits.
int32_t HandleNumber(HWND window) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(window)); }

std::string WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  // One more byte for the terminating zero. The reported length can exceed the real one, so the
  // text is then cut to the count copied.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int n = GetWindowTextA(window, &text[0], length + 1);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

const char* TextOf(Value* v) {
  const char* t = v ? v->GetText() : nullptr;
  return t ? t : "";
}

// List boxes and combo boxes take different messages for adding an entry. Without an array the
// control stays empty.
void FillList(HWND control, const ControlBinding& binding) {
  ArrayValue* array = binding.array ? binding.array->AsArray() : nullptr;
  if (!array) return;
  UINT add = binding.kind == kBindingList ? LB_ADDSTRING : CB_ADDSTRING;
  for (Value* element : array->Elements())
    SendMessageA(control, add, 0, reinterpret_cast<LPARAM>(TextOf(element)));
}

// Field to control.
void WriteControl(HWND dialog, const DialogControlDef& c, Value* field) {
  HWND control = GetDlgItem(dialog, c.id);
  switch (c.binding->kind) {
    case kBindingText:
    case kBindingCombo:
      SetWindowTextA(control, TextOf(field));
      break;
    case kBindingCheck:
      // The number goes through unchanged: 0 clears the box, 1 checks it, 2 is the indeterminate
      // state of a three-state box.
      SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(field ? field->GetLong() : 0), 0);
      break;
    case kBindingList: {
      // Only an entry equal to the field is selected.
      LRESULT at = SendMessageA(control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(TextOf(field)));
      // Index -1 removes the selection.
      SendMessageA(control, LB_SETCURSEL, at == LB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(at), 0);
      break;
    }
    case kBindingOptionGroup: {
      // The field holds the zero-based position in the group: with three buttons, 2 checks the
      // last and clears the others, while 5 clears all three. A null field counts as 0.
      int32_t position = field ? field->GetLong() : 0;
      for (size_t i = 0; i < c.binding->members.size(); ++i)
        SendMessageA(GetDlgItem(dialog, c.binding->members[i]->id), BM_SETCHECK,
                     static_cast<int32_t>(i) == position ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    }
    default:
      break;
  }
}

// Control to field.
void ReadControl(HWND dialog, const DialogControlDef& c, Value* field) {
  if (!field) return;
  HWND control = GetDlgItem(dialog, c.id);
  switch (c.binding->kind) {
    case kBindingText:
      field->SetText(WindowText(control).c_str());
      break;
    case kBindingCombo: {
      // Takes at most 1023 characters and the terminating zero.
      char text[1024] = "";
      GetWindowTextA(control, text, sizeof text);
      field->SetText(text);
      break;
    }
    case kBindingCheck:
      field->SetLong(static_cast<int32_t>(SendMessageA(control, BM_GETCHECK, 0, 0)));
      break;
    case kBindingList: {
      LRESULT at = SendMessageA(control, LB_GETCURSEL, 0, 0);
      // Without a selection the field keeps its old value.
      if (at == LB_ERR) break;
      LRESULT length = SendMessageA(control, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
      if (length == LB_ERR) break;
      std::string text(static_cast<size_t>(length) + 1, '\0');
      LRESULT n = SendMessageA(control, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&text[0]));
      text.resize(n > 0 ? static_cast<size_t>(n) : 0);
      field->SetText(text.c_str());
      break;
    }
    case kBindingOptionGroup:
      for (size_t i = 0; i < c.binding->members.size(); ++i)
        if (SendMessageA(GetDlgItem(dialog, c.binding->members[i]->id), BM_GETCHECK, 0, 0)) {
          // The break leaves only the loop, at the first checked button. If none is checked, the
          // field is not changed.
          field->SetLong(static_cast<int32_t>(i));
          break;
        }
      break;
    default:
      break;
  }
}

// The action with which a control's notification calls the dialog
// function, or 0.
int32_t TranslateNotification(const ControlBinding& binding, UINT notification) {
  if (binding.kind == kBindingCheck && notification == BN_CLICKED) return kActionCommand;
  if (binding.kind == kBindingCombo && notification == 2) return kActionCommand;
  return 0;
}

// Controls without a field name or a binding are passed over. The field handed to f may be null,
// which ReadControl and WriteControl both handle.
template <class F>
void ForEachBoundControl(DialogInstance* instance, F f) {
  for (const DialogControlDefRef& c : instance->dialogType->controls)
    if (!c->field.IsEmpty() && c->binding) f(*c, instance->Member(c->field.c_str()));
}

void ReadAll(HWND dialog, DialogInstance* instance) {
  ForEachBoundControl(instance, [&](const DialogControlDef& c, Value* field) { ReadControl(dialog, c, field); });
}

// Calls the dialog function, when the dialog has one, with the dialog as
// the running dialog; whether it answered true.
bool CallDialogFunction(DialogInstance* instance, const char* field, int32_t action) {
  ExecContext* scope = instance->context;
  const char* name = instance->dialogType->function.c_str();
  // Tested before a pending call is opened, so no half-assembled call is left behind when there is
  // nothing to call.
  if (!scope || !*name || !scope->environment || !FindFunctionAnywhere(scope->environment, name)) return false;
  OpenPendingCall(scope);
  // The function gets the field name, the action and 0: ("", 1, 0) on opening, and the field's
  // name with 2 for a click on a check box.
  ValueRef arguments[] = {NewString(field), NewInteger(action), NewInteger(0)};
  for (ValueRef& a : arguments) BindByValue(scope, a.get());
  ValueRef result = NewVariant();
  // The function may open another dialog, so the previous running dialog is restored afterwards.
  Value* outer = RunningDialog();
  SetRunningDialog(instance);
  CallFunction(scope, name, result.get());
  SetRunningDialog(outer);
  return result->IsTrue();
}

void Centre(HWND dialog) {
  RECT own;
  GetWindowRect(dialog, &own);
  RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT area = screen;
  if (HWND parent = GetParent(dialog)) GetWindowRect(parent, &area);
  LONG width = own.right - own.left, height = own.bottom - own.top;
  // A parent from 100 to 500 and a dialog 200 wide give 100 + (400 - 200) / 2 = 200.
  LONG x = area.left + (area.right - area.left - width) / 2;
  LONG y = area.top + (area.bottom - area.top - height) / 2;
  // Left and top are corrected last, so a dialog larger than the screen still shows its upper left
  // corner: 1000 wide on a screen of 800 gives -100, then -200, then 0.
  if (x + width > screen.right) x = screen.right - width;
  if (y + height > screen.bottom) y = screen.bottom - height;
  if (x < screen.left) x = screen.left;
  if (y < screen.top) y = screen.top;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR CALLBACK ScriptDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    DialogInstance* instance = reinterpret_cast<DialogInstance*>(lParam);
    // Registered before the controls are filled, because filling them can send messages back to
    // this procedure, which needs the record.
    g_registry.insert(g_registry.begin(), std::make_pair(dialog, IRef<DialogInstance>(instance)));
    instance->window = dialog;
    Centre(dialog);
    ForEachBoundControl(instance, [&](const DialogControlDef& c, Value* field) {
      // The entries must be there before WriteControl looks for the one equal to the field.
      if (c.binding->kind == kBindingList || c.binding->kind == kBindingCombo) FillList(GetDlgItem(dialog, c.id), *c.binding);
      WriteControl(dialog, c, field);
    });
    SetTimer(dialog, kOpenedTimer, kOpenedDelay, nullptr);
    return TRUE;
  }
  DialogInstance* instance = Registered(dialog);
  if (!instance) return FALSE;
  if (message == WM_TIMER && wParam == kOpenedTimer) {
    // Stopped before the call: the function may run its own message loop, in which the timer would
    // fire again.
    KillTimer(dialog, kOpenedTimer);
    CallDialogFunction(instance, "", kActionOpened);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  int id = LOWORD(wParam);
  UINT notification = HIWORD(wParam);
  for (const DialogControlDefRef& c : instance->dialogType->controls) {
    if (c->id != id || c->field.IsEmpty() || !c->binding) continue;
    int32_t action = TranslateNotification(*c->binding, notification);
    // A true answer ends the handling of the message. Otherwise the command goes on to the OK and
    // Cancel test below.
    if (action && CallDialogFunction(instance, c->field.c_str(), action)) return TRUE;
    break;
  }
  // lParam is the control's handle, so a command that comes from no control does not close the
  // dialog.
  if ((id == IDOK || id == IDCANCEL) && lParam && notification == 0) {
    // The controls must be read while the window exists. Cancel leaves the fields as they were.
    if (id == IDOK) ReadAll(dialog, instance);
    EndDialog(dialog, id);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int DoDialog(ExecContext* scope) {
  DialogInstance* instance = AsInstance(Argument(scope, 1));
  if (!instance) return 1;
  // Keeps the record alive through the modal loop, even if script code drops its last other
  // reference.
  IRef<DialogInstance> held(instance);
  // The dialog function is called from the scope that called this built-in, not from the
  // built-in's own.
  instance->context = scope->caller ? scope->caller : scope;
  std::vector<uint8_t> dialogTemplate = BuildDialogTemplate(instance->dialogType.get());
  // The same -1 that DialogBoxIndirectParamA returns when it cannot create the dialog.
  if (dialogTemplate.empty()) return SetResult(scope, -1);
  INT_PTR end = DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                        reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()), nullptr,
                                        ScriptDialogProc, reinterpret_cast<LPARAM>(instance));
  Unregister(instance);
  if (end == -1) {
    char text[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, text,
                   sizeof text, nullptr);
    OutputDebugStringA(text);
    OutputDebugStringA("\n");
  }
  // The id of the closing button, or the command passed to CloseDialog.
  return SetResult(scope, static_cast<int32_t>(end));
}

int DlgHandle(ExecContext* scope) {
  DialogInstance* instance = AsInstance(Argument(scope, 1));
  if (!instance) return 1;
  return SetResult(scope, HandleNumber(instance->window));
}

// Finds the first control bound to the named field. The result is 0 when no control has that field
// or the dialog has no window.
int ControlHandle(ExecContext* scope) {
  DialogInstance* instance = AsInstance(Argument(scope, 1));
  if (!instance) return 1;
  const char* name = TextOf(Argument(scope, 2));
  for (const DialogControlDefRef& c : instance->dialogType->controls)
    if (!c->field.IsEmpty() && SameName(c->field.c_str(), name))
      return SetResult(scope, instance->window ? HandleNumber(GetDlgItem(instance->window, c->id)) : 0);
  return SetResult(scope, 0);
}

// The record keeps its window handle after closing, so the handle alone does not prove that the
// dialog is open; the registry must also map it to this record.
int CloseDialog(ExecContext* scope) {
  DialogInstance* instance = AsInstance(Argument(scope, 1));
  if (!instance) return 1;
  // A dialog that is not open has no controls to read.
  if (!instance->window || Registered(instance->window) != instance || !IsWindow(instance->window))
    return SetResult(scope, 0);
  int32_t command = Argument(scope, 2) ? Argument(scope, 2)->GetLong() : 0;
  // Every command except IDCANCEL stores the controls in the fields, also the 0 of a missing
  // argument. With command 7 the fields are read and DoDialog's result is 7.
  if (command != IDCANCEL) ReadAll(instance->window, instance);
  EndDialog(instance->window, command);
  return SetResult(scope, 1);
}
