/*
 * Lets a user follow and steer a running script line by line from the console. DebugLineHook
 * receives a scope, prints its current line when tracing is on, and opens the step prompt when
 * stepping is on; its result of 1 ends the function. From the prompt, single keys lead to the view
 * mode, which lists variables, types, modules and stacks, or to interactive mode, which runs typed
 * lines in the stopped scope. The modes are bits in the scope's debugFlags, so they belong to one
 * scope, while the line limit is shared by all scopes.
 */
#include "interp/Debugger.h"
#include "interp/Aggregates.h"
#include "interp/Console.h"
#include "interp/ConsoleWindow.h"
#include "interp/Executor.h"
#include "interp/Parser.h"
#include "interp/Tokens.h"
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Limit on calls of DebugLineHook; zero or less means none, and then g_linesSeen does not advance
// either.
long g_stopAfter = 0;
long g_linesSeen = 0;

// Keys without a character arrive from ConsoleNextKey as the virtual key code times 256, which
// keeps them apart from characters. Enter, code 13, comes as 3328, beyond any one-byte character.
const int kKeyEnter = VK_RETURN * 256;
const int kKeyF1 = VK_F1 * 256;
const int kKeyF7 = VK_F7 * 256;
const int kKeyF8 = VK_F8 * 256;
const int kKeyF9 = VK_F9 * 256;
// Result of DebugViewMode that asks the step prompt to start interactive mode; its other result is
// 0.
const int kViewInteractive = 105;
const size_t kInteractiveLine = 260;  // 259 characters and the zero

void WriteHelp() {
  ConsoleWriteText(
      "Help:\n"
      "g\tgo\n"
      "G\tGo: go silent\n"
      "s\tStep one line\n"
      "S\tStep into\n"
      "v\tView Mode\n"
      "i\tinteractive\n"
      "exit\t exit interactive mode\n"
      "e\tEcho on\n"
      "o\tEcho off\n"
      "x\tExit interpreter\n"
      "?\tDisplay help\n");
}

void WriteViewHelp() {
  ConsoleWriteText(
      "Help\n"
      "l\tView Locals vars\n"
      "m\tView Modul vars\n"
      "g\tView Global vars\n"
      "e\tView Module definitions\n"
      "t\tView Types\n"
      "s\tView Calling Stack\n"
      "e\tView function in environment\n"
      "x\tExit View Mode\n");
}

// Each variable of the scope, the one added last first, one per line.
void PrintVariables(const ExecContext& scope) {
  for (Variable* v : scope.VariablesFrontFirst()) {
    v->Print();
    ConsoleWriteText("\n");
  }
}

void ListVariables(const ExecContext& scope) {
  ConsoleWriteText("Locals:\n");
  PrintVariables(scope);
  ConsoleWriteText("\n");
}

void ClearFlag(ExecContext* scope, uint32_t flag) { scope->debugFlags &= ~flag; }

// Runs one typed line in the stopped scope as an executing line. What the
// line does to the function's flow (its state, control stack and current
// line) is undone afterwards, and its result is not acted on; what it
// declares and assigns stays.
void RunInteractiveLine(ExecContext* scope, SourceLine* stopped, const char* typed) {
  // Lives only for this call. Control entries pushed by the typed line point to it, so they and
  // the scope's current line must be put back before it is freed.
  std::unique_ptr<SourceLine> scratch(new SourceLine);
  std::string text = typed;
  // Line texts carry their own line feed, as the listings here rely on, so the typed one gets it
  // as well.
  text += "\n";
  scratch->text = text.c_str();
  // The scratch line takes the place of the stopped one: same number, same sequence and same
  // successor. Without a stopped line these are zero and null.
  scratch->number = stopped ? stopped->number : 0;
  scratch->sequence = stopped ? stopped->sequence : 0;
  scratch->next = stopped ? stopped->next : nullptr;
  int32_t state = scope->state;
  // A copy, not a move: the typed line still needs the open blocks, for example a "next" that
  // looks for its "for" entry.
  std::vector<ControlEntry> control = scope->control;
  bool passingTypeBlock = scope->passingTypeBlock;
  ExecContext* current = CurrentScope();
  scope->StartLine(scratch.get());
  // The prompt can also open on a skipped line; the typed line has to run regardless.
  scope->state = kStateExecuting;
  ValueRef holder;
  BasicParse(holder, scope);
  // Drops whatever the line pushed or popped. A typed "goto", for instance, leaves a TK_GOTO entry
  // that would otherwise stay on the function's stack.
  scope->control = std::move(control);
  scope->state = state;
  scope->passingTypeBlock = passingTypeBlock;
  scope->StartLine(stopped);
  SetCurrentScope(current);
}

