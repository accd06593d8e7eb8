// Small services of other parts of the framework that the window library
// calls, gathered in one place.
#pragma once
#include <windows.h>
#include <cstdint>

// Shows the help file at the context (its contents for 0).
void WindowLibShowHelp(HWND owner, uint32_t context);
// Test seam: what shows the help in place of the help file; null restores
// the help file.
void SetWindowLibHelpShower(void (*shower)(HWND owner, uint32_t context));
// The number in decimal with the locale's thousands separator.
void WindowLibFormatThousands(int number, char* out, int size);
// The locale's thousands separator.
const char* WindowLibThousandSeparator();
