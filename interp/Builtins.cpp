/*
 * Implements the functions scripts call by name and registers them from one table that pairs a
 * name and a header line in script syntax with an entry function. The call dispatcher builds a
 * scope, binds the arguments and runs the entry, which reads its arguments from slot 1 upwards and
 * leaves its answer in slot 0, from where the dispatcher copies it to the caller. The int an entry
 * returns is a status and not the answer: 1 makes the dispatcher print an error line. Null values
 * and absent slots read as "" or 0.
 */
#include "interp/Builtins.h"
#include "interp/Console.h"
#include "interp/ScriptDialogs.h"
#include "interp/ConsoleWindow.h"
#include "interp/Executor.h"
#include "interp/Operators.h"
#include <windows.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stays in force for later GetRefPtr calls until it is set back to 0.
uintptr_t g_forcedAddress = 0;

// The callee scope's list holds, from its language end: the result
// variable, the parameters in declaration order, then dv0, dv1, ...
Value* Slot(ExecContext* scope, size_t index) {
  // An index past the list gives null, so every reader of a slot has to accept null; TextOf and
  // LongOf do.
  return index < scope->variables.size() ? scope->variables[index]->value.get() : nullptr;
}
Value* Result(ExecContext* scope) { return Slot(scope, 0); }
size_t Count(ExecContext* scope) { return scope->variables.size(); }

// The result is never null, which the std::string constructors and strlen in the functions below
// depend on.
const char* TextOf(Value* v) {
  const char* t = v ? v->GetText() : nullptr;
  return t ? t : "";
}
int32_t LongOf(Value* v) { return v ? v->GetLong() : 0; }

// Only a pointer is handed on, without a length, so a text ends at its first zero character. -1
// means the scope has no result variable.
int SetText(ExecContext* scope, const std::string& text) {
  Value* r = Result(scope);
  if (!r) return -1;
  r->SetText(text.c_str());
  return 0;
}
int SetLong(ExecContext* scope, int32_t n) {
  Value* r = Result(scope);
  if (!r) return -1;
  r->SetLong(n);
  return 0;
}

// A run-time error of a built-in, reported at its caller's line.
void CallerError(ExecContext* scope, const char* message) {
  // A built-in has no script line of its own to blame. The report's status is dropped, so the
  // entry still decides what it returns.
  ExecContext* caller = scope->caller;
  if (caller && caller->function)
    ReportRuntimeError(caller->function, caller, message);
  else
    ConsolePrintf("%s\n", message);
}

// --- general functions ------------------------------------------------------

int GetMainArgCount(ExecContext* scope) {
  ZEnvironment* e = scope->environment;
  return SetLong(scope, e ? static_cast<int32_t>(e->arguments.size()) : 0);
}

// Numbers count from 0: with three arguments 0 to 2 are valid, and a number outside that gives ""
// without an error.
int GetMainArg(ExecContext* scope) {
  ZEnvironment* e = scope->environment;
  int32_t n = LongOf(Slot(scope, 1));
  if (!e || n < 0 || static_cast<size_t>(n) >= e->arguments.size()) return SetText(scope, "");
  return SetText(scope, e->arguments[static_cast<size_t>(n)].c_str());
}

int CSizeOf(ExecContext* scope) {
  Value* v = Slot(scope, 1);
  return SetLong(scope, v ? static_cast<int32_t>(v->ByteSize()) : 0);
}

// The parameter shares the caller's value unless it is flagged as by-value, so for a variable
// bound by reference the address is that of the variable's own payload.
int GetRefPtr(ExecContext* scope) {
  Value* v = Slot(scope, 1);
  uintptr_t address = reinterpret_cast<uintptr_t>(v ? v->PayloadAddress() : nullptr);
  // A value without a payload keeps address 0 even while an address is forced.
  if (address && g_forcedAddress) address = g_forcedAddress;
  int32_t asLong = 0;
  // A cut-off address would point somewhere else, so the script gets an error and 0 instead of the
  // low half.
  if (!AddressFitsInLong(address, &asLong)) {
    CallerError(scope, "address does not fit in a long");
    asLong = 0;
  }
  return SetLong(scope, asLong);
}

