// The debugger: traces a script line by line ("/Di") and stops before each
// line ("/Dt" or a "stop" line) for commands typed in the console: going
// on, stepping over or into calls, typing statements that run at once in
// the stopped function's scope, and views of the variables, types,
// modules, the call stack and the control stack.
#pragma once
#include "interp/Module.h"
#include "interp/Scope.h"

// Asked by the executor before each line, with the scope's current line
// set: 0 to go on, 1 to end the function.
int DebugLineHook(ExecContext* scope);
// Test seam: stop before the line after count lines have run (0: never).
void SetDebugStopAfter(long count);

// The view prompt "V> ": 0 back to the step prompt, 105 on to interactive
// mode.
int DebugViewMode(ExecContext* scope);

// The views, each written to the console.
void ListLocals(ExecContext* scope);
void ListModuleVars(ExecContext* scope);
void ListGlobals(ExecContext* scope);
void ListTypes(ExecContext* scope);
void ListStack(ExecContext* scope);
void PrintModule(Module* module);
void PrintControlEntry(const ControlEntry& entry);
