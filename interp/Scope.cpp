/*
 * Holds the state that running script lines depend on: which scope is current, its variables and
 * types, and its stack of open control statements. Lookups go from a scope outward through its
 * parents and search each list from the back, so the latest addition is found first. Declaring
 * takes two steps: a Declare function returns a variable, new or already present, and AddVariable
 * then enters it in the list of the scope or, for a global declaration, of the outermost one.
 */
#include "interp/Scope.h"
#include "interp/Aggregates.h"
#include "interp/Console.h"
#include "interp/Errors.h"
#include "interp/Module.h"
#include "interp/Tokens.h"
#include <algorithm>
#include <string>

namespace {
ExecContext* g_currentScope = nullptr;
}  // namespace

ExecContext* CurrentScope() { return g_currentScope; }
void SetCurrentScope(ExecContext* scope) { g_currentScope = scope; }

// --- Variable -------------------------------------------------------------

void Variable::Print() const {
  ConsolePrintf("%s = ", name.c_str());
  if (value)
    value->Print();
  else
    ConsolePrintf("NIL");
}

VariableRef Variable::Clone() const {
  return VariableRef::Adopt(new Variable(name.c_str(), value ? value->Clone() : nullptr));
}

// Writes into the value object already bound, so with the caller's own value the caller sees the
// change.
void ArgVar::Set(Value* v) {
  if (!value) InternalPanic(-1, kPanicArgumentWithoutValue);
  value->Assign(v);
}

// --- ExecContext ----------------------------------------------------------

void LineState::Clear() {
  current = nullptr;
  indexes.clear();
  outerCurrent.clear();
  dims.clear();
  ellipsis = false;
}

ExecContext::ExecContext() = default;

ExecContext::~ExecContext() {
  // The pointer does not own the scope, so it must not outlive it.
  if (g_currentScope == this) g_currentScope = nullptr;
  ForgetOpenTypeOf(this);
}

// The control stack and the parse state stay, since open blocks span lines. The line is only
// pointed to and must outlive its use here.
void ExecContext::StartLine(SourceLine* l) {
  line = l;
  readPos = 0;
  scanPos = 0;
  resumeLine = nullptr;
  lineState.Clear();
  pendingCalls.clear();
}

void ExecContext::Push(int32_t token, SourceLine* l, ValueRef value, int32_t flag, ValueRef step) {
  ControlEntry e;
  // A part of a one-line "if" runs from a copy of its line: entries keep
  // the line itself, which outlives the copy.
  e.line = (l && l->origin) ? l->origin : l;
  e.token = token;
  e.value = std::move(value);
  e.step = std::move(step);
  e.flag = flag;
  control.push_back(std::move(e));
}

// Searches from the top, so the innermost entry with the token is found. The pointer leads into
// the vector and is invalid after the next Push or Pop.
ControlEntry* ExecContext::Find(int32_t token) {
  for (size_t i = control.size(); i-- > 0;)
    if (control[i].token == token) return &control[i];
  return nullptr;
}

// A matching entry below the top does not count: with "for" under "if", Pop(TK_FOR) removes
// nothing.
void ExecContext::Pop(int32_t token) {
  if (control.empty() || control.back().token != token) return;
  // An entry pushed while skipping leaves the state alone, so the end of a block nested in skipped
  // code does not start execution.
  if (control.back().flag == kStateExecuting) state = kStateExecuting;
  control.pop_back();
}

const char* ExecContext::GotoLabel() {
  if (control.empty() || control.back().token != TK_GOTO || !control.back().value) return nullptr;
  return control.back().value->GetText();
}

std::vector<Variable*> ExecContext::VariablesFrontFirst() const {
  std::vector<Variable*> list;
  for (size_t i = variables.size(); i-- > 0;) list.push_back(variables[i].get());
  return list;
}

// Follows parent, not caller; a scope without a parent is its own global scope.
ExecContext* ExecContext::GlobalScope() {
  ExecContext* s = this;
  while (s->parent) s = s->parent;
  return s;
}

// --- lookups and declarations -------------------------------------------

namespace {

Variable* OwnVariable(ExecContext* scope, const char* name) {
  for (size_t i = scope->variables.size(); i-- > 0;)
    if (scope->variables[i]->NameEquals(name)) return scope->variables[i].get();
  return nullptr;
}

[[noreturn]] void TypeNotFound(const char* typeName) {
  std::string text = "Type: '";
  text += typeName ? typeName : "";
  text += "' cannot be found\n";
  ConsoleWriteText(text.c_str());
  InternalPanicText(-1, text.c_str());
}

}  // namespace

