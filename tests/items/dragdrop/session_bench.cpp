// Copies 1,000 small files through a file-operation session (progress in
// the File-Action dialog, the callbacks answering between files) and
// through FOPCopyFiles on a handle without callbacks, in the same run, and
// prints both times and their ratio. Each way runs five times, the two
// interleaved; the best time of each counts.
//
//   session_benchmark.exe [work directory]
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "fileops/FopInterface.h"
#include "items/FileOperationSession.h"

namespace {

constexpr int kRounds = 5;
constexpr int kFiles = 1000;

// Counter ticks divided by ticks per second give seconds. The count starts at an arbitrary point,
// so only the difference between two calls means something.
double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Works depth first, because RemoveDirectoryA removes nothing but an empty directory.
void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string n = fd.cFileName;
      // The continue still runs FindNextFileA in the loop condition, so the scan moves on. Without
      // this test "." would recurse into the same directory without end and ".." would climb into
      // the parent.
      if (n == "." || n == "..") continue;
      std::string p = path + "\\" + n;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(p);
      else DeleteFileA(p.c_str());
    } while (FindNextFileA(h, &fd));
    // An open search handle keeps the directory in use, so it is closed before RemoveDirectoryA.
    FindClose(h);
  }
  RemoveDirectoryA(path.c_str());
}

bool MakeSources(const std::string& dir) {
  CreateDirectoryA(dir.c_str(), nullptr);
  std::vector<char> bytes(4096);
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = dir + "\\F" + std::to_string(i) + ".DAT";
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((i * 31 + k) & 0xFF);
    DWORD put = 0;
    // Sizes run from 1024 to at most 4095 bytes and so stay inside the 4096-byte buffer: file 0
    // has 1024 bytes, file 50 has 1024 + 3550 % 3072 = 1502.
    const DWORD size = static_cast<DWORD>(1024 + (i * 71) % 3072);
    WriteFile(h, bytes.data(), size, &put, nullptr);
    CloseHandle(h);
  }
  return true;
}

int CountFiles(const std::string& dir) {
  int n = 0;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*.DAT").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  // FindFirstFileA has already delivered the first match, so it is counted before the next one is
  // fetched.
  do ++n;
  while (FindNextFileA(h, &fd));
  FindClose(h);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  App.hInstance = GetModuleHandleA(nullptr);
  App.hResourceLibrary = LoadLibraryA("QLRC32E.DLL");
  App.DetectOS();
  // 63 leaves bit 64 clear, so the session shows its progress dialog, which is part of the cost to
  // be measured.
  Config.Confirm = 63;
  std::string work;
  if (argc > 1) {
    work = argv[1];
  } else {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA ends its path with a backslash, and the process id keeps two runs at the same
    // time apart.
    work = std::string(temp) + "qlsessionbench" + std::to_string(GetCurrentProcessId());
  }
  CreateDirectoryA(work.c_str(), nullptr);
  const std::string source = work + "\\SRC";
  if (!MakeSources(source)) {
    std::printf("cannot write the source files in %s\n", work.c_str());
    return 1;
  }
  const std::string pattern = source + "\\*.DAT";

  HMODULE library = LoadLibraryA("dirops32.dll");
  auto open = reinterpret_cast<FOPOpenFileLibProc>(GetProcAddress(library, "FOPOpenFileLib"));
  auto close = reinterpret_cast<FOPCloseFileLibProc>(GetProcAddress(library, "FOPCloseFileLib"));
  auto copy = reinterpret_cast<FOPCopyFilesProc>(GetProcAddress(library, "FOPCopyFiles"));
  if (!open || !close || !copy) {
    std::printf("dirops32.dll cannot be used\n");
    return 1;
  }

  double bestSession = 1e9, bestPlain = 1e9;
  bool ok = true;
  for (int round = 0; round < kRounds; ++round) {
    const std::string a = work + "\\A" + std::to_string(round);
    const std::string b = work + "\\B" + std::to_string(round);
    CreateDirectoryA(a.c_str(), nullptr);
    CreateDirectoryA(b.c_str(), nullptr);

    // The inner block destroys the session before the clock is read again, so its making and
    // ending count, just as opening and closing the handle count in the baseline.
    double t0 = Now();
    {
      FileOperationSession session(static_cast<uint32_t>(Config.Confirm), 0);
      // The call stands before "&& ok", so it runs in each round even after a failure, and one
      // failure keeps ok false to the end.
      ok = session.CopyOrMove(pattern.c_str(), a.c_str(), 0) == 1 && ok;
    }
    const double sessionTime = Now() - t0;

    FOP_OPENPARAMS params = {};
    params.flags.iOverwritePolicy = 1;
    params.flags.bKeepAttributes = 0xFF;
    lstrcpynA(params.startDir, "c:\\", sizeof params.startDir);
    t0 = Now();
    FOP_HANDLE handle = open(&params);
    ok = handle && copy(handle, pattern.c_str(), b.c_str()) == FOP_OK && ok;
    close(handle);
    const double plainTime = Now() - t0;

    // Counted after both clocks have stopped, so the check costs neither side time.
    ok = CountFiles(a) == kFiles && CountFiles(b) == kFiles && ok;
    if (sessionTime < bestSession) bestSession = sessionTime;
    if (plainTime < bestPlain) bestPlain = plainTime;
    RemoveTree(a);
    RemoveTree(b);
  }
  RemoveTree(work);

  std::printf("copy of %d small files, best of %d\n", kFiles, kRounds);
  std::printf("  through a file-operation session (dialog, callbacks): %8.1f ms\n", bestSession * 1000);
  std::printf("  FOPCopyFiles without callbacks (baseline):            %8.1f ms\n", bestPlain * 1000);
  // 300 ms against 200 ms prints 1.50. The ratio is for the reader: the exit code depends on the
  // copies being complete, not on the goal.
  std::printf("  ratio session / baseline: %.2f (goal: at most 1.5)\n", bestSession / bestPlain);
  if (!ok) std::printf("  some copies were incomplete\n");
  return ok ? 0 : 1;
}
