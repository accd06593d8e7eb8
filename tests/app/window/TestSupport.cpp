#include "TestSupport.h"
#include <gtest/gtest.h>
#include "app/CallServer.h"
#include "base/Messages.h"
#include "app/MouseHookManager.h"

namespace wintest {

namespace {
int g_quitRequests = 0;
std::vector<int> g_answers;
std::vector<BoxRecord> g_boxes;

LRESULT CALLBACK StandInProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_QUITAPP) {
    ++g_quitRequests;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int Answer(HWND, const char* text, const char* title, UINT flags) {
  g_boxes.push_back({text ? text : "", title ? title : "", flags});
  if (g_answers.empty()) return IDNO;
  int a = g_answers.front();
  // The last answer stays in the list and repeats: with {IDYES, IDNO} the first box gets IDYES and
  // each later one IDNO.
  if (g_answers.size() > 1) g_answers.erase(g_answers.begin());
  return a;
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
// Nothing here detects the system kind, so App.osKind stays 0, and the
// splash screen and the manager bring windows to the front through the call
// server, which they start. The run ends the server it started, as the
// program does at its end, so no server outlives this test program.
class CallServerStop : public ::testing::Environment {
public:
  void TearDown() override { StopHelperServer(); }
};
::testing::Environment* const g_callServerStop = ::testing::AddGlobalTestEnvironment(new CallServerStop);
}  // namespace

void EnsureApp() {
  if (!App.hInstance) App.hInstance = GetModuleHandleA(nullptr);
  if (!App.hResourceLibrary) App.hResourceLibrary = LoadLibraryA("QLRC32E.DLL");
  if (!App.hMessageWindow) App.hMessageWindow = MessageWindowStandIn();
}

HWND MessageWindowStandIn() {
  static HWND window = nullptr;
  // A destroyed window is made anew; registering the class again then fails harmlessly, since the
  // first registration still holds.
  if (window && IsWindow(window)) return window;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = StandInProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QLTestMessageWindow";
  RegisterClassA(&wc);
  window = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  return window;
}

int QuitRequests() { return g_quitRequests; }
void ResetQuitRequests() { g_quitRequests = 0; }

void Pump(DWORD ms) {
  DWORD start = GetTickCount();
  MSG msg;
  do {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Dropped so that a quit posted by one test can't end this loop or a later one.
      if (msg.message == WM_QUIT) continue;
      if (HookManager.PreTranslateMessage(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (GetTickCount() - start >= ms) break;
    // Sleeps until input arrives or 5 ms pass, so the time limit is checked even when no message
    // comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
}

void AnswerBoxes(std::vector<int> answers) {
  g_answers = std::move(answers);
  g_boxes.clear();
  SetMessageBoxAnswerer(Answer);
}

const std::vector<BoxRecord>& Boxes() { return g_boxes; }

// Keeps the recorded boxes, so Boxes() can still be read afterwards.
void StopAnsweringBoxes() {
  SetMessageBoxAnswerer(nullptr);
  g_answers.clear();
}

HWND MakePlainWindow(const char* title, DWORD style, int x, int y, int w, int h) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "QLTestPlain";
    registered = RegisterClassA(&wc) != 0;
  }
  return CreateWindowExA(0, "QLTestPlain", title, style, x, y, w, h, nullptr, nullptr, GetModuleHandleA(nullptr),
                         nullptr);
}

HeldKeys::HeldKeys(std::vector<int> keys) {
  GetKeyboardState(saved_);
  BYTE state[256];
  GetKeyboardState(state);
  // The high bit marks a key as down; each key must be within 0 to 255. GetKeyState sees this
  // table, GetAsyncKeyState doesn't.
  for (int k : keys) state[k] |= 0x80;
  SetKeyboardState(state);
}

HeldKeys::~HeldKeys() { SetKeyboardState(saved_); }

}  // namespace wintest
