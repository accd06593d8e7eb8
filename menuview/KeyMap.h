// The key map of the list windows: which handler a key runs. Two layouts
// exist; the hook services choose one from DefaultKeyMapMode.
#pragma once

class KeyMap {
public:
  // Fills the process-wide table with layout 1 when mode is 1, else layout 0.
  static void Reset(int mode);
  // The layout the table holds now.
  static int Layout();
};
