/*
 * Turns script files, texts and libraries into modules: the source is split into lines, the "#"
 * lines are carried out and removed, and what remains is parsed once at module level, where
 * function bodies are collected instead of run. Preprocessing must come first, as it decides which
 * lines exist and what they say. An include loads another whole module by the same path before the
 * including file goes on. Nested loads share the list of files being loaded and the environment's
 * preprocessor scope.
 */
#include "interp/Loader.h"
#include "interp/Console.h"
#include "interp/Executor.h"
#include "interp/Parser.h"
#include "interp/Scanner.h"
#include "interp/DialogTypes.h"
#include "interp/Tokens.h"
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int AddScriptFunction(Module* module, const char* name, int32_t extraArguments) {
  if (!name || !*name) {
    ConsolePrintf("Try to add nameless function!\n");
    return 0;
  }
  std::unique_ptr<ScriptFunction> f(new ScriptFunction);
  f->name = name;
  f->kind = kFunctionBuiltin;
  f->module = module;
  f->extraArguments = extraArguments;
  // A plain pointer to a function the module owns. It stays good when the vector grows, as only
  // the owning pointers move. While it is set, PreInterpret adds lines to this function.
  module->defining = f.get();
  module->sequence = 0;
  module->functions.push_back(std::move(f));
  return 1;
}

// "a.bas" in quotes with anything behind it gives a.bas. A missing closing quote takes the rest,
// and text that doesn't start with a quote comes back unchanged.
std::string StripQuotes(const std::string& text) {
  if (text.empty() || text[0] != '"') return text;
  size_t close = text.find('"', 1);
  return text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
}

namespace {

// The files being loaded, outermost first, by full path: an "#include" of
// one of them would load it again without end.
std::vector<std::string> g_loading;

std::string FullPath(const char* name) {
  char buf[MAX_PATH * 2];
  DWORD n = GetFullPathNameA(name, sizeof buf, buf, nullptr);
  // If the path can't be resolved or doesn't fit, the name as given is used, cut to the buffer.
  if (n == 0 || n >= sizeof buf) lstrcpynA(buf, name, sizeof buf);
  // Windows file names ignore case, so upper case lets BeingLoaded compare with a plain ==.
  CharUpperBuffA(buf, lstrlenA(buf));
  return buf;
}

bool BeingLoaded(const std::string& path) {
  for (const std::string& p : g_loading)
    if (p == path) return true;
  return false;
}

// Ties the entry to a block, so that early returns take it off too. Marks end in the reverse order
// of their making, which is why popping the last is right.
class LoadingMark {
public:
  explicit LoadingMark(const std::string& path) { g_loading.push_back(path); }
  ~LoadingMark() { g_loading.pop_back(); }
  LoadingMark(const LoadingMark&) = delete;
  LoadingMark& operator=(const LoadingMark&) = delete;
};

void AddSourceLine(Module* module, const std::string& text, int32_t number) {
  std::unique_ptr<SourceLine> line(new SourceLine);
  line->text = text.c_str();
  line->number = number;
  SourceLine* added = line.get();
  // The lines are separate heap objects, so these links hold while the vector grows.
  if (!module->sourceLines.empty()) module->sourceLines.back()->next = added;
  module->sourceLines.push_back(std::move(line));
}

// Splits text after each line end into the module's lines; a piece after
// the last line end is taken when takeLast is set. False for a line longer
// than the limit (no lines are kept then).
bool SplitLines(Module* module, const std::string& text, bool takeLast) {
  size_t at = 0;
  int32_t number = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos && !takeLast) break;
    size_t next = end == std::string::npos ? text.size() : end + 1;
    ++number;
    // The limit is measured without the line end.
    size_t length = (end == std::string::npos ? text.size() : end) - at;
    if (length > kMaxSourceLine) {
      ConsolePrintf("Line longer than 1023 characters: %s, l: %i\n", module->name.c_str(), static_cast<int>(number));
      module->sourceLines.clear();
      return false;
    }
    AddSourceLine(module, text.substr(at, next - at), number);
    at = next;
  }
  return true;
}

bool EndsInDll(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot && lstrcmpiA(dot + 1, "dll") == 0;
}

typedef const char*(WINAPI* GetSourceProc)();
typedef void(WINAPI* ReleaseSourceProc)(const char*);

