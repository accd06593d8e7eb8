// BRG16DLL.EXE: the companion program of qlmx32.
//
//   BRG16DLL.EXE InstallServer            the call server: a hidden window of
//                                         class "Quillet16CallServer" that
//                                         answers WM_COPYDATA requests
//   BRG16DLL.EXE MouseEvent flags dx dy   one mouse event (MOUSEEVENTF_* flags)
//   BRG16DLL.EXE KbdEvent key mode mods   a key with its modifiers: mode 0
//                                         down, 1 up, 2 both; mods 1 Shift,
//                                         2 Ctrl, 4 Alt
//
// Exit codes: 0 done, 1 the system refused the input or the window, 2 a
// command line it does not understand.
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include "base/CallServerProtocol.h"

namespace {

// ---- command-line parsing --------------------------------------------------

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// The next blank-separated word equals word (ignoring case); p moves past it.
bool TakeWord(const char*& p, const char* word) {
  p = SkipBlanks(p);
  size_t n = std::strlen(word);
  if (_strnicmp(p, word, n) != 0) return false;
  if (p[n] && p[n] != ' ' && p[n] != '\t') return false;
  p += n;
  return true;
}

// The next decimal number (with an optional sign); false when there is none
// or it is followed by anything but a blank or the end.
bool TakeNumber(const char*& p, long& value) {
  p = SkipBlanks(p);
  char* end = nullptr;
  value = std::strtol(p, &end, 10);
  if (end == p || (*end && *end != ' ' && *end != '\t')) return false;
  p = end;
  return true;
}

bool AtEnd(const char* p) { return *SkipBlanks(p) == 0; }

// ---- input emulation -------------------------------------------------------

int SendMouse(long flags, long dx, long dy) {
  INPUT in;
  ZeroMemory(&in, sizeof in);
  in.type = INPUT_MOUSE;
  in.mi.dx = dx;
  in.mi.dy = dy;
  in.mi.dwFlags = static_cast<DWORD>(flags);
  return SendInput(1, &in, sizeof in) == 1 ? 0 : 1;
}

void AddKey(INPUT* seq, UINT& n, BYTE vk, bool up) {
  INPUT& in = seq[n++];
  ZeroMemory(&in, sizeof in);
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
}

// Modifiers go down before the key and up after it, Shift, Ctrl, Alt in
// this order both times.
int SendKey(long key, long mode, long modifiers) {
  static const struct {
    int bit;
    BYTE vk;
  } kModifiers[] = {{1, VK_SHIFT}, {2, VK_CONTROL}, {4, VK_MENU}};
  if (mode < 0 || mode > 2) return 2;
  BYTE vk = static_cast<BYTE>(key & 0xFF);
  int mods = static_cast<int>(modifiers & 0xFFFF);
  INPUT seq[8];
  UINT n = 0;
  if (mode == 0 || mode == 2) {
    for (const auto& m : kModifiers)
      if (mods & m.bit) AddKey(seq, n, m.vk, false);
    AddKey(seq, n, vk, false);
  }
  if (mode == 1 || mode == 2) {
    AddKey(seq, n, vk, true);
    for (const auto& m : kModifiers)
      if (mods & m.bit) AddKey(seq, n, m.vk, true);
  }
  return SendInput(n, seq, sizeof(INPUT)) == n ? 0 : 1;
}

// ---- the call server -------------------------------------------------------

int Percent(DWORDLONG part, DWORDLONG whole) {
  if (!whole) return 100;
  DWORDLONG p = part * 100 / whole;
  return p > 100 ? 100 : static_cast<int>(p);
}

// Free resources as the old system reported them: 520 system (the smaller
// of the other two), 521 GDI (free physical memory), 522 USER (free
// commit space); each a percentage.
void FreeResources(HelperServerRequest& r) {
  MEMORYSTATUSEX ms;
  ZeroMemory(&ms, sizeof ms);
  ms.dwLength = sizeof ms;
  int gdi = 100, user = 100;
  if (GlobalMemoryStatusEx(&ms)) {
    gdi = ms.dwMemoryLoad <= 100 ? 100 - static_cast<int>(ms.dwMemoryLoad) : 0;
    user = Percent(ms.ullAvailPageFile, ms.ullTotalPageFile);
  }
  r.result1 = static_cast<int8_t>(gdi < user ? gdi : user);
  r.result2 = static_cast<int8_t>(gdi);
  r.result3 = static_cast<int8_t>(user);
}

// One request; the answer of WM_COPYDATA (0: not handled).
LRESULT OnRequest(HWND self, const COPYDATASTRUCT* data) {
  if (!data || data->dwData != 0 || data->cbData < sizeof(HelperServerRequest) || !data->lpData) return 0;
  HelperServerRequest r;
  std::memcpy(&r, data->lpData, sizeof r);
  if (r.format != HELPER_REQUEST_FORMAT) return 0;
  switch (r.function) {
    case HELPER_FN_FREE_RESOURCES:
      FreeResources(r);
      break;
    case HELPER_FN_ACTIVATE_WINDOW: {
      HWND target = HelperRequestWindow(r);
      r.argument = (target && IsWindow(target) && SetForegroundWindow(target)) ? 1 : 0;
      break;
    }
    case HELPER_FN_END_SERVER:
      // Gone before the client's call returns, so it finds no window after.
      DestroyWindow(self);
      r.argument = 1;
      break;
    default:
      return 0;
  }
  // Written into the received copy as the format says, and packed into the
  // answer, the only way back to the client.
  std::memcpy(data->lpData, &r, sizeof r);
  return HelperReplyEncode(r);
}

LRESULT CALLBACK ServerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COPYDATA:
      return OnRequest(hwnd, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int RunServer(HINSTANCE instance) {
  // One server per session: a second start leaves the first one serving.
  if (FindWindowA(HELPER_SERVER_CLASS, nullptr)) return 0;
  WNDCLASSA wc;
  ZeroMemory(&wc, sizeof wc);
  wc.lpfnWndProc = ServerProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  wc.lpszClassName = HELPER_SERVER_CLASS;
  if (!RegisterClassA(&wc)) return 1;
  // A hidden top-level window: FindWindow does not see message-only windows.
  HWND w = CreateWindowA(HELPER_SERVER_CLASS, HELPER_SERVER_CLASS, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         instance, nullptr);
  if (!w) return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  const char* p = commandLine ? commandLine : "";
  long a, b, c;
  if (TakeWord(p, "InstallServer") && AtEnd(p)) return RunServer(instance);
  p = commandLine ? commandLine : "";
  if (TakeWord(p, "MouseEvent")) {
    if (TakeNumber(p, a) && TakeNumber(p, b) && TakeNumber(p, c) && AtEnd(p)) return SendMouse(a, b, c);
    return 2;
  }
  p = commandLine ? commandLine : "";
  if (TakeWord(p, "KbdEvent")) {
    if (TakeNumber(p, a) && TakeNumber(p, b) && TakeNumber(p, c) && AtEnd(p)) return SendKey(a, b, c);
    return 2;
  }
  return 2;
}
