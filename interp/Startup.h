// The program's start-up: the command line ("/D", "/C", "/E", script
// files, the script named after the program), __hInst, the built-ins, the
// run of main and the wait for the consoles.
#pragma once
#include "interp/Module.h"
#include <string>

const char kInterpreterVersion[] = "1.0";

// The usage text of the message boxes.
std::string UsageText();
// The script run when none is named: the program's path cut after its last
// "." followed by "ZOT".
std::string DefaultScriptName(const char* programPath);
// Adds __hInst to the global scope: the program's module handle as an
// integer, or 0 (with a console line) when it does not fit in 32 bits.
void AddProgramInstance(ZEnvironment* environment, HINSTANCE instance);
// Loads the files the words name, or the default script, and runs main
// (or the listing with "/E"). The exit code: 0 after main ran, -1 for a
// bad option or a missing main, the listing's result with "/E".
int ExecuteCommandLine(ZEnvironment* environment, int argc, char** argv);
// The whole run of ZOTAxx.exe: afterwards the consoles are closed
// (closeConsoles) or the program waits until the user closes them.
int RunProgram(int argc, char** argv, bool closeConsoles);