int Print(ExecContext* scope) {
  ConsoleWriteText(TextOf(Slot(scope, 1)));
  return SetLong(scope, 0);
}

// Slot 1 is the format; the extra arguments that the dispatcher appended as dv0, dv1 and so on
// start at slot 2. The result is the length written: "%i-%s" with 12 and "ab" writes "12-ab" and
// gives 5.
int Printf(ExecContext* scope) {
  std::vector<Value*> arguments;
  for (size_t i = 2; i < Count(scope); ++i) arguments.push_back(Slot(scope, i));
  std::string out = FormatPrintf(TextOf(Slot(scope, 1)), arguments);
  ConsoleWriteText(out.c_str(), out.size());
  return SetLong(scope, static_cast<int32_t>(out.size()));
}

int Nothing(ExecContext*) { return 0; }

// Milliseconds since the system started, not a time of day. From 2^31 ms on, nearly 25 days, the
// signed long shows them as negative.
int TickCount(ExecContext* scope) { return SetLong(scope, static_cast<int32_t>(GetTickCount())); }

int GetC(ExecContext* scope) {
  int key = ConsoleWaitKey();
  // Keys without a character arrive as key * 256, so their low byte is 0 and the script gets "":
  // F1 is 112 * 256 = 28672, and 28672 & 0xff is 0.
  char c = static_cast<char>(key & 0xff);
  return SetText(scope, c ? std::string(1, c) : std::string());
}

int NotThere(ExecContext*) { return 1; }

// --- string functions ---------------------------------------------------------

int Chr(ExecContext* scope) {
  // Only the low eight bits count: 321 gives 65, "A". A code of 0 or 256 gives "", since a text
  // cannot hold a zero character.
  char c = static_cast<char>(LongOf(Slot(scope, 1)) & 0xff);
  return SetText(scope, c ? std::string(1, c) : std::string());
}

// count copies of c; "" for a count below 1, a run-time error beyond the
// longest text.
int Repeat(ExecContext* scope, int32_t count, char c) {
  if (count <= 0 || !c) return SetText(scope, "");
  // Checked before the string is built, so an absurd count costs no memory. Returning 0 keeps the
  // dispatcher from printing a second error line.
  if (static_cast<size_t>(count) > kMaxTextLength) {
    CallerError(scope, "string too long");
    return 0;
  }
  return SetText(scope, std::string(static_cast<size_t>(count), c));
}

// The second argument is a text, of which the first character counts, or a character code: (3,
// "xyz") gives "xxx" and (3, 65) gives "AAA". An empty text gives "".
int StringOf(ExecContext* scope) {
  Value* ch = Slot(scope, 2);
  char c = 0;
  if (ch && ch->AsString())  // a string, or a variant holding one
    c = TextOf(ch)[0];
  else
    c = static_cast<char>(LongOf(ch) & 0xff);
  return Repeat(scope, LongOf(Slot(scope, 1)), c);
}

int Space(ExecContext* scope) { return Repeat(scope, LongOf(Slot(scope, 1)), ' '); }

int Mid(ExecContext* scope) {
  // The count includes the result variable: 3 means no length was given, 4 means one was.
  if (Count(scope) > 4) return 1;
  std::string s = TextOf(Slot(scope, 1));
  int32_t start = LongOf(Slot(scope, 2));
  if (start < 1) start = 1;
  // Keeps substr within its range, as it throws for a position beyond the end. For "abcdef", start
  // 3 and length 2, the rest is "cdef" and the result "cd"; start 7 gives "".
  if (static_cast<size_t>(start) > s.size()) return SetText(scope, "");
  std::string part = s.substr(static_cast<size_t>(start) - 1);
  if (Count(scope) == 4) {
    int32_t n = LongOf(Slot(scope, 3));
    part = part.substr(0, n < 0 ? 0 : static_cast<size_t>(n));
  }
  return SetText(scope, part);
}

int Right(ExecContext* scope) {
  std::string s = TextOf(Slot(scope, 1));
  // As unsigned, a negative count becomes huge and returns the whole text: -1 turns into
  // 4294967295. Left does the same, while Mid takes a negative length as 0.
  uint32_t n = static_cast<uint32_t>(LongOf(Slot(scope, 2)));
  return SetText(scope, n >= s.size() ? s : s.substr(s.size() - n));
}

