// The dialogs' run time: a dialog record shown as a modal dialog, its
// controls filled from the record's fields and read back on OK, the
// script's dialog function called as the user works the controls.
#pragma once
#include "interp/Scope.h"

// The built-ins (each takes the callee scope of its call).
int DoDialog(ExecContext* scope);
int DlgHandle(ExecContext* scope);
int ControlHandle(ExecContext* scope);
int CloseDialog(ExecContext* scope);
