// Reading and running installation procedures, and the general commands.
#include "base/Debug.h"
#include "base/MsgBox.h"
#include "setuplib/Commands.h"
#include <shellapi.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {
SetupDiagnosticSink g_diagnostics = nullptr;

// Ignores case, so "PROC" and "proc" are the same keyword.
bool KeywordIs(const std::string& keyword, const char* word) { return lstrcmpiA(keyword.c_str(), word) == 0; }
}  // namespace

void SetSetupDiagnosticSink(SetupDiagnosticSink sink) { g_diagnostics = sink; }

void SetupDiagnostic(const std::string& text) {
  if (g_diagnostics)
    g_diagnostics(text.c_str());
  else
    OutputDebugStringA(text.c_str());
}

void SetDefinition(const std::string& name, const std::string& value) { Setup().definitions.Set(name, value); }

// The last field takes all remaining text, including further separators: "A=b,c=d" split at "="
// and "," gives "A", "b" and "c=d".
std::vector<std::string> SplitFields(const std::string& text, const std::vector<std::string>& separators) {
  std::vector<std::string> fields(separators.size() + 1);
  size_t at = 0;
  for (size_t i = 0; i < separators.size(); ++i) {
    const size_t found = text.find(separators[i], at);
    // The text left over is dropped, not stored: "A=b" split at "=" and "," gives "A" and two
    // empty fields. A command line must therefore carry all its separators, even around empty
    // values.
    if (found == std::string::npos) return fields;
    fields[i] = text.substr(at, found - at);
    at = found + separators[i].size();
  }
  fields.back() = text.substr(at);
  return fields;
}

// Turns the THEN or ELSE text of an "if" into a result. Unknown or empty text leaves kContinue, so
// the procedure simply goes on.
CommandResult ResultFromText(const std::string& text) {
  CommandResult r;
  if (KeywordIs(text, "continue"))
    r.code = kContinue;
  else if (KeywordIs(text, "return"))
    r.code = kReturn;
  else if (text == "scipnext")
    r.code = kSkipNext;
  else if (KeywordIs(text, "abort"))
    r.code = kAbort;
  else if (text.find("goto ") != std::string::npos) {
    r.code = kGoto;
    // Skips the five characters of "goto ", so "goto END" gives the label "END". An empty label
    // matches no slot and makes RunInstallProc abort.
    r.label = text.size() > 5 ? text.substr(5) : std::string();
  }
  return r;
}

ProcLine ParseProcLine(const std::string& raw) {
  std::string line = raw.substr(0, kMaxProcLine);
  const size_t start = line.find_first_not_of(" \t");
  line = start == std::string::npos ? std::string() : line.substr(start);
  // The file is read in binary mode, so lines ending in CR LF still carry their CR here.
  const size_t cut = line.find_first_of("\r\n");
  if (cut != std::string::npos) line.resize(cut);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  // An apostrophe starts a comment unless a backslash stands before it; that backslash stays in
  // the text. Trailing blanks were trimmed earlier, so a blank in front of a comment remains: "set
  // A=1 'x" has the arguments "A=1 ".
  for (size_t q = line.find('\''); q != std::string::npos; q = line.find('\'', q + 1)) {
    if (q > 0 && line[q - 1] == '\\') continue;
    line.resize(q);
    break;
  }
  ProcLine result;
  // Only a space ends the keyword, and just that one is removed; a tab does not split the line.
  const size_t blank = line.find(' ');
  result.keyword = line.substr(0, blank);
  if (blank != std::string::npos) result.arguments = line.substr(blank + 1);
  return result;
}