int Left(ExecContext* scope) {
  std::string s = TextOf(Slot(scope, 1));
  uint32_t n = static_cast<uint32_t>(LongOf(Slot(scope, 2)));
  return SetText(scope, n >= s.size() ? s : s.substr(0, n));
}

int Len(ExecContext* scope) { return SetLong(scope, static_cast<int32_t>(std::strlen(TextOf(Slot(scope, 1))))); }

int RTrim(ExecContext* scope) {
  std::string s = TextOf(Slot(scope, 1));
  // Only spaces are trimmed; tabs and line breaks stay. A text of nothing but spaces gives npos
  // and so "".
  size_t end = s.find_last_not_of(' ');
  return SetText(scope, end == std::string::npos ? std::string() : s.substr(0, end + 1));
}

int LTrim(ExecContext* scope) {
  std::string s = TextOf(Slot(scope, 1));
  size_t start = s.find_first_not_of(' ');
  return SetText(scope, start == std::string::npos ? std::string() : s.substr(start));
}

int UCase(ExecContext* scope) {
  std::string s = TextOf(Slot(scope, 1));
  // Converts in place by the rules of Windows, so letters beyond ASCII may change too. An empty
  // text has no buffer to convert.
  if (!s.empty()) CharUpperBuffA(&s[0], static_cast<DWORD>(s.size()));
  return SetText(scope, s);
}

int LCase(ExecContext* scope) {
  std::string s = TextOf(Slot(scope, 1));
  if (!s.empty()) CharLowerBuffA(&s[0], static_cast<DWORD>(s.size()));
  return SetText(scope, s);
}

int InStr(ExecContext* scope) {
  size_t n = Count(scope);
  // Two arguments are text and sought text; with three the start position comes first and moves
  // the other two along by one slot.
  if (n != 3 && n != 4) return 1;
  int32_t start = 1;
  std::string text, find;
  if (n == 3) {
    text = TextOf(Slot(scope, 1));
    find = TextOf(Slot(scope, 2));
  } else {
    start = LongOf(Slot(scope, 1));
    text = TextOf(Slot(scope, 2));
    find = TextOf(Slot(scope, 3));
  }
  if (start < 1) start = 1;
  // An empty text ends here with 0 even when the sought text is empty too, as start is at least 1.
  if (static_cast<size_t>(start) > text.size()) return SetLong(scope, 0);
  // Positions count from 1 and from the beginning of the text, not from start: seeking "a" in
  // "abcabc" from 3 searches from index 2, finds index 3 and gives 4.
  size_t at = text.find(find, static_cast<size_t>(start) - 1);
  return SetLong(scope, at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1);
}

// --- directory functions ------------------------------------------------------

int GetCurrentDir(ExecContext* scope) {
  char buf[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  // For a buffer that is too small the call returns the size needed, so n must be below the
  // buffer's size as well as non-zero.
  return SetText(scope, n && n < sizeof buf ? buf : "");
}

int SetCurrentDir(ExecContext* scope) {
  // The current directory belongs to the whole process, so relative paths used outside the script
  // change their meaning too.
  return SetLong(scope, SetCurrentDirectoryA(TextOf(Slot(scope, 1))) ? 1 : 0);
}

}  // namespace

bool AddressFitsInLong(uintptr_t address, int32_t* asLong) {
  int32_t n = static_cast<int32_t>(static_cast<uint32_t>(address));
  if (asLong) *asLong = n;
  // Widening with the sign must give the address back. In a 64-bit process 0x7FFFFFFF passes, but
  // 0x80000000 widens to 0xFFFFFFFF80000000 and fails; in a 32-bit process every address passes.
  return static_cast<uintptr_t>(static_cast<intptr_t>(n)) == address;
}

void SetRefPtrAddressSeam(uintptr_t address) { g_forcedAddress = address; }

