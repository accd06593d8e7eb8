#include "app/window/DebugHostWindow.h"
#include "app/Application.h"
#include "app/window/WindowFrame.h"
#include "app/MouseHookManager.h"
#include "menuview/DrawStyle.h"

DebugHostWindow::DebugHostWindow()
    : ZWindow(App.hInstance, "PWZPopClass", nullptr, 0, nullptr, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS) {
  frame = CreateWindowFrame(nullptr, DefWindowProcA, &GlobalDrawStyle, nullptr);
  Create();
}

DebugHostWindow::~DebugHostWindow() = default;

int DebugHostWindow::Create() {
  WindowCreationBlock.style |= WS_VISIBLE | WS_OVERLAPPEDWINDOW;
  if (!ZWindow::Create()) return 0;
  SetWindowTextA(hwnd, "Hallo");
  MoveWindow(hwnd, 10, 10, 300, 200, TRUE);
  // One of the program's own windows: refreshed after display changes,
  // closed at shutdown.
  HookManager.MarkAppWindow(this);
  return 1;
}

DebugHostWindow* OpenDebugHostWindow() {
  // The library's allocator: the object goes with its window.
  DebugHostWindow* window = new DebugHostWindow;
  if (window && !window->hwnd) {
    delete window;
    return nullptr;
  }
  return window;
}