namespace {

// Does nothing when run. It marks a slot that the goto search in RunInstallProc can find by its
// Label().
class LabelCommand : public InstallCommand {
public:
  explicit LabelCommand(std::string name) : name_(std::move(name)) {}
  std::string Label() const override { return name_; }
  CommandResult Execute() override { return CommandResult(); }

private:
  std::string name_;
};

// Stands for a line that is just "return", "abort" or "scipnext"; the effect comes from
// RunInstallProc acting on the code.
class ResultCommand : public InstallCommand {
public:
  explicit ResultCommand(ResultCode code) : code_(code) {}
  CommandResult Execute() override {
    CommandResult r;
    r.code = code_;
    return r;
  }

private:
  ResultCode code_;
};

class SetVarCommand : public InstallCommand {
  // Only the first "=" splits, so "X=a=b" sets X to "a=b".
  std::vector<std::string> Separators() const override { return {"="}; }
  CommandResult Execute() override {
    SetDefinition(Field(0), Field(1));
    return CommandResult();
  }
};

class SetIniCommand : public InstallCommand {
  std::vector<std::string> Separators() const override { return {",", ",", ","}; }
  CommandResult Execute() override {
    // The script gives section, key, file, value, while the system call wants the value before the
    // file. With the value last, it may contain commas.
    WritePrivateProfileStringA(Field(0).c_str(), Field(1).c_str(), Field(3).c_str(), Field(2).c_str());
    return CommandResult();
  }
};

class GetIniCommand : public InstallCommand {
  // The form is NAME=SECTION=KEY,DEFAULT,FILE. The default is stored when the key is not found.
  std::vector<std::string> Separators() const override { return {"=", "=", ",", ","}; }
  CommandResult Execute() override {
    // Longer values are cut to 1023 characters plus the terminator.
    char value[1024];
    GetPrivateProfileStringA(Field(1).c_str(), Field(2).c_str(), Field(3).c_str(), value, sizeof value,
                             Field(4).c_str());
    SetDefinition(Field(0), value);
    return CommandResult();
  }
};

class AskMsgCommand : public InstallCommand {
  std::vector<std::string> Separators() const override { return {"=", ",", ","}; }
  CommandResult Execute() override {
    const UINT style = static_cast<UINT>(std::strtoul(Field(3).c_str(), nullptr, 10));
    const int answer = AppMessageBox(nullptr, Field(1).c_str(), Field(2).c_str(), style);
    // Stores the number of the button pressed: style 4, Yes and No, gives 6 for Yes and 7 for No.
    // The text and title cannot contain commas, as these separate the fields.
    SetDefinition(Field(0), std::to_string(answer));
    return CommandResult();
  }
};

class NothingCommand : public InstallCommand {
  CommandResult Execute() override { return CommandResult(); }
};

class ExecCommand : public InstallCommand {
  std::vector<std::string> Separators() const override { return {"=", ",", ",", ","}; }
  CommandResult Execute() override {
    const std::string file = Field(1), params = Field(2), dir = Field(3);
    const int show = std::atoi(Field(4).c_str());
    // Does not wait for the started program, so the following lines may run while it is still
    // working.
    const INT_PTR r = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", file.c_str(), params.c_str(),
                                                              dir.c_str(), show));
    SetDefinition(Field(0), r >= 32 ? "1" : "0");
    return CommandResult();
  }
};

class FileExistCommand : public InstallCommand {
  std::vector<std::string> Separators() const override { return {"="}; }
  CommandResult Execute() override {
    SetDefinition(Field(0), FileExistsForScript(Field(1)) ? "1" : "0");
    return CommandResult();
  }
};

class CallCommand : public InstallCommand {
  // The whole argument text is the procedure's name, so nothing is split.
  void Scan(const std::string& arguments) override { name_ = arguments; }
  CommandResult Execute() override {
    if (name_.empty()) return CommandResult();
    // The called procedure's result becomes this command's own, so kAbort or kReturn from it ends
    // the calling procedure as well. Running to its end gives kContinue.
    return CallInstallProc(name_);
  }
  std::string name_;
};

