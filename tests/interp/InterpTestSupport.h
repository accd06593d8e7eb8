// Helpers of the interpreter's tests: console output captured in memory,
// the end-of-program path turned into an exception, message boxes
// answered, and scripts or single lines run in-process.
#pragma once
#include "interp/Console.h"
#include "interp/Module.h"
#include "interp/Scope.h"
#include <windows.h>
#include <memory>
#include <string>
#include <vector>

namespace interptest {

// Collects everything written to the console while it lives.
class ConsoleCapture : public ConsoleSink {
public:
  ConsoleCapture();
  ~ConsoleCapture() override;
  void Write(const char* text, size_t length) override { text_.append(text, length); }
  // What was written since the last Take.
  std::string Take();

private:
  std::string text_;
  ConsoleSink* previous_;
};

// Thrown by the end-of-program path.
struct ProgramEnded {
  int code;
};

// While it lives: the program's end throws ProgramEnded, and message boxes
// are answered OK and remembered as "title: text".
class EndCatcher {
public:
  EndCatcher();
  ~EndCatcher();
  static const std::vector<std::string>& Boxes();
  static void ClearBoxes();
};

// A script run in-process, from its text: the module loaded as a file of
// that name in the scripts' folder (the current one meanwhile), then main
// run.
struct ScriptRun {
  std::string output;  // the console text of the load and the run
  int mainResult = -99;  // what RunFunction returned; -99 when main was not run
  bool ended = false;    // the end-of-program path was taken
  int endCode = 0;
  std::vector<std::string> boxes;
};
// debugFlags: the environment's debug flags, as "/D" sets them.
ScriptRun RunScriptText(const std::string& text, const char* moduleName = "test.ZOT", uint32_t debugFlags = 0);
// Reads a file of tests/interp/scripts.
std::string ReadScriptFile(const std::string& name);
std::string ScriptPath(const std::string& name);

// ZOTAxx.exe run on a script file, in the script's folder, with its console
// output teed to a file: the exit code (-99 when it did not end within
// ms) and the tee's text.
struct ProgramRun {
  long exitCode = -99;
  std::string tee;
};
// Starts ZOTAxx.exe with arguments in folder, its console teed to teePath
// unless that is empty; whether it started.
bool StartInterpreter(const std::string& folder, const std::string& arguments, const std::string& teePath,
                      PROCESS_INFORMATION* pi);
// The console window "WIO" of a process, waiting up to ms for it; null
// when none appeared.
HWND WaitForConsoleOf(DWORD processId, DWORD ms = 10000);
ProgramRun RunInterpreter(const std::string& folder, const std::string& fileName, DWORD ms = 30000);
// The same with a copy of the program at exePath.
ProgramRun RunExecutable(const std::string& exePath, const std::string& folder, const std::string& arguments,
                         DWORD ms = 30000);

// Lines parsed one at a time in the scope of a running function "f" of a
// module "m.ZOT", as the executor would: the line's parse result, with its
// one-line "if" parts not run.
class LineRunner {
public:
  explicit LineRunner(int32_t state = kStateExecuting);
  ~LineRunner();
  int Parse(const std::string& line);
  ExecContext& Scope() { return *scope_; }
  ZEnvironment& Environment() { return environment_; }
  Module* ModuleOf() { return module_; }
  Value* ValueOf(const char* name);
  std::string TextOf(const char* name);

private:
  ZEnvironment environment_;
  Module* module_;
  ScriptFunction function_;
  std::unique_ptr<ExecContext> scope_;
  std::vector<std::unique_ptr<SourceLine>> lines_;
  int32_t state_;
};

}  // namespace interptest
