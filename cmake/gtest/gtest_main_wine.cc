// Entry point of every test executable: GoogleTest plus a watchdog, so that
// a test stuck on a modal window or a lost message ends the process instead
// of hanging the run.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cstdlib>

static DWORD WINAPI Watchdog(LPVOID arg) {
  DWORD seconds = (DWORD)(ULONG_PTR)arg;
  Sleep(seconds * 1000);
  std::fprintf(stderr, "test watchdog: no end after %lu s, exiting\n", (unsigned long)seconds);
  std::fflush(stderr);
  ExitProcess(3);
  return 0;
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  DWORD seconds = 280;
  if (const char* s = std::getenv("QLMX_TEST_TIMEOUT")) seconds = (DWORD)std::atoi(s);
  if (seconds) CloseHandle(CreateThread(nullptr, 0, Watchdog, (LPVOID)(ULONG_PTR)seconds, 0, nullptr));
  return RUN_ALL_TESTS();
}
