// The guarded call: argument slots in both register files and on the
// stack, the floating-point result register, and a fault recovered.
#include <gtest/gtest.h>
#include "base/CallThunk.h"
#include <cstring>

namespace {

// Each parameter has its own factor, so a lost or swapped slot changes the sum. In the Windows x64
// convention the first four integers travel in rcx, rdx, r8 and r9, and e, f and g on the stack.
__attribute__((noinline)) int64_t Weighted(int64_t a, int64_t b, int64_t c, int64_t d, int64_t e, int64_t f,
                                           int64_t g) {
  return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g;
}

// The register follows the position: x in xmm0, n in rdx, y in xmm2, m in r9, and z on the stack.
__attribute__((noinline)) double Scaled(double x, int64_t n, double y, int32_t m, double z) {
  return x * static_cast<double>(n) + y * m + z;
}

__attribute__((noinline)) float Half() { return 1.5f; }

// The volatile read keeps the null access in the compiled code.
__attribute__((noinline)) int Faulting() {
  volatile int* p = nullptr;
  return *p;
}

// Copies the bit pattern into a slot; a cast would convert the value, turning 1.5 into 1.
uint64_t Bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

FARPROC Proc(void* f) { return reinterpret_cast<FARPROC>(f); }

}  // namespace

TEST(CallThunk, MoreThanFourSlotsReachTheirParameters) {
  const uint64_t slots[] = {1, 2, 3, 4, 5, 6, static_cast<uint64_t>(-1)};
  // Starts at neither 0 nor 1, so the check below proves that the call wrote it.
  int faulted = -1;
  EXPECT_EQ(1 + 4 + 9 + 16 + 25 + 36 - 7,
            static_cast<int64_t>(QlhcGuardedCall(Proc(reinterpret_cast<void*>(&Weighted)), slots, 7, &faulted)));
  EXPECT_EQ(0, faulted);
}

TEST(CallThunk, DoublesInRegistersAndOnTheStackAndTheXmm0Result) {
  const uint64_t slots[] = {Bits(1.5), 4, Bits(0.25), 8, Bits(100.0)};
  int faulted = -1;
  uint64_t xmm0 = 1;
  QlhcGuardedCall(Proc(reinterpret_cast<void*>(&Scaled)), slots, 5, &faulted, &xmm0);
  EXPECT_EQ(0, faulted);
  double result;
  std::memcpy(&result, &xmm0, sizeof result);
  EXPECT_EQ(1.5 * 4 + 0.25 * 8 + 100.0, result);

  uint64_t single = 0;
  QlhcGuardedCall(Proc(reinterpret_cast<void*>(&Half)), nullptr, 0, &faulted, &single);
  float f;
  // A float fills only the low 32 bits of the result register.
  uint32_t low = static_cast<uint32_t>(single);
  std::memcpy(&f, &low, sizeof f);
  EXPECT_EQ(1.5f, f);
}

TEST(CallThunk, AFaultInTheCalledFunctionIsRecovered) {
  int faulted = 0;
  // A nonzero start shows that the fault path clears the result.
  uint64_t xmm0 = 7;
  EXPECT_EQ(0u, QlhcGuardedCall(Proc(reinterpret_cast<void*>(&Faulting)), nullptr, 0, &faulted, &xmm0));
  EXPECT_EQ(1, faulted);
  EXPECT_EQ(0u, xmm0);
  // The caller's frame is whole: a further call works.
  const uint64_t slots[] = {1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(1u, QlhcGuardedCall(Proc(reinterpret_cast<void*>(&Weighted)), slots, 7, &faulted));
  EXPECT_EQ(0, faulted);
}
