#include "commands/CommandServices.h"
TrayIcons Tray;
void ItemClipboardClear() {}
void ReleaseMonitorFont() {}
void TrayIcons::OnNotify(UINT, UINT) {}
