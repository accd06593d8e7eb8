#include "interp/Builtins.h"
#include "interp/Console.h"
#include <string>
#include <vector>

namespace {

// The callee scope's list holds, from its language end: the result
// variable, the parameters in declaration order, then dv0, dv1, ...
Value* Slot(ExecContext* scope, size_t index) {
  return index < scope->variables.size() ? scope->variables[index]->value.get() : nullptr;
}
Value* Result(ExecContext* scope) { return Slot(scope, 0); }

const char* TextOf(Value* v) {
  const char* t = v ? v->GetText() : nullptr;
  return t ? t : "";
}

int Print(ExecContext* scope) {
  ConsoleWriteText(TextOf(Slot(scope, 1)));
  if (Value* r = Result(scope)) r->SetLong(0);
  return 0;
}

int Printf(ExecContext* scope) {
  std::vector<Value*> arguments;
  for (size_t i = 2; i < scope->variables.size(); ++i) arguments.push_back(Slot(scope, i));
  std::string out = FormatPrintf(TextOf(Slot(scope, 1)), arguments);
  ConsoleWriteText(out.c_str(), out.size());
  if (Value* r = Result(scope)) r->SetLong(static_cast<int32_t>(out.size()));
  return 0;
}

}  // namespace

std::string FormatPrintf(const char* format, const std::vector<Value*>& arguments) {
  std::string out;
  size_t next = 0;
  for (const char* p = format ? format : ""; *p && out.size() < kMaxPrintfOutput; ++p) {
    if (*p == '%') {
      if (next >= arguments.size()) break;
      Value* a = arguments[next++];
      char c = p[1];
      if (c == '%') {
        out += '%';
      } else if (c == 'i') {
        out += std::to_string(a ? a->GetLong() : 0);
      } else if (c == 's') {
        out += TextOf(a);
      } else {
        break;
      }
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
  const struct {
    const char* name;
    const char* declaration;
    BuiltinEntry entry;
  } kBuiltins[] = {
      {"print", "function print(msg)", Print},
      {"printf", "function printf(msgfrm, ...)", Printf},
  };
  for (const auto& b : kBuiltins) RegisterInternalFunction(environment, b.declaration, b.name, b.entry);
}
