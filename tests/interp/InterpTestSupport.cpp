/*
 * Runs interpreter code for the tests, either inside this process or in a separate ZOTAxx.exe
 * whose console text comes back through a file. The in-process helpers swap process-wide state
 * (console sink, end and message box hooks, current folder) in constructors and undo it in
 * destructors, so their scopes decide what is captured. RunScriptText stacks these guards around
 * one load and run. RunExecutable starts a child, waits and reads its tee, while LineRunner keeps
 * one scope alive across lines parsed singly.
 */
#include "tests/interp/InterpTestSupport.h"
#include "base/MsgBox.h"
#include "interp/Builtins.h"
#include "interp/Errors.h"
#include "interp/Executor.h"
#include "interp/Parser.h"
#include "interp/Loader.h"
#include "tests/support/TestSupport.h"
#include <cstdio>
#include <fstream>
#include <sstream>

namespace interptest {

// The earlier sink is saved before this one replaces it, so captures can nest if they end in
// reverse order.
ConsoleCapture::ConsoleCapture() : previous_(InstalledConsoleSink()) { SetConsoleSink(this); }
ConsoleCapture::~ConsoleCapture() { SetConsoleSink(previous_); }

std::string ConsoleCapture::Take() {
  std::string t;
  t.swap(text_);
  return t;
}

namespace {

// Shared by all catchers and not emptied when one ends, hence ClearBoxes.
std::vector<std::string> g_boxes;

void ThrowEnd(int code) { throw ProgramEnded{code}; }

int RememberBox(HWND, const char* text, const char* title, UINT) {
  g_boxes.push_back(std::string(title) + ": " + text);
  return IDOK;
}

}  // namespace

EndCatcher::EndCatcher() {
  SetProgramEndHook(ThrowEnd);
  SetMessageBoxAnswerer(RememberBox);
}

// Clears the hooks instead of restoring earlier ones: once an inner catcher ends, an outer one
// catches nothing more.
EndCatcher::~EndCatcher() {
  SetProgramEndHook(nullptr);
  SetMessageBoxAnswerer(nullptr);
}

const std::vector<std::string>& EndCatcher::Boxes() { return g_boxes; }
void EndCatcher::ClearBoxes() { g_boxes.clear(); }

namespace {

// Makes the scripts' folder current while it lives, so that included files
// are found as ZOTAxx.exe finds them.
class InScriptsFolder {
public:
  InScriptsFolder() {
    GetCurrentDirectoryA(sizeof saved_, saved_);
    SetCurrentDirectoryA(QLMX_INTERP_SCRIPTS);
  }
  ~InScriptsFolder() { SetCurrentDirectoryA(saved_); }
  InScriptsFolder(const InScriptsFolder&) = delete;
  InScriptsFolder& operator=(const InScriptsFolder&) = delete;

private:
  char saved_[MAX_PATH] = {};
};

}  // namespace

ScriptRun RunScriptText(const std::string& text, const char* moduleName, uint32_t debugFlags) {
  ScriptRun run;
  // The guards stand outside the try block, so the environment is destroyed while they still hold,
  // even when ProgramEnded unwinds the run.
  InScriptsFolder folder;
  ConsoleCapture capture;
  EndCatcher catcher;
  EndCatcher::ClearBoxes();
  try {
    ZEnvironment environment;
    // Set before the load, so that loading already runs under these flags.
    environment.debugFlags = debugFlags;
    environment.global.debugFlags = debugFlags;
    RegisterBuiltins(&environment);
    Module* module = environment.NewModule(moduleName);
    LoadModuleText(module, moduleName, text.c_str());
    // If the program ends inside RunFunction, the assignment never happens and mainResult stays
    // -99 beside ended.
    if (ScriptFunction* main = FindFunctionAnywhere(&environment, "main"))
      run.mainResult = RunFunction(main, &main->module->scope);
  } catch (const ProgramEnded& e) {
    run.ended = true;
    run.endCode = e.code;
  }
  run.output = capture.Take();
  run.boxes = EndCatcher::Boxes();
  return run;
}

std::string ScriptPath(const std::string& name) { return std::string(QLMX_INTERP_SCRIPTS) + "/" + name; }

std::string ReadScriptFile(const std::string& name) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(ScriptPath(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  // As a text file reads: without carriage returns.
  std::string out;
  // Drops lone carriage returns too: "a\r\nb\rc" becomes "a\nbc".
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

namespace {

// On success the caller owns both handles in pi and must close them.
bool StartExecutable(const std::string& exePath, const std::string& folder, const std::string& arguments,
                     const std::string& teePath, PROCESS_INFORMATION* pi) {
  // The child inherits this variable when it is created, so it is set before CreateProcessA and
  // removed right after, keeping it from later children.
  if (!teePath.empty()) SetEnvironmentVariableA("ZOTA_CONSOLE_TEE", teePath.c_str());
  // With no application name passed, the program is taken from the command line; the quotes keep a
  // path with spaces whole.
  std::string cmd = "\"" + exePath + "\" " + arguments;
  std::vector<char> buf(cmd.begin(), cmd.end());
  buf.push_back(0);
  std::string dir = folder;
  for (char& ch : dir)
    if (ch == '/') ch = '\\';
  STARTUPINFOA si{};
  si.cb = sizeof si;
  BOOL started = CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, pi);
  SetEnvironmentVariableA("ZOTA_CONSOLE_TEE", nullptr);
  return started != FALSE;
}

}  // namespace

bool StartInterpreter(const std::string& folder, const std::string& arguments, const std::string& teePath,
                      PROCESS_INFORMATION* pi) {
  return StartExecutable(testsupport::BinDir() + "\\ZOTAxx.exe", folder, arguments, teePath, pi);
}

HWND WaitForConsoleOf(DWORD processId, DWORD ms) {
  HWND console = nullptr;
  testsupport::PumpUntil(
      [&] {
        // Other processes may own "WIO" windows too, so each one's process id is compared; among
        // several matches the last found is kept.
        for (HWND h = FindWindowExA(nullptr, nullptr, "WIO", nullptr); h; h = FindWindowExA(nullptr, h, "WIO", nullptr)) {
          DWORD pid = 0;
          GetWindowThreadProcessId(h, &pid);
          if (pid == processId) console = h;
        }
        return console != nullptr;
      },
      ms);
  return console;
}

ProgramRun RunInterpreter(const std::string& folder, const std::string& arguments, DWORD ms) {
  return RunExecutable(testsupport::BinDir() + "\\ZOTAxx.exe", folder, arguments, ms);
}

ProgramRun RunExecutable(const std::string& exePath, const std::string& folder, const std::string& arguments,
                         DWORD ms) {
  ProgramRun run;
  testsupport::TempDir temp("zota");
  std::string teePath = temp.File("tee.txt");
  PROCESS_INFORMATION pi{};
  if (!StartExecutable(exePath, folder, arguments, teePath, &pi)) return run;
  run.exitCode = testsupport::WaitExitPumping(pi.hProcess, ms);
  // exitCode stays -99; the 99 is only the killed process's own code. Whatever reached the tee is
  // still read below.
  if (run.exitCode == -99) TerminateProcess(pi.hProcess, 99);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::ifstream in(teePath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  run.tee = s.str();
  return run;
}

LineRunner::LineRunner(int32_t state) : state_(state) {
  module_ = environment_.NewModule("m.ZOT");
  function_.name = "f";
  function_.module = module_;
  function_.AppendLine("sub f()\n", 1, 273);
  scope_.reset(new ExecContext);
  scope_->parent = &module_->scope;
  scope_->function = &function_;
  scope_->module = module_;
  scope_->environment = &environment_;
  scope_->state = state;
}

LineRunner::~LineRunner() {
  // Reset by hand because member order would destroy lines_ before the scope that was started on
  // them.
  scope_.reset();
  SetCurrentScope(nullptr);
}

int LineRunner::Parse(const std::string& text) {
  std::unique_ptr<SourceLine> line(new SourceLine);
  line->text = text.c_str();
  // The first parsed line gets 2, the third 4.
  line->number = static_cast<int32_t>(lines_.size()) + 2;
  line->sequence = static_cast<int32_t>(lines_.size()) + 2;
  if (!lines_.empty()) lines_.back()->next = line.get();
  // Taken before the move below empties line; lines_ then keeps every line alive for the links
  // between them.
  SourceLine* l = line.get();
  lines_.push_back(std::move(line));
  scope_->StartLine(l);
  ValueRef holder;
  return BasicParse(holder, scope_.get());
}

Value* LineRunner::ValueOf(const char* name) {
  Variable* v = LookupVariable(scope_.get(), name);
  return v ? v->value.get() : nullptr;
}

std::string LineRunner::TextOf(const char* name) {
  Value* v = ValueOf(name);
  const char* t = v ? v->GetText() : nullptr;
  return t ? t : "<none>";
}

}  // namespace interptest
