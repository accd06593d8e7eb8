// Capabilities still to come, answered by the stand-ins of StandIns.cpp
// until they are built: the dialogs' run time.
#pragma once
#include "interp/Scope.h"

// --- dialogs --------------------------------------------------------------

// DoDialog, DlgHandle, ControlHandle and CloseDialog.
int DialogRunTimeNotThere(ExecContext* calleeScope);
