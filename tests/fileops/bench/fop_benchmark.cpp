// Copies a tree of 1,000 small files and one 200 MB file through
// FOPCopyFiles (the library's own copy routine, bound by name as the main
// program binds it) and through CopyFileA, in the same run, and prints the
// times and their ratios. Each measurement is taken five times, the two
// ways interleaved; the best time of each counts.
//
//   fileops_benchmark.exe [work directory] [large file size in MB]
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "fileops/FopInterface.h"

namespace {

// With an odd number of rounds one side leads once more than the other: the library goes first in
// rounds 0, 2 and 4, CopyFileA in rounds 1 and 3.
constexpr int kRounds = 5;

// Seconds on the performance counter, whose zero point is arbitrary, so only the difference of two
// calls means anything.
double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Works depth first, because RemoveDirectoryA refuses a directory that still has entries. A
// missing path is harmless: the search fails, the loop is skipped and the final removal fails
// without being checked.
void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string n = fd.cFileName;
      // In a do-while loop, continue still runs the condition, so the search moves on. Without
      // this test the recursion would enter "." again and again.
      if (n == "." || n == "..") continue;
      std::string p = path + "\\" + n;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(p);
      else DeleteFileA(p.c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(path.c_str());
}

// Fills one 1 MB block from the seed and writes it repeatedly, so a large file costs no more
// memory than a small one. A size of 0 leaves an empty file and returns true.
bool WriteBytes(const std::string& path, size_t size, unsigned seed) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::vector<char> block(1 << 20);
  unsigned x = seed;
  for (char& c : block) {
    x = x * 1103515245u + 12345u;
    // The higher bits are taken because the low bits of such a generator repeat after very few
    // steps.
    c = static_cast<char>(x >> 16);
  }
  bool ok = true;
  while (size && ok) {
    // The last write is cut to what remains: 1,500 bytes go out in one write of 1,500, and 200 MB
    // in 200 full blocks.
    DWORD n = static_cast<DWORD>(size < block.size() ? size : block.size()), put = 0;
    ok = WriteFile(h, block.data(), n, &put, nullptr) && put == n;
    size -= n;
  }
  CloseHandle(h);
  return ok;
}

struct Files {
  std::vector<std::string> dirs;   // relative
  std::vector<std::string> files;  // relative
};

// 1,000 files of 1 to 8 KB in 10 directories of the source root.
Files MakeSmallTree(const std::string& root) {
  Files f;
  CreateDirectoryA(root.c_str(), nullptr);
  for (int d = 0; d < 10; ++d) {
    std::string dir = "D" + std::to_string(d);
    f.dirs.push_back(dir);
    CreateDirectoryA((root + "\\" + dir).c_str(), nullptr);
    for (int i = 0; i < 100; ++i) {
      std::string file = dir + "\\F" + std::to_string(i) + ".DAT";
      f.files.push_back(file);
      // The size runs from 1024 to 8191 bytes. File 0 gets 1024, and file 101 (d = 1, i = 1) gets
      // 1024 + 7171 % 7168 = 1027. As 71 shares no factor with 7168, no two of the 1,000 files
      // have the same size.
      WriteBytes(root + "\\" + file, 1024 + ((d * 100 + i) * 71) % 7168, d * 100 + i);
    }
  }
  return f;
}

struct Lib {
  HMODULE m;
  FOPOpenFileLibProc Open;
  FOPCloseFileLibProc Close;
  FOPCopyFilesProc Copy;
};

// Only the copy call lies between the two clock readings; opening and closing the handle are left
// out. Policy 1 for protected and existing files means that no question is asked, so nothing waits
// for an answer.
double CopyThroughLibrary(const Lib& lib, const std::string& source, const std::string& target, bool recursive) {
  FOP_OPENPARAMS p{};
  p.flags.iProtectedPolicy = 1;
  p.flags.iOverwritePolicy = 1;
  p.flags.bRecursive = recursive ? 1 : 0;
  lstrcpynA(p.startDir, "C:\\", sizeof p.startDir);
  FOP_HANDLE h = lib.Open(&p);
  double t0 = Now();
  FOP_STATUS r = lib.Copy(h, source.c_str(), target.c_str());
  double t = Now() - t0;
  lib.Close(h);
  if (r != FOP_OK) std::printf("  FOPCopyFiles failed: %d\n", static_cast<int>(r));
  return t;
}

