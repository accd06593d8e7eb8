// A library whose exports are called by name from argument texts in the
// tests. The tests keep it loaded and read what the calls left behind.
#include <windows.h>
#include <cstdint>
#include <cstring>

#define EXPORT extern "C" __declspec(dllexport)

namespace {
uint64_t g_slots[20];
double g_doubles[4];
int64_t g_ints[4];
char g_text[256];
int g_calls = 0;
}  // namespace

// What the last call received.
EXPORT const uint64_t* LastSlots() { return g_slots; }
EXPORT const double* LastDoubles() { return g_doubles; }
EXPORT const int64_t* LastInts() { return g_ints; }
EXPORT const char* LastText() { return g_text; }
EXPORT int CallCount() { return g_calls; }

EXPORT int NoArguments() {
  ++g_calls;
  return 42;
}

// Eight integer slots: four in registers, four on the stack.
EXPORT int CaptureEight(uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e, uint64_t f, uint64_t g, uint64_t h) {
  uint64_t v[8] = {a, b, c, d, e, f, g, h};
  std::memcpy(g_slots, v, sizeof v);
  ++g_calls;
  return static_cast<int>(a + b);
}

// Twenty slots, the most a text can pass.
EXPORT int CaptureTwenty(uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5, uint64_t a6, uint64_t a7,
                         uint64_t a8, uint64_t a9, uint64_t a10, uint64_t a11, uint64_t a12, uint64_t a13, uint64_t a14,
                         uint64_t a15, uint64_t a16, uint64_t a17, uint64_t a18, uint64_t a19, uint64_t a20) {
  uint64_t v[20] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20};
  std::memcpy(g_slots, v, sizeof v);
  ++g_calls;
  return 20;
}

// Doubles and integers mixed, in register and stack positions.
EXPORT int MixedNumbers(double a, int64_t b, double c, int64_t d, double e, int64_t f) {
  g_doubles[0] = a;
  g_doubles[1] = c;
  g_doubles[2] = e;
  g_ints[0] = b;
  g_ints[1] = d;
  g_ints[2] = f;
  ++g_calls;
  return static_cast<int>(a * 10 + c * 10 + e * 10);
}

EXPORT int TextLength(const char* text) {
  lstrcpynA(g_text, text, sizeof g_text);
  ++g_calls;
  return lstrlenA(text);
}

// Writes into the caller's buffer and returns the size it was given.
EXPORT int FillBuffer(char* buffer, int size) {
  lstrcpynA(buffer, "filled by the library", size);
  ++g_calls;
  return size;
}

EXPORT int ReadsNull() {
  ++g_calls;
  return *static_cast<volatile int*>(nullptr);
}

EXPORT int RaisesException() {
  ++g_calls;
  RaiseException(0xE0001234, 0, 0, nullptr);
  return 1;
}

// Handles its own exception: the call is an ordinary one.
EXPORT int CatchesOwnException() {
  ++g_calls;
  try {
    throw 5;
  } catch (int v) {
    return v + 1;
  }
}

// Returns a value wider than 32 bits.
EXPORT int64_t WideResult() { return 0x1234567800000009LL; }

// Numbers around a text.
EXPORT int NumbersAroundText(int64_t a, int64_t b, int64_t c, const char* text, int64_t d) {
  g_ints[0] = a;
  g_ints[1] = b;
  g_ints[2] = c;
  g_ints[3] = d;
  lstrcpynA(g_text, text, sizeof g_text);
  ++g_calls;
  return 4;
}
