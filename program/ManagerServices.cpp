// The mouse and hook manager's start and stop: the program's top starts the
// hook services, and stops them before the manager lets go of its queue of
// changed items and the monitor item's font.
#include "app/MouseHookManager.h"
#include "commands/MonitorItem.h"
#include "program/HookServices.h"

void MouseHookManager::Start() {
  StartHookServices(*this);
  started = true;
}

void MouseHookManager::Stop() {
  StopHookServices(*this);
  ReleaseChangedItems();
  ReleaseMonitorFont();
  started = false;
}

void MouseHookManager::ApplySettings() { ApplyHookSettings(*this); }
