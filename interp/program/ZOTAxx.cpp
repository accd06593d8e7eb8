// ZOTAxx.exe: the script interpreter. Runs a script's main and shows its
// output in console windows.
//
// Test switch: with ZOTA_CONSOLE_TEE=<file> in the environment, every
// console text is appended to that file as well, each message box is
// written there as "box: <title>: <text>" and answered with the next word
// of ZOTA_BOX_ANSWERS (OK, Cancel, Yes, No; else its first button), and the consoles
// close after the run instead of waiting for the user.
#include "base/MsgBox.h"
#include "interp/Console.h"
#include "interp/ConsoleWindow.h"
#include "interp/Startup.h"
#include <windows.h>
#include <cstdlib>
#include <string>

namespace {

HANDLE g_tee = INVALID_HANDLE_VALUE;

void TeeAppend(const char* text, size_t length) {
  if (g_tee == INVALID_HANDLE_VALUE || !length) return;
  DWORD written = 0;
  WriteFile(g_tee, text, static_cast<DWORD>(length), &written, nullptr);
}

class TeeSink : public ConsoleSink {
public:
  void Write(const char* text, size_t length) override {
    TeeAppend(text, length);
    WindowConsoleSink().Write(text, length);
  }
};

int AnswerBox(HWND, const char* text, const char* title, UINT flags) {
  std::string line = "box: ";
  line += title;
  line += ": ";
  line += text;
  line += "\n";
  TeeAppend(line.c_str(), line.size());
  return NextScriptedBoxAnswer(flags);
}

bool OpenTee() {
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("ZOTA_CONSOLE_TEE", path, sizeof path);
  if (n == 0 || n >= sizeof path) return false;
  g_tee = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  return g_tee != INVALID_HANDLE_VALUE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  static TeeSink tee;
  bool teeing = OpenTee();
  if (teeing) {
    SetConsoleSink(&tee);
    SetMessageBoxAnswerer(AnswerBox);
  }
  return RunProgram(__argc, __argv, teeing);
}
