// The hidden ZDLLMSG window: hook events, notices of the hook library,
// command lines of second starts, the clipboard chain and shutdown.
#pragma once
#include <windows.h>

struct ApplicationObject;

void CreateDLLMsgWindow(ApplicationObject* app);
extern "C" __declspec(dllexport) LRESULT CALLBACK DLLMsgWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Debounce state of the window-list (timer 3) and title-bar (timer 2) notices.
struct NoticeState {
  HWND window = nullptr;
  WPARAM value = 0;
  int pending = 0;
  DWORD lastTime = 0;
  int working = 0;
};
extern NoticeState WindowListNotice;
extern NoticeState TitleBarNotice;
