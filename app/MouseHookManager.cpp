#include "app/MouseHookManager.h"
#include "app/Application.h"
#include "hooklib/qlhc32.h"

MouseHookManager HookManager;

static const char kRegKey[] = "zelvorra\\QLMX";
static const char kRunningInstance[] = "RunningInstance";

void MouseHookManager::Start() {
  _RemoveAllHooks();
  // Where the running program lives, for the shell extension and relaunchers.
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  HKEY key;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, kRegKey, &key) == ERROR_SUCCESS) {
    RegSetValueExA(key, kRunningInstance, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), lstrlenA(path) + 1);
    RegCloseKey(key);
  }
  started = true;
}

void MouseHookManager::Stop() {
  HKEY key;
  if (RegOpenKeyA(HKEY_CLASSES_ROOT, kRegKey, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, kRunningInstance);
    RegCloseKey(key);
  }
  started = false;
}

int MouseHookManager::PreTranslateMessage(MSG*) { return 0; }
void MouseHookManager::NotifyClipboardChanged() {}
void MouseHookManager::NotifyWindowListChanged() {}
void MouseHookManager::PropagateChangedItems() {}
HWND MouseHookManager::FindOpenAppWindow() { return nullptr; }
HWND MouseHookManager::TopModalDialog() { return nullptr; }

void ScheduleChangePropagation() {
  if (App.hMessageWindow) SetTimer(App.hMessageWindow, 5, 1000, nullptr);
}
