// The program that the archive tests register for their test file types
// (and store as a program member): it appends one line to the file named by
// QLZ_HANDLER_LOG, "<argument count>|<first argument>|<working directory>|
// <command line>", and then waits until the event named by QLZ_HANDLER_GO
// is set (at most a minute) before it ends.
#include <windows.h>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  char log[MAX_PATH] = "", go[MAX_PATH] = "", cwd[MAX_PATH] = "";
  GetEnvironmentVariableA("QLZ_HANDLER_LOG", log, sizeof log);
  GetEnvironmentVariableA("QLZ_HANDLER_GO", go, sizeof go);
  GetCurrentDirectoryA(sizeof cwd, cwd);
  HANDLE event = go[0] ? OpenEventA(SYNCHRONIZE, FALSE, go) : nullptr;
  std::string line = std::to_string(argc - 1) + "|" + (argc > 1 ? argv[1] : "") + "|" + cwd + "|" + GetCommandLineA();
  if (log[0]) {
    // One writer at a time: two handlers may run at once.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "QLZHandlerLogMutex");
    WaitForSingleObject(mutex, 10000);
    if (FILE* f = std::fopen(log, "ab")) {
      std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
  if (event) {
    WaitForSingleObject(event, 60000);
    CloseHandle(event);
  }
  return 0;
}
