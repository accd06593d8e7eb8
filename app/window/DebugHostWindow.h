// The debug host window: an otherwise empty window of the window library
// that shows the self-drawn frame of the current draw style (caption,
// system-menu, minimize and maximize buttons, sizing frame). The internal
// command MNU_DEBUG opens one more each time.
#pragma once
#include "app/window/Window.h"

class DebugHostWindow : public ZWindow {
public:
  // Builds the window of class "PWZPopClass" with its frame and creates it.
  DebugHostWindow();
  ~DebugHostWindow() override;
  // Creates the window "Hallo" at (10, 10), 300 x 200, visible.
  int Create() override;
};

// Opens one more debug host window; its object deletes itself with the
// window. The object, or null when it could not be made.
DebugHostWindow* OpenDebugHostWindow();
