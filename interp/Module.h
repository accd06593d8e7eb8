// Source lines, script functions, modules and the environment of one run.
#pragma once
#include "base/Char.h"
#include "interp/Scope.h"
#include <windows.h>
#include <memory>
#include <vector>

struct SourceLine {
  Char text;            // with its line end
  int32_t number = 0;   // line number in its module (1-based; -1 for a built-in's declaration)
  int32_t token = 0;    // what the pre-scan's parse returned
  int32_t sequence = 0; // 1-based within its function
  SourceLine* next = nullptr;    // the following line of its function
  SourceLine* origin = nullptr;  // for a copy (a part of a one-line "if"): the line it was made from
};

class ExecContext;
typedef int (*BuiltinEntry)(ExecContext* calleeScope);

enum : int32_t {
  kFunctionScript = 1,
  kFunctionBuiltin = 2,
  kFunctionLibrary = 3,
};

class ScriptFunction {
public:
  Char name;
  std::vector<std::unique_ptr<SourceLine>> lines;  // the first is the header
  int32_t kind = kFunctionBuiltin;
  BuiltinEntry entry = nullptr;
  Module* module = nullptr;
  Char libraryName;
  int32_t extraArguments = 0;

  SourceLine* Header() const { return lines.empty() ? nullptr : lines.front().get(); }
  // Appends a copy of line with its token and the next sequence number.
  SourceLine* AppendLine(const char* text, int32_t number, int32_t token);
};

class Module {
public:
  Module();
  ~Module();  // frees the library of a library module
  Char name;
  std::vector<std::unique_ptr<ScriptFunction>> functions;
  ExecContext scope;  // the module scope; its parent is the global scope
  ZEnvironment* environment = nullptr;
  HMODULE library = nullptr;
  ScriptFunction* defining = nullptr;  // during the pre-scan
  int32_t sequence = 0;
  // The lines as read, kept for the module's life (module-level control
  // entries point at them).
  std::vector<std::unique_ptr<SourceLine>> sourceLines;

  ScriptFunction* Find(const char* functionName) const;
};

class ZEnvironment {
public:
  ZEnvironment();
  ~ZEnvironment();
  std::vector<std::unique_ptr<Module>> modules;  // in load order
  std::vector<Char> arguments;                   // for main: the program path, then the words after /C
  ExecContext global;
  // The preprocessor's variables ("#const", WIN16 and WIN32) and its
  // conditional state, shared by every module loaded.
  ExecContext preprocessor;
  uint32_t debugFlags = 0;

  // Empties the preprocessor's variables but WIN16 = 0 and WIN32 = 1.
  void ResetPreprocessor();
  // A new module of this environment, its scope's parent the global scope.
  Module* NewModule(const char* name);
};

// The module's own function of that name first; when it has none and
// searchAll is set, the first of every module in load order.
ScriptFunction* FindFunction(Module* module, const char* name, bool searchAll);
// The first function of that name in the environment's modules, in load
// order.
ScriptFunction* FindFunctionAnywhere(ZEnvironment* environment, const char* name);
// Adds a built-in to the module "INTERNAL" (made on first use): declaration
// is its header line, parsed when it is called. 0, with a console line,
// when a module already defines the name.
int RegisterInternalFunction(ZEnvironment* environment, const char* declaration, const char* name,
                             BuiltinEntry entry);
