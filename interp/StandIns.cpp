// Stand-ins for the interpreter's capabilities still to come. Each names
// what replaces it.
#include "interp/StandIns.h"
#include "base/MsgBox.h"
#include "interp/Builtins.h"
#include "interp/Console.h"
#include "interp/ConsoleWindow.h"
#include "interp/Executor.h"
#include "interp/Parser.h"
#include "interp/Scanner.h"
#include "interp/Tokens.h"
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>

// --- library calls: replaced by the library call with its argument
// records, loaded libraries and procedures. This one says that the call is
// not there yet, at the caller's line. -----------------------------------

int CallLibraryFunction(ScriptFunction* function, ExecContext* calleeScope) {
  const char* missing = "calls to library functions are not available yet in this version";
  ExecContext* caller = calleeScope ? calleeScope->caller : nullptr;
  if (caller && caller->function) return ReportRuntimeError(caller->function, caller, missing);
  ConsolePrintf("Error: Function \"%s\": %s\n", function ? function->name.c_str() : "", missing);
  return 1;
}

// --- modules: replaced by the module loader with the preprocessor,
// "#include"/"#uses" and library sources. This one reads one file and
// pre-scans it; it says so for each preprocessor line, which the grammar
// then reads as a statement ("#if" as "if", "#const" as an assignment,
// "#include" and "#uses" as nothing). -----------------------------------

int AddScriptFunction(Module* module, const char* name, int32_t extraArguments) {
  if (!name || !*name) {
    ConsolePrintf("Try to add nameless function!\n");
    return 0;
  }
  std::unique_ptr<ScriptFunction> f(new ScriptFunction);
  f->name = name;
  f->kind = kFunctionBuiltin;
  f->module = module;
  f->extraArguments = extraArguments;
  module->defining = f.get();
  module->sequence = 0;
  module->functions.push_back(std::move(f));
  return 1;
}

namespace {

SourceLine* AddSourceLine(Module* module, const char* text) {
  std::unique_ptr<SourceLine> line(new SourceLine);
  line->text = text;
  line->number = static_cast<int32_t>(module->sourceLines.size()) + 1;
  SourceLine* added = line.get();
  if (!module->sourceLines.empty()) module->sourceLines.back()->next = added;
  module->sourceLines.push_back(std::move(line));
  return added;
}

void ReportPreprocessorLines(Module* module) {
  for (const auto& line : module->sourceLines) {
    if (line->text.c_str()[0] != '#') continue;
    int tokens[2] = {0, 0};
    LeadingTokens(line->text.c_str(), tokens, 2);
    const char* what = tokens[1] == TK_INCLUDE || tokens[1] == TK_USES
                           ? "\"#include\" and \"#uses\" are not available yet in this version: the file is not loaded"
                           : "the preprocessor is not available yet in this version: the line is read as a statement";
    ConsolePrintf("%s, l: %d: %s\n", module->name.c_str(), static_cast<int>(line->number), what);
  }
}

int PreInterpret(Module* module) {
  ExecContext* scope = &module->scope;
  scope->state = kStateExecuting;
  ValueRef holder;
  bool dialogGrammar = false;
  for (SourceLine* line = module->sourceLines.empty() ? nullptr : module->sourceLines.front().get(); line;
       line = line->next) {
    scope->StartLine(line);
    int result = dialogGrammar ? DialogParse(scope) : BasicParse(holder, scope);
    if (scope->state == kStatePreScan && module->defining) {
      ScriptFunction* f = module->defining;
      f->AppendLine(line->text.c_str(), line->number, result);
      if (f->lines.size() > 1) f->kind = kFunctionScript;
    }
    if (dialogGrammar) {
      if (result == TK_END) dialogGrammar = false;
      continue;
    }
    if (result == TK_DIALOG) {
      if (module->defining) {
        dialogGrammar = true;
      } else {
        SourceLine* end = ReadDialogBlock(scope, line);
        if (!end) break;
        line = end;
      }
    } else if (result == kResultEndFunction) {
      module->defining = nullptr;
      module->sequence = 0;
      scope->state = kStateExecuting;
    } else if (result == kResultError) {
      ConsolePrintf("Error PreInterpret %s: ", module->name.c_str());
      PrintLineInfo(line);
    }
  }
  return 1;
}

}  // namespace

