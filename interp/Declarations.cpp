// Grammar actions of declarations, function headers and type blocks. The
// same line declares a variable while executing, a parameter while a call
// binds its arguments, and a member inside a type block; a header
// registers its function during the pre-scan.
#include "interp/Actions.h"
#include "interp/Aggregates.h"
#include "interp/Console.h"
#include "interp/Executor.h"
#include "interp/Listing.h"
#include "interp/Module.h"
#include "interp/Scope.h"
#include "interp/Loader.h"

namespace {

const char* TextOf(Value* v) { return v ? v->GetText() : nullptr; }

int OutOfRange(LineParse* ps) { return ActionRuntimeError(ps, "declaration size out of range"); }

// Listed: a "dim" line names what it declares (a parameter or a member
// line is not listed).
void ListDim(LineParse* ps, Value* name) {
  ExecContext* s = ps->scope;
  if (s->state == kStateListing && s->line && FirstToken(s->line->text.c_str()) == TK_DIM)
    Emit(kOpDim, TextOf(name));
}

}  // namespace

void ActHeaderStart(LineParse* ps) {
  // A header met while executing switches execution off up to its end.
  if (ps->scope->state == kStateExecuting) ps->scope->state = kStatePreScan;
}

int ActFunctionHeader(LineParse* ps, Value* name, Value* typeName) {
  ExecContext* s = ps->scope;
  if (s->state == kStatePreScan && s->module) {
    AddScriptFunction(s->module, TextOf(name), s->lineState.ellipsis ? 1 : 0);
    s->lineState.ellipsis = false;
  } else if (s->state == kStateListing) {
    Emit(kOpFunction, TextOf(name));
  } else if (s->state == kStateBinding) {
    // The result variable, named as the function.
    VariableRef result = DeclareVariable(s, TextOf(name), 0, TextOf(typeName));
    if (!result) return OutOfRange(ps);
    AddVariable(s, result, 0);
  }
  return kGoOn;
}

void ActLibraryName(LineParse* ps, Value* name) {
  ExecContext* s = ps->scope;
  if (s->state == kStatePreScan && s->module) {
    AddScriptFunction(s->module, TextOf(name), s->lineState.ellipsis ? 1 : 0);
    s->lineState.ellipsis = false;
  }
}

int ActLibraryHeader(LineParse* ps, Value* name, Value* library, Value* typeName) {
  ExecContext* s = ps->scope;
  if (s->state == kStateBinding) {
    if (s->function) {
      s->function->libraryName = TextOf(library);
      s->function->kind = kFunctionLibrary;
    }
    // The result variable belongs to the call, whatever an enclosing
    // scope holds under the same name. "as void" gives an untyped result
    // that stays empty.
    const char* type = TextOf(typeName);
    if (type && SameName(type, "void")) type = "variant";
    VariableRef result = DeclareVariable(s, TextOf(name), 0, type);
    if (!result) return OutOfRange(ps);
    AddVariable(s, result, 0);
  } else if (s->state == kStatePreScan && s->module) {
    if (!s->module->functions.empty()) s->module->functions.back()->kind = kFunctionLibrary;
    ps->result = kResultEndFunction;
  }
  return kGoOn;
}

void ActEllipsis(LineParse* ps) { ps->scope->lineState.ellipsis = true; }

void ActParameterStart(LineParse* ps) {
  if (ps->scope->state == kStateBinding) ps->declFlags = 0;
}

void ActEndFunction(LineParse* ps) {
  if (ps->scope->state == kStatePreScan) ps->scope->state = kStateExecuting;
  ps->scope->passingTypeBlock = false;
  ps->result = kResultEndFunction;
}

void ActEndSub(LineParse* ps) {
  ps->scope->passingTypeBlock = false;
  ps->result = kResultEndFunction;
}

int ActDeclare(LineParse* ps, Value* name, Value* typeName, Value* length) {
  ExecContext* s = ps->scope;
  ListDim(ps, name);
  if (s->state == kStateExecuting || s->state == kStateBinding) {
    // "* N" does not apply to an ordinary variable.
    VariableRef v = DeclareVariable(s, TextOf(name), ps->declFlags, TextOf(typeName));
    if (!v) return OutOfRange(ps);
    AddVariable(s, v, ps->declFlags);
  } else if (s->state == kStateTypeBlock) {
    TypeDescriptor* type = OpenType();
    if (!type) return kGoOn;
    if (length) {
      int32_t n = length->GetLong();
      if (n < 0 || n > kMaxFixedLength) return OutOfRange(ps);
      type->AddFixedMember(TextOf(name), ps->declFlags, TextOf(typeName), n);
    } else {
      type->AddMember(TextOf(name), ps->declFlags, TextOf(typeName));
    }
  }
  return kGoOn;
}

int ActDeclareArray(LineParse* ps, Value* name, Value* typeName) {
  ExecContext* s = ps->scope;
  ListDim(ps, name);
  std::vector<ArrayDim> dims;
  dims.swap(s->lineState.dims);
  if (s->state == kStateExecuting || s->state == kStateBinding) {
    VariableRef v = DeclareArray(s, TextOf(name), 0, TextOf(typeName), dims);
    if (!v) return OutOfRange(ps);
    AddVariable(s, v, 0);
  } else if (s->state == kStateTypeBlock) {
    TypeDescriptor* type = OpenType();
    if (!type) return kGoOn;
    if (CostOfArray(dims, DeclarationCost{1, 0}).OverLimit()) return OutOfRange(ps);
    type->AddArrayMember(TextOf(name), dims, ps->declFlags, TextOf(typeName));
  }
  return kGoOn;
}

void ActDimension(LineParse* ps, Value* lower, Value* upper) {
  ArrayDim d;
  d.lower = lower ? lower->GetLong() : 0;
  d.upper = upper ? upper->GetLong() : 0;
  ps->scope->lineState.dims.push_back(d);
}

int ActBareDeclaration(LineParse* ps) {
  // A member line inside a type block, whether the block is read, skipped
  // or only pre-scanned; anywhere else a bare declaration is reported.
  ExecContext* s = ps->scope;
  if (s->state == kStateTypeBlock) return kGoOn;
  if (s->passingTypeBlock && (s->state == kStatePreScan || s->state == kStateSkipping)) return kGoOn;
  ConsolePrintf("Syntax error\n");
  return kResultError;
}

void ActType(LineParse* ps, Value* name) {
  ExecContext* s = ps->scope;
  // A type block that is not read now: its member lines are passed over.
  if (s->state == kStatePreScan || s->state == kStateSkipping) s->passingTypeBlock = true;
  if (s->state != kStateExecuting) return;
  TypeDescriptor* type = new TypeDescriptor(TextOf(name), s);
  SetOpenType(type);
  type->Release();  // the open-type reference keeps it
  s->state = kStateTypeBlock;
}

int ActEndType(LineParse* ps) {
  ExecContext* s = ps->scope;
  if (s->state == kStateTypeBlock) {
    AddType(s, OpenType());
    SetOpenType(nullptr);
    s->state = kStateExecuting;
    return kGoOn;
  }
  if (s->state == kStatePreScan || s->state == kStateSkipping) {
    s->passingTypeBlock = false;
    return kGoOn;
  }
  ConsolePrintf("Syntax Error, no type\n");
  return kResultError;
}

void ActSourceFileLine(LineParse* ps, int token) {
  if (ps->scope->state == kStateExecuting) ps->result = token;
}
