// Benchmark (not run by ctest): opening a directory submenu of 1,000 and of
// 10,000 files, as a popup opens it (the listing from the disk, the sort,
// the native menu built), with the time per file for each, which should
// stay flat from one to the other. Beside it, in the same run, the listing
// alone against a bare FindFirstFileA/FindNextFileA loop over the same
// directory, as a ratio (the goal: at most 1.5).
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "items/GItem.h"
#include "menuview/DrawStyle.h"
#include "menuview/PopupMenu.h"
#include "shell/DirItems.h"
#include "tests/support/TestSupport.h"

using namespace shelltest;

namespace {

using testsupport::NowMs;
using testsupport::Median;

// Files with names in no order of their own, so that the sort has work.
void MakeFiles(const std::string& dir, int count) {
  CreateDirectoryA(dir.c_str(), nullptr);
  unsigned seed = 12345;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    char name[64];
    std::snprintf(name, sizeof name, "\\%c%05u file %d.txt", 'a' + static_cast<int>((seed >> 16) % 26),
                  (seed >> 8) % 100000, i);
    HANDLE h = CreateFileA((dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
}

int BareLoop(const std::string& dir) {
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((dir + "\\*.*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  do {
    if (data.cFileName[0] != '.') ++n;
  } while (FindNextFileA(h, &data));
  FindClose(h);
  return n;
}

int Children(GItem* menu) {
  int n = 0;
  for (GItem* c = menu->FirstChild; c; c = c->Next) ++n;
  return n;
}

// One opening as the popup does it: the listing, then the native menu.
double OpenOnce(const std::string& dir, int* listed) {
  SubDirItem* menu = StoredDirMenu(dir);
  PopupMenuModel* model = new PopupMenuModel(menu, &GlobalDrawStyle);
  menu->NativeMenu = CreatePopupMenu();
  const double start = NowMs();
  menu->Expand();
  const double listedAt = NowMs();
  *listed = Children(menu);
  const double built = NowMs();
  model->BuildView(menu);
  const double took = (listedAt - start) + (NowMs() - built);
  DestroyMenu(menu->NativeMenu);
  menu->NativeMenu = nullptr;
  model->Release();
  ReleaseMenu(menu);
  return took;
}

// The listing, and the sort of the listed entries again on its own.
double ListOnce(const std::string& dir, double* sort) {
  SubDirItem* menu = StoredDirMenu(dir);
  const double start = NowMs();
  BuildDirectorySubmenu(menu);
  const double took = NowMs() - start;
  const double sortStart = NowMs();
  SortDirEntries(menu);
  *sort = NowMs() - sortStart;
  ReleaseMenu(menu);
  return took;
}

}  // namespace

int main() {
  EnsureShellEnvironment();
  testsupport::TempDir work("qldirbench");
  std::printf("directory submenu benchmark (median of 5 runs each)\n");
  double perFile[2] = {0, 0};
  const int sizes[2] = {1000, 10000};
  for (int i = 0; i < 2; ++i) {
    const std::string dir = work.File("N" + std::to_string(sizes[i]));
    MakeFiles(dir, sizes[i]);
    BareLoop(dir);  // the directory in the system's caches for both sides
    std::vector<double> open, list, bare, sort;
    int listed = 0;
    for (int run = 0; run < 5; ++run) {
      open.push_back(OpenOnce(dir, &listed));
      double sorted = 0;
      list.push_back(ListOnce(dir, &sorted));
      sort.push_back(sorted);
      const double start = NowMs();
      BareLoop(dir);
      bare.push_back(NowMs() - start);
    }
    const double o = Median(open), l = Median(list), b = Median(bare);
    perFile[i] = 1000.0 * o / sizes[i];
    std::printf("%5d files: opening %8.2f ms (%d entries), %6.2f us per file\n", sizes[i], o, listed, perFile[i]);
    std::printf("%5d files: listing %8.2f ms   FindFirstFileA loop %8.2f ms   ratio %.2f (goal <= 1.5)\n",
                sizes[i], l, b, b > 0 ? l / b : 0.0);
    std::printf("%5d files: of the listing, the sort %8.2f ms\n", sizes[i], Median(sort));
  }
  std::printf("per-file time, 10,000 against 1,000 files: ratio %.2f (flat: about 1)\n",
              perFile[0] > 0 ? perFile[1] / perFile[0] : 0.0);
  return 0;
}
