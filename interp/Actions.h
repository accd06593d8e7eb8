// The grammar actions of the main grammar. Values passed in are borrowed;
// a returned Value* carries a reference of its own for the parser's value
// stack (or is null). An int result is kGoOn to go on with the line, or a
// result code that ends the line's parse at once.
#pragma once
#include "interp/Parser.h"
#include "interp/Tokens.h"
#include "interp/Value.h"

const int kGoOn = -1;

enum ArithmeticKind { kArithAdd, kArithSubtract, kArithMultiply, kArithDivide };
enum CompareKind {
  kCompareEqual,
  kCompareNotEqual,
  kCompareGreater,
  kCompareLess,
  kCompareLessEqual,
  kCompareGreaterEqual,
};
enum LogicKind { kLogicOr, kLogicAnd, kLogicXor };
enum LoopKind { kLoopPlain, kLoopWhile, kLoopUntil };

// Whether the line's scope executes (rather than skipping, pre-scanning,
// binding or listing).
bool Executing(LineParse* ps);

// Expressions, names and selectors (Actions.cpp).
Value* ActLiteral(LineParse* ps, Value* token);
Value* ActName(LineParse* ps, Value* name);
Value* ActMember(LineParse* ps, Value* memberName, int* end);
void ActSelectorOpen(LineParse* ps);
void ActIndex(LineParse* ps, Value* index);
Value* ActSelectorClose(LineParse* ps, int* end);
Value* ActSelected(LineParse* ps, Value* base, Value* selected);
void ActTargetRead(LineParse* ps);
Value* ActArithmetic(LineParse* ps, ArithmeticKind op, Value* left, Value* right, int* end);
Value* ActCompare(LineParse* ps, CompareKind op, Value* left, Value* right);
Value* ActTruth(LineParse* ps, Value* e);
Value* ActNot(LineParse* ps, Value* condition);
Value* ActLogic(LineParse* ps, LogicKind op, Value* left, Value* right);
void ActAssign(LineParse* ps, Value* target, Value* value);

// Calls (Actions.cpp).
void ActCallOpen(LineParse* ps);
int ActArgumentByName(LineParse* ps, Value* name);
int ActArgumentByValue(LineParse* ps, Value* value);
int ActArgumentError(LineParse* ps);
void ActCall(LineParse* ps, Value* nameHolder);

// Control statements (Control.cpp).
int ActIf(LineParse* ps, Value* condition);
void ActElseIfStart(LineParse* ps);
int ActElseIf(LineParse* ps, Value* condition);
int ActElse(LineParse* ps);
int ActEndIf(LineParse* ps);
void ActSelectCase(LineParse* ps, Value* selector);
int ActCaseStart(LineParse* ps);
int ActCaseElse(LineParse* ps);
int ActCaseRange(LineParse* ps, Value* from, Value* to);
int ActCaseValue(LineParse* ps, Value* value);
int ActEndSelect(LineParse* ps);
void ActWhile(LineParse* ps, Value* condition);
void ActWend(LineParse* ps);
void ActDo(LineParse* ps, LoopKind kind, Value* condition);
void ActLoop(LineParse* ps, LoopKind kind, Value* condition);
void ActExitDo(LineParse* ps);
int ActFor(LineParse* ps, Value* target, Value* start, Value* bound, Value* step);
int ActNext(LineParse* ps, Value* target);
void ActExitFor(LineParse* ps);
int ActForEach(LineParse* ps);
void ActGoto(LineParse* ps, Value* label);
void ActExitFunction(LineParse* ps);
void ActStop(LineParse* ps);

// Declarations, headers and type blocks (Declarations.cpp).
void ActHeaderStart(LineParse* ps);
int ActFunctionHeader(LineParse* ps, Value* name, Value* typeName);
void ActLibraryName(LineParse* ps, Value* name);
int ActLibraryHeader(LineParse* ps, Value* name, Value* library, Value* typeName);
void ActEllipsis(LineParse* ps);
void ActParameterStart(LineParse* ps);
void ActEndFunction(LineParse* ps);
void ActEndSub(LineParse* ps);
int ActDeclare(LineParse* ps, Value* name, Value* typeName, Value* length);
int ActDeclareArray(LineParse* ps, Value* name, Value* typeName);
void ActDimension(LineParse* ps, Value* lower, Value* upper);
int ActBareDeclaration(LineParse* ps);
void ActType(LineParse* ps, Value* name);
int ActEndType(LineParse* ps);
void ActSourceFileLine(LineParse* ps, int token);

// Reports a run-time error of an action in the running function and gives
// the result code that ends it.
int ActionRuntimeError(LineParse* ps, const char* message);
