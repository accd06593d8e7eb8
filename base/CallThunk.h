// Calling a function whose parameters are known only at run time.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

// Calls fn with count 64-bit argument slots in order. Each of the first four
// slots goes to both its integer and its floating-point register, the rest
// to the stack, so a slot holding a double's bits reaches a double
// parameter. An exception that fn does not handle itself ends the call:
// *faulted becomes 1 and the result is 0. With xmm0 given, it receives the
// floating-point result register's low 64 bits (0 after a fault).
extern "C" uint64_t QlhcGuardedCall(FARPROC fn, const uint64_t* slots, size_t count, int* faulted,
                                    uint64_t* xmm0 = nullptr);
