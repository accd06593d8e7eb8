// The executor: runs a function by handing its lines, one after another,
// to the grammar, and acts on each line's result code (loops back, jumps to
// labels, skips, ends the function, reports run-time errors).
#pragma once
#include "interp/Module.h"
#include "interp/Scope.h"

// Runs the lines after the function's header in scope. 0 when the function
// ended normally, 1 when the debugger asked to stop or a run-time error was
// reported.
int ExecuteFunctionBody(ScriptFunction* function, ExecContext* scope);
// Runs the parts of a one-line "if" (the results TK_THEN_ANDMORE and
// TK_ELSE_ANDMORE of line's parse) until another result comes back.
int RunOneLineIf(ExecContext* scope, ValueRef& holder, SourceLine* current, int result);
// Runs function in a new scope below parentScope (how main is started).
int RunFunction(ScriptFunction* function, ExecContext* parentScope);
// A new scope for a call of function: its header parsed in binding state,
// which declares the parameters and the result variable (moved to the end
// of the list). Null when the function has no lines.
ExecContext* CreateCallScope(ScriptFunction* function, ExecContext* moduleScope, ExecContext* callerScope);
// Writes "module, l: N, in func: name: message" on one console line; 1.
int ReportRuntimeError(ScriptFunction* function, ExecContext* scope, const char* message);
// The label line that the "goto" on top of the scope's control stack seeks.
SourceLine* FindLabelLine(ScriptFunction* function, ExecContext* scope, SourceLine* gotoLine);
// "ml: N, fl: N, "text"" and a line end.
void PrintLineInfo(const SourceLine* line);
// The header line's text, or the name and " <no more information >".
void PrintFunctionHeader(const ScriptFunction* function);
// The token code of the first keyword of a line's text, or 0.
int FirstToken(const char* text);