// Interactive mode: typed lines run until an empty line or "exit"; a line
// of one character leaves it and is handed back as a key of the step
// prompt (0 for none).
int Interactive(ExecContext* scope) {
  SourceLine* stopped = scope->line;
  char buffer[kInteractiveLine];
  int key = 0;
  for (;;) {
    ConsoleWriteText("I> ");
    // Null means Ctrl+Z, which leaves the mode as an empty line does, with no key handed back.
    if (!ConsoleGetLine(buffer, sizeof buffer)) break;
    size_t length = strlen(buffer);
    // The comparison ignores case, so "EXIT" leaves as well.
    if (length == 0 || lstrcmpiA(buffer, "exit") == 0) break;
    if (length == 1) {
      // The cast keeps characters above 127 positive where char is signed.
      key = static_cast<unsigned char>(buffer[0]);
      break;
    }
    RunInteractiveLine(scope, stopped, buffer);
  }
  scope->StartLine(stopped);
  return key;
}

// Covers the tokens of blocks, loops and jumps; others, such as those of a one-line "if", give an
// empty text.
const char* ControlTokenName(int32_t token) {
  switch (token) {
    case TK_IF: return "TK_IF";
    case TK_GOTO: return "TK_GOTO";
    case TK_DO: return "TK_DO";
    case TK_WHILE: return "TK_WHILE";
    case TK_LOOP: return "TK_LOOP";
    case TK_WEND: return "TK_WEND";
    case TK_FOR: return "TK_FOR";
    case TK_SELECT: return "TK_SELECT";
    default: return "";
  }
}

// The step prompt: asks for keys until one of them lets the function go on
// (0) or ends it (1).
int StepPrompt(ExecContext* scope) {
  ConsoleWriteText("D> ");
  int pending = 0;  // a key handed back by interactive mode
  for (;;) {
    // A handed-back key is used once, in place of a key press. Typing "s" at "I> " makes pending
    // 115, and the next round steps at once. Since 0 means nothing pending, case 0 below can only
    // come from the console.
    int key = pending ? pending : ConsoleNextKey();
    pending = 0;
    switch (key) {
      case 'g':
        ConsoleWriteText("go\n");
        // Tracing, if on, goes on printing lines without stopping.
        ClearFlag(scope, kDebugStep);
        return 0;
      case 'G':
      case kKeyF9:
        ConsoleWriteText("Go\n");
        // Clears both bits, so neither the trace nor the prompt appears for this scope until a
        // flag is set again.
        ClearFlag(scope, kDebugStep | kDebugTrace);
        return 0;
      case 's':
      case kKeyEnter:
      case kKeyF8:
        ConsoleWriteText("step\n");
        // kDebugStep is left set, which is what makes the hook stop again at its next call with
        // this scope.
        ClearFlag(scope, kDebugStepInto);
        return 0;
      case 'S':
      case kKeyF7:
        ConsoleWriteText("Step into\n");
        scope->debugFlags |= kDebugStepInto;
        return 0;
      case 'v':
        ConsoleWriteText("view mode\n");
        // View mode only reports the wish for interactive mode; it is started here because its key
        // must go to this prompt's pending.
        if (DebugViewMode(scope) == kViewInteractive) pending = Interactive(scope);
        break;
      case 'i':
        ConsoleWriteText("interactive\n");
        pending = Interactive(scope);
        break;
      case 'e':
        ConsoleWriteText("Echo on\n");
        // Changes only the flag and stays at the prompt; the trace starts with the next hook call.
        scope->debugFlags |= kDebugTrace;
        break;
      case 'o':
        ConsoleWriteText("Echo off\n");
        ClearFlag(scope, kDebugTrace);
        break;
      case 'x':
        ConsoleWriteText("Exit\n");
        return 1;
      case 0:
        // The console went (or the thread was told to end): no key can
        // come any more, so the function ends as after "x".
        return 1;
      case '?':
      case 'h':
      case kKeyF1:
        WriteHelp();
        break;
      default:
        continue;  // ignored: the prompt is not written again
    }
    ConsoleWriteText("D> ");
  }
}

}  // namespace

// Also restarts the count, so a new limit is measured from this call on.
void SetDebugStopAfter(long count) {
  g_stopAfter = count;
  g_linesSeen = 0;
}

