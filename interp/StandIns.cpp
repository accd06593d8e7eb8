// Stand-ins for the interpreter's capabilities still to come. Each names
// what replaces it.
#include "interp/StandIns.h"
#include "interp/Console.h"

// --- dialog run time: replaced by the dialogs' run time (the modal dialog
// built from a dialog type, its controls bound to the record's fields).
// Dialog blocks define their types; no dialog is shown yet, and each of
// the four dialog functions says so and answers 0.

int DialogRunTimeNotThere(ExecContext*) {
  ConsolePrintf("Dialogs cannot be shown yet in this version.\n");
  return 0;
}
