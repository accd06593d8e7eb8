// Benchmark (not run by ctest): the submenu of an archive of 1,500 members
// built as a directory submenu builds it (the kit's listing, one entry per
// member, the sort), against the kit's own listing alone (ListArchive and a
// walk over its entries) on the same archive in the same run, as a ratio
// (the goal: at most 2). The names are short, so the listing fits the
// kit's 65,535-byte buffer.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "archive/ArchiveAccess.h"
#include "items/GItem.h"
#include "shell/DirItems.h"
#include "tests/archive/ZipBuilder.h"
#include "tests/support/TestSupport.h"

using namespace shelltest;

namespace {

using testsupport::NowMs;
using testsupport::Median;

int Children(GItem* menu) {
  int n = 0;
  for (GItem* c = menu->FirstChild; c; c = c->Next) ++n;
  return n;
}

double BuildOnce(const std::string& zip, int* listed) {
  SubDirItem* menu = StoredDirMenu(zip);
  const double start = NowMs();
  BuildDirectorySubmenu(menu);
  const double took = NowMs() - start;
  *listed = Children(menu);
  ReleaseMenu(menu);
  return took;
}

double KitOnce(const std::string& zip, int* listed) {
  const double start = NowMs();
  ArchiveEntryInfo info;
  ArchiveListing* listing = ListArchive(zip.c_str(), &info);
  int n = listing ? 1 : 0;
  while (listing && NextArchiveEntry(listing, &info)) ++n;
  FreeArchiveListing(listing);
  *listed = n;
  return NowMs() - start;
}

}  // namespace

int main() {
  EnsureShellEnvironment();
  Config.ShowZipAsDir = 1;
  testsupport::TempDir work("qlzipbench");
  const std::string zip = work.File("BENCH.ZIP");
  ziptest::ZipBuilder builder;
  unsigned seed = 4321;
  for (int i = 0; i < 1500; ++i) {
    seed = seed * 1103515245u + 12345u;
    char name[32];
    std::snprintf(name, sizeof name, "%c%04u%d.txt", 'a' + static_cast<int>((seed >> 16) % 26), (seed >> 8) % 10000,
                  i);
    builder.Stored(name, "x");
  }
  builder.Write(zip);
  std::printf("archive submenu benchmark, 1,500 members (median of 7 runs each)\n");
  std::vector<double> build, kit;
  int built = 0, listed = 0;
  KitOnce(zip, &listed);  // the archive in the system's caches for both sides
  for (int run = 0; run < 7; ++run) {
    build.push_back(BuildOnce(zip, &built));
    kit.push_back(KitOnce(zip, &listed));
  }
  const double b = Median(build), k = Median(kit);
  std::printf("  submenu built:        %8.2f ms  (%d entries)\n", b, built);
  std::printf("  kit's listing alone:  %8.2f ms  (%d members)\n", k, listed);
  std::printf("  ratio:                %8.2f  (goal: at most 2)\n", k > 0 ? b / k : 0.0);
  return built == 1501 && listed == 1500 ? 0 : 1;
}
