// Grammar actions of the control statements. They keep the control stack
// of the scope and switch its parse state between executing and skipping;
// the executor acts on the result codes they leave (Executor.cpp).
#include "interp/Actions.h"
#include "interp/Console.h"
#include "interp/Listing.h"
#include "interp/Module.h"
#include "interp/Operators.h"
#include "interp/Scope.h"
#include <string>

namespace {

// A null value counts as false, so a missing condition takes the path of a false one.
bool Truth(Value* v) { return v && v->IsTrue(); }
// True in the two states that keep block entries. Blocks are pushed and popped while skipping as
// well, so an inner "end if" inside a skipped branch removes its own entry and not that of the
// outer block.
bool Executes(LineParse* ps) {
  int32_t s = ps->scope->state;
  return s == kStateExecuting || s == kStateSkipping;
}

// A loop counts in a variable: a value standing in for a member or element
// that does not exist would start afresh on every "next".
int NotALoopVariable(LineParse* ps) { return ActionRuntimeError(ps, "FOR/NEXT needs a variable"); }

// An "if" or "select case" whose branches are still open to be taken.
bool Eligible(ControlEntry* e) { return e && e->flag == kStateExecuting && !e->done; }

}  // namespace

// --- if -------------------------------------------------------------------

int ActIf(LineParse* ps, Value* condition) {
  // Block form: pushes a TK_IF entry that the later branch actions consult. One-line form: pushes
  // the text after "then" under a token that tells whether the condition held, and returns that
  // token instead of kGoOn.
  ExecContext* s = ps->scope;
  // The rest of the line after "then" (the read position lies one beyond
  // the character that ended the keyword) tells a one-line "if" apart.
  const char* text = s->line ? s->line->text.c_str() : "";
  size_t length = std::char_traits<char>::length(text);
  // The read position is clamped to the text: a negative one becomes 0 and one past the end points
  // at the closing zero, which makes the rest empty and selects the block form.
  size_t at = s->readPos < 0 ? 0 : static_cast<size_t>(s->readPos);
  const char* rest = text + (at < length ? at : length);
  while (*rest == ' ' || *rest == '\t' || *rest == '\n') ++rest;
  const bool listing = s->state == kStateListing;
  // Listed: a jump to a new label, for the block and the one-line form.
  if (listing) Emit(kOpNewLabel, nullptr);
  // A comment sign or semicolon right after "then" still counts as nothing following, so the block
  // form applies.
  if (*rest && *rest != '\'' && *rest != ';') {
    if (!Executing(ps)) return kResultOk;
    std::string part(rest);
    size_t cut = part.find_first_of("';");  // even inside a string literal
    if (cut != std::string::npos) part.resize(cut);
    int token = Truth(condition) ? TK_THEN_ANDMORE : TK_ELSE_ANDMORE;
    // Pushed for a false condition too; only the token differs. The flag can be the constant
    // because this point is reached only while executing.
    s->Push(token, s->line, NewString(part.c_str()), kStateExecuting);
    return token;
  }
  if (!Executes(ps)) return kGoOn;
  // The entry's flag records the state in which the block was opened. When that is skipping, the
  // branch actions below leave the state alone, so no branch inside a skipped block can start to
  // run.
  s->Push(TK_IF, s->line, ValueRef(condition), s->state);
  if (Executing(ps)) {
    if (Truth(condition))
      s->Top()->done = 1;
    else
      ps->result = TK_IF;
  }
  return kGoOn;
}

// Switches back to executing before ActElseIf judges the condition, even when an earlier branch
// was taken. ActElseIf then leaves TK_IF as the result if this branch must not run.
void ActElseIfStart(LineParse* ps) {
  if (!Executes(ps)) return;
  ControlEntry* e = ps->scope->Find(TK_IF);
  if (e && e->flag == kStateExecuting) ps->scope->state = kStateExecuting;
}

// Takes the branch only if none was taken before. Example: "if" false leaves done at 0; a true
// "elseif" sets it to 1; a second true "elseif" finds done set and leaves TK_IF, as does a
// following "else".
int ActElseIf(LineParse* ps, Value* condition) {
  if (!Executes(ps)) return kGoOn;
  ControlEntry* e = ps->scope->Find(TK_IF);
  if (!e) return kResultError;
  if (e->flag != kStateExecuting) return kGoOn;
  if (!e->done && Truth(condition)) {
    ps->scope->state = kStateExecuting;
    e->done = 1;
  } else {
    ps->result = TK_IF;
  }
  return kGoOn;
}

int ActElse(LineParse* ps) {
  if (!Executes(ps)) return kGoOn;
  ControlEntry* e = ps->scope->Find(TK_IF);
  if (!e) return kResultError;
  // The whole block was opened while skipping, so its "else" must not wake it up.
  if (e->flag != kStateExecuting) return kGoOn;
  if (!e->done) {
    ps->scope->state = kStateExecuting;
    e->done = 1;
  } else {
    ps->result = TK_IF;
  }
  return kGoOn;
}

