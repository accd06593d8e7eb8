// AttachedWindow and MaskedEdit.
#include "app/window/AttachedWindow.h"
#include <cstring>
#include "app/MouseHookManager.h"
#include "app/window/DialogControls.h"

// ---------------------------------------------------------------- AttachedWindow

AttachedWindow::AttachedWindow(DialogControl* control)
    : ZWindow(control ? control->controlWindow : nullptr,
              control && control->controlWindow ? GetParent(control->controlWindow) : nullptr) {
  // The control owns its overlay and deletes it: the window must not.
  flags &= ~FlagAutoDelete;
  if (control) {
    id = control->controlId;
    control->overlay = this;
  }
  // The base constructor has stored the handle already. It is cleared first, so hwnd is set again
  // only by Attach, and stays null when the window is gone.
  HWND window = hwnd;
  hwnd = nullptr;
  if (window && IsWindow(window)) Attach(window);
}

// Unlike the constructor above, this one keeps a handle it could not attach in pending_, where
// Create picks it up.
AttachedWindow::AttachedWindow(HWND window) : ZWindow(window, window ? GetParent(window) : nullptr) {
  hwnd = nullptr;
  if (window && IsWindow(window)) Attach(window);
  else pending_ = window;
}

// The window must get its own procedure back before the object dies, or its next message would
// look for a destroyed object. A virtual call would stop at this class here anyway; the qualified
// name makes that plain.
AttachedWindow::~AttachedWindow() { AttachedWindow::Detach(); }

int AttachedWindow::Create() {
  HWND window = hwnd ? hwnd : pending_;
  if (!window) return 0;
  hwnd = nullptr;
  pending_ = nullptr;
  Attach(window);
  return 1;
}

void AttachedWindow::Attach(HWND window) {
  hwnd = window;
  if (!IsWindow(window)) return;
  // The key is the low 16 bits of the handle: 0x000A0B2C is registered as 0x0B2C. This comes
  // before the procedure is swapped, so the object is on record when the first message reaches
  // ZWindowProc.
  HookManager.RegisterWindowObject(static_cast<uint16_t>(reinterpret_cast<UINT_PTR>(window) & 0xFFFF),
                                   static_cast<uint16_t>(kWindowObjectTag), this);
  WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  // On a second attach the window already runs ZWindowProc. Saving that as the previous procedure
  // would make it forward messages to itself without end.
  if (current != ZWindowProc) previousProc = current;
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ZWindowProc));
}

void AttachedWindow::Detach() {
  // Only put back while ZWindowProc is still the current procedure. If someone subclassed the
  // window later, writing the old one would cut theirs out of the chain.
  if (hwnd && IsWindow(hwnd) && previousProc &&
      reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)) == ZWindowProc)
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
  previousProc = nullptr;
  // The map entry goes too, so no later window with the same handle bits
  // finds this object.
  ZWindow::Detach();
}

// ---------------------------------------------------------------- MaskedEdit

namespace {
void SetCaret(HWND h, int position) { SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(position), position); }
void GetSelection(HWND h, DWORD* start, DWORD* end) {
  SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(start), reinterpret_cast<LPARAM>(end));
}
}  // namespace

