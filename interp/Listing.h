// The pseudo-instruction listing ("/E"): instead of running main, the
// loaded modules are translated into numbered pseudo-instructions and
// written to a text file named after the first script. Each function line
// is parsed once more in listing state, in which the grammar actions emit
// instructions instead of executing.
#pragma once
#include <cstdint>

class ZEnvironment;
class ScriptFunction;
class Value;

// Opcodes of the pseudo-instructions, and the codes that make one.
enum : int32_t {
  kOpNil = 0,
  kOpConvert = 1,     // "cv": an integer value
  kOpReturn = 2,      // "exit function"
  kOpFunction = 3,    // the start of a function
  kOpData = 4,        // a literal
  kOpGlobal = 5,      // the start of the listing
  kOpModule = 6,      // the start of a module
  kOpLocal = 7,
  kOpVariable = 8,    // a variable named in a line
  kOpMove = 9,        // an assignment
  kOpAdd = 10,
  kOpSubtract = 11,
  kOpMultiply = 12,
  kOpDivide = 13,
  kOpGoto = 14,
  kOpJumpIf = 15,     // a conditional jump to a label
  kOpLabel = 16,
  kOpSourceLine = 17, // a source line
  kOpCall = 18,       // a function call
  kOpPop = 19,
  kOpPush = 20,
  kOpDim = 21,        // a "dim" declaration
  kOpLiteral = 22,    // asks for a ".data" instruction
  kOpNewLabel = 23,   // makes a label and a jump to it (an "if" line)
  kOpEndIf = 24,      // "end if"
};

// Writes the listing of the environment's modules; the status that becomes
// the program's exit code: that of the last module's translation, 1 when no
// module name holds "." (no file is written), -1 when the file cannot be
// written (said on the console).
int EmitListing(ZEnvironment* environment);

// While a listing is made: appends an instruction with the text operand.
// For kOpVariable the variable's number (emitted once per name, without
// regard to case); for kOpNewLabel a jump to a new label; otherwise 0.
// Without a listing under way nothing is emitted and the answer is 0.
int32_t Emit(int32_t opcode, const char* text);
// Appends an instruction with two integer operands; its number.
int32_t EmitOp(int32_t opcode, int32_t first, int32_t second);
// kOpLiteral: a ".data" instruction with the value's text, the value kept
// among the constants; the instruction's number.
int32_t EmitValue(int32_t code, Value* value);
// The function's start, then each line and what its parse emits; the
// status of the last line's parse.
int32_t EmitFunction(ScriptFunction* function);
