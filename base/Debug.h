// Developer diagnostics: the debugger output and the "DBWin" edit window.
#pragma once
#include <windows.h>

// printf-style formatting (the C library's rules) to the debugger output.
void DebugPrint(const char* format, ...);
// wvsprintf-style formatting, at most 1024 characters, to the debugger output.
void DebugPrintf(const char* format, ...);
// The second diagnostic output: the debugger output on Windows NT, else the
// edit control of the "DBWin" window.
void DebugWindowPrintf(const char* format, ...);
// Appends text and CR LF to the first child of the "DBWin" window. The child
// is looked up once; when there is none, nothing is ever written.
void DebugWindowAppend(const char* text);
// 1 on Windows NT (the version query of base/OsVersion.h, which tests set).
int IsWindowsNT();

// Test seam: forgets the looked-up "DBWin" child, so the next append looks again.
void ResetDebugWindowLookup();