int LoadLibrarySource(Module* module) {
  // A module loaded a second time gives up its earlier library handle first.
  if (module->library) {
    FreeLibrary(module->library);
    module->library = nullptr;
  }
  module->library = LoadLibraryA(module->name.c_str());
  if (!module->library) {
    ConsolePrintf("Err: Cannot find Library: %s\n", module->name.c_str());
    return 0;
  }
  auto getSource = reinterpret_cast<GetSourceProc>(
      reinterpret_cast<void*>(GetProcAddress(module->library, "BGetSource")));
  auto release = reinterpret_cast<ReleaseSourceProc>(
      reinterpret_cast<void*>(GetProcAddress(module->library, "BReleaseSourcePtr")));
  // Both procedures are required, since a text that was fetched must also be given back.
  if (!getSource || !release) {
    ConsolePrintf("Err: Library '%s' does not seem to be usable\n", module->name.c_str());
    return 0;
  }
  const char* text = getSource();
  if (!text) return 0;
  // Copied before the release, after which the library's pointer may no longer be read.
  std::string copy = text;
  release(text);
  // A last piece without a line end is not taken.
  return SplitLines(module, copy, false) ? 1 : 0;
}

// The module's lines from its file or library; the number read.
size_t ReadSourceFile(Module* module, const char* fileName) {
  // Set before reading, as the messages for long lines and unusable libraries take the name from
  // the module.
  module->name = fileName;
  module->sourceLines.clear();
  if (EndsInDll(fileName)) return LoadLibrarySource(module) ? module->sourceLines.size() : 0;
  FILE* f = std::fopen(fileName, "rt");
  if (!f) {
    ConsolePrintf("Cannot open file name for reading: %s\n", fileName);
    return 0;
  }
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  if (!SplitLines(module, text, true)) return 0;
  return module->sourceLines.size();
}

// A double quote is not among these, so a name inside quotes keeps its quotes as part of the word
// and does not match a variable.
bool IsWordEnd(char c) { return c == '\0' || std::strchr(" \t\r\n'().[]+-*/&,", c) != nullptr; }

// The first word of line that names a variable of scope, or null.
Variable* FirstNamedWord(ExecContext* scope, const std::string& line, std::string* word) {
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    size_t end = at;
    while (end < line.size() && !IsWordEnd(line[end])) ++end;
    if (end > at) {
      std::string w = line.substr(at, end - at);
      for (const VariableRef& v : scope->variables)
        if (v->NameEquals(w.c_str())) {
          *word = w;
          return v.get();
        }
    }
    // Steps over the character that ended the word, without which the scan would stand still on a
    // character such as "(".
    at = end < line.size() ? end + 1 : end;
  }
  return nullptr;
}

int PreInterpret(Module* module);
void IncludeFile(ZEnvironment* environment, const std::string& name);

// The file name of an "#include" or "#uses" line, quotes stripped.
std::string IncludedName(const char* text) {
  std::string t = text;
  // Everything before the first quote is dropped, the keyword included; a line without a quote
  // gives an empty name.
  size_t at = t.find_first_of("\"");
  std::string rest = at == std::string::npos ? std::string() : t.substr(at);
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t'))
    rest.pop_back();
  return StripQuotes(rest);
}

int PreprocessModule(Module* module) {
  ZEnvironment* environment = module->environment;
  ExecContext* pre = environment ? &environment->preprocessor : nullptr;
  if (!pre) return 1;
  // An included file has conditionals of its own; those of the file that
  // includes it go on after it.
  std::vector<ControlEntry> outerControl;
  // Only the control stack and the state are set aside. The variables stay shared, so names an
  // included file leaves in this scope also apply to the rest of the including one.
  outerControl.swap(pre->control);
  int32_t outerState = pre->state;
  pre->state = kStateExecuting;
  std::vector<std::unique_ptr<SourceLine>> kept;
  for (auto& line : module->sourceLines) {
    const char* text = line->text.c_str();
    // The "#" must be the very first character. Such lines are parsed even while skipping, or the
    // end of a conditional would never be seen.
    if (text[0] == '#') {
      pre->StartLine(line.get());
      ValueRef holder;
      int result = BasicParse(holder, pre);
      if (result == TK_IF) {
        pre->state = kStateSkipping;
      } else if (result == TK_INCLUDE || result == TK_USES) {
        IncludeFile(environment, IncludedName(text));
      }
      // A malformed line has been reported by the parser; like every
      // preprocessor line it leaves the module.
      continue;
    }
    if (pre->state != kStateExecuting) continue;
    // Replacement works on a copy, and a line that hits the limit is reported and kept with its
    // old text.
    std::string replaced = text;
    if (!ReplacePreprocessorWords(pre, replaced))
      ConsolePrintf("Preprocessor: too many replacements in %s, l: %i\n", module->name.c_str(),
                    static_cast<int>(line->number));
    else if (replaced != text)
      line->text = replaced.c_str();
    kept.push_back(std::move(line));
  }
  // The scope must let go of its line before the dropped lines are destroyed below.
  pre->StartLine(nullptr);
  pre->control.swap(outerControl);
  pre->state = outerState;
  // The old links still run through lines that were removed, so the chain is made anew over the
  // kept ones.
  for (size_t i = 0; i < kept.size(); ++i) kept[i]->next = i + 1 < kept.size() ? kept[i + 1].get() : nullptr;
  module->sourceLines = std::move(kept);
  return 1;
}

