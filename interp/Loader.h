// Loading a module: its lines read from a script file or from a library's
// source text, the preprocessor run over them ("#const", "#if",
// "#include", "#uses"), then one pre-scan that runs the module-level lines
// and collects each function's lines.
#pragma once
#include "interp/Module.h"

// Registers a function found by the pre-scan in module (1; 0 for an empty
// name); its lines are collected from here on.
int AddScriptFunction(Module* module, const char* name, int32_t extraArguments);
// Reads the file (or, for a name ending in ".dll", the library's source
// text) into the module, preprocesses and pre-scans it. Nonzero on success;
// 0 when the file could not be read, was empty or had a line too long.
int LoadModuleFile(Module* module, const char* fileName);
// The same for lines given as text (split after each line end; a last line
// without one is taken too).
int LoadModuleText(Module* module, const char* name, const char* text);

// The longest line a script file may hold, without its line end.
const size_t kMaxSourceLine = 1023;
// The most preprocessor replacements made in one line.
const int kMaxReplacements = 100;

// The text after the opening double quote up to the next one (or the end);
// any other text as it is.
std::string StripQuotes(const std::string& text);
// The line with its words replaced by the preprocessor variables of scope;
// false (and the line unchanged) after too many replacements.
bool ReplacePreprocessorWords(ExecContext* scope, std::string& line);
