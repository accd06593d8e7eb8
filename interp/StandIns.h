// Capabilities still to come, answered by the stand-ins of StandIns.cpp
// until they are built: the dialog definitions.
#pragma once
#include "interp/Module.h"
#include "interp/Scope.h"
#include <string>
#include <vector>

// --- dialogs -------------------------------------------

// Reads a dialog block from its "begin dialog" line; the block's end line,
// or null when the lines run out first.
SourceLine* ReadDialogBlock(ExecContext* scope, SourceLine* beginLine);
// One line of a dialog block: TK_END for its "end dialog" line, else 0.
int DialogParse(ExecContext* scope);
