// The program as the Windows shell: making it the shell, or giving the
// shell back, through [boot] of SYSTEM.INI, and the command line it runs
// with as the shell. Before SYSTEM.INI is changed it is copied to
// SYSTEM.QLB beside it; giving the shell back restores that copy. Every
// change is made in a copy of SYSTEM.INI that replaces the file once it
// holds the change, so that a failure leaves the file as it was.
#pragma once
#include <windows.h>
#include "base/Char.h"

struct ApplicationObject;

// makeShell 1 makes this program the shell, 0 gives the shell back; then
// asks whether to restart Windows now. Nothing happens when the program
// already is (or is not) the shell; Windows NT and systems before Windows
// 95 refuse with a message. A read-only SYSTEM.INI or a failed change
// leaves the file as it was, says so and asks nothing. 1 when SYSTEM.INI
// was changed.
int InstallAsShell(ApplicationObject* app, int makeShell);
// [boot] ShellParams of SYSTEM.INI (empty when missing) into buffer, at most
// size - 1 characters; answers buffer.
char* ReadShellParams(char* buffer, int size = MAX_PATH);
// Every path of the text that is relative to the current directory is made
// relative to the program directory: a "..\" that begins a path becomes the
// program directory and "\..\", a lone ".\" the program directory and "\".
// A path begins at the start of the text, after a blank, a tab, a double
// quote or "=", and right after an option -d or -i (or /d, /i). One pass from left to right.
void ExpandProgramDirPrefix(Char& text);
// The full path of SYSTEM.INI and of its copy in the Windows directory.
Char SystemIniPath();
Char SystemIniCopyPath();

// Test seam: the write of that number (from 1) to SYSTEM.INI fails as a
// refused write would; 0 turns it off.
void SetShellSwitchWriteFault(int write);