int LoadModuleText(Module* module, const char* name, const char* text) {
  module->name = name;
  std::string all = text ? text : "";
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    size_t n = (end == std::string::npos ? all.size() : end + 1) - at;
    if (n > 1023) n = 1023;  // a longer line continues as the next one
    AddSourceLine(module, all.substr(at, n).c_str());
    at += n;
  }
  if (module->sourceLines.empty()) return 0;
  ReportPreprocessorLines(module);
  return PreInterpret(module);
}

int LoadModuleFile(Module* module, const char* fileName) {
  module->name = fileName;
  FILE* f = std::fopen(fileName, "rt");
  if (!f) {
    ConsolePrintf("Cannot open file name for reading: %s\n", fileName);
    return 0;
  }
  char buf[1024];
  while (std::fgets(buf, sizeof buf, f)) AddSourceLine(module, buf);
  std::fclose(f);
  if (module->sourceLines.empty()) return 0;
  ReportPreprocessorLines(module);
  return PreInterpret(module);
}

// --- start-up: replaced by the environment's command line (/D, /C, /E,
// the default script, __hInst and the built-in functions). This one takes
// one script file. --------------------------------------------------------

int RunProgram(int argc, char** argv, bool closeConsoles) {
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (word[0] == '/' || word[0] == '-') {
      AppMessageBox(nullptr,
                    "Command-line options are not available yet in this version.\n"
                    "Command line: ZOTAxx file.ZOT",
                    "Unknown Cmdline Option", MB_ICONERROR | MB_OK);
      return -1;
    }
    if (!file) file = word;
  }
  if (!file) {
    AppMessageBox(nullptr,
                  "No script file named. Running the script named after the program is not available yet in "
                  "this version.\nCommand line: ZOTAxx file.ZOT",
                  "Usage", MB_ICONINFORMATION | MB_OK);
    return 0;
  }
  int code = 0;
  {
    ZEnvironment environment;
    RegisterBuiltins(&environment);
    environment.arguments.push_back(Char(argv[0]));
    Module* module = environment.NewModule(file);
    LoadModuleFile(module, file);
    ScriptFunction* main = FindFunctionAnywhere(&environment, "main");
    if (main && main->module)
      RunFunction(main, &main->module->scope);
    else
      AppMessageBox(nullptr, "ZEnvironment::Execute, function not found!\n", "main", MB_OK);
  }
  if (closeConsoles)
    CloseAllConsoles();
  else
    FinishRunAndWait();
  return code;
}

// --- debugger: replaced by the step prompt, tracing and the views. This
// one always goes on, unless a test asked it to stop; a "stop" line is
// answered with a note that the debugger is not there. ---------------------

namespace {
long g_stopAfter = 0;
long g_linesSeen = 0;
}  // namespace

void SetDebugStopAfter(long count) {
  g_stopAfter = count;
  g_linesSeen = 0;
}

int DebugLineHook(ExecContext* scope) {
  if (scope && (scope->debugFlags & kDebugStep)) {
    scope->debugFlags &= ~static_cast<uint32_t>(kDebugStep);
    ConsolePrintf("stop: the debugger is not available yet in this version: the script goes on.\n");
  }
  if (g_stopAfter <= 0) return 0;
  return ++g_linesSeen > g_stopAfter ? 1 : 0;
}

// --- listing: replaced by the pseudo-instruction listing ("/E"). No
// listing is written yet. ---------------------------------------------------

void EmitPseudoInstruction(int code, const char* operand) {}

// --- dialog definitions: replaced by the dialog grammar and the dialog
// run time. Blocks are skipped to their "end dialog" line; no dialog runs.

namespace {
bool IsEndDialog(const char* text) {
  int tokens[2];
  return LeadingTokens(text, tokens, 2) == 2 && tokens[0] == TK_END && tokens[1] == TK_DIALOG;
}
}  // namespace

SourceLine* ReadDialogBlock(ExecContext* scope, SourceLine* beginLine) {
  ConsolePrintf("Dialogs are not available yet in this version: the dialog block is skipped.\n");
  for (SourceLine* l = beginLine ? beginLine->next : nullptr; l; l = l->next)
    if (IsEndDialog(l->text.c_str())) return l;
  return nullptr;
}

int DialogParse(ExecContext* scope) {
  return scope->line && IsEndDialog(scope->line->text.c_str()) ? TK_END : 0;
}
