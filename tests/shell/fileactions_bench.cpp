// Copies 1,000 small files through the copy dialog of the file actions (its
// OK runs the walk, one step per file, with the File-Action progress) and by
// one FOPCopyFiles call on a handle without callbacks, in the same run, and
// prints both times and their ratio. Each way runs three times, the two
// interleaved; the best time of each counts.
//
//   fileactions_bench.exe [work directory]
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "app/Application.h"
#include "fileops/FopInterface.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "resources/FileManagerResources.h"
#include "shell/DirItems.h"
#include "shell/FileActions.h"

namespace {

constexpr int kRounds = 3;
constexpr int kFiles = 1000;

// Seconds on the performance counter. The start point is arbitrary, so only the difference of two
// calls means something.
double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Counts the *.DAT files of one directory. FindFirstFileA fails both when nothing matches and when
// the directory is missing, and either counts as 0.
int CountFiles(const std::string& dir) {
  int n = 0;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*.DAT").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  do ++n;
  while (FindNextFileA(h, &fd));
  FindClose(h);
  return n;
}

// Presses OK in the copy dialog once it is up, with the destination typed.
void PressOk(const std::string destination, std::atomic<bool>* stop) {
  // Polls every 5 ms and gives up after 3000 turns, about 15 seconds, or as soon as main sets
  // stop.
  for (int i = 0; i < 3000 && !*stop; ++i) {
    HWND d = nullptr;
    for (d = GetTopWindow(nullptr); d; d = GetNextWindow(d, GW_HWNDNEXT)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(d, &pid);
      // The process id rules out windows of other programs, and the button id tells the copy
      // dialog from other windows of this one.
      if (pid == GetCurrentProcessId() && IsWindowVisible(d) && GetDlgItem(d, IDC_COPY_MOVE_DIR_BUTTON)) break;
    }
    if (d) {
      SetDlgItemTextA(d, IDC_COPY_MOVE_TO, destination.c_str());
      // Posted, not sent: a sent message would hold this thread until OK had run the whole copy.
      PostMessageA(d, WM_COMMAND, IDOK, 0);
      return;
    }
    Sleep(5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  shelltest::EnsureShellEnvironment();
  Config.Confirm = 63;
  Config.DLLExtension = "E";
  std::string work;
  if (argc > 1) {
    work = argv[1];
  } else {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id in the name keeps two runs at the same time from sharing a directory.
    work = std::string(temp) + "qlactionbench" + std::to_string(GetCurrentProcessId());
  }
  CreateDirectoryA(work.c_str(), nullptr);
  const std::string source = work + "\\SRC";
  CreateDirectoryA(source.c_str(), nullptr);
  // The sizes spread over 1024 to 4095 bytes and are the same in each run: for i = 50, 3550 % 3072
  // is 478, which gives 1502.
  for (int i = 0; i < kFiles; ++i)
    shelltest::WriteSizedFile(source + "\\F" + std::to_string(i) + ".DAT", static_cast<size_t>(1024 + (i * 71) % 3072));

  HMODULE library = LoadLibraryA("dirops32.dll");
  auto open = reinterpret_cast<FOPOpenFileLibProc>(GetProcAddress(library, "FOPOpenFileLib"));
  auto close = reinterpret_cast<FOPCloseFileLibProc>(GetProcAddress(library, "FOPCloseFileLib"));
  auto copy = reinterpret_cast<FOPCopyFilesProc>(GetProcAddress(library, "FOPCopyFiles"));
  if (!open || !close || !copy) {
    std::printf("dirops32.dll cannot be used\n");
    return 1;
  }

  // Starting values far above any real time in seconds, so the first round replaces them.
  double bestDialog = 1e9, bestPlain = 1e9;
  bool ok = true;
  for (int round = 0; round < kRounds; ++round) {
    const std::string a = work + "\\A" + std::to_string(round);
    const std::string b = work + "\\B" + std::to_string(round);
    CreateDirectoryA(a.c_str(), nullptr);
    CreateDirectoryA(b.c_str(), nullptr);

    GItem* head = nullptr;
    GItem* last = nullptr;
    // The chain is built before the clock starts. SetNext keeps each further item alive, so its
    // own reference is released at once; the one on head is held until the dialog is gone.
    for (int i = 0; i < kFiles; ++i) {
      GItem* item = NewDirItem((source + "\\F" + std::to_string(i) + ".DAT").c_str());
      if (!head) {
        head = item;
      } else {
        last->SetNext(item);
        item->Release();
      }
      last = item;
    }
    std::atomic<bool> stop{false};
    // The presser has to run first, because the constructor below runs the dialog and returns once
    // it is closed. Its polling, up to 5 ms, is part of the measured time.
    std::thread presser(PressOk, a, &stop);
    double t0 = Now();
    delete new CopyMoveDialog(nullptr, head, nullptr, FileActionCopy);
    const double dialogTime = Now() - t0;
    // Ends the wait of a presser that found no dialog. The join comes before a new round, as the
    // thread holds a pointer to this round's stop.
    stop = true;
    presser.join();
    ReleaseChainReference(head);

    FOP_OPENPARAMS params = {};
    params.flags.iOverwritePolicy = 1;
    params.flags.bKeepAttributes = 0xFF;
    lstrcpynA(params.startDir, "c:\\", sizeof params.startDir);
    // Opening and closing the handle count as part of the baseline.
    t0 = Now();
    FOP_HANDLE handle = open(&params);
    // ok stands last so that the copy runs in this round even after an earlier one failed; in
    // front it would cut the call short. The check on the file counts below follows the same
    // order.
    ok = handle && copy(handle, (source + "\\*.DAT").c_str(), b.c_str()) == FOP_OK && ok;
    close(handle);
    const double plainTime = Now() - t0;

    ok = CountFiles(a) == kFiles && CountFiles(b) == kFiles && ok;
    if (dialogTime < bestDialog) bestDialog = dialogTime;
    if (plainTime < bestPlain) bestPlain = plainTime;
    testsupport::RemoveTree(a);
    testsupport::RemoveTree(b);
  }
  testsupport::RemoveTree(work);

  std::printf("copy of %d small files, best of %d\n", kFiles, kRounds);
  std::printf("  through the copy dialog (one step per file):  %8.1f ms\n", bestDialog * 1000);
  std::printf("  one FOPCopyFiles call (baseline):             %8.1f ms\n", bestPlain * 1000);
  std::printf("  ratio dialog / baseline: %.2f (goal: at most 2)\n", bestDialog / bestPlain);
  if (!ok) std::printf("  some copies were incomplete\n");
  // The exit code tells whether the copies were complete. Missing the goal for the ratio is
  // printed but does not fail the run.
  return ok ? 0 : 1;
}
