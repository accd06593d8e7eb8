// The self-drawn frame of the program's own top-level windows, as the window
// library sees it: a message filter that ZWindowProc offers every message
// first. This is the surface the library needs; the caption, buttons and
// borders are the self-drawn frame's own.
#pragma once
#include <windows.h>

class WindowFrame {
public:
  WindowFrame() = default;
  virtual ~WindowFrame();
  virtual void AttachButtons() {}

  // Offered every message of the framed window before the window's own
  // handler. Clears passOn when it consumed the message; sets skipDefault to
  // keep the default window procedure from running when the message goes on.
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Runs the action of the frame element with the id (31 the roll-up
  // button); 0 when the frame has no such element.
  int RunElementAction(int elementId);

  int passOn = 1;
  int skipDefault = 0;
  HWND window = nullptr;
  int systemMenuOpen = 0;   // cleared by timer 1 of the window
};

// Set when a frame was destroyed; cleared at the start of every
// WindowFrame::HandleMessage.
extern int FrameDestroyed;
