// The built-in functions every script can call: the command-line
// arguments, sizes and addresses for library calls, console output and
// input, BASIC-style string functions and the current directory. They live
// in the module "INTERNAL".
#pragma once
#include "interp/Module.h"
#include <cstdint>
#include <string>
#include <vector>

// Registers the built-ins in the environment, in their order.
void RegisterBuiltins(ZEnvironment* environment);

// printf's output is cut at this many characters.
const size_t kMaxPrintfOutput = 4047;
// Formats text with the arguments as printf does (the "%i", "%s", "%%"
// and backslash rules of the built-in).
std::string FormatPrintf(const char* format, const std::vector<Value*>& arguments);

// Whether address survives a round trip through a signed 32-bit long;
// *asLong gets its low 32 bits.
bool AddressFitsInLong(uintptr_t address, int32_t* asLong);
// Test seam: GetRefPtr reports this address in place of a real payload's
// (0: the real one).
void SetRefPtrAddressSeam(uintptr_t address);
