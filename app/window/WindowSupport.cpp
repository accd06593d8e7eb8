/*
 * Passes the window library's help and number formatting on to the application, with a replaceable
 * function for help.
 */
#include "app/window/WindowSupport.h"
#include <cstring>
#include "app/Application.h"
#include "app/Intl.h"
#include "app/SysUtil.h"

namespace {
void (*g_helpShower)(HWND, uint32_t) = nullptr;
}  // namespace

void SetWindowLibHelpShower(void (*shower)(HWND owner, uint32_t context)) { g_helpShower = shower; }

void WindowLibShowHelp(HWND owner, uint32_t context) {
  if (g_helpShower) g_helpShower(owner, context);
  else ShowHelp(&App, owner, context);
}

const char* WindowLibThousandSeparator() { return Intl.sThousand; }

void WindowLibFormatThousands(int number, char* out, int size) {
  // FormatThousands takes no size, so only the bounded copy into out respects the caller's limit.
  char text[64];
  FormatThousands(number, text);
  lstrcpynA(out, text, size);
}
