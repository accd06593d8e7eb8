#include "app/window/WindowFrame.h"

int FrameDestroyed = 0;

WindowFrame::~WindowFrame() { FrameDestroyed = 1; }

LRESULT WindowFrame::HandleMessage(HWND hwnd, UINT, WPARAM, LPARAM) {
  FrameDestroyed = 0;
  if (!window) {
    window = hwnd;
    AttachButtons();
  }
  return 0;
}
