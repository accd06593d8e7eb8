/*
 * Builds the reports of internal errors and syntax errors, adding the script position from the
 * current scope. An internal error goes from its index to a text, gains the position, is shown in
 * a message box and ends the program through EndProgram, so control does not come back to the
 * caller. A syntax error is only written to the console, and the caller goes on. Both kinds of
 * report still work when there is no current scope.
 */
#include "interp/Errors.h"
#include "base/MsgBox.h"
#include "interp/Console.h"
#include "interp/Executor.h"
#include "interp/Module.h"
#include "interp/Scope.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The order must match the kPanic indices of the header. An index outside the table gives no text,
// and the message then shows the exit code instead.
const char* const kPanicTexts[] = {
    "Unknown internal Error",
    "operator*() with IRef == NULL",
    "ArgVar::Set() && ArgVar::Var == 0",
    "TCollection::operator[idx] index out of range",
};

ProgramEndHook g_endHook = nullptr;

}  // namespace

void SetProgramEndHook(ProgramEndHook hook) { g_endHook = hook; }

void EndProgram(int exitCode) {
  if (g_endHook) g_endHook(exitCode);
  ExitProcess(static_cast<UINT>(exitCode));
}

void PanicEmptyReference() { InternalPanic(-1, kPanicEmptyReference); }

void DescribeCurrentPosition(std::string& text) {
  ExecContext* scope = CurrentScope();
  if (!scope) {
    text += "No current scope";
    return;
  }
  Module* module = scope->function ? scope->function->module : scope->module;
  if (module) {
    text += module->name.c_str();
    text += ": ";
  }
  if (!scope->line) {
    text += "<no module line>";
    return;
  }
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(scope->line->number));
  text += number;
  text += "\n\t";
  const char* line = scope->line->text.c_str();
  size_t length = std::strlen(line);
  // Keeps the mark inside the line: a negative position puts it at the start, one past the end at
  // the end. Position 2 in "x = y" gives "x /\= y".
  size_t at = scope->readPos < 0 ? 0 : static_cast<size_t>(scope->readPos);
  if (at > length) at = length;
  text.append(line, at);
  text += "/\\";
  text += line + at;
}

void InternalPanicText(int exitCode, const char* message) {
  const size_t kBoxText = 4096;
  std::string text;
  if (message) {
    text = "An internal error occured in the interpreter:\n";
    text += message;
  } else {
    char buf[96];
    std::snprintf(buf, sizeof buf, "An internal error %i occured in the interpreter!", exitCode);
    text = buf;
  }
  text += "\n\n";
  DescribeCurrentPosition(text);
  if (text.size() >= kBoxText) text.resize(kBoxText - 1);
  AppMessageBox(nullptr, text.c_str(), "Panic", MB_ICONSTOP | MB_OK);
  EndProgram(exitCode);
}

void InternalPanic(int exitCode, int index) {
  const char* message = nullptr;
  if (index >= 0 && index < static_cast<int>(sizeof kPanicTexts / sizeof kPanicTexts[0])) message = kPanicTexts[index];
  InternalPanicText(exitCode, message);
}

void ReportUnexpectedToken(const char* const* expected, int count) {
  std::string message = "parse error";
  // With no tokens, or five and more, the message stays "parse error". The names "then" (in
  // quotes) and NUMBER give: parse error, expecting `then' or `NUMBER'.
  if (count > 0 && count < 5) {
    for (int i = 0; i < count; ++i) {
      std::string text = expected[i];
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
      message += i == 0 ? ", expecting `" : " or `";
      message += text;
      message += "'";
    }
  }
  ReportSyntaxError(message.c_str());
}

void ReportSyntaxError(const char* message) {
  ConsoleWriteText(message);
  ConsoleWriteText("\n");
  ExecContext* scope = CurrentScope();
  if (scope && scope->line) PrintLineInfo(scope->line);
}