// Returning 0 swallows the key; passOn gives it to the base class. The caret is taken to be the
// end of the selection.
LRESULT MaskedEdit::OnKey(HWND h, UINT key, int down, int repeat, UINT keyFlags) {
  if (down) overwritePosition_ = -1;
  GetWindowTextA(h, text, sizeof text);
  DWORD start = 0, end = 0;
  GetSelection(h, &start, &end);
  int c = static_cast<int>(end);
  const int length = static_cast<int>(std::strlen(text));
  auto passOn = [&](UINT k) { return ZWindow::OnKey(h, k, down, repeat, keyFlags); };
  if (length == 0) return passOn(key);
  if (c > length) return 0;
  if (key == VK_BACK) key = VK_RIGHT;
  else if (key == VK_DELETE) key = VK_LEFT;
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (key) {
    // Shift with a caret key is swallowed, so the keyboard cannot stretch a selection over fixed
    // characters.
    case VK_HOME:
    case VK_END:
      return shift ? 0 : passOn(key);
    case VK_LEFT:
      if (shift) return 0;
      // In "12:34" with the caret at 2, text[2] is the fixed colon, so the loop below steps to 1,
      // where "2" is editable. On an editable character the edit control makes its ordinary step.
      if (c == 0 || IsEditable(text[c])) return passOn(key);
      while (c > 0 && !IsEditable(text[c])) SetCaret(h, --c);
      return 0;
    case VK_RIGHT:
      if (shift) return 0;
      // Testing the length first keeps text[c + 1] inside the string. In "12:34" with the caret at
      // 1, text[2] is fixed, so the caret jumps by two to 3, just past the colon.
      if (length <= c || IsEditable(text[c + 1])) return passOn(key);
      while (length > c + 1 && !IsEditable(text[c + 1])) {
        c += 2;
        SetCaret(h, c);
      }
      return 0;
  }
  if (down && c + 1 < length && IsEditable(text[c + 1])) {
    // The character this key types (its WM_CHAR) fills that position.
    overwritePosition_ = c + 1;
    // Swallowing the key press does not lose the character: WM_CHAR comes from TranslateMessage in
    // the message loop, not from the edit control.
    return 0;
  }
  return passOn(key);
}

LRESULT MaskedEdit::OnChar(HWND h, int character, int repeat) {
  if (overwritePosition_ >= 0) {
    const int position = overwritePosition_;
    // Cleared before anything can return, so one key press fills at most one position.
    overwritePosition_ = -1;
    int ch = character;
    if (!FilterChar(&ch)) return 0;
    // The text is read and the position tested again, as the window's text may have changed since
    // the key press.
    GetWindowTextA(h, text, sizeof text);
    if (position < static_cast<int>(std::strlen(text)) && IsEditable(text[position])) {
      DWORD start = 0, end = 0;
      GetSelection(h, &start, &end);
      text[position] = static_cast<char>(ch);
      SetWindowTextA(h, text);
      // SetWindowText moves the caret to the start, so the selection is put back.
      SendMessageA(h, EM_SETSEL, start, static_cast<LPARAM>(end));
    }
    return 0;
  }
  char old[259];
  GetWindowTextA(h, old, sizeof old);
  DWORD start = 0, end = 0;
  GetSelection(h, &start, &end);
  int ch = character;
  if (!FilterChar(&ch)) return 0;
  ZWindow::OnChar(h, ch, repeat);
  char now[259];
  GetWindowTextA(h, now, sizeof now);
  // On this path the edit control inserts the character first. A result that Validate refuses is
  // undone by restoring the old text and selection.
  if (!Validate(now)) {
    SetWindowTextA(h, old);
    SendMessageA(h, EM_SETSEL, start, static_cast<LPARAM>(end));
    return 0;
  }
  GetWindowTextA(h, now, sizeof now);
  const DWORD selection = Reformat(now, static_cast<int>(start), static_cast<int>(end));
  SendMessageA(h, EM_SETSEL, LOWORD(selection), HIWORD(selection));
  return 0;
}

LRESULT MaskedEdit::OnUserMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EM_SETSEL) return OnSetSel(h, static_cast<int>(wParam), static_cast<int>(lParam), 0);
  return ZWindow::OnUserMessage(h, message, wParam, lParam);
}

int MaskedEdit::SetText(const char* newText, int force) {
  if (!hwnd) return 0;
  // Validate gets newText as passed, null included, so an override must cope with null. A nonzero
  // force skips the check.
  if (!force && !Validate(newText)) return 0;
  SetWindowTextA(hwnd, newText ? newText : "");
  return 1;
}

// These defaults accept any text and any character; a derived class overrides them to set its own
// rules.
int MaskedEdit::Validate(const char*) { return 1; }
DWORD MaskedEdit::Reformat(const char*, int selectionStart, int selectionEnd) {
  return MAKELONG(selectionEnd, selectionStart);
}
int MaskedEdit::FilterChar(int*) { return 1; }
LRESULT MaskedEdit::SpareA() { return 0; }
LRESULT MaskedEdit::OnSetSel(HWND h, int start, int end, int) {
  // SendMessage would bring EM_SETSEL back to this object and recurse, hence DefaultProc.
  return DefaultProc(h, EM_SETSEL, static_cast<WPARAM>(start), end);
}