int PreInterpret(Module* module) {
  ExecContext* scope = &module->scope;
  scope->state = kStateExecuting;
  ValueRef holder;
  bool dialogGrammar = false;
  for (SourceLine* line = module->sourceLines.empty() ? nullptr : module->sourceLines.front().get(); line;
       line = line->next) {
    scope->StartLine(line);
    int result = dialogGrammar ? DialogParse(scope) : BasicParse(holder, scope);
    // A module-level one-line "if" runs its part as a function body would.
    if (!dialogGrammar && scope->state == kStateExecuting && !module->defining)
      result = RunOneLineIf(scope, holder, line, result);
    // Comes before the result is acted on, so the line that ends the function is still stored in
    // it, with its result code.
    if (scope->state == kStatePreScan && module->defining) {
      ScriptFunction* f = module->defining;
      f->AppendLine(line->text.c_str(), line->number, result);
      // The first line is the header; a second one shows that there is a body, and the kind set by
      // AddScriptFunction gives way.
      if (f->lines.size() > 1) f->kind = kFunctionScript;
    }
    if (dialogGrammar) {
      if (result == TK_END) dialogGrammar = false;
      continue;
    }
    if (result == TK_DIALOG) {
      // Within a function the block's lines are collected for a later run, with the dialog grammar
      // in charge until TK_END. At module level the block is read at once.
      if (module->defining) {
        dialogGrammar = true;
      } else {
        SourceLine* end = ReadDialogBlock(scope, line);
        if (!end) break;
        // Set to the block's last line, as the loop's own step moves on to the one after it.
        line = end;
      }
    } else if (result == kResultEndFunction) {
      // From here on lines belong to the module again, so the pointer, the numbering and the state
      // go back together.
      module->defining = nullptr;
      module->sequence = 0;
      scope->state = kStateExecuting;
    } else if (result == kResultError) {
      ConsolePrintf("Error PreInterpret %s: ", module->name.c_str());
      PrintLineInfo(line);
    }
  }
  scope->StartLine(nullptr);
  scope->control.clear();
  return 1;
}

int LoadLines(Module* module) {
  PreprocessModule(module);
  return PreInterpret(module);
}

void IncludeFile(ZEnvironment* environment, const std::string& name) {
  std::string path = FullPath(name.c_str());
  if (BeingLoaded(path)) {
    ConsolePrintf("Cannot include %s: already being loaded\n", name.c_str());
    return;
  }
  // An included file becomes a module of its own; its lines are not merged into the including one.
  Module* module = environment->NewModule(name.c_str());
  LoadModuleFile(module, name.c_str());
}

}  // namespace

bool ReplacePreprocessorWords(ExecContext* scope, std::string& line) {
  std::string work = line;
  std::string word;
  // The scan starts over after each replacement, so replaced text is looked at again: with A as B
  // and B as 3, "x = A" becomes "x = B" and then "x = 3". A name that stands for itself would
  // never finish, hence the limit.
  for (int count = 0;; ++count) {
    Variable* v = FirstNamedWord(scope, work, &word);
    if (!v) break;
    if (count == kMaxReplacements) return false;
    const char* value = v->value ? v->value->GetText() : nullptr;
    size_t at = work.find(word);
    if (at == std::string::npos) break;
    // A variable without text simply removes the word.
    work.replace(at, word.size(), value ? value : "");
  }
  // The caller's line changes only here, so a false answer leaves it untouched.
  line = work;
  return true;
}

int LoadModuleText(Module* module, const char* name, const char* text) {
  module->name = name;
  module->sourceLines.clear();
  if (!SplitLines(module, text ? text : "", true) || module->sourceLines.empty()) return 0;
  // The text is marked under its name like a file, so an include of that same path from within it
  // is refused.
  LoadingMark mark(FullPath(name));
  return LoadLines(module);
}

int LoadModuleFile(Module* module, const char* fileName) {
  std::string path = FullPath(fileName);
  // Lives until the function returns, and so covers the includes that LoadLines carries out.
  LoadingMark mark(path);
  if (ReadSourceFile(module, fileName) == 0) return 0;
  return LoadLines(module);
}