double CopyTreeThroughPlatform(const Files& f, const std::string& source, const std::string& target) {
  double t0 = Now();
  CreateDirectoryA(target.c_str(), nullptr);
  // The directories come before the files because CopyFileA does not create missing parents. Their
  // cost belongs in the time, since the library's recursive copy also makes subdirectories.
  for (const std::string& d : f.dirs) CreateDirectoryA((target + "\\" + d).c_str(), nullptr);
  for (const std::string& file : f.files)
    if (!CopyFileA((source + "\\" + file).c_str(), (target + "\\" + file).c_str(), FALSE))
      std::printf("  CopyFileA failed on %s\n", file.c_str());
  return Now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // GetTempPathA returns a path that ends in a backslash, so the name is appended without one.
  std::string work = argc > 1 ? argv[1] : std::string(temp) + "fopbench";
  size_t largeMb = argc > 2 ? static_cast<size_t>(std::atoi(argv[2])) : 200;

  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string bin(exe);
  bin = bin.substr(0, bin.find_last_of('\\'));
  Lib lib{};
  lib.m = LoadLibraryA((bin + "\\dirops32.dll").c_str());
  if (!lib.m) {
    std::printf("dirops32.dll not found beside the benchmark\n");
    return 2;
  }
  lib.Open = reinterpret_cast<FOPOpenFileLibProc>(GetProcAddress(lib.m, "FOPOpenFileLib"));
  lib.Close = reinterpret_cast<FOPCloseFileLibProc>(GetProcAddress(lib.m, "FOPCloseFileLib"));
  lib.Copy = reinterpret_cast<FOPCopyFilesProc>(GetProcAddress(lib.m, "FOPCopyFiles"));

  // The work directory is deleted with everything in it, here and at the end, so the argument must
  // name a directory whose contents may be lost.
  RemoveTree(work);
  CreateDirectoryA(work.c_str(), nullptr);
  std::string small = work + "\\SMALL";
  std::printf("work directory %s\n", work.c_str());
  Files files = MakeSmallTree(small);
  std::string large = work + "\\LARGE.BIN";
  if (!WriteBytes(large, largeMb << 20, 99)) {
    std::printf("cannot write the large file\n");
    return 2;
  }

  double bestLibSmall = 1e9, bestSysSmall = 1e9, bestLibLarge = 1e9, bestSysLarge = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    // Alternate which way goes first, so that neither always meets a warm cache.
    for (int turn = 0; turn < 2; ++turn) {
      // True for the library's turn. In round 0, turn 0 gives true == true, so the library leads;
      // in round 1, turn 0 gives true == false, so CopyFileA leads.
      bool libraryTurn = (turn == 0) == (round % 2 == 0);
      std::string target = work + (libraryTurn ? "\\OUT_LIB" : "\\OUT_SYS");
      // The output of the previous round goes before the clock starts, so both ways write new
      // files and neither pays for the clearing.
      RemoveTree(target);
      double ts, tl;
      if (libraryTurn) {
        CreateDirectoryA(target.c_str(), nullptr);
        ts = CopyThroughLibrary(lib, small + "\\*.*", target, true);
        tl = CopyThroughLibrary(lib, large, target + "\\LARGE.BIN", false);
        bestLibSmall = ts < bestLibSmall ? ts : bestLibSmall;
        bestLibLarge = tl < bestLibLarge ? tl : bestLibLarge;
      } else {
        // This must come before the large copy, because it creates the target directory that
        // LARGE.BIN goes into.
        ts = CopyTreeThroughPlatform(files, small, target);
        double t0 = Now();
        if (!CopyFileA(large.c_str(), (target + "\\LARGE.BIN").c_str(), FALSE)) std::printf("  CopyFileA failed\n");
        tl = Now() - t0;
        bestSysSmall = ts < bestSysSmall ? ts : bestSysSmall;
        bestSysLarge = tl < bestSysLarge ? tl : bestSysLarge;
      }
      std::printf("round %d %-12s 1000 small files %7.3f s, %zu MB file %7.3f s\n", round + 1,
                  libraryTurn ? "FOPCopyFiles" : "CopyFileA", ts, largeMb, tl);
    }
  }
  std::printf("best: 1000 small files  FOPCopyFiles %.3f s  CopyFileA %.3f s  ratio %.2f\n", bestLibSmall,
              bestSysSmall, bestLibSmall / bestSysSmall);
  // A ratio above 1 means the library was slower. The goal is just printed: a worse ratio does not
  // change the exit code.
  std::printf("best: %zu MB file       FOPCopyFiles %.3f s  CopyFileA %.3f s  ratio %.2f (goal <= 1.2)\n", largeMb,
              bestLibLarge, bestSysLarge, bestLibLarge / bestSysLarge);
  RemoveTree(work);
  FreeLibrary(lib.m);
  return 0;
}
