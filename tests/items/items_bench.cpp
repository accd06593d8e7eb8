// Benchmark of the menu-file store: expands menu sections of 100 and of
// 1,000 records from a menu file, with the cache off so that every opening
// reads the file, and prints the time per record (it must not grow with the
// size of the section); then deletes record 1 of a 100-record section, which
// moves every later record. Each figure is printed beside its baseline
// measured in the same run: the same work done key by key through the
// system's profile calls. Last, record 1 written back with a new label as
// an entry's sheet does after OK, against one WritePrivateProfileStringA of
// the same value.
//
// Run: wine64 items_bench.exe
#include <windows.h>
#include <cstdio>
#include <string>
#include "app/AppConfig.h"
#include "items/INIItem.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "items/ProfileStore.h"

namespace {

std::string MakeDir() {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  std::string dir = std::string(base) + "qlitemsbench" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// A section of n records written in one go, as a menu editor leaves it.
void WriteSection(const std::string& file, const char* section, int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    std::string k = std::to_string(i);
    text += k + "Type=0" + '\0';
    text += k + "Label=Entry number " + k + '\0';
    text += k + "Cmd=C:\\Programs\\tool" + k + ".exe" + '\0';
    text += k + "Params=-x " + k + '\0';
    if (i % 3 == 0) text += k + "WinPos=iShowCmd=3;iNormX=10;" + '\0';
  }
  text += '\0';
  WritePrivateProfileSectionA(section, text.c_str(), file.c_str());
}

// Microseconds per record of building the section, best of several runs.
double MeasurePerRecord(const char* section, int n, int runs) {
  LARGE_INTEGER freq, a, b;
  QueryPerformanceFrequency(&freq);
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    SubINIItem* menu = new SubINIItem(section, "BENCH.MNU");
    QueryPerformanceCounter(&a);
    menu->Expand();
    QueryPerformanceCounter(&b);
    int built = CountChainItems(menu->FirstChild);
    menu->ReleaseTree();
    if (built != n) {
      std::printf("built %d of %d entries\n", built, n);
      return -1;
    }
    double us = 1e6 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(freq.QuadPart);
    if (us < best) best = us;
  }
  return best / n;
}

double Milliseconds(const LARGE_INTEGER& a, const LARGE_INTEGER& b) {
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  return 1e3 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(freq.QuadPart);
}

// Milliseconds of deleting record 1 of a fresh 100-record section.
double MeasureDelete(const std::string& file) {
  WriteSection(file, "Edit", 100);
  LARGE_INTEGER a, b;
  QueryPerformanceCounter(&a);
  DeleteItemRecord("Edit", 1, file.c_str());
  QueryPerformanceCounter(&b);
  return Milliseconds(a, b);
}

// Milliseconds of writing back record 1 of a fresh 100-record section with
// a new label, as the entry's sheet does after OK; and of one
// WritePrivateProfileStringA of the same value.
void MeasureWriteBack(const std::string& file, double& writeBack, double& oneKey) {
  WriteSection(file, "Back", 100);
  SubINIItem* menu = new SubINIItem("Back", file.c_str());
  menu->Expand();
  GItem* first = menu->FirstChild;
  GItem* edited = first->Clone();
  edited->DropLinks();
  edited->Label = "Entry number one";
  LARGE_INTEGER a, b;
  QueryPerformanceCounter(&a);
  menu->ReplaceChild(first, edited);
  QueryPerformanceCounter(&b);
  writeBack = Milliseconds(a, b);
  edited->Release();
  ReleaseItemChain(menu->FirstChild);
  menu->ReleaseTree();
  WriteSection(file, "Back", 100);
  QueryPerformanceCounter(&a);
  WritePrivateProfileStringA("Back", "1Label", "Entry number one", file.c_str());
  QueryPerformanceCounter(&b);
  oneKey = Milliseconds(a, b);
}

}  // namespace

int main() {
  std::string dir = MakeDir();
  Config.ConfigDir = dir.c_str();
  Config.INICacheSize = 0;
  std::string file = dir + "\\BENCH.MNU";
  WriteSection(file, "Small", 100);
  WriteSection(file, "Large", 1000);
  MeasurePerRecord("Small", 100, 2);  // warm the profile cache
  double small = MeasurePerRecord("Small", 100, 10);
  double large = MeasurePerRecord("Large", 1000, 5);
  SetWholeSectionAccess(false);
  double smallKeyed = MeasurePerRecord("Small", 100, 2);
  SetWholeSectionAccess(true);
  std::printf("section of  100 records: %8.2f us per record, key by key %8.2f (ratio %.3f)\n", small, smallKeyed,
              small / smallKeyed);
  std::printf("section of 1000 records: %8.2f us per record\n", large);
  std::printf("ratio 1000/100: %.2f (%s)\n", large / small, large / small < 2.0 ? "flat" : "GROWS");

  // Editing: deleting the first record of a section moves every later one.
  double whole = MeasureDelete(file);
  SetWholeSectionAccess(false);
  double keyed = MeasureDelete(file);
  SetWholeSectionAccess(true);
  std::printf("delete record 1 of 100: %.0f ms, key by key %.0f ms (ratio %.3f, %s)\n", whole, keyed, whole / keyed,
              whole < 200.0 ? "under 0.2 s" : "OVER 0.2 s");
  // The write-back of an entry's sheet: only its changed key.
  double writeBack = 0, oneKey = 0;
  MeasureWriteBack(file, writeBack, oneKey);
  std::printf("write back record 1 of 100 after its sheet's OK: %.2f ms, one WritePrivateProfileStringA %.2f ms "
              "(ratio %.2f)\n",
              writeBack, oneKey, oneKey > 0 ? writeBack / oneKey : 0.0);
  DeleteFileA(file.c_str());
  RemoveDirectoryA(dir.c_str());
  return large / small < 2.0 && whole < 200.0 ? 0 : 1;
}
