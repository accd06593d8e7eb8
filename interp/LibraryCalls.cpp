/*
 * Carries script values into procedures of Windows libraries and brings the changes back. Values
 * are turned into records, the records into 64-bit slots, and after the guarded call the same
 * records are used to set the values again. The slots hold addresses into the records' buffers, so
 * the records must stay alive, with their buffers unresized, from marshalling until write-back.
 * The callee scope must list the result variable first and the arguments after it.
 */
#include "interp/LibraryCalls.h"
#include "base/CallThunk.h"
#include "interp/Aggregates.h"
#include "interp/Console.h"
#include <windows.h>
#include <algorithm>
#include <cstring>

namespace {

// A variant that holds nothing gives null, which MarshalArg refuses.
Value* Followed(Value* v) {
  while (v && v->type == kTypeVariant) v = static_cast<VariantValue*>(v)->content.get();
  return v;
}

// The scalar values of a record or an array, in the serialised order.
void CollectLeaves(Value* v, std::vector<Value*>* out) {
  // Records and arrays are walked depth first, so nested members come out flat. ReadBackLeaves
  // pairs this order with the stored sizes by index, so both walks must visit the members alike.
  if (!v) return;
  if (RecordValue* r = v->AsRecord()) {
    for (const VariableRef& m : r->members) CollectLeaves(m->value.get(), out);
  } else if (ArrayValue* a = v->AsArray()) {
    for (Value* e : a->Elements()) CollectLeaves(e, out);
  } else {
    out->push_back(v);
  }
}

// Sets each member from the bytes it had when marshalled, never more: an
// ordinary string member reads up to its first zero within them.
void ReadBackLeaves(Value* v, const DllArgRecord& record) {
  std::vector<Value*> leaves;
  CollectLeaves(v, &leaves);
  size_t at = 0;
  for (size_t i = 0; i < leaves.size() && i < record.leafSizes.size(); ++i) {
    uint32_t n = record.leafSizes[i];
    // Stops before a member whose bytes would reach past the buffer.
    if (at + n > record.buffer.size()) break;
    const char* bytes = record.buffer.data() + at;
    StringValue* s = leaves[i]->AsString();
    if (s && leaves[i]->type == kTypeString && !s->IsFixed()) {
      // With n at 6 and the bytes "ab", zero, "xyz", the text becomes "ab"; with no zero among
      // them, all six are taken. A member that had no bytes keeps its text.
      if (n) s->SetText(std::string(bytes, strnlen(bytes, n)).c_str());
    } else if (n == leaves[i]->ByteSize()) {
      // Other members are read back only if their size is still what it was when marshalled.
      leaves[i]->Deserialise(reinterpret_cast<const uint8_t*>(bytes));
    }
    at += n;
  }
}

// -1 becomes sixty-four one bits, so a procedure reading the full register sees the same number as
// one reading its low half.
uint64_t SignExtended(int32_t n) { return static_cast<uint64_t>(static_cast<int64_t>(n)); }

uint64_t SlotOf(const DllArgRecord& r) {
  switch (r.kind) {
    case kArgInteger:
    case kArgLong:
      return SignExtended(static_cast<int32_t>(static_cast<uint32_t>(r.value)));
    case kArgFloat: {
      float f;
      uint32_t bits = static_cast<uint32_t>(r.value);
      // The record holds the float's bit pattern, not its number, so the bits are copied back
      // instead of converted.
      std::memcpy(&f, &bits, sizeof f);
      double d = static_cast<double>(f);
      // The limits are tested before the cast, since casting a number outside the int range is
      // undefined in C++. 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
      int32_t n = d >= 2147483647.0 ? 2147483647 : d <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(d);
      return SignExtended(n);  // truncated toward zero
    }
    default:
      return r.value;  // an address
  }
}

}  // namespace

int MarshalArg(Value* value, DllArgRecord* record) {
  Value* v = Followed(value);
  if (!v) return 1;
  switch (v->type) {
    case kTypeInteger:
      record->kind = kArgInteger;
      // Going through uint32_t keeps the upper half zero: -5 is stored as 0xFFFFFFFB, and SlotOf
      // extends the sign later.
      record->value = static_cast<uint32_t>(v->GetLong());
      return 0;
    case kTypeLong:
      record->kind = kArgLong;
      record->value = static_cast<uint32_t>(v->GetInt());
      return 0;
    case kTypeFloat: {
      float f = v->GetFloat();
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      record->kind = kArgFloat;
      record->value = bits;
      return 0;
    }
    case kTypeString: {
      const char* text = v->GetText();
      size_t n = text ? std::strlen(text) : 0;
      // A text of 3 characters gets 4096 bytes and one of 5000 gets 5001, the extra one for the
      // closing zero. The room beyond a short text lets the procedure write a longer one in place.
      record->buffer.assign(std::max(n + 1, kMinStringBuffer), '\0');
      if (n) std::memcpy(record->buffer.data(), text, n);
      record->kind = kArgString;
      record->value = reinterpret_cast<uintptr_t>(record->buffer.data());
      return 0;
    }
    case kTypeRecord:
    case kTypeArray: {
      uint32_t size = v->ByteSize();
      record->kind = kArgBuffer;
      record->buffer.assign(size, '\0');
      if (size) v->Serialise(reinterpret_cast<uint8_t*>(record->buffer.data()));
      std::vector<Value*> leaves;
      CollectLeaves(v, &leaves);
      // The sizes are noted now, because the read-back must divide the bytes as they were laid out
      // here, even if a string member's size has changed since.
      for (Value* leaf : leaves) record->leafSizes.push_back(leaf->ByteSize());
      // An empty record or array goes as a null address, which the write-back then passes over.
      record->value = size ? reinterpret_cast<uintptr_t>(record->buffer.data()) : 0;
      return 0;
    }
    default:
      return 1;
  }
}

