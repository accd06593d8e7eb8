// Benchmark of the section list: lists the sections of a 1 MB menu file
// through an MNU_LISTSUBMENUS submenu, and through the platform's
// GetPrivateProfileSectionNamesA in the same run, and prints both times
// (best of several runs) and their ratio.
//
// Run: ./bench.sh commands_bench
#include <windows.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "commands/CommandItems.h"
#include "items/ItemTree.h"
#include "tests/support/TestSupport.h"

namespace {

double Now() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

// A menu file of about 1 MB: sections of twenty records each.
int WriteMenuFile(const std::string& file) {
  std::string text;
  int sections = 0;
  while (text.size() < 1048576 - 4096) {
    text += "[Menu " + std::to_string(++sections) + "]\r\n";
    for (int i = 1; i <= 20; ++i) {
      const std::string k = std::to_string(i);
      text += k + "Type=0\r\n" + k + "Label=Entry " + k + "\r\n" + k + "Cmd=C:\\Programs\\tool" + k + ".exe\r\n";
    }
  }
  std::ofstream(file, std::ios::binary) << text;
  return sections;
}

}  // namespace

int main() {
  App.hInstance = GetModuleHandleA(nullptr);
  testsupport::TempDir dir("qlcmdbench");
  Config.ConfigDir = dir.path.c_str();
  const std::string file = dir.File("BIG.MNU");
  const int sections = WriteMenuFile(file);
  const int runs = 7;

  double listed = 1e30;
  int count = 0;
  for (int r = 0; r < runs; ++r) {
    GItem* sub = CreateInternalSubItem("MNU_LISTSUBMENUS", "BIG.MNU", "Sections");
    const double a = Now();
    sub->Expand();
    const double b = Now();
    count = CountChainItems(sub->FirstChild);
    if (sub->FirstChild) ReleaseItemChain(sub->FirstChild);
    sub->ReleaseTree();
    if (b - a < listed) listed = b - a;
  }

  double platform = 1e30;
  int platformCount = 0;
  std::vector<char> names(4 << 20);
  for (int r = 0; r < runs; ++r) {
    // The profile functions keep a parsed copy of the file they read last:
    // another file is read in between so that every run reads this one.
    GetPrivateProfileIntA("x", "y", 0, dir.File("OTHER.INI").c_str());
    const double a = Now();
    const DWORD n = GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), file.c_str());
    const double b = Now();
    platformCount = 0;
    for (DWORD i = 0; i < n; ++i)
      if (names[i] == 0) ++platformCount;
    if (b - a < platform) platform = b - a;
  }

  std::printf("1 MB menu file, %d sections\n", sections);
  std::printf("section list (MNU_LISTSUBMENUS):        %8.2f ms, %d entries\n", listed, count);
  std::printf("GetPrivateProfileSectionNamesA:         %8.2f ms, %d names\n", platform, platformCount);
  std::printf("ratio section list / platform: %.2f\n", listed / platform);
  return count == sections ? 0 : 1;
}
