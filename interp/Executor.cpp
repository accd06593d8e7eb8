/*
 * Runs a script function by walking its linked source lines: a line is parsed, and the result code
 * of that parse decides which line comes next. The parts of a one-line "if" are run before the
 * code is judged, and the code then becomes a step that goes on, jumps or returns. Loops and jumps
 * rest on entries the parses leave on the scope's control stack, whose flags hold the state to go
 * back to. Scope line and state are shared by nearly all of this, so code that parses out of turn
 * has to put both back.
 */
#include "interp/Executor.h"
#include "interp/Console.h"
#include "interp/Parser.h"
#include "interp/Scanner.h"
#include "interp/Debugger.h"
#include "interp/DialogTypes.h"
#include "interp/Tokens.h"
#include <memory>
#include <string>

namespace {

// How the executor goes on after a line.
struct Step {
  // kNext is the default, so a step that nobody fills in simply moves to the following line.
  enum Kind { kNext, kGoTo, kReturn } kind = kNext;
  SourceLine* line = nullptr;  // for kGoTo: the line to run next (null: the end)
  int result = 0;              // for kReturn
};

Step Next() { return Step(); }
Step GoTo(SourceLine* line) {
  Step s;
  s.kind = Step::kGoTo;
  s.line = line;
  return s;
}
Step Return(int result) {
  Step s;
  s.kind = Step::kReturn;
  s.result = result;
  return s;
}

// A line made for part of a one-line "if" carries in origin the listed line it stands for.
// Searches start from that listed line; an ordinary line is its own original and null stays null.
SourceLine* Original(SourceLine* line) { return line && line->origin ? line->origin : line; }

// A loop's end line (277, 279): loop back to its opening or leave it.
Step LoopEnd(ScriptFunction* function, ExecContext* scope, int token) {
  // Both loop forms share this code; the end line's own token tells which opening must lie beneath
  // its entry on the control stack.
  int endToken = token == TK_LOOP ? TK_LOOP : TK_WEND;
  int openToken = token == TK_LOOP ? TK_DO : TK_WHILE;
  ControlEntry* top = scope->Top();
  if (!top || top->token != endToken)
    return Return(ReportRuntimeError(function, scope, "WHILE/WEND or DO/LOOP mismatch"));
  // Going round again takes two things: the loop was being executed, and the end line left a true
  // value. A missing value counts as false and leaves the loop.
  if (top->flag == kStateExecuting && top->value && top->value->IsTrue()) {
    scope->control.pop_back();
    ControlEntry* open = scope->Top();
    if (!open || open->token != openToken)
      return Return(ReportRuntimeError(function, scope, "WHILE/WEND or DO/LOOP mismatch"));
    // The opening line is copied out first, because the entry that open points to dies with the
    // pop. Both entries are dropped since the opening line is about to run again.
    SourceLine* again = open->line;
    scope->control.pop_back();
    scope->state = kStateExecuting;
    return GoTo(again);
  }
  // Leaving the loop also takes off two entries: the end line's own, then the one beneath it,
  // whose flag gives back the state from before the loop. The flag is read before the pop for the
  // same reason as above.
  scope->control.pop_back();
  if (ControlEntry* below = scope->Top()) {
    scope->state = below->flag;
    scope->control.pop_back();
  }
  return Next();
}

// "exit do" and "exit for": on after the loop's own end line, found by
// counting the nested loops of that kind by their first keyword.
Step ExitLoop(ExecContext* scope, SourceLine* current, int openToken, int closeToken) {
  ControlEntry* entry = scope->Find(openToken);
  if (!entry) return Next();  // not inside such a loop
  // With "do, do, loop, loop" after the exit line's own "do", the inner pair takes depth to 1 and
  // back to 0 for each nesting, so the closing keyword met at depth 0 is the wanted one.
  int depth = 0;
  SourceLine* end = nullptr;
  for (SourceLine* l = Original(current)->next; l; l = l->next) {
    int first = FirstToken(l->text.c_str());
    if (first == openToken) {
      ++depth;
    } else if (first == closeToken) {
      if (depth == 0) {
        end = l;
        break;
      }
      --depth;
    }
  }
  // The end is looked for before the stack is touched, so a failed search leaves the entries and
  // the state as they were.
  if (!end) return Next();
  // Drop the entries pushed since the loop's opening, that one included.
  while (!scope->control.empty()) {
    ControlEntry e = std::move(scope->control.back());
    scope->control.pop_back();
    if (e.token == openToken) {
      scope->state = e.flag;
      break;
    }
  }
  // The end line itself is passed over, as its entry is already gone and LoopEnd would find no
  // match. When the loop ends the function's lines, next is null and the run ends.
  return GoTo(end->next);
}

Step AfterLine(ScriptFunction* function, ExecContext* scope, SourceLine* current, int result);

}  // namespace

