#include "interp/Module.h"

SourceLine* ScriptFunction::AppendLine(const char* text, int32_t number, int32_t token) {
  std::unique_ptr<SourceLine> line(new SourceLine);
  line->text = text;
  line->number = number;
  line->token = token;
  line->sequence = static_cast<int32_t>(lines.size()) + 1;
  SourceLine* added = line.get();
  if (!lines.empty()) lines.back()->next = added;
  lines.push_back(std::move(line));
  return added;
}

Module::Module() { scope.module = this; }

ScriptFunction* Module::Find(const char* functionName) const {
  for (const auto& f : functions)
    if (SameName(f->name.text, functionName)) return f.get();
  return nullptr;
}

ZEnvironment::ZEnvironment() { global.environment = this; }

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
  m->scope.debugFlags = debugFlags;
  Module* added = m.get();
  modules.push_back(std::move(m));
  return added;
}