int ActEndIf(LineParse* ps) {
  if (ps->scope->state == kStateListing) Emit(kOpEndIf, nullptr);
  if (!Executes(ps)) return kGoOn;
  ControlEntry* e = ps->scope->Find(TK_IF);
  if (!e) return kResultError;
  // Only a block opened while executing brings that state back; one nested in a skipped branch
  // leaves skipping in force. The flag has to be read before Pop removes the entry.
  if (e->flag == kStateExecuting) ps->scope->state = kStateExecuting;
  ps->scope->Pop(TK_IF);
  return kGoOn;
}

// --- select case ----------------------------------------------------------

void ActSelectCase(LineParse* ps, Value* selector) {
  if (!Executes(ps)) return;
  ExecContext* s = ps->scope;
  s->Push(TK_SELECT, s->line, ValueRef(selector), s->state);
  // Nothing runs until a case matches, so lines between "select case" and the first case are
  // skipped. The entry is pushed first because its flag must hold the state from before this
  // switch.
  if (s->state == kStateExecuting) s->state = kStateSkipping;
}

// Ends the branch before it. That branch set done when it was taken, so the case tests that follow
// find the entry no longer eligible and the rest of the block stays skipped.
int ActCaseStart(LineParse* ps) {
  ExecContext* s = ps->scope;
  if (s->state == kStateExecuting) {
    // The branch that was executing ends here.
    s->state = kStateSkipping;
    return kResultOk;
  }
  if (s->state == kStateSkipping && !s->Find(TK_SELECT)) return kResultError;
  return kGoOn;
}

// Taken when no earlier case was, so its place counts: cases written after it are no longer
// eligible. It acts only while skipping; ending a running branch is the job of ActCaseStart.
int ActCaseElse(LineParse* ps) {
  if (ps->scope->state != kStateSkipping) return kGoOn;
  ControlEntry* e = ps->scope->Find(TK_SELECT);
  if (!Eligible(e)) return kGoOn;
  ps->scope->state = kStateExecuting;
  e->done = 1;
  return kGoOn;
}

int ActCaseRange(LineParse* ps, Value* from, Value* to) {
  if (ps->scope->state != kStateSkipping) return kGoOn;
  ControlEntry* e = ps->scope->Find(TK_SELECT);
  if (!Eligible(e) || !from || !to) return kGoOn;
  ValueRef low(from), high(to);
  // Both ends belong to the range. With "3 to 7" and a selector of 7, 3 <= 7 and 7 >= 7 both hold
  // and the case is taken. With the ends reversed, "7 to 3", a selector of 5 fails the first test.
  LessEqual(low, from, e->value.get());
  GreaterEqual(high, to, e->value.get());
  if (Truth(low.get()) && Truth(high.get())) {
    ps->scope->state = kStateExecuting;
    e->done = 1;
  }
  return kGoOn;
}

int ActCaseValue(LineParse* ps, Value* value) {
  if (ps->scope->state != kStateSkipping) return kGoOn;
  ControlEntry* e = ps->scope->Find(TK_SELECT);
  if (!Eligible(e) || !value) return kGoOn;
  ValueRef same(value);
  Equal(same, value, e->value.get());
  // No match goes on, so that a further value of the same case can still be compared.
  if (!Truth(same.get())) return kGoOn;
  ps->scope->state = kStateExecuting;
  e->done = 1;
  // The remaining values are not compared.
  return kResultOk;
}

int ActEndSelect(LineParse* ps) {
  if (!Executes(ps)) return kGoOn;
  ControlEntry* e = ps->scope->Find(TK_SELECT);
  if (!e) return kResultError;
  // As with "end if", the state returns to executing only if the block was opened in it, whether
  // or not a case matched.
  if (e->flag == kStateExecuting) ps->scope->state = kStateExecuting;
  ps->scope->Pop(TK_SELECT);
  return kGoOn;
}

// --- loops ----------------------------------------------------------------

void ActWhile(LineParse* ps, Value* condition) {
  ExecContext* s = ps->scope;
  // In the pre-scan only the result is left; no entry is pushed and the condition is not looked
  // at.
  if (s->state == kStatePreScan) {
    ps->result = TK_WHILE;
    return;
  }
  if (!Executes(ps)) return;
  // The entry is pushed before the condition is tested, so it is on the stack for a loop that does
  // not run at all.
  s->Push(TK_WHILE, s->line, ValueRef(condition), s->state);
  if (Executing(ps) && !Truth(condition)) ps->result = TK_WHILE;
}

void ActWend(LineParse* ps) {
  ExecContext* s = ps->scope;
  // The closing line gets an entry of its own, in the skipping state too; its value is a constant
  // 1 because "wend" carries no condition.
  if (Executes(ps)) s->Push(TK_WEND, s->line, NewInteger(1), s->state);
  if (Executes(ps) || s->state == kStatePreScan) ps->result = TK_WEND;
}