// An inner variable hides an outer one of the same name, because each list is searched completely
// before its parent's.
Variable* LookupVariable(ExecContext* scope, const char* name) {
  for (ExecContext* s = scope; s; s = s->parent)
    if (Variable* v = OwnVariable(s, name)) return v;
  return nullptr;
}

TypeDescriptor* LookupType(ExecContext* scope, const char* name) {
  for (ExecContext* s = scope; s; s = s->parent)
    for (size_t i = s->types.size(); i-- > 0;)
      if (s->types[i]->NameEquals(name)) return s->types[i].get();
  return nullptr;
}

// Built-in names are tested first, so a user type of the same name is not chosen here.
ValueRef NewDeclaredValue(ExecContext* lookupScope, const char* name, const char* typeName) {
  if (IsBuiltinTypeName(typeName)) return NewValueForType(typeName, name);
  TypeDescriptor* type = LookupType(lookupScope, typeName);
  if (!type) TypeNotFound(typeName);
  ValueRef record = type->CreateInstance();
  return record ? record : NewVariant();
}

namespace {

ExecContext* DeclarationScope(ExecContext* scope, uint32_t flags) {
  return (flags & kDeclGlobal) ? scope->GlobalScope() : scope;
}

}  // namespace

VariableRef DeclareVariable(ExecContext* scope, const char* name, uint32_t flags, const char* typeName) {
  ExecContext* target = DeclarationScope(scope, flags);
  if (Variable* existing = OwnVariable(target, name)) return VariableRef(existing);
  // The size is checked before the value is built, so an oversized type costs no memory.
  if (!IsBuiltinTypeName(typeName) && CostOfType(target, typeName).OverLimit()) return nullptr;
  // Types are looked up from the target scope: a global declaration does not see a type local to
  // the function.
  ValueRef value = NewDeclaredValue(target, name, typeName);
  // The flags live on the value, which is where Variable::Flags reads them.
  value->flags = flags;
  return VariableRef::Adopt(new Variable(name, value));
}

VariableRef DeclareFixedString(ExecContext* scope, const char* name, uint32_t flags, const char* typeName,
                               int32_t length) {
  if (length > kMaxFixedLength) return nullptr;
  ExecContext* target = DeclarationScope(scope, flags);
  // Must be asked before declaring, since afterwards a new variable looks like an existing one. An
  // existing string keeps its length rule.
  bool existed = OwnVariable(target, name) != nullptr;
  VariableRef v = DeclareVariable(scope, name, flags, typeName);
  if (v && !existed && v->value && v->value->AsString() && v->value->type == kTypeString)
    v->value->AsString()->MakeFixed(length);
  return v;
}

VariableRef DeclareArray(ExecContext* scope, const char* name, uint32_t flags, const char* typeName,
                         const std::vector<ArrayDim>& dims) {
  ExecContext* target = DeclarationScope(scope, flags);
  // A second declaration neither replaces nor retypes the variable.
  if (Variable* existing = OwnVariable(target, name)) return VariableRef(existing);
  if (CostOfArray(dims, CostOfType(target, typeName)).OverLimit()) return nullptr;
  VariableRef v = DeclareVariable(scope, name, 0, typeName);
  if (!v) return nullptr;
  v->value = ArrayValue::Create(v->value, dims);
  return v;
}

// Compares objects, not names, so a variable that a Declare function found in the list is not
// entered twice. A null from a failed declaration is ignored.
void AddVariable(ExecContext* scope, const VariableRef& variable, uint32_t flags) {
  if (!variable) return;
  ExecContext* target = DeclarationScope(scope, flags);
  for (const VariableRef& v : target->variables)
    if (v.get() == variable.get()) return;
  target->variables.push_back(variable);
}

void DeclareIfAbsent(ExecContext* scope, const char* name, const char* typeName) {
  if (OwnVariable(scope, name)) return;
  AddVariable(scope, DeclareVariable(scope, name, 0, typeName), 0);
}

namespace {
// Only a scope that runs a function keeps its own types.
ExecContext* TypeListOf(ExecContext* scope) { return scope->function ? scope : scope->GlobalScope(); }
}  // namespace

void AddType(ExecContext* scope, TypeDescriptor* type) {
  if (!type) return;
  TypeListOf(scope)->types.push_back(IRef<TypeDescriptor>(type));
}

// The new type takes over the old one's position; without a match it is appended as in AddType.
void ReplaceType(ExecContext* scope, TypeDescriptor* type) {
  if (!type) return;
  std::vector<IRef<TypeDescriptor>>& types = TypeListOf(scope)->types;
  for (IRef<TypeDescriptor>& t : types)
    if (t && t->NameEquals(type->name.c_str())) {
      t = IRef<TypeDescriptor>(type);
      return;
    }
  types.push_back(IRef<TypeDescriptor>(type));
}