std::string FormatPrintf(const char* format, const std::vector<Value*>& arguments) {
  std::string out;
  size_t next = 0;
  // The limit is tested between steps only, so one long "%s" can overshoot it; the cut after the
  // loop takes care of that.
  for (const char* p = format ? format : ""; *p && out.size() < kMaxPrintfOutput; ++p) {
    if (*p == '%') {
      // Every percent sign takes an argument, "%%" included, and the output ends at the first one
      // that finds none left.
      if (next >= arguments.size()) break;
      Value* a = arguments[next++];
      char c = p[1];
      if (c == '%')
        out += '%';
      else if (c == 'i')
        out += std::to_string(LongOf(a));
      else if (c == 's')
        out += TextOf(a);
      else
        break;
      // Steps over the second character of the pair. A format that ends in a lone '%' or backslash
      // has left the loop by now, so p cannot pass the terminator.
      ++p;
    } else if (*p == '\\') {
      char c = p[1];
      if (c == '\\')
        out += '\\';
      else if (c == 'b')
        out += '\b';
      else if (c == 'n')
        out += '\n';
      else if (c == 'r')
        out += '\r';
      else if (c == 't')
        out += '\t';
      else
        break;
      ++p;
    } else {
      out += *p;
    }
  }
  if (out.size() > kMaxPrintfOutput) out.resize(kMaxPrintfOutput);
  return out;
}

void RegisterBuiltins(ZEnvironment* environment) {
  // An entry finds its arguments by slot number, so the parameter order in a header line must
  // match the slots its entry reads. Two names may share an entry, as Mid and Mid$ do; only their
  // header lines differ.
  const struct {
    const char* name;
    const char* declaration;
    BuiltinEntry entry;
  } kBuiltins[] = {
      // general
      {"getmainargcount", "function GetMainArgCount() as integer", GetMainArgCount},
      {"getmainarg", "function GetMainArg(num as integer) as string", GetMainArg},
      {"csizeof", "function CSizeOf(var) as integer", CSizeOf},
      {"getrefptr", "function GetRefPtr(var) as long", GetRefPtr},
      {"print", "function print(msg)", Print},
      {"printf", "function printf(msgfrm, ...)", Printf},
      {"getyesno", "function getyesno(msg)", Nothing},
      {"getcurrenttime", "function getcurrenttime()", TickCount},
      {"getline", "function getline(msg)", Nothing},
      {"getc", "function getc() as string", GetC},
      {"getlib", "function getlib(name as string) as long", NotThere},
      {"getproc", "function getproc(hlib as long, name as string) as long", NotThere},
      // strings
      {"Chr$", "function Chr$(asc as integer)", Chr},
      {"String$", "function String$(count as integer, char)", StringOf},
      {"Space$", "function Space$(count as integer)", Space},
      {"Mid", "function Mid(source as string, start as integer, ...) as string", Mid},
      {"Mid$", "function Mid$(source as string, start as integer, ...)", Mid},
      {"Right", "function Right(source as string, count as integer) as string", Right},
      {"Right$", "function Right$(source as string, count as integer)", Right},
      {"Left", "function Left(source as string, count as integer) as string", Left},
      {"Left$", "function Left$(source as string, count as integer)", Left},
      {"Len", "function Len(source as string) as integer", Len},
      {"RTrim", "function RTrim(source as string) as string", RTrim},
      {"RTrim$", "function RTrim$(source as string)", RTrim},
      {"LTrim", "function LTrim(source as string) as string", LTrim},
      {"LTrim$", "function LTrim$(source as string)", LTrim},
      {"UCase", "function UCase(source as string) as string", UCase},
      {"UCase$", "function UCase$(source as string)", UCase},
      {"LCase", "function LCase(source as string) as string", LCase},
      {"LCase$", "function LCase$(source as string)", LCase},
      {"InStr", "function InStr(f, s, ...) as integer", InStr},
      // dialogs
      {"DoDialog", "function DoDialog(dlg) as integer", DoDialog},
      {"DlgHandle", "function DlgHandle(dlg) as integer", DlgHandle},
      {"ControlHandle", "function ControlHandle(dlg, control as string) as integer", ControlHandle},
      {"CloseDialog", "function CloseDialog(dlg, cmd as integer) as integer", CloseDialog},
      // directories
      {"GetCurrentDir", "function GetCurrentDir() as string", GetCurrentDir},
      {"SetCurrentDir", "function SetCurrentDir(dir as string) as integer", SetCurrentDir},
  };
  for (const auto& b : kBuiltins) RegisterInternalFunction(environment, b.declaration, b.name, b.entry);
}