void ActDo(LineParse* ps, LoopKind kind, Value* condition) {
  ExecContext* s = ps->scope;
  if (s->state == kStatePreScan) {
    ps->result = TK_DO;
    return;
  }
  if (!Executes(ps)) return;
  s->Push(TK_DO, s->line, kind == kLoopPlain ? NewInteger(1) : ValueRef(condition), s->state);
  if (!Executing(ps)) return;
  // Leaves TK_DO when the loop must not be entered: "do while" with a false condition or "do
  // until" with a true one. A plain "do" does not get here with a result.
  if ((kind == kLoopWhile && !Truth(condition)) || (kind == kLoopUntil && Truth(condition))) ps->result = TK_DO;
}

// Brings the three forms to one value in which true stands for another round. "loop until x = 5"
// with x at 5 gives 0, with x at 4 gives 1; a plain "loop" gives 1, and so does any form while
// skipping.
void ActLoop(LineParse* ps, LoopKind kind, Value* condition) {
  ExecContext* s = ps->scope;
  if (Executes(ps)) {
    ValueRef value;
    if (kind == kLoopWhile && Executing(ps))
      value = ValueRef(condition);
    else if (kind == kLoopUntil && Executing(ps))
      value = NewInteger(Truth(condition) ? 0 : 1);
    else
      value = NewInteger(1);
    s->Push(TK_LOOP, s->line, value, s->state);
  }
  if (Executes(ps) || s->state == kStatePreScan) ps->result = TK_LOOP;
}

void ActExitDo(LineParse* ps) {
  // Only the result is set; the loop's entry stays on the control stack here.
  if (Executing(ps)) ps->result = kResultExitDo;
}

int ActFor(LineParse* ps, Value* target, Value* start, Value* bound, Value* step) {
  ExecContext* s = ps->scope;
  if (!Executes(ps)) return kGoOn;
  // Checked before the assignment and the push, so a rejected loop leaves neither a changed value
  // nor an entry behind.
  if (Executing(ps) && target && (target->flags & kValueStandIn)) return NotALoopVariable(ps);
  if (Executing(ps) && target && start) target->Assign(start);
  // The bound is not tested here: the body always runs once.
  s->Push(TK_FOR, s->line, ValueRef(bound), s->state, ValueRef(step));
  return kGoOn;
}

int ActNext(LineParse* ps, Value* target) {
  ExecContext* s = ps->scope;
  // ActFor pushed an entry while skipping too, so it is removed here without counting.
  if (s->state == kStateSkipping) {
    s->Pop(TK_FOR);
    return kGoOn;
  }
  if (!Executing(ps)) return kGoOn;
  ControlEntry* e = s->Find(TK_FOR);
  if (!e || !e->value) return kResultError;
  if (!target) return kGoOn;
  if (target->flags & kValueStandIn) return NotALoopVariable(ps);
  // A "for" without a step has a null one and counts by 1.
  int32_t step = e->step ? e->step->GetLong() : 1;
  ValueRef candidate(target);
  ValueRef increment = NewInteger(step);
  Add(candidate, target, increment.get());
  int32_t next = candidate ? candidate->GetInt() : 0;
  // The bound is included. For "for i = 1 to 3": at i = 2 the next value is 3, 3 >= 3 holds and
  // the body runs again; at i = 3 it is 4, the test fails and the entry is popped with i still 3.
  if (e->value->GetLong() >= next) {
    target->SetInt(next);
    // Resumes on the line after the "for"; running the "for" line itself again would assign the
    // start value and push a second entry.
    s->resumeLine = e->line ? e->line->next : nullptr;
    ps->result = TK_FOR;
  } else {
    s->Pop(TK_FOR);  // the variable keeps its last value
  }
  return kGoOn;
}

void ActExitFor(LineParse* ps) {
  if (Executing(ps)) ps->result = kResultExitFor;
}

int ActForEach(LineParse* ps) {
  ConsolePrintf("'for each' is not supported\n");
  return kResultError;
}

// --- jumps and the rest ---------------------------------------------------

void ActGoto(LineParse* ps, Value* label) {
  ExecContext* s = ps->scope;
  if (!Executing(ps)) return;
  // The entry carries the label's text to whoever acts on the TK_GOTO result; a null label becomes
  // an empty text.
  s->Push(TK_GOTO, s->line, NewString(label ? label->GetText() : ""), kStateExecuting);
  ps->result = TK_GOTO;
}

void ActExitFunction(LineParse* ps) {
  // Listing records a return operation, while executing leaves a result; the two states exclude
  // each other, so one call does at most one of them.
  if (ps->scope->state == kStateListing) EmitOp(kOpReturn, 0, 0);
  if (Executing(ps)) ps->result = kResultExitFunction;
}

void ActStop(LineParse* ps) {
  // Sets the flag on this scope only; DebugLineHook opens the step prompt when it is next called
  // with it.
  if (Executing(ps)) ps->scope->debugFlags |= kDebugStep;
}