// if LEFT==RIGHT WORD THEN[ else ELSE]
class IfCommand : public InstallCommand {
  // "%OK%==1 then goto END else abort" gives "%OK%", "1", "goto END" and "abort". The word after
  // RIGHT is skipped without being checked. RIGHT ends at the first space and so cannot contain
  // one, while LEFT can. If a part is missing, the fields after it stay empty.
  void Scan(const std::string& arguments) override {
    fields_.assign(4, std::string());
    const size_t eq = arguments.find("==");
    if (eq == std::string::npos) return;
    fields_[0] = arguments.substr(0, eq);
    const size_t rightStart = eq + 2;
    const size_t rightEnd = arguments.find(' ', rightStart);
    if (rightEnd == std::string::npos) return;
    fields_[1] = arguments.substr(rightStart, rightEnd - rightStart);
    const size_t wordEnd = arguments.find(' ', rightEnd + 1);
    if (wordEnd == std::string::npos) return;
    const std::string rest = arguments.substr(wordEnd + 1);
    const size_t otherwise = rest.find(" else ");
    fields_[2] = rest.substr(0, otherwise);
    if (otherwise != std::string::npos) fields_[3] = rest.substr(otherwise + 6);
  }
  CommandResult Execute() override {
    // Compares as text without regard to case, so "1" and "01" differ and two empty sides are
    // equal.
    if (lstrcmpiA(Field(0).c_str(), Field(1).c_str()) == 0) return ResultFromText(Field(2));
    if (!RawField(3).empty()) return ResultFromText(Field(3));
    return CommandResult();
  }
};

class GotoCommand : public InstallCommand {
  // Kept as one unsplit field; RunInstallProc looks the label up when the command runs.
  void Scan(const std::string& arguments) override { fields_ = {arguments}; }
  CommandResult Execute() override {
    CommandResult r;
    r.code = kGoto;
    r.label = Field(0);
    return r;
  }
};

// The first group that knows the keyword wins, so a keyword known to two groups belongs to the
// earlier one. A null result is allowed and becomes an empty slot.
std::unique_ptr<InstallCommand> MakeCommand(const std::string& keyword) {
  if (auto c = MakeGeneralCommand(keyword)) return c;
  if (auto c = MakeFileCommand(keyword)) return c;
  if (auto c = MakeSystemCommand(keyword)) return c;
  return MakeDialogCommand(keyword);
}

// Reads one physical line; a line longer than the reader takes loses its
// tail (it is never read as a line of its own).
bool ReadPhysicalLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (line.size() > kMaxProcLine) line.resize(kMaxProcLine);
  return true;
}

// Holds one slot per line read. Blank lines, comments and unknown keywords keep a null slot, so
// positions still match the lines.
typedef std::vector<std::unique_ptr<InstallCommand>> Procedure;

// The procedure's slots; false when it cannot be read.
bool ReadInstallProc(const std::string& name, Procedure& proc) {
  std::ifstream in(Definition("INSTALL_INI"), std::ios::binary);
  if (!in) return false;
  std::vector<std::string> lines;
  std::string raw;
  bool found = false;
  while (ReadPhysicalLine(in, raw)) {
    if (!found) {
      const ProcLine line = ParseProcLine(raw);
      // The first "proc" line with this name counts, compared without regard to case; a later one
      // of the same name is not reached.
      found = KeywordIs(line.keyword, "proc") && lstrcmpiA(line.arguments.c_str(), name.c_str()) == 0;
      continue;
    }
    lines.push_back(raw);
    if (KeywordIs(ParseProcLine(raw).keyword, "endproc")) break;
  }
  // Fails when the name was not found or the file ends before "endproc", so a half-written
  // procedure is never run.
  if (!found || lines.empty() || !KeywordIs(ParseProcLine(lines.back()).keyword, "endproc")) return false;
  for (const std::string& text : lines) {
    const ProcLine line = ParseProcLine(text);
    if (KeywordIs(line.keyword, "endproc")) break;
    // Another "proc" before "endproc" means the end line is missing, and the whole read fails.
    if (KeywordIs(line.keyword, "proc")) return false;
    if (KeywordIs(line.keyword, "return") || KeywordIs(line.keyword, "scipnext") || KeywordIs(line.keyword, "abort")) {
      const ResultCode code = KeywordIs(line.keyword, "return") ? kReturn
                              : KeywordIs(line.keyword, "abort") ? kAbort
                                                                 : kSkipNext;
      proc.push_back(std::make_unique<ResultCommand>(code));
      // Reading ends at such a line. What follows gets no slots, so a label below it cannot be
      // reached by goto.
      break;
    }
    std::unique_ptr<InstallCommand> command;
    // ":END" becomes the label "END", the same text that "goto END" carries.
    if (!line.keyword.empty() && line.keyword[0] == ':')
      command = std::make_unique<LabelCommand>(line.keyword.substr(1));
    else if (!line.keyword.empty())
      command = MakeCommand(line.keyword);
    if (command) command->Scan(line.arguments);
    proc.push_back(std::move(command));
  }
  return true;
}

