// The pseudo-instruction listing. One emitter exists while a listing is
// made; the grammar actions reach it through Emit, EmitOp and EmitValue
// when their scope is in listing state.
#include "interp/Listing.h"
#include "interp/Console.h"
#include "interp/Module.h"
#include "interp/Parser.h"
#include "interp/Scanner.h"
#include "interp/Scope.h"
#include "interp/Tokens.h"
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An operand is a number or a text. Format prints the number when it is not zero and the text
// otherwise, so a zero number can't be listed as such.
struct EmitterInstruction {
  int32_t opcode = kOpNil;
  int32_t first = 0;
  int32_t second = 0;
  Char firstText;
  Char secondText;
  int32_t sequence = 0;
};

struct ListedVariable {
  Char name;
  int32_t number;
};

// Holds all that one listing gathers. Variables are remembered with the number of the instruction
// that first named them, so later lines can refer back to it.
struct Emitter {
  std::vector<EmitterInstruction> instructions;  // in emission order
  std::vector<ListedVariable> variables;
  std::vector<ValueRef> constants;
  std::vector<Char> labels;
  int32_t counter = 0;       // the number of the instruction emitted last
  int32_t labelCounter = 0;

  int32_t Append(int32_t opcode, const char* text, int32_t first = 0, int32_t second = 0) {
    EmitterInstruction i;
    i.opcode = opcode;
    i.first = first;
    i.second = second;
    i.firstText = text ? text : "";
    // Counted up before use, so numbers start at 1 and 0 is free to mean that nothing was emitted.
    i.sequence = ++counter;
    instructions.push_back(std::move(i));
    return counter;
  }
};

// Null outside a listing, which turns the emit functions into calls without effect.
Emitter* g_emitter = nullptr;

// Puts the former emitter back on every way out, so the global never points at an emitter that has
// gone out of scope.
class EmitterScope {
public:
  explicit EmitterScope(Emitter* e) : saved_(g_emitter) { g_emitter = e; }
  ~EmitterScope() { g_emitter = saved_; }
  EmitterScope(const EmitterScope&) = delete;
  EmitterScope& operator=(const EmitterScope&) = delete;

private:
  Emitter* saved_;
};

const char* Mnemonic(int32_t opcode) {
  // Indexed by opcode, so the order must follow the enum in the header. The table ends at kOpDim;
  // later codes, and the empty place for kOpSubtract, come out as "nil".
  static const char* const kMnemonics[] = {"\tnil", "\tcv",   "\tret",  ".func", ".data", ".global", ".module",
                                           ".local", "\tvar", "\tmov", "\tadd", nullptr, "\tmult",  "\tdiv",
                                           "\tgoto", "\tjmpc", ":\t",    ";\t",   "\tcall", "\tpop",   "\tpush",
                                           "\t"};
  const int32_t count = static_cast<int32_t>(sizeof kMnemonics / sizeof kMnemonics[0]);
  const char* m = opcode >= 0 && opcode < count ? kMnemonics[opcode] : nullptr;
  return m ? m : "nil";
}

