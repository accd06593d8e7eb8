#include "items/ItemServices.h"
int WaitingForWindows = 0;
HWND* WaitingWindowSlots = nullptr;
void ClearItemClipboardAtExit() {}