CommandResult RunInstallProc(Procedure& proc) {
  for (size_t i = 0; i < proc.size(); ++i) {
    if (!proc[i]) continue;
    const CommandResult r = proc[i]->Execute();
    switch (r.code) {
      case kContinue: break;
      case kReturn:
      case kAbort: return r;
      // Together with the loop's own step this passes over one slot. A blank or comment line has a
      // slot too, so it can be the one skipped.
      case kSkipNext: ++i; break;
      case kGoto: {
        // The size serves as the "not found" mark. The search starts at the first slot, so jumps
        // may go backwards, and the first of two equal labels wins.
        size_t target = proc.size();
        for (size_t j = 0; j < proc.size(); ++j)
          if (proc[j] && !proc[j]->Label().empty() && lstrcmpiA(proc[j]->Label().c_str(), r.label.c_str()) == 0) {
            target = j;
            break;
          }
        if (target == proc.size()) {
          CommandResult abort;
          abort.code = kAbort;
          return abort;
        }
        // The loop's step then moves on to the slot after the label.
        i = target;
        break;
      }
    }
  }
  return CommandResult();
}

}  // namespace

std::unique_ptr<InstallCommand> MakeGeneralCommand(const std::string& keyword) {
  if (KeywordIs(keyword, "setvar") || KeywordIs(keyword, "set")) return std::make_unique<SetVarCommand>();
  if (KeywordIs(keyword, "setini")) return std::make_unique<SetIniCommand>();
  if (KeywordIs(keyword, "getini")) return std::make_unique<GetIniCommand>();
  if (KeywordIs(keyword, "askmsg")) return std::make_unique<AskMsgCommand>();
  if (KeywordIs(keyword, "aksdfl")) return std::make_unique<NothingCommand>();
  if (KeywordIs(keyword, "exec")) return std::make_unique<ExecCommand>();
  if (KeywordIs(keyword, "fileexist")) return std::make_unique<FileExistCommand>();
  if (KeywordIs(keyword, "call")) return std::make_unique<CallCommand>();
  if (KeywordIs(keyword, "if")) return std::make_unique<IfCommand>();
  if (KeywordIs(keyword, "goto")) return std::make_unique<GotoCommand>();
  return nullptr;
}

CommandResult CallInstallProc(const std::string& name) {
  SetupState& s = Setup();
  // With the depth starting at 0, 32 procedures can be nested and the 33rd call aborts. This stops
  // a procedure that calls itself without end, and the abort travels up through each waiting
  // "call".
  if (s.callDepth >= kMaxCallDepth) {
    SetupDiagnostic("call nesting too deep: " + name + "\n");
    CommandResult abort;
    abort.code = kAbort;
    return abort;
  }
  Procedure proc;
  if (!ReadInstallProc(name, proc)) {
    SetupDiagnostic("Proc cannot be readed!\n");
    // Calling an unreadable procedure is not an abort: the caller goes on with its next line.
    return CommandResult();
  }
  // Raised only around the run and lowered after it, so calls made one after another do not add
  // up.
  ++s.callDepth;
  CommandResult r = RunInstallProc(proc);
  --s.callDepth;
  return r;
}

bool FileExistsForScript(const std::string& path) {
  // OpenFile keeps the path in a field of 128 characters, so longer paths are checked by their
  // attributes, where a directory does not count as a file.
  if (path.size() >= 128) {
    const DWORD attrs = GetFileAttributesA(path.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
  }
  OFSTRUCT of = {};
  // OF_EXIST opens and closes the file again, so no handle is left to close.
  return OpenFile(path.c_str(), &of, OF_EXIST) != HFILE_ERROR;
}
