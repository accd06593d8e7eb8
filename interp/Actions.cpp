// Grammar actions of expressions, names, selectors, assignments and calls.
// They evaluate only while the scope executes; in every other state an
// expression's value is its first operand and a name stands for its text.
#include "interp/Actions.h"
#include "interp/Aggregates.h"
#include "interp/Console.h"
#include "interp/Errors.h"
#include "interp/Executor.h"
#include "interp/Listing.h"
#include "interp/Operators.h"
#include "interp/Scope.h"
#include "interp/Calls.h"

namespace {

// Adds a reference so that a borrowed operand can be returned, since the parser's value stack
// takes one with each returned value. Null passes through.
Value* Share(Value* v) {
  if (v) v->AddRef();
  return v;
}

// A value that belongs to nobody: what a selector that has no effect on a
// value of another kind yields, so that assigning to it changes nothing.
Value* Unowned() {
  Value* v = NewVariant().Detach();
  v->flags |= kValueStandIn;
  return v;
}

bool ListingState(LineParse* ps) { return ps->scope->state == kStateListing; }

// In listing state an operand's value is the number of the instruction
// that stands for it (0 for one that has none, such as a call).
int32_t ListedNumber(Value* v) { return v && v->type == kTypeInteger ? v->GetLong() : 0; }
// Wraps an instruction number as an integer value, so that it can travel through the parser like
// an operand and be read back with ListedNumber by the enclosing action.
Value* Listed(int32_t number) { return NewInteger(number).Detach(); }

}  // namespace

bool Executing(LineParse* ps) { return ps->scope->state == kStateExecuting; }

// Callers store the code in *end and return null, so the failed expression leaves no value behind.
int ActionRuntimeError(LineParse* ps, const char* message) {
  ReportRuntimeError(ps->scope->function, ps->scope, message);
  return kResultRuntimeError;
}

// Takes over the token's reference: it either returns the token without AddRef or, once EmitValue
// has used it, releases it and returns the instruction number instead.
Value* ActLiteral(LineParse* ps, Value* token) {
  if (!ListingState(ps)) return token;
  int32_t number = EmitValue(kOpLiteral, token);
  if (token) token->Release();
  return Listed(number);
}

// A known variable wins even while a value is current. Only for an unknown name does the current
// value decide between declaring a variable and taking the name as text.
Value* ActName(LineParse* ps, Value* name) {
  ExecContext* s = ps->scope;
  if (ListingState(ps)) return Listed(Emit(kOpVariable, name ? name->GetText() : nullptr));
  if (!Executing(ps)) return Share(name);
  const char* text = name ? name->GetText() : nullptr;
  ValueRef value;
  if (Variable* v = LookupVariable(s, text)) {
    // A variable may still have no value; it gets one on first use, typed from its name.
    if (!v->value) v->value = NewValueForType(nullptr, text);
    value = v->value;
  } else if (!s->lineState.current) {
    // An unknown name springs into existence, typed by its last character.
    VariableRef added = DeclareVariable(s, text, 0, nullptr);
    AddVariable(s, added, 0);
    value = added->value;
  } else {
    // Read while a value is current: the name stands for its own text.
    value = ValueRef(name);
  }
  // Becomes the value that a following member or index selector works on. The line state and the
  // returned pointer each need a reference of their own.
  s->lineState.current = value;
  return value.Detach();
}

// Steps from the current value to one of its members. In a.b.c the first step makes b current, so
// the second looks up c in b.
Value* ActMember(LineParse* ps, Value* memberName, int* end) {
  *end = kGoOn;
  if (!Executing(ps)) return Share(memberName);
  LineState& line = ps->scope->lineState;
  if (!line.current) {
    ConsolePrintf("Error no val defined");
    // The line goes on after this message: *end stays kGoOn, and a later assignment to the
    // returned value has no effect.
    return Unowned();
  }
  RecordValue* record = line.current->AsRecord();
  if (!record) return Unowned();
  Value* member = record->Member(memberName ? memberName->GetText() : nullptr);
  if (!member) {
    *end = ActionRuntimeError(ps, "no such element or member");
    return nullptr;
  }
  line.current.Reset(member);
  return Share(member);
}

void ActSelectorOpen(LineParse* ps) {
  // The indexes are expressions with names of their own: the value being
  // indexed is kept aside until "]".
  LineState& line = ps->scope->lineState;
  line.outerCurrent.push_back(line.current);
  // Each open bracket has its own list, so in a[b[1]] the 1 is kept apart from the indexes of a.
  // Both stacks grow in every state, and ActSelectorClose shrinks them in every state.
  line.indexes.emplace_back();
}

void ActIndex(LineParse* ps, Value* index) {
  LineState& line = ps->scope->lineState;
  // The index belongs to the innermost open bracket; a missing value counts as index 0.
  if (Executing(ps) && !line.indexes.empty()) line.indexes.back().push_back(index ? index->GetLong() : 0);
}

Value* ActSelectorClose(LineParse* ps, int* end) {
  *end = kGoOn;
  LineState& line = ps->scope->lineState;
  ValueRef base;
  std::vector<int32_t> indexes;
  if (!line.outerCurrent.empty()) {
    base = line.outerCurrent.back();
    line.outerCurrent.pop_back();
  }
  if (!line.indexes.empty()) {
    // The list is moved out before pop_back destroys it.
    indexes.swap(line.indexes.back());
    line.indexes.pop_back();
  }
  // Names inside the brackets have changed the current value; this puts back the one being
  // indexed. It comes before the state check so that the line state is restored in skipped lines
  // too.
  line.current = base;
  if (!Executing(ps)) return nullptr;
  ArrayValue* array = base ? base->AsArray() : nullptr;
  if (!array) return Unowned();
  Value* element = array->Select(indexes);
  if (!element) {
    *end = ActionRuntimeError(ps, "no such element or member");
    return nullptr;
  }
  // The element becomes current so that a further selector applies to it.
  line.current.Reset(element);
  return Share(element);
}

