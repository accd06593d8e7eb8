// Capabilities still to come, answered by the stand-ins of StandIns.cpp
// until they are built: function calls, modules and source loading, the
// program's start-up, the debugger's line hook, the pseudo-instruction
// listing and the dialog definitions.
#pragma once
#include "interp/Module.h"
#include "interp/Scope.h"
#include <string>
#include <vector>

// --- function calls -------------------------------------------------------

// Opens a call being assembled in scope; its arguments bind to it.
void OpenPendingCall(ExecContext* scope);
// Binds a copy of value (0; 1 without a call being assembled).
int BindByValue(ExecContext* scope, Value* value);
// Binds the caller's variable of that name itself (0; 65535 for a name no
// scope holds; 1 without a call being assembled).
int BindByReference(ExecContext* scope, const char* name);
// Runs the named function for the call being assembled and assigns its
// value to result. 0 on success.
int CallFunction(ExecContext* scope, const char* name, Value* result);

// What the stand-in dispatcher was asked, for the tests.
struct RecordedArgument {
  std::string text;  // the value's text when bound
  bool byReference;
};
struct RecordedCall {
  std::string name;
  std::vector<RecordedArgument> arguments;
};
const std::vector<RecordedCall>& RecordedCalls();
void ClearRecordedCalls();

// --- modules --------------------------------------------------------------

// Registers a function found by the pre-scan in module (1; 0 for an empty
// name); its lines are collected from here on.
int AddScriptFunction(Module* module, const char* name, int32_t extraArguments);
// Reads the file into the module's lines and pre-scans them: module-level
// lines run, headers register, function lines are collected. Nonzero on
// success.
int LoadModuleFile(Module* module, const char* fileName);
// The same for lines given as text (split at each line end).
int LoadModuleText(Module* module, const char* name, const char* text);
// The first function of that name in the environment's modules, in load
// order.
ScriptFunction* FindFunctionAnywhere(ZEnvironment* environment, const char* name);

// --- start-up -------------------------------------------------------------

// Runs ZOTAxx's command line: one script file, whose main runs; afterwards
// the consoles are closed (closeConsoles) or the program waits until the
// user closes them. The exit code.
int RunProgram(int argc, char** argv, bool closeConsoles);

// --- debugger, listing, dialogs -------------------------------------------

// Asked before each line: 1 to stop the function, 0 to go on.
int DebugLineHook(ExecContext* scope);
// Test seam: stop before the line after count lines have run (0: never).
void SetDebugStopAfter(long count);
// Writes a pseudo-instruction of the listing.
void EmitPseudoInstruction(int code, const char* operand);
// Reads a dialog block from its "begin dialog" line; the block's end line,
// or null when the lines run out first.
SourceLine* ReadDialogBlock(ExecContext* scope, SourceLine* beginLine);
// One line of a dialog block: TK_END for its "end dialog" line, else 0.
int DialogParse(ExecContext* scope);
