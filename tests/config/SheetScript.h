// Works a modal sheet or dialog of this process by control id while its
// modal loop runs: a thread timer finds the dialog by its caption and runs
// one step per tick. The message-box helper answers and records every box.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "app/Texts.h"
#include "app/window/TabControl.h"
#include "base/MsgBox.h"

namespace sheetscript {

struct Box {
  std::string text, title;
  UINT flags;
};
inline std::vector<Box> boxes;
inline int answer = IDNO;  // to a Yes/No question
inline int RecordBox(HWND, const char* text, const char* title, UINT flags) {
  boxes.push_back({text ? text : "", title ? title : "", flags});
  return (flags & MB_YESNO) ? answer : IDOK;
}
inline std::string Text(UINT id) {
  char buf[1024];
  return LoadLanguageText(id, buf, sizeof buf);
}

using Step = std::function<void(HWND)>;
inline HWND dialog = nullptr;
inline std::string caption;
inline std::vector<Step> steps;
inline size_t next = 0;
inline DWORD started = 0;
inline bool seen = false;

inline BOOL CALLBACK FindDialog(HWND window, LPARAM) {
  char cls[32] = "", title[64] = "";
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, title, sizeof title);
  if (std::string(cls) == "#32770" && caption == title && IsWindowVisible(window)) {
    dialog = window;
    return FALSE;
  }
  return TRUE;
}

inline void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, 0);
  if (!dialog) return;
  if (next < steps.size()) {
    Step step = steps[next++];
    step(dialog);
    return;
  }
  // Every step done and the dialog still open: a close was refused; the
  // test fails on its checks.
  if (GetTickCount() - started > 8000) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Runs run() (which shows the dialog captioned title modally) while the
// steps work it; whether the dialog was there for them.
inline bool RunWith(const char* title, std::vector<Step> script, const std::function<void()>& run) {
  caption = title;
  steps = std::move(script);
  steps.insert(steps.begin(), [](HWND) { seen = true; });
  next = 0;
  seen = false;
  started = GetTickCount();
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, Tick);
  run();
  KillTimer(nullptr, timer);
  return seen;
}

inline void Press(HWND window, int id) { SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
inline Step Set(int id, std::string text) {
  return [id, text](HWND s) { SetDlgItemTextA(s, id, text.c_str()); };
}
inline Step Ok() {
  return [](HWND s) { Press(s, IDOK); };
}
inline Step Cancel() {
  return [](HWND s) { Press(s, IDCANCEL); };
}
inline std::string Field(HWND window, int id) {
  char text[1100] = "";
  GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}
// A step that comes again on the next tick until the condition holds (for
// at most three seconds of the script).
inline Step WaitFor(std::function<bool(HWND)> condition) {
  return [condition](HWND s) {
    if (!condition(s) && GetTickCount() - started < 3000) --next;
  };
}
// Records whether the dialog is still up.
inline Step StillOpen(bool& open) {
  return [&open](HWND s) { open = IsWindowVisible(s) != 0; };
}
// The tab labels of a sheet, "A|B|...".
inline std::string TabLabels(HWND sheet) {
  HWND tab = GetDlgItem(sheet, 1666);
  const int pages = static_cast<int>(SendMessageA(tab, TCM_PAGECOUNT, 0, 0));
  std::string labels;
  for (int i = 0; i < pages; ++i) {
    char text[64] = "";
    SendMessageA(tab, TCM_GETLABEL, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    labels += (i ? "|" : "") + std::string(text);
  }
  return labels;
}

}  // namespace sheetscript
