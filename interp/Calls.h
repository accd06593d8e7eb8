// The call dispatcher: every call of a script function, a built-in or a
// library function is assembled argument by argument in the caller's scope
// and run here in a scope of its own, whose header line declared the
// parameters and the result variable.
#pragma once
#include "interp/Module.h"
#include "interp/Scope.h"

// Opens a call being assembled in scope; its arguments bind to it.
void OpenPendingCall(ExecContext* scope);
// Binds a copy of value (0; 1 without a call being assembled).
int BindByValue(ExecContext* scope, Value* value);
// Binds the caller's variable of that name itself (0; 65535 for a name no
// scope holds; 1 without a call being assembled).
int BindByReference(ExecContext* scope, const char* name);
// Runs the named function for the call being assembled and assigns its
// value to result. 0 on success; 1 for a run-time error or without a call
// being assembled; -1 when the function is not found outside a function.
// The call being assembled is removed in every case.
int CallFunction(ExecContext* scope, const char* name, Value* result);

// Calls nest on the machine stack: deeper than this, a call is refused
// with a run-time error.
const int kMaxCallNesting = 1000;

// The dialog whose dialog function is running (null when none). Each call
// clears it for its callee and restores it afterwards.
Value* RunningDialog();
void SetRunningDialog(Value* dialog);
