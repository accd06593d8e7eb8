// Window objects laid over a window that already exists and that they did
// not create (a dialog's control, a list box made by another window):
// AttachedWindow, and MaskedEdit, an edit field with a fixed template.
#pragma once
#include <windows.h>
#include "app/window/Window.h"

class DialogControl;

class AttachedWindow : public ZWindow {
public:
  // Over the control's window; becomes the control's overlay.
  explicit AttachedWindow(DialogControl* control);
  // Over any window, without a control.
  explicit AttachedWindow(HWND window);
  ~AttachedWindow() override;

  // Takes the handle it holds and attaches; 0 without a handle.
  int Create() override;
  void Attach(HWND window) override;
  // Puts the window's own procedure back.
  void Detach() override;

private:
  HWND pending_ = nullptr;
};

// An edit control whose text is a template: digits, "_" and "A" are the
// positions the user fills; every other character is fixed. Typed characters
// overwrite the editable positions; the caret skips the fixed ones.
class MaskedEdit : public AttachedWindow {
public:
  using AttachedWindow::AttachedWindow;

  LRESULT OnKey(HWND hwnd, UINT key, int down, int repeat, UINT flags) override;
  LRESULT OnChar(HWND hwnd, int character, int repeat) override;
  LRESULT OnUserMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  virtual int SetText(const char* text, int force);                            // 82
  virtual int Validate(const char* text);                                      // 83
  // The new selection: start in the low word, end in the high word.
  virtual DWORD Reformat(const char* text, int selectionStart, int selectionEnd);  // 84
  virtual int FilterChar(int* character);                                      // 85
  LRESULT SpareA() override;                                                   // 86
  virtual LRESULT OnSetSel(HWND hwnd, int start, int end, int zero);           // 87

  static bool IsEditable(char c) { return (c >= '0' && c <= '9') || c == '_' || c == 'A'; }

  char text[128] = "";

private:
  // The position a key press made ready for the next typed character, or -1.
  int overwritePosition_ = -1;
};
