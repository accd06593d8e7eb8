// Every message box and confirmation of the program goes through here, so
// that tests can answer them without a modal window.
#pragma once
#include <windows.h>

int AppMessageBox(HWND owner, const char* text, const char* title, UINT flags);

// Test seam: when set, the answerer is called instead of showing a box and
// its answer is returned.
typedef int (*MessageBoxAnswerer)(HWND owner, const char* text, const char* title, UINT flags);
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// Scripted answers of test runs: the next word of the environment variable
// ZOTA_BOX_ANSWERS (OK, Cancel, Yes, No, separated by blanks) as a button
// code; when the words are used up or none is set, the first button of the
// box's flags. Each call takes one word.
int NextScriptedBoxAnswer(UINT flags);
