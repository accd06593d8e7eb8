// A stand-in for the programs that the launcher and the Explorer extension
// start (the main program, Explorer, the command interpreter): it appends
// its command line, a tab and its working directory as one line to the file
// that QLMX_PEER_LOG names, and ends.
#include <windows.h>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char log[MAX_PATH] = "";
  if (!GetEnvironmentVariableA("QLMX_PEER_LOG", log, sizeof log) || !log[0]) return 3;
  char cwd[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof cwd, cwd);
  const std::string line = std::string(GetCommandLineA()) + "\t" + cwd + "\r\n";
  // Peers started at once take turns on the file.
  for (int attempt = 0; attempt < 200; ++attempt) {
    HANDLE file = CreateFileA(log, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
      CloseHandle(file);
      return 0;
    }
    Sleep(10);
  }
  return 4;
}