int DebugLineHook(ExecContext* scope) {
  // With a limit of 3, calls one to three pass and the fourth gives 1, as do the later ones. This
  // stands before the scope test, so calls with a null scope or without debug flags count too.
  if (g_stopAfter > 0 && ++g_linesSeen > g_stopAfter) return 1;
  if (!scope || !scope->debugFlags) return 0;
  // The trace prefix needs the module's name, so a scope without a line, function or module is not
  // traced, though it can still stop at the prompt.
  if ((scope->debugFlags & kDebugTrace) && scope->line && scope->function && scope->function->module) {
    // The prefix tells run lines (E) from skipped ones (S); in other states the text is printed
    // without it.
    if (scope->state == kStateExecuting)
      ConsolePrintf("E:%s:%i; ", scope->function->module->name.c_str(), static_cast<int>(scope->line->number));
    else if (scope->state == kStateSkipping)
      ConsolePrintf("S:%s:%i; ", scope->function->module->name.c_str(), static_cast<int>(scope->line->number));
    // The script's text is passed as an argument, not as the format, so a percent sign in it is
    // printed as it stands. It brings its own line feed.
    ConsolePrintf("%s", scope->line->text.c_str());
  }
  if (!(scope->debugFlags & kDebugStep)) return 0;
  return StepPrompt(scope);
}

void ListLocals(ExecContext* scope) {
  if (!scope) return;
  ListVariables(*scope);
}

void ListModuleVars(ExecContext* scope) {
  ConsoleWriteText("Module Vars:\n");
  if (!scope || !scope->module) {
    ConsoleWriteText("no module found");
    return;
  }
  ListVariables(scope->module->scope);
}

void ListGlobals(ExecContext* scope) {
  ConsoleWriteText("Global vars:\n");
  if (!scope || !scope->environment) {
    ConsoleWriteText("No Environment found!\n");
    return;
  }
  ListVariables(scope->environment->global);
}

void ListTypes(ExecContext* scope) {
  std::vector<ExecContext*> chain;
  for (ExecContext* s = scope; s; s = s->parent) chain.push_back(s);
  // The chain was gathered from the inner scope outwards; walking it backwards prints the
  // outermost scope's types first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    ConsoleWriteText("\n");
    for (const auto& type : (*it)->types)
      if (type) type->Print();
  }
}

void ListStack(ExecContext* scope) {
  ConsoleWriteText("Stack\n");
  // Follows the callers, unlike ListTypes, which follows the parents. The starting scope is marked
  // with "> ".
  for (ExecContext* s = scope; s; s = s->caller) {
    if (s == scope) ConsoleWriteText("> ");
    // A scope without a line gets a bare line feed, since the text of a real line would have
    // supplied it.
    ConsolePrintf("%s; %s", s->function ? s->function->name.c_str() : "",
                  s->line ? s->line->text.c_str() : "\n");
  }
  ConsoleWriteText("\n");
}

void PrintModule(Module* module) {
  if (!module) return;
  ConsolePrintf("----------------------------------------------\nModule: %s\n", module->name.c_str());
  ConsoleWriteText("Functions:\n");
  for (const auto& f : module->functions) PrintFunctionHeader(f.get());
  ConsoleWriteText("Module Scope:\n");
  PrintVariables(module->scope);
}

void PrintControlEntry(const ControlEntry& entry) {
  // "Finished" means that a branch of the block has been taken, not that the block has ended; "
  // Executing" gives the state at its opening, not the present one. An "if" whose branch is
  // running shows as "TK_IF Finished Executing".
  ConsolePrintf("%s %s%s\n", ControlTokenName(entry.token), entry.done ? "Finished" : "",
                entry.flag == kStateExecuting ? " Executing" : "");
}

// Serves keys until one leaves the mode. It changes no debug flags, so stepping and tracing go on
// as before.
int DebugViewMode(ExecContext* scope) {
  ConsoleWriteText("V> ");
  for (;;) {
    int key = ConsoleNextKey();
    switch (key) {
      case 'l':
        ListLocals(scope);
        break;
      case 'm':
        ListModuleVars(scope);
        break;
      case 'g':
        ListGlobals(scope);
        break;
      case 'e':
        if (scope && scope->environment)
          for (const auto& m : scope->environment->modules) PrintModule(m.get());
        break;
      case 't':
        ListTypes(scope);
        break;
      case 's':
        ListStack(scope);
        break;
      case 'c':
        if (scope)
          for (const ControlEntry& e : scope->control) PrintControlEntry(e);
        break;
      case '?':
        WriteViewHelp();
        break;
      case 'i':
        ConsoleWriteText("interactive\n");
        return kViewInteractive;
      case 'x':
      case kKeyEnter:
        ConsoleWriteText("Exit\n");
        return 0;
      case 0:
        // The step prompt takes this like "x" and asks for a key itself; with the console gone it
        // gets 0 and ends the function.
        return 0;  // the console went
      default:
        continue;
    }
    ConsoleWriteText("V> ");
  }
}