// The selected value is null when the selector was not evaluated; the base then stands for the
// whole expression.
Value* ActSelected(LineParse* ps, Value* base, Value* selected) {
  if (Executing(ps) && selected) return Share(selected);
  return Share(base);
}

// Without this, an unknown name read next would stand for its own text instead of being declared
// as a variable, see ActName.
void ActTargetRead(LineParse* ps) { ps->scope->lineState.current = nullptr; }

Value* ActArithmetic(LineParse* ps, ArithmeticKind op, Value* left, Value* right, int* end) {
  *end = kGoOn;
  if (ListingState(ps)) {
    // Indexed by ArithmeticKind, so the order must match that enum.
    static const int32_t kOpcodes[] = {kOpAdd, kOpSubtract, kOpMultiply, kOpDivide};
    return Listed(EmitOp(kOpcodes[op], ListedNumber(left), ListedNumber(right)));
  }
  if (!Executing(ps)) return Share(left);
  ValueRef result(left);
  OperatorStatus status = kOperatorDone;
  switch (op) {
    case kArithAdd: status = Add(result, left, right); break;
    case kArithSubtract: status = Subtract(result, left, right); break;
    case kArithMultiply: status = Multiply(result, left, right); break;
    case kArithDivide: status = Divide(result, left, right); break;
  }
  if (status != kOperatorDone) {
    // A status that is neither of the two named here is reported as out of memory, so a new
    // OperatorStatus needs its own case.
    const char* message = status == kOperatorDivisionByZero ? "division by zero"
                          : status == kOperatorTextTooLong  ? "string too long"
                                                            : "out of memory";
    *end = ActionRuntimeError(ps, message);
    return nullptr;
  }
  // With a null left operand the result starts out empty; if the operator leaves it so, it is
  // caught here rather than passed on to the parser.
  if (!result) InternalPanic(-1, kPanicEmptyReference);
  return result.Detach();
}

// Comparisons emit no instruction in listing state; the left operand's number passes through.
Value* ActCompare(LineParse* ps, CompareKind op, Value* left, Value* right) {
  if (!Executing(ps)) return Share(left);
  ValueRef result(left);
  switch (op) {
    case kCompareEqual: Equal(result, left, right); break;
    case kCompareNotEqual: NotEqual(result, left, right); break;
    case kCompareGreater: Greater(result, left, right); break;
    case kCompareLess: Less(result, left, right); break;
    case kCompareLessEqual: LessEqual(result, left, right); break;
    case kCompareGreaterEqual: GreaterEqual(result, left, right); break;
  }
  if (!result) InternalPanic(-1, kPanicEmptyReference);
  return result.Detach();
}

Value* ActTruth(LineParse* ps, Value* e) {
  if (!Executing(ps)) return Share(e);
  // Reduces any value to the integer 1 or 0; a null value counts as false.
  return NewInteger(e && e->IsTrue() ? 1 : 0).Detach();
}

Value* ActNot(LineParse* ps, Value* condition) {
  if (!Executing(ps)) return Share(condition);
  return NewInteger(condition && condition->IsTrue() ? 0 : 1).Detach();
}

// Both operands have been evaluated by the time this runs, so the left one cannot keep the right
// one's calls from happening.
Value* ActLogic(LineParse* ps, LogicKind op, Value* left, Value* right) {
  if (!Executing(ps)) return Share(left);
  ValueRef result(left);
  switch (op) {
    case kLogicOr: LogicalOr(result, left, right); break;
    case kLogicAnd: LogicalAnd(result, left, right); break;
    case kLogicXor: LogicalXor(result, left, right); break;
  }
  if (!result) InternalPanic(-1, kPanicEmptyReference);
  return result.Detach();
}

void ActAssign(LineParse* ps, Value* target, Value* value) {
  if (ListingState(ps)) EmitOp(kOpMove, ListedNumber(target), ListedNumber(value));
  if (!Executing(ps)) return;
  if (!target || !value) InternalPanic(-1, kPanicEmptyReference);
  // Changes the target value in place, so the variable, member or element that holds it sees the
  // new content.
  target->Assign(value);
}

// --- calls ----------------------------------------------------------------

void ActCallOpen(LineParse* ps) {
  // The argument actions bind to the call opened here, and ActCall runs it, so this must come
  // before them.
  if (Executing(ps)) OpenPendingCall(ps->scope);
}

int ActArgumentByName(LineParse* ps, Value* name) {
  if (Executing(ps)) BindByReference(ps->scope, name ? name->GetText() : nullptr);
  return kGoOn;
}

int ActArgumentByValue(LineParse* ps, Value* value) {
  if (Executing(ps)) BindByValue(ps->scope, value);
  return kGoOn;
}

// A bad argument ends the parse only while the scope is not executing; during execution it is
// reported and the line goes on.
int ActArgumentError(LineParse* ps) {
  if (!Executing(ps)) return kResultError;
  ConsolePrintf("funccallparam error\n");
  return kGoOn;
}

void ActCall(LineParse* ps, Value* nameHolder) {
  if (ListingState(ps)) Emit(kOpCall, nameHolder ? nameHolder->GetText() : nullptr);
  if (!Executing(ps) || !nameHolder) return;
  // The result goes into the name's own value, which is the call's value.
  Char name(nameHolder->GetText());
  // The name is copied first because the call overwrites nameHolder, and the text that GetText
  // returned may not outlast that.
  CallFunction(ps->scope, name.c_str(), nameHolder);
}
