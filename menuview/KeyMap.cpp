// Until the list windows exist the table holds only its layout number:
// no window reads its keys yet.
#include "menuview/KeyMap.h"

namespace {
int g_layout = 0;
}

void KeyMap::Reset(int mode) { g_layout = mode == 1 ? 1 : 0; }
int KeyMap::Layout() { return g_layout; }
