// Calls of functions declared from a library ("declare function ... lib"):
// each argument becomes a 64-bit slot (numbers, or the address of a copy of
// a string or of a record's serialised bytes), the procedure is called
// through the guarded call, and the arguments not declared "byval" are set
// from what the procedure left.
#pragma once
#include "interp/Module.h"
#include <cstdint>
#include <string>
#include <vector>

enum : int32_t {
  kArgNone = 0,
  kArgInteger = 2,
  kArgLong = 3,
  kArgFloat = 4,
  kArgString = 5,
  kArgBuffer = 6,
};

// A string goes as a copy in a zero-filled buffer of at least this size.
const size_t kMinStringBuffer = 4096;

struct DllArgRecord {
  uint64_t value = 0;  // a 32-bit number or a float in the low half, or an address
  int32_t kind = kArgNone;
  std::vector<char> buffer;        // the copy of a string or of a record's bytes
  std::vector<uint32_t> leafSizes; // a record's members' serialised sizes, in order
};

// 0, or 1 for a value that cannot be passed (the record keeps kind 0).
int MarshalArg(Value* value, DllArgRecord* record);
// 0, or 1 for a record of no kind or a missing value. A "byval" value is
// left alone.
int WriteBackArg(Value* value, const DllArgRecord& record);
// The library file a declaration names: "user", "gdi" and "kernel" get
// "32".
std::string LibraryFileName(const char* name);
// 0; 1 when the library is missing, 2 when the procedure is, 3 when it
// faulted (each with its console line).
int CallLibraryProcedure(const char* procedure, const char* library, DllArgRecord* result,
                         std::vector<DllArgRecord>* arguments);
// The dispatcher's call of a kind-3 function in its callee scope: 0.
int CallDllFunction(ScriptFunction* function, ExecContext* calleeScope);
