/*
 * Takes the interpreter from its command line to an exit code. RunProgram builds the environment,
 * puts __hInst and the built-ins into it and hands it to ExecuteCommandLine, which loads scripts
 * as it meets their names and afterwards runs main or writes the listing. The environment is the
 * state they share: it gathers the modules, the script's arguments and the debug flags. The
 * console step comes last, once the environment is gone.
 */
#include "interp/Startup.h"
#include "base/MsgBox.h"
#include "interp/Builtins.h"
#include "interp/Console.h"
#include "interp/ConsoleWindow.h"
#include "interp/Executor.h"
#include "interp/Listing.h"
#include "interp/Loader.h"
#include <windows.h>
#include <cctype>
#include <cstdint>
#include <string>

std::string UsageText() {
  std::string text = "ZOTAxx script interpreter\nVersion ";
  text += kInterpreterVersion;
  text +=
      "\n\nCommand line:\n[/D[t][i]] [file1.ZOT] [.. other files] [/c args]\n/D:\tDebugging mode\n\tt=Trace\n"
      "\ti=Interactive\n/c:\tCommand line for main\n\n"
      "By default the filename.bas will be loaded, where filename\nis the module name of the interpreter "
      "executable.";
  return text;
}

std::string DefaultScriptName(const char* programPath) {
  std::string path = programPath ? programPath : "";
  size_t dot = path.rfind('.');
  size_t slash = path.find_last_of("\\/");
  // A dot before the last slash belongs to a directory: "C:\bin.d\run" has its dot at 6 and its
  // slash at 8, so the path gets a dot of its own and becomes "C:\bin.d\run.ZOT". A null path
  // gives ".ZOT".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    path += ".";
  else
    path.resize(dot + 1);
  return path + "ZOT";
}

void AddProgramInstance(ZEnvironment* environment, HINSTANCE instance) {
  uintptr_t handle = reinterpret_cast<uintptr_t>(instance);
  int32_t value = 0;
  if (handle <= 0x7fffffffu)
    value = static_cast<int32_t>(handle);
  else
    ConsolePrintf("__hInst: the program's module handle does not fit in 32 bits; __hInst is 0\n");
  VariableRef v = VariableRef::Adopt(new Variable("__hInst", NewVariant(NewInteger(value))));
  AddVariable(&environment->global, v, 0);
}

namespace {

int LoadScript(ZEnvironment* environment, const char* file) {
  environment->ResetPreprocessor();
  Module* module = environment->NewModule(file);
  return LoadModuleFile(module, file) ? 1 : 0;
}

int BadOption(const char* title) {
  AppMessageBox(nullptr, UsageText().c_str(), title, MB_ICONERROR | MB_OK);
  return -1;
}

}  // namespace

int ExecuteCommandLine(ZEnvironment* environment, int argc, char** argv) {
  const char* program = argc > 0 ? argv[0] : "";
  environment->arguments.push_back(Char(program));
  bool listing = false;
  int loaded = 0;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (word[0] != '/' && word[0] != '-') {
      loaded += LoadScript(environment, word);
      continue;
    }
    char option = static_cast<char>(std::toupper(static_cast<unsigned char>(word[1])));
    // Every word after "/C" goes to the script, slashes included: "a.ZOT /C /D x" adds "/D" and
    // "x" to the arguments and leaves debugging off. "/Cx" is an unknown option.
    if (option == 'C' && !word[2]) {
      for (int j = i + 1; j < argc; ++j) environment->arguments.push_back(Char(argv[j]));
      break;
    }
    if (option == 'D') {
      for (const char* p = word + 2; *p; ++p) {
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        if (letter == 'I')
          environment->debugFlags |= kDebugTrace;
        else if (letter == 'T')
          environment->debugFlags |= kDebugStep;
        else
          return BadOption("Unknown Debug-Mode Option");
      }
      continue;
    }
    if (option == 'E' && !word[2]) {
      listing = true;
      continue;
    }
    return BadOption("Unknown Cmdline Option");
  }
  // Debug options may follow the file names, so the flags are handed on only after the words have
  // been read.
  environment->global.debugFlags = environment->debugFlags;
  for (const auto& m : environment->modules) m->scope.debugFlags = environment->debugFlags;
  // The default script is also tried when files were named but none of them loaded. After the
  // usage box the run still goes on to the listing or to the search for main.
  if (!loaded && !LoadScript(environment, DefaultScriptName(program).c_str()))
    AppMessageBox(nullptr, UsageText().c_str(), "Usage", MB_ICONINFORMATION | MB_OK);
  if (listing) return EmitListing(environment);
  ScriptFunction* main = FindFunctionAnywhere(environment, "main");
  if (main && main->module) {
    RunFunction(main, &main->module->scope);
    return 0;
  }
  // Without main nothing ran: the run failed.
  AppMessageBox(nullptr, "ZEnvironment::Execute, function not found!\n", "main", MB_OK);
  return -1;
}

int RunProgram(int argc, char** argv, bool closeConsoles) {
  int code;
  {
    // The inner block destroys the environment before the consoles are closed or waited for; the
    // exit code is declared outside it to survive.
    ZEnvironment environment;
    AddProgramInstance(&environment, GetModuleHandleA(nullptr));
    RegisterBuiltins(&environment);
    code = ExecuteCommandLine(&environment, argc, argv);
  }
  if (closeConsoles)
    CloseAllConsoles();
  else
    FinishRunAndWait();
  return code;
}
