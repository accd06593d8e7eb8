/*
 * Keeps the modules of one run, the functions in each and the lines of each function, which are
 * also chained by their next pointers. The environment owns its modules, a module its functions
 * and a function its lines, through unique_ptr, so the raw pointers handed out stay valid while
 * the vectors grow. Lookups by name walk the modules in load order and take the first match.
 * Built-ins are stored like other functions, with their declaration as header line.
 */
#include "interp/Module.h"
#include "interp/PictureButton.h"
#include "interp/Console.h"
#include "interp/Tokens.h"
#include <cstring>
#include <string>

SourceLine* ScriptFunction::AppendLine(const char* text, int32_t number, int32_t token) {
  std::unique_ptr<SourceLine> line(new SourceLine);
  line->text = text;
  line->number = number;
  line->token = token;
  line->sequence = static_cast<int32_t>(lines.size()) + 1;
  SourceLine* added = line.get();
  // The old last line is linked before the push, since back() would afterwards be the new line
  // itself.
  if (!lines.empty()) lines.back()->next = added;
  lines.push_back(std::move(line));
  return added;
}

Module::Module() { scope.module = this; }

Module::~Module() {
  // Cleared by hand because members are destroyed only after this body, which would be after the
  // library was released.
  functions.clear();
  if (library) FreeLibrary(library);
}

ScriptFunction* Module::Find(const char* functionName) const {
  for (const auto& f : functions)
    if (SameName(f->name.text, functionName)) return f.get();
  return nullptr;
}

ZEnvironment::ZEnvironment() {
  RegisterPictureButtonClass();
  global.environment = this;
  preprocessor.environment = this;
  ResetPreprocessor();
}

void ZEnvironment::ResetPreprocessor() {
  preprocessor.variables.clear();
  preprocessor.control.clear();
  preprocessor.state = kStateExecuting;
  const struct {
    const char* name;
    int32_t value;
  } kPredefined[] = {{"WIN16", 0}, {"WIN32", 1}};
  for (const auto& p : kPredefined) {
    VariableRef v = DeclareVariable(&preprocessor, p.name, 0, "long");
    v->value->SetLong(p.value);
    AddVariable(&preprocessor, v, 0);
  }
}

// Members are destroyed in reverse order of declaration, so without the loop global would be gone
// before modules. The newest module goes first.
ZEnvironment::~ZEnvironment() {
  // Modules go first: their scopes hang below the global scope.
  while (!modules.empty()) modules.pop_back();
}

Module* ZEnvironment::NewModule(const char* name) {
  std::unique_ptr<Module> m(new Module);
  m->name = name;
  m->environment = this;
  m->scope.parent = &global;
  m->scope.environment = this;
  // A copy: later changes to the environment's flags do not reach this module.
  m->scope.debugFlags = debugFlags;
  Module* added = m.get();
  modules.push_back(std::move(m));
  return added;
}

ScriptFunction* FindFunction(Module* module, const char* name, bool searchAll) {
  if (!module) return nullptr;
  if (ScriptFunction* own = module->Find(name)) return own;
  return searchAll && module->environment ? FindFunctionAnywhere(module->environment, name) : nullptr;
}

ScriptFunction* FindFunctionAnywhere(ZEnvironment* environment, const char* name) {
  if (!environment) return nullptr;
  for (const auto& m : environment->modules)
    if (ScriptFunction* f = m->Find(name)) return f;
  return nullptr;
}

namespace {

// Whether a header's parameter list ends with "...".
bool EndsWithEllipsis(const char* declaration) {
  std::string text = declaration ? declaration : "";
  // For "f(long a, ... )" the blank before the last ')' is skipped and the three characters before
  // it are compared; text after the ')' is ignored.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  size_t end = close;
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return end >= 3 && text.compare(end - 3, 3, "...") == 0;
}

}  // namespace

int RegisterInternalFunction(ZEnvironment* environment, const char* declaration, const char* name,
                             BuiltinEntry entry) {
  if (FindFunctionAnywhere(environment, name)) {
    ConsolePrintf("Funtion '%s' already defined!\n", name ? name : "");
    return 0;
  }
  Module* internal = nullptr;
  for (const auto& m : environment->modules)
    if (std::strcmp(m->name.c_str(), "INTERNAL") == 0) internal = m.get();
  if (!internal) internal = environment->NewModule("INTERNAL");
  std::unique_ptr<ScriptFunction> f(new ScriptFunction);
  f->name = name;
  f->kind = kFunctionBuiltin;
  f->entry = entry;
  f->module = internal;
  f->extraArguments = EndsWithEllipsis(declaration) ? 1 : 0;
  f->AppendLine(declaration, -1, TK_FUNCTION);
  internal->functions.push_back(std::move(f));
  return 1;
}