// The control entry on top holds the text after the condition, and the result code tells which
// side of " else " to run. The loop is needed because a part can itself be a one-line "if" that
// leaves a new entry and a new code.
int RunOneLineIf(ExecContext* scope, ValueRef& holder, SourceLine* current, int result) {
  while (result == TK_THEN_ANDMORE || result == TK_ELSE_ANDMORE) {
    ControlEntry* top = scope->Top();
    if (!top || top->token != result) return kResultOk;
    // The text is copied before the pop, since the entry holds the value it comes from.
    std::string rest = top->value && top->value->GetText() ? top->value->GetText() : "";
    scope->control.pop_back();
    // For "x = 1 else x = 2" the "then" code runs "x = 1" and the "else" code runs "x = 2"; 6 is
    // the length of " else ". Without an "else" the whole text is the "then" part, and the "else"
    // code has nothing to run.
    size_t split = rest.find(" else ");
    std::string part;
    if (result == TK_THEN_ANDMORE)
      part = split == std::string::npos ? rest : rest.substr(0, split);
    else if (split != std::string::npos)
      part = rest.substr(split + 6);
    else
      return kResultOk;
    if (part.empty() || part.back() != '\n') part += '\n';
    // The part runs as a line of its own: a copy of the current line.
    std::unique_ptr<SourceLine> copy(new SourceLine);
    copy->text = part.c_str();
    copy->number = current->number;
    copy->token = current->token;
    copy->sequence = current->sequence;
    copy->next = current->next;
    // Taken through Original, so that a part of a part still points at the listed line and not at
    // a copy that is soon destroyed.
    copy->origin = Original(current);
    scope->StartLine(copy.get());
    result = BasicParse(holder, scope);
    scope->line = copy->origin;  // the copy goes; the line it stands for stays current
    if (result == TK_THEN_ANDMORE || result == TK_ELSE_ANDMORE) continue;
  }
  return result;
}

namespace {

Step AfterLine(ScriptFunction* function, ExecContext* scope, SourceLine* current, int result) {
  switch (result) {
    case TK_IF:
    case TK_DO:
    case TK_WHILE:
      // Nothing is jumped over here. The following lines still go through the parser one by one,
      // now in skipping state, until something sets the state back.
      scope->state = kStateSkipping;
      return Next();
    case TK_LOOP:
    case TK_WEND:
      return LoopEnd(function, scope, result);
    case TK_FOR:
      return GoTo(scope->resumeLine);
    case TK_GOTO: {
      SourceLine* label = FindLabelLine(function, scope, Original(current));
      if (!label) {
        // The report takes its line number from the scope's current line.
        scope->line = Original(current);
        return Return(ReportRuntimeError(function, scope, "goto label not found"));
      }
      // Popped after the search, because FindLabelLine reads the wanted name from this entry.
      scope->Pop(TK_GOTO);
      scope->state = kStateExecuting;
      return GoTo(label->next);
    }
    case kResultExitFunction:
    case kResultEndFunction:
      return Return(0);
    case kResultExitDo:
      return ExitLoop(scope, current, TK_DO, TK_LOOP);
    case kResultExitFor:
      return ExitLoop(scope, current, TK_FOR, TK_NEXT);
    case kResultRuntimeError:
      return Return(1);
    default:
      return Next();
  }
}

}  // namespace

int FirstToken(const char* text) {
  int token = 0;
  return LeadingTokens(text, &token, 1) ? token : 0;
}

int ExecuteFunctionBody(ScriptFunction* function, ExecContext* scope) {
  scope->state = kStateExecuting;
  SourceLine* header = function ? function->Header() : nullptr;
  // A function with nothing after its header counts as a failure, not as an empty run.
  if (!header || !header->next) return 1;
  ValueRef holder;  // the scanner's output, one for the whole run
  bool dialogGrammar = false;
  SourceLine* line = header->next;
  while (line) {
    scope->StartLine(line);
    // Asked after StartLine, so the debugger sees the line that is about to run, before it has had
    // any effect.
    if (DebugLineHook(scope)) return 1;
    int result;
    if (dialogGrammar) {
      result = DialogParse(scope);
      if (result == TK_END) dialogGrammar = false;
    } else {
      result = BasicParse(holder, scope);
      result = RunOneLineIf(scope, holder, line, result);
    }
    if (result == TK_DIALOG) {
      // When executing, the block is read in one go and the run goes on after its last line. When
      // skipping, its lines are fed one by one to the dialog grammar until that returns TK_END, as
      // the basic grammar does not apply to them.
      if (scope->state == kStateExecuting) {
        SourceLine* end = ReadDialogBlock(scope, line);
        line = end ? end->next : nullptr;
      } else {
        dialogGrammar = true;
        line = line->next;
      }
      continue;
    }
    Step step = AfterLine(function, scope, line, result);
    if (step.kind == Step::kReturn) return step.result;
    line = step.kind == Step::kGoTo ? step.line : line->next;
  }
  return 0;
}

