// Calling an exported function of any library with its arguments written as
// one line of text: numbers, "hi:lo" pairs, floating-point numbers, quoted
// texts, 'c' characters, @buf and @bufsize, and bare words passed as texts.
#define QLHC32_BUILD
#include "base/CallThunk.h"
#include "hooklib/SharedData.h"
#include "hooklib/qlhc32.h"

namespace {

const int kBufferSize = 1024;
const int kMaxArguments = 20;

// The argument buffer of this process; what a called function leaves in it
// stays there until the next call that passes @buf.
char g_buffer[kBufferSize];

// One argument: a 64-bit slot (integer, address or a double's bits) and
// whether it holds a floating-point value.
struct ArgumentRecord {
  uint64_t value;
  int32_t isFloat;
  int32_t reserved;
};
static_assert(sizeof(ArgumentRecord) == 16, "argument record");

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal floating-point text: leading blanks, sign, digits, fraction and an
// optional exponent. Independent of the process's C locale.
double ParseFloatArg(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  uint64_t mantissa = 0;
  int digits = 0, exponent = 0;
  for (; IsDigit(*text); ++text) {
    if (digits < 19) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(*text - '0');
      if (mantissa) ++digits;
    } else {
      ++exponent;
    }
  }
  if (*text == '.') {
    for (++text; IsDigit(*text); ++text) {
      if (digits < 19) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(*text - '0');
        if (mantissa) ++digits;
        --exponent;
      }
    }
  }
  if (*text == 'e' || *text == 'E') {
    const char* p = text + 1;
    bool expNegative = false;
    if (*p == '-' || *p == '+') expNegative = *p++ == '-';
    if (IsDigit(*p)) {
      int e = 0;
      for (; IsDigit(*p); ++p)
        if (e < 10000) e = e * 10 + (*p - '0');
      exponent += expNegative ? -e : e;
    }
  }
  double value = static_cast<double>(mantissa);
  // Powers of ten up to 1e22 are exact, so one multiplication or division
  // rounds correctly for the usual short decimal texts.
  double scale = 1.0;
  int e = exponent < 0 ? -exponent : exponent;
  double power = 10.0;
  while (e) {
    if (e & 1) scale *= power;
    power *= power;
    e >>= 1;
  }
  value = exponent < 0 ? value / scale : value * scale;
  return negative ? -value : value;
}

// A number with optional "-", optional "0x" and "high:low" 16-bit halves.
int32_t ParseNumberArg(const char* text) {
  if (!text) return 0;
  bool negative = false;
  if (*text == '-') {
    negative = true;
    ++text;
  }
  uint32_t base = 10;
  if (text[0] == '0' && text[1] == 'x') {
    base = 16;
    text += 2;
  }
  uint32_t high = 0, low = 0;
  for (;; ++text) {
    char c = *text;
    uint32_t digit;
    if (c == ':') {
      high = low << 16;
      low = 0;
      continue;
    }
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else break;
    low = low * base + digit;
  }
  uint32_t result = high | low;
  return static_cast<int32_t>(negative ? 0u - result : result);
}

bool SameText(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

uint64_t AddressValue(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }
uint64_t SignedValue(int64_t v) { return static_cast<uint64_t>(v); }

// Splits the private copy of the text into argument records; returns their
// count. At most kMaxArguments records are filled; the rest of the text is
// then left unread.
int ParseArguments(char* text, ArgumentRecord* records) {
  int count = 0;
  char* cursor = text;
  bool done = false;
  while (*cursor && !done) {
    while (*cursor == ' ') ++cursor;
    char* token = cursor;
    if (*token != '"') {
      // The character after an apostrophe belongs to the token whatever
      // its code, so that every character can be passed.
      if (*cursor == '\'' && cursor[1]) cursor += 2;
      // An unquoted token ends at the first character whose code, as a
      // signed byte, is not above 32: controls, the blank, the end, and
      // every code of 128 or more.
      while (static_cast<signed char>(*cursor) > 32) ++cursor;
      if (!*cursor) done = true;
      else *cursor++ = '\0';
      // Nothing but blanks or a control character: no argument.
      if (!*token) continue;
    }
    if (count == kMaxArguments) {
      OutputDebugStringA("QLHC32: more than 20 arguments, the rest is not passed\n");
      break;
    }
    ArgumentRecord& r = records[count];
    r.value = 0;
    r.isFloat = 0;
    r.reserved = 0;
    char c = token[0];
    if (IsDigit(c) || (c == '-' && IsDigit(token[1]))) {
      bool isFloat = false;
      for (const char* p = token; *p; ++p)
        if (*p == '.') isFloat = true;
      if (isFloat) {
        double d = ParseFloatArg(token);
        CopyMemory(&r.value, &d, sizeof d);
        r.isFloat = 1;
      } else {
        r.value = SignedValue(ParseNumberArg(token));
      }
    } else if (c == '"') {
      char* start = token + 1;
      char* end = start;
      while (*end && *end != '"') ++end;
      if (!*end) {
        // No closing quote: the text runs to the end of the line.
        done = true;
        cursor = end;
      } else {
        *end = '\0';
        if (!end[1]) {
          done = true;
          cursor = end + 1;
        } else {
          end[1] = '\0';   // the separator after the closing quote
          cursor = end + 2;
        }
      }
      r.value = AddressValue(start);
    } else if (c == '\'') {
      r.value = SignedValue(static_cast<signed char>(token[1]));
    } else if (c == '@') {
      if (SameText(token, "@bufsize")) r.value = kBufferSize;
      else if (SameText(token, "@buf")) r.value = AddressValue(g_buffer);
      else continue;   // an unknown @ word gives no argument
    } else {
      r.value = AddressValue(token);
    }
    ++count;
  }
  return count;
}

// Calls the function with one slot per record, in the order of the text;
// returns its 32-bit result.
int32_t CallWithArgs(FARPROC function, const ArgumentRecord* records, int count, int* faulted) {
  uint64_t slots[kMaxArguments];
  for (int i = 0; i < count; ++i) slots[i] = records[i].value;
  return static_cast<int32_t>(QlhcGuardedCall(function, slots, static_cast<size_t>(count), faulted));
}

}  // namespace

QLHC32_API int _CallDLLFunctionText(int32_t* result, const char* library, const char* function,
                                    const char* arguments) {
  if (!library || !function) return library ? 2 : 1;
  HMODULE module = LoadLibraryA(library);
  if (!module) return 1;
  FARPROC proc = GetProcAddress(module, function);
  if (!proc) {
    FreeLibrary(module);
    return 2;
  }
  if (!arguments) arguments = "";
  int length = lstrlenA(arguments);
  HANDLE heap = GetProcessHeap();
  char* copy = static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, static_cast<SIZE_T>(length) + 2));
  int status = 3;
  if (copy) {
    CopyMemory(copy, arguments, static_cast<SIZE_T>(length));
    ArgumentRecord records[kMaxArguments];
    int count = ParseArguments(copy, records);
    int faulted = 0;
    int32_t value = CallWithArgs(proc, records, count, &faulted);
    if (faulted) {
      status = 3;
    } else {
      if (result) *result = value;
      status = 0;
    }
    HeapFree(heap, 0, copy);
  } else {
    OutputDebugStringA("QLHC32: no memory for the argument text\n");
  }
  FreeLibrary(module);
  return status;
}

QLHC32_API void* _GetBufferAddress(void) { return g_buffer; }

QLHC32_API int _GetBufferSize(void) { return kBufferSize; }
