// The interpreter's failures that are not a script's own: internal errors,
// which show the "Panic" box and end the program, and the parser's syntax
// error reports on the console.
#pragma once
#include <string>

// Internal error texts by index.
enum : int {
  kPanicUnknown = 0,
  kPanicEmptyReference = 1,
  kPanicArgumentWithoutValue = 2,
  kPanicIndexOutOfRange = 3,
};

// Shows the internal error of the given index with the script position in
// a message box captioned "Panic" and ends the program with exitCode.
[[noreturn]] void InternalPanic(int exitCode, int index);
// The same with a text of the caller's.
[[noreturn]] void InternalPanicText(int exitCode, const char* text);
// Appends the position of the current scope (module, line, the line's text
// with "/\" at the read position) to text.
void DescribeCurrentPosition(std::string& text);
// The parser's report: the message and a line end, then where the current
// line is (PrintLineInfo).
void ReportSyntaxError(const char* message);
// The report of a token that no rule accepts: "parse error", and the
// accepted tokens (by their grammar names) when there are fewer than 5.
void ReportUnexpectedToken(const char* const* expected, int count);

// The end of the program: ExitProcess with the code, unless a test has
// installed a hook, which must not return (it throws).
[[noreturn]] void EndProgram(int exitCode);
typedef void (*ProgramEndHook)(int exitCode);
void SetProgramEndHook(ProgramEndHook hook);