// The text of a source line without its line end.
std::string LineText(const char* text) {
  std::string s = text ? text : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Both words are needed, as "end" followed by another word must not close the block.
bool IsEndDialog(const char* text) {
  int tokens[2];
  return LeadingTokens(text, tokens, 2) == 2 && tokens[0] == TK_END && tokens[1] == TK_DIALOG;
}

// Asks each variable to emit its value; false at the first that cannot.
bool EmitVariables(const ExecContext& scope) {
  for (Variable* v : scope.VariablesFrontFirst())
    if (!v->value || !v->value->Emit()) return false;
  return true;
}

std::string Format(const Emitter& emitter) {
  std::string text;
  for (const EmitterInstruction& i : emitter.instructions) {
    text += std::to_string(i.sequence) + ":  " + Mnemonic(i.opcode);
    const int32_t numbers[2] = {i.first, i.second};
    const char* texts[2] = {i.firstText.c_str(), i.secondText.c_str()};
    // A "mov" numbered 7 with operands 3 and 5 reads "7:", the mnemonic, then "3 5". The first
    // operand with neither number nor text ends the line, so a second one is never printed without
    // a first.
    for (int k = 0; k < 2; ++k) {
      if (numbers[k] != 0)
        text += " " + std::to_string(numbers[k]);
      else if (texts[k] && *texts[k])
        text += std::string(" ") + texts[k];
      else
        break;
    }
    text += "\n";
  }
  return text;
}

// Written beside the file first, so that a failed write leaves an earlier
// listing as it was.
bool WriteTextFile(const std::string& name, const std::string& text) {
  const std::string temporary = name + "~";
  std::FILE* f = std::fopen(temporary.c_str(), "w");
  if (!f) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The close stands first in the expression so that it happens even after a short write. Its
  // result counts because buffered text may fail to reach the disk until then.
  written = std::fclose(f) == 0 && written;
  if (written && MoveFileExA(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  // Reached after a failed write or a failed rename; either way the temporary file must not stay
  // behind.
  DeleteFileA(temporary.c_str());
  return false;
}

}  // namespace

int32_t Emit(int32_t opcode, const char* text) {
  Emitter* e = g_emitter;
  if (!e) return 0;
  if (opcode == kOpVariable) {
    // A name met before gives its old number and adds no instruction, so "x" in ten lines is
    // listed once.
    for (const ListedVariable& v : e->variables)
      if (SameName(v.name.c_str(), text)) return v.number;
    int32_t number = e->Append(opcode, text);
    e->variables.push_back(ListedVariable{Char(text ? text : ""), number});
    return number;
  }
  if (opcode == kOpNewLabel) {
    Char label(("Label" + std::to_string(++e->labelCounter)).c_str());
    e->labels.push_back(label);
    // Built without Append, so the jump takes no number from the counter and keeps sequence 0.
    EmitterInstruction i;
    i.opcode = kOpJumpIf;
    i.firstText = label;
    e->instructions.push_back(std::move(i));
    return 0;
  }
  e->Append(opcode, text);
  return 0;
}

int32_t EmitOp(int32_t opcode, int32_t first, int32_t second) {
  return g_emitter ? g_emitter->Append(opcode, nullptr, first, second) : 0;
}

int32_t EmitValue(int32_t code, Value* value) {
  Emitter* e = g_emitter;
  if (!e || code != kOpLiteral) return 0;
  const char* text = value ? value->GetText() : nullptr;
  int32_t number = e->Append(kOpData, text);
  // Keeps a reference beside the instruction, which itself has only the text.
  e->constants.push_back(ValueRef(value));
  return number;
}

int32_t EmitFunction(ScriptFunction* function) {
  if (!function) return 0;
  Emit(kOpFunction, function->name.c_str());
  Module* module = function->module;
  // A scope of its own stands in for a call: names can still be looked up through the module's
  // scope, but no arguments are bound.
  ExecContext scope;
  scope.parent = module ? &module->scope : nullptr;
  scope.function = function;
  scope.module = module;
  scope.environment = module ? module->environment : nullptr;
  ValueRef holder;
  int32_t status = 0;
  bool inDialogBlock = false;
  for (const auto& line : function->lines) {
    // Emitted before the parse, so the source line stands above the instructions it yields. Lines
    // of a dialog block are listed too, though not parsed.
    Emit(kOpSourceLine, LineText(line->text.c_str()).c_str());
    // The lines of a dialog block have a grammar of their own.
    if (inDialogBlock) {
      if (IsEndDialog(line->text.c_str())) inDialogBlock = false;
      // Clears the TK_DIALOG left by the block's first line, which would otherwise pass for a
      // failure if the function ended here.
      status = 0;
      continue;
    }
    scope.StartLine(line.get());
    // Set again for each line, because the parse may have changed it, and in another state the
    // actions would run instead of emitting.
    scope.state = kStateListing;
    status = BasicParse(holder, &scope);
    if (status == TK_DIALOG) inDialogBlock = true;
  }
  return status;
}

int EmitListing(ZEnvironment* environment) {
  Emitter emitter;
  EmitterScope current(&emitter);
  Emit(kOpGlobal, "");
  EmitVariables(environment->global);
  int32_t status = 0;
  const Module* nameGiver = nullptr;
  for (const auto& module : environment->modules) {
    // The first module with a dot in its name wins, and later ones don't replace it.
    if (!nameGiver && std::strchr(module->name.c_str(), '.')) nameGiver = module.get();
    Emit(kOpModule, module->name.c_str());
    int32_t moduleStatus = 0;
    if (!EmitVariables(module->scope)) {
      moduleStatus = 1;
    } else {
      for (const auto& function : module->functions) {
        moduleStatus = EmitFunction(function.get());
        // A status other than 0 ends this module's functions, but the next module is still
        // translated and its status replaces this one.
        if (moduleStatus) break;
      }
    }
    status = moduleStatus;
  }
  if (!nameGiver) return 1;
  std::string name = nameGiver->name.c_str();
  // Cuts after the last dot: "a.b.txt" becomes "a.b." and then "a.b.ZOI".
  name.resize(name.rfind('.') + 1);
  name += "ZOI";
  if (!WriteTextFile(name, Format(emitter))) {
    ConsolePrintf("Cannot write listing %s\n", name.c_str());
    return -1;
  }
  return status;
}