int WriteBackArg(Value* value, const DllArgRecord& record) {
  if (!value) return 1;
  // The flag is read from the outer value, before any variant is followed.
  if (value->flags & kDeclByVal) return 0;
  // The followed value serves the buffer case; numbers and texts are set through the outer value,
  // so a variant gets them itself.
  Value* v = Followed(value);
  if (!v) v = value;
  switch (record.kind) {
    case kArgInteger:
      value->SetInt(static_cast<int32_t>(static_cast<uint32_t>(record.value)));
      return 0;
    case kArgLong:
      value->SetLong(static_cast<int32_t>(static_cast<uint32_t>(record.value)));
      return 0;
    case kArgFloat: {
      float f;
      uint32_t bits = static_cast<uint32_t>(record.value);
      std::memcpy(&f, &bits, sizeof f);
      value->SetFloat(f);
      return 0;
    }
    case kArgString: {
      // The copy the procedure saw, or a text it returned as the result.
      const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(record.value));
      // Comparing addresses tells the two cases apart. The record's own buffer has a known size
      // that bounds the read; a returned text is read up to its zero.
      if (!record.buffer.empty() && text == record.buffer.data())
        value->SetText(std::string(text, strnlen(text, record.buffer.size())).c_str());
      else
        value->SetText(text ? text : "");
      return 0;
    }
    case kArgBuffer:
      if (record.value) ReadBackLeaves(v, record);
      return 0;
    default:
      return 1;
  }
}

std::string LibraryFileName(const char* name) {
  std::string file = name ? name : "";
  if (file.size() >= 260) file.resize(259);
  // The comparison is exact: "user" becomes "user32", while "User" or "user.dll" stays as it is.
  if (file == "user" || file == "gdi" || file == "kernel") file += "32";
  return file;
}

int CallLibraryProcedure(const char* procedure, const char* library, DllArgRecord* result,
                         std::vector<DllArgRecord>* arguments) {
  std::string file = LibraryFileName(library);
  HMODULE module = file.empty() ? nullptr : LoadLibraryA(file.c_str());
  if (!module) {
    ConsolePrintf("DLL \"%s\" cannot be found.\n", library ? library : "");
    return 1;
  }
  FARPROC proc = GetProcAddress(module, procedure);
  // Windows exports many text procedures with an "A" for the ANSI form, so "MessageBox" is found
  // as "MessageBoxA". The plain name is tried first.
  if (!proc) proc = GetProcAddress(module, (std::string(procedure) + "A").c_str());
  if (!proc) {
    ConsolePrintf("Proc \"%s\" cannot find in module \"%s\"\n", procedure, library ? library : "");
    FreeLibrary(module);
    return 2;
  }
  std::vector<uint64_t> slots;
  for (const DllArgRecord& a : *arguments)
    if (a.kind != kArgNone) slots.push_back(SlotOf(a));
  int faulted = 0;
  uint64_t xmm0 = 0;
  // Both result registers are fetched, since under the x64 convention a float comes back in xmm0
  // and integers and addresses in rax. The result's kind picks one below.
  uint64_t rax = QlhcGuardedCall(proc, slots.data(), slots.size(), &faulted, &xmm0);
  FreeLibrary(module);
  if (faulted) {
    ConsolePrintf("Proc \"%s\" in module \"%s\" raised an exception\n", procedure, library ? library : "");
    return 3;
  }
  if (result) {
    switch (result->kind) {
      case kArgInteger:
      case kArgLong:
        result->value = static_cast<uint32_t>(rax);
        break;
      case kArgFloat:
        result->value = static_cast<uint32_t>(xmm0);
        break;
      case kArgString:
        // With the buffer empty, WriteBackArg takes the address as a returned text and not as the
        // marshalled copy.
        result->buffer.clear();
        result->value = rax;
        break;
      default:
        break;  // a record result keeps its buffer's address
    }
  }
  return 0;
}

int CallDllFunction(ScriptFunction* function, ExecContext* calleeScope) {
  std::vector<VariableRef>& vars = calleeScope->variables;
  if (vars.empty()) return 0;
  DllArgRecord result;
  // The result is marshalled like an argument to fix its kind, which decides how the returned
  // register is read.
  MarshalArg(vars[0]->value.get(), &result);
  std::vector<DllArgRecord> arguments(vars.size() - 1);
  for (size_t i = 1; i < vars.size(); ++i) MarshalArg(vars[i]->value.get(), &arguments[i - 1]);
  int status = CallLibraryProcedure(function->name.c_str(), function->libraryName.c_str(), &result, &arguments);
  if (status == 3) return 0;  // nothing is written back after a fault
  WriteBackArg(vars[0]->value.get(), result);
  for (size_t i = 1; i < vars.size(); ++i) WriteBackArg(vars[i]->value.get(), arguments[i - 1]);
  return 0;
}
