#include "interp/Calls.h"
#include "interp/Console.h"
#include "interp/Errors.h"
#include "interp/Executor.h"
#include "interp/LibraryCalls.h"
#include <memory>
#include <string>

namespace {

int g_nesting = 0;
Value* g_runningDialog = nullptr;

// Counts one level of nesting while it lives.
class NestingLevel {
public:
  NestingLevel() { ++g_nesting; }
  ~NestingLevel() { --g_nesting; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
};

// Sets the marker for the callee's run and puts the old one back.
class DialogMarkerSaver {
public:
  DialogMarkerSaver() : saved_(g_runningDialog) { g_runningDialog = nullptr; }
  ~DialogMarkerSaver() { g_runningDialog = saved_; }
  DialogMarkerSaver(const DialogMarkerSaver&) = delete;
  DialogMarkerSaver& operator=(const DialogMarkerSaver&) = delete;

private:
  Value* saved_;
};

// A run-time error of the caller: reported in its running function, or on
// the console at module level.
int CallerError(ExecContext* scope, const char* name, const char* message) {
  if (scope->function) return ReportRuntimeError(scope->function, scope, message);
  ConsolePrintf("Error: Function \"%s\": %s\n", name ? name : "", message);
  return 1;
}

ScriptFunction* FindCalled(ExecContext* scope, const char* name) {
  if (scope->module) return FindFunction(scope->module, name, true);
  return scope->environment ? FindFunctionAnywhere(scope->environment, name) : nullptr;
}

void BindParameter(Variable* parameter, Value* argument) {
  if (!argument) InternalPanic(-1, kPanicArgumentWithoutValue);
  if (parameter->value && (parameter->value->flags & kDeclByVal))
    parameter->value->Assign(argument);
  else
    parameter->value = ValueRef(argument);
}

// Binds the arguments in call order to the parameters in declaration
// order; the callee's list holds, from its language end, the result
// variable and then the parameters.
void BindArguments(ScriptFunction* function, ExecContext* callee, const PendingCall& call) {
  size_t parameters = callee->variables.size() - 1;
  int extra = 0;
  for (size_t i = 0; i < call.arguments.size(); ++i) {
    Value* argument = call.arguments[i]->value.get();
    if (i < parameters) {
      BindParameter(callee->variables[i + 1].get(), argument);
    } else if (function->extraArguments) {
      std::string name = "dv" + std::to_string(extra++);
      VariableRef v = VariableRef::Adopt(new Variable(name.c_str(), NewVariant()));
      callee->variables.push_back(v);
      BindParameter(v.get(), argument);
    } else {
      break;
    }
  }
}

}  // namespace

Value* RunningDialog() { return g_runningDialog; }
void SetRunningDialog(Value* dialog) { g_runningDialog = dialog; }

void OpenPendingCall(ExecContext* scope) { scope->pendingCalls.emplace_back(); }

int BindByValue(ExecContext* scope, Value* value) {
  if (scope->pendingCalls.empty()) return 1;
  if (!value) return 0;
  scope->pendingCalls.back().arguments.push_back(ArgVarRef::Adopt(new ArgVar(1, value->Clone())));
  return 0;
}

int BindByReference(ExecContext* scope, const char* name) {
  if (scope->pendingCalls.empty()) return 1;
  Variable* v = LookupVariable(scope, name);
  if (!v) {
    ConsolePrintf("Variable \"%s\" is not defined!\n", name ? name : "");
    return 65535;
  }
  scope->pendingCalls.back().arguments.push_back(ArgVarRef::Adopt(new ArgVar(0, v->value)));
  return 0;
}

int CallFunction(ExecContext* scope, const char* name, Value* result) {
  if (scope->pendingCalls.empty()) return 1;
  // The call leaves the caller's list whatever happens, so that an outer
  // call of the same line binds its further arguments to itself.
  PendingCall call = std::move(scope->pendingCalls.back());
  scope->pendingCalls.pop_back();

  ScriptFunction* function = FindCalled(scope, name);
  if (!function) {
    if (scope->function) return ReportRuntimeError(scope->function, scope, "Function not found");
    ConsolePrintf("Error: Function \"%s\" not found!\n", name ? name : "");
    return -1;
  }
  if (g_nesting >= kMaxCallNesting) return CallerError(scope, name, "call nesting too deep");
  NestingLevel level;

  // The callee's scope sees the call as still pending while it runs (a
  // built-in may look at how its arguments were bound).
  scope->pendingCalls.push_back(std::move(call));
  std::unique_ptr<ExecContext> callee(
      CreateCallScope(function, function->module ? &function->module->scope : nullptr, scope));
  if (!callee) {
    scope->pendingCalls.pop_back();
    return -1;
  }
  if (callee->variables.empty()) {
    scope->pendingCalls.pop_back();
    return 1;
  }
  BindArguments(function, callee.get(), scope->pendingCalls.back());
  // A dialog function sees its running dialog as "Me" (after the binding,
  // so that no argument lands in it).
  if (g_runningDialog && function->kind != kFunctionLibrary)
    callee->variables.push_back(VariableRef::Adopt(new Variable("Me", ValueRef(g_runningDialog))));

  int status = 0;
  {
    DialogMarkerSaver marker;
    switch (function->kind) {
      case kFunctionScript:
        status = ExecuteFunctionBody(function, callee.get());
        break;
      case kFunctionBuiltin:
        status = function->entry ? function->entry(callee.get()) : 0;
        break;
      case kFunctionLibrary:
        status = CallDllFunction(function, callee.get());
        break;
      default:
        break;
    }
  }
  if (status == 1) ConsolePrintf("Calling function return TK_ERR\n");
  Variable* resultVariable = callee->variables.front().get();
  if (!resultVariable->value) InternalPanic(-1, kPanicEmptyReference);
  if (result) result->Assign(resultVariable->value.get());
  if (!scope->pendingCalls.empty()) scope->pendingCalls.pop_back();
  return status;
}
