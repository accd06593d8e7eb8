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
