#include "app/window/WindowSupport.h"
#include <cstring>
#include "app/Application.h"
#include "app/Intl.h"
#include "app/SysUtil.h"

void WindowLibShowHelp(HWND owner, uint32_t context) { ShowHelp(&App, owner, context); }

const char* WindowLibThousandSeparator() { return Intl.sThousand; }

void WindowLibFormatThousands(int number, char* out, int size) {
  char text[64];
  FormatThousands(number, text);
  lstrcpynA(out, text, size);
}
