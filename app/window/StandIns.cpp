// Stand-ins of the window library, each kept until the capability named
// above it replaces it.
#include "app/window/WindowFrame.h"

// Replaced by the self-drawn frame of the program's windows. Meanwhile the
// frame draws nothing and consumes no message: it only marks that no frame
// was destroyed since, and attaches its buttons on the window's first
// message. It has no elements whose action could run.
LRESULT WindowFrame::HandleMessage(HWND hwnd, UINT, WPARAM, LPARAM) {
  FrameDestroyed = 0;
  if (!window) {
    window = hwnd;
    AttachButtons();
  }
  return 0;
}
int WindowFrame::RunElementAction(int) { return 0; }