int RunFunction(ScriptFunction* function, ExecContext* parentScope) {
  ExecContext scope;
  scope.parent = parentScope;
  scope.function = function;
  scope.module = function ? function->module : nullptr;
  scope.environment = parentScope ? parentScope->environment : nullptr;
  scope.debugFlags = scope.environment ? scope.environment->debugFlags : 0;
  return ExecuteFunctionBody(function, &scope);
}

ExecContext* CreateCallScope(ScriptFunction* function, ExecContext* moduleScope, ExecContext* callerScope) {
  if (!function || !function->Header()) return nullptr;
  // The new scope is handed over to the caller, as nothing here keeps it.
  ExecContext* scope = new ExecContext;
  // The parent is the module's scope and not the caller's; the caller is recorded separately.
  scope->parent = function->module ? moduleScope : nullptr;
  scope->caller = callerScope;
  scope->function = function;
  scope->module = function->module;
  scope->environment = callerScope ? callerScope->environment : nullptr;
  uint32_t flags = callerScope ? callerScope->debugFlags : 0;
  // The step flag passes to the called function only together with step-into; otherwise the call
  // is made without it.
  if (!(flags & kDebugStepInto)) flags &= ~static_cast<uint32_t>(kDebugStep);
  scope->debugFlags = flags;
  scope->StartLine(function->Header());
  // In this state the parse of the header declares variables instead of running a statement, so
  // the state must be set before it and changed after it.
  scope->state = kStateBinding;
  ValueRef holder;
  BasicParse(holder, scope);
  scope->state = kStateExecuting;
  // The result variable, declared last, goes to the end of the list.
  if (scope->variables.size() > 1) {
    VariableRef result = scope->variables.back();
    scope->variables.pop_back();
    scope->variables.insert(scope->variables.begin(), result);
  }
  return scope;
}

// The fixed answer 1 lets a caller report and end the run in one expression.
int ReportRuntimeError(ScriptFunction* function, ExecContext* scope, const char* message) {
  std::string text;
  Module* module = function ? function->module : (scope ? scope->module : nullptr);
  if (module) text += module->name.c_str();
  if (scope && scope->line) {
    text += ", l: ";
    text += std::to_string(scope->line->number);
  }
  if (function) {
    text += ", in func: ";
    text += function->name.c_str();
  }
  text += ": ";
  text += message ? message : "";
  text += "\n";
  ConsoleWriteText(text.c_str());
  return 1;
}

SourceLine* FindLabelLine(ScriptFunction* function, ExecContext* scope, SourceLine* gotoLine) {
  const char* sought = scope->GotoLabel();
  if (!sought || !function || !function->Header() || !gotoLine) return nullptr;
  // Copied, because the parses below work on the same scope that owns the text.
  std::string label = sought;
  SourceLine* saved = scope->line;
  int32_t savedState = scope->state;
  SourceLine* found = nullptr;
  // After the "goto" to the end, then from the first line after the header
  // round to the "goto" line itself.
  SourceLine* l = gotoLine->next;
  bool wrapped = false;
  for (;;) {
    if (!l) {
      if (wrapped) break;
      wrapped = true;
      l = function->Header()->next;
      continue;
    }
    if (l->sequence == gotoLine->sequence) break;
    if (l->token == TK_LABEL) {
      ValueRef name;
      // Label lines are parsed in pre-scan state just to get the name into the holder. This
      // changes the scope's line and state, hence the restoring at the end, which is reached
      // whether or not a label was found.
      scope->StartLine(l);
      scope->state = kStatePreScan;
      BasicParse(name, scope);
      // Labels compare exactly, letter case included.
      if (name && name->GetText() && label == name->GetText()) {
        found = l;
        break;
      }
    }
    l = l->next;
  }
  scope->StartLine(saved);
  scope->state = savedState;
  return found;
}

void PrintLineInfo(const SourceLine* line) {
  if (!line) return;
  ConsolePrintf("ml: %i, fl: %i, \"%s\"\n", static_cast<int>(line->number), static_cast<int>(line->sequence),
                line->text.c_str());
}

void PrintFunctionHeader(const ScriptFunction* function) {
  if (!function) return;
  if (SourceLine* header = function->Header())
    ConsolePrintf("%s\n", header->text.c_str());
  else
    ConsolePrintf("%s <no more information >\n", function->name.c_str());
}
