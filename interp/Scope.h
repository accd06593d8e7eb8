// Variables and the scopes that hold them. An ExecContext is the scope of
// one running function, of a module or of the whole environment, and at
// the same time the executor's state for the lines that run in it: the
// current line and read position, the parse state, the control stack.
#pragma once
#include "base/Char.h"
#include "interp/Value.h"
#include <cstdint>
#include <vector>

class TypeDescriptor;
class ScriptFunction;
class Module;
class ZEnvironment;
struct SourceLine;

class Variable : public RefCounted {
public:
  Variable(const char* n, ValueRef v) : name(n), value(std::move(v)) {}
  Char name;
  ValueRef value;

  uint32_t Flags() const { return value ? value->flags : 0; }
  bool NameEquals(const char* text) const { return SameName(name.text, text); }
  int32_t ScalarCount() const { return value ? value->ScalarCount() : 0; }
  // "name = " and the value's own print, or "NIL" without a value.
  void Print() const;
  IRef<Variable> Clone() const;
};
typedef IRef<Variable> VariableRef;

// Parse states of a scope.
enum : int32_t {
  kStatePreScan = 0,
  kStateExecuting = 1,
  kStateSkipping = 2,
  kStateBinding = 4,
  kStateTypeBlock = 16,
  kStateListing = 128,
};

// Debug flags of a scope.
enum : uint32_t {
  kDebugTrace = 1,
  kDebugStep = 2,
  kDebugStepInto = 4,
};

// One open control statement of a running function.
struct ControlEntry {
  SourceLine* line = nullptr;
  int32_t token = 0;
  ValueRef value;  // condition, bound, selector, label or the rest of a one-line "if"
  ValueRef step;   // the step of "for ... step"
  int32_t flag = 0;  // the parse state when the entry was pushed
  uint32_t done = 0;
};

// One argument of a call being assembled: a copy (mode 1) or the caller's
// own value (mode 0).
class ArgVar : public RefCounted {
public:
  ArgVar(int32_t m, ValueRef v) : mode(m), value(std::move(v)) {}
  int32_t mode;
  ValueRef value;
  // Assigns v to the bound value.
  virtual void Set(Value* v);
};
typedef IRef<ArgVar> ArgVarRef;

struct PendingCall {
  std::vector<ArgVarRef> arguments;
};

struct ArrayDim {
  int32_t lower = 0;
  int32_t upper = 0;
};

// What the grammar collects while one line is parsed; cleared before each
// line.
struct LineState {
  ValueRef current;  // the value selected by the name or selector read last
  std::vector<std::vector<int32_t>> indexes;  // one index list per open "["
  std::vector<ValueRef> outerCurrent;         // the current value before each open "["
  std::vector<ArrayDim> dims;                 // dimensions of a declaration
  bool ellipsis = false;                      // the header's list ended with ", ..."
  void Clear();
};

class ExecContext {
public:
  ExecContext();
  ~ExecContext();
  ExecContext(const ExecContext&) = delete;
  ExecContext& operator=(const ExecContext&) = delete;

  ExecContext* parent = nullptr;
  ExecContext* caller = nullptr;
  std::vector<ControlEntry> control;     // the last entry is the top
  std::vector<VariableRef> variables;    // the last entry is the one added last
  std::vector<PendingCall> pendingCalls;
  std::vector<IRef<TypeDescriptor>> types;
  ScriptFunction* function = nullptr;
  Module* module = nullptr;
  ZEnvironment* environment = nullptr;
  SourceLine* line = nullptr;
  int32_t readPos = 0;  // characters of the line taken by the scanner
  int32_t scanPos = 0;  // where the scanner's next token starts
  int32_t state = kStatePreScan;
  uint32_t debugFlags = 0;
  LineState lineState;
  SourceLine* resumeLine = nullptr;  // where a looping "next" goes on
  bool passingTypeBlock = false;     // between "type" and "end type" while pre-scanning or skipping

  // Makes line the current line, read position 0, with the per-line state
  // (and any call left half assembled by an earlier line) cleared.
  void StartLine(SourceLine* l);

  // The control stack.
  void Push(int32_t token, SourceLine* l, ValueRef value, int32_t flag, ValueRef step = nullptr);
  ControlEntry* Find(int32_t token);
  ControlEntry* Top() { return control.empty() ? nullptr : &control.back(); }
  // Removes the top entry when it has the token; an entry pushed while
  // executing sets the state back to executing.
  void Pop(int32_t token);
  // The label sought by a "goto" on top of the stack, or null.
  const char* GotoLabel();

  // The variables as the language lists them: the one added last first.
  std::vector<Variable*> VariablesFrontFirst() const;
  ExecContext* GlobalScope();
};

// The scope that the last parse made current (read by the scanner and the
// error reports).
ExecContext* CurrentScope();
void SetCurrentScope(ExecContext* scope);

Variable* LookupVariable(ExecContext* scope, const char* name);
// Declares a variable (not yet in any list; see AddVariable). A variable
// of that name in the target scope's own list is returned unchanged. A
// type name that no scope declares ends the program. Null when the type's
// size is out of range (a run-time error for the caller to report).
VariableRef DeclareVariable(ExecContext* scope, const char* name, uint32_t flags, const char* typeName);
VariableRef DeclareFixedString(ExecContext* scope, const char* name, uint32_t flags, const char* typeName,
                               int32_t length);
VariableRef DeclareArray(ExecContext* scope, const char* name, uint32_t flags, const char* typeName,
                         const std::vector<ArrayDim>& dims);
// Puts the variable at the front of the scope's list, or of the global
// scope's list for a Global declaration; a variable already there stays
// where it is.
void AddVariable(ExecContext* scope, const VariableRef& variable, uint32_t flags);
void DeclareIfAbsent(ExecContext* scope, const char* name, const char* typeName);
TypeDescriptor* LookupType(ExecContext* scope, const char* name);
// A type declared at module level goes to the global scope, one declared
// in a function to that function's scope.
void AddType(ExecContext* scope, TypeDescriptor* type);
// The same, in the place of a type of the same name in that list.
void ReplaceType(ExecContext* scope, TypeDescriptor* type);

// Limits of what a script line may declare.
// The elements of one array; the values (array nodes, elements, record
// members) and the fixed-length text bytes that one declaration makes.
const uint64_t kMaxDeclaredElements = 1048576;
const uint64_t kMaxDeclaredValues = 8 * kMaxDeclaredElements;
const int32_t kMaxFixedLength = 65536;
const uint64_t kMaxDeclaredTextBytes = 64ull * 1024 * 1024;

// A new value for a declaration of name with typeName: a built-in type, or
// a record of a user type looked up from lookupScope (a type that no scope
// declares ends the program).
ValueRef NewDeclaredValue(ExecContext* lookupScope, const char* name, const char* typeName);
