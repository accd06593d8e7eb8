// Benchmark (not run by ctest): reading back 5 saved Browsers of 20 shelf
// cells each as a start reads them (the first column's record, then every
// cell through ReadShelfEntry; no windows made), against opening the same
// registry keys and reading their values with bare RegOpenKeyExA and
// RegQueryValueExA, in one run. It prints both and the ratio; the goal is
// at most 2.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "app/AppConfig.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "items/ItemRecord.h"
#include "items/ItemTree.h"
#include "items/ProfileStore.h"
#include "shell/SavedBrowsers.h"
#include "tests/support/TestSupport.h"

using namespace shelltest;

namespace {

using testsupport::NowMs;
using testsupport::Median;

const char kStore[] = "REGDAT";
const char kStoreRoot[] = "zelvorra\\QLMX\\";
constexpr int kBrowsers = 5;
constexpr int kCells = 20;

std::string BrowserSection(int n) {
  char key[600];
  return std::string(SavedBrowsersKey(key, sizeof key)) + "\\" + std::to_string(n);
}

GItem* Entry(const std::string& label, const std::string& cmd) {
  INIItem* item = new INIItem;
  item->Label = label.c_str();
  item->Cmd = cmd.c_str();
  item->Params = "/x";
  return item;
}

// The saved records as a Browser's save leaves them.
void WriteRecords() {
  NestedRegistrySections nested;
  GItem* owner = new GItem;
  for (int n = 1; n <= kBrowsers; ++n) {
    owner->Label = (BrowserSection(n) + "\\BrowserList").c_str();
    SubINIItem* root = new SubINIItem;
    root->Label = "Tree";
    root->Cmd = "TREE.MNU";
    root->Write(kRecordPlainKey, kStore, owner);
    root->Release();
    owner->Label = (BrowserSection(n) + "\\Shelf").c_str();
    for (int s = 1; s <= kCells; ++s) {
      GItem* item = Entry("entry " + std::to_string(s), "C:\\tools\\tool" + std::to_string(s) + ".exe");
      item->Write(s, kStore, owner);
      item->Release();
    }
  }
  owner->Release();
}

// Every key below root that carries a value: the bare reads' list.
void CollectKeys(const std::string& key, std::vector<std::string>* keys) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return;
  keys->push_back(key);
  char name[260];
  for (DWORD i = 0; RegEnumKeyA(h, i, name, sizeof name) == ERROR_SUCCESS; ++i) CollectKeys(key + "\\" + name, keys);
  RegCloseKey(h);
}

// As a start reads them: the first column's record and every cell.
double ReadThroughTheProgram() {
  const double start = NowMs();
  int items = 0;
  GItem* owner = new GItem;
  for (int n = 1; n <= kBrowsers; ++n) {
    if (GItem* root = ReadSavedBrowserRoot(n)) {
      root->Release();
      ++items;
    }
    owner->Label = (BrowserSection(n) + "\\Shelf").c_str();
    for (int s = 1; s <= kCells; ++s) {
      if (GItem* cell = ReadShelfEntry(owner, s, 1)) {
        ReleaseChainReference(cell);
        ++items;
      }
    }
  }
  owner->Release();
  const double took = NowMs() - start;
  if (items != kBrowsers * (kCells + 1)) std::printf("  (read %d items of %d)\n", items, kBrowsers * (kCells + 1));
  return took;
}

double ReadBare(const std::vector<std::string>& keys) {
  const double start = NowMs();
  for (const std::string& key : keys) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) continue;
    char value[600];
    DWORD size = sizeof value, type = 0;
    RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(h);
  }
  return NowMs() - start;
}

}  // namespace

int main() {
  EnsureShellEnvironment();
  const std::string user = "bench" + std::to_string(GetCurrentProcessId());
  Config.UserName = user.c_str();
  const std::string userKey = std::string(kStoreRoot) + "Cfg\\" + user;
  WriteRecords();
  char browsers[600];
  std::vector<std::string> keys;
  CollectKeys(kStoreRoot + std::string(SavedBrowsersKey(browsers, sizeof browsers)), &keys);
  std::vector<double> program, bare;
  for (int round = 0; round < 7; ++round) {
    program.push_back(ReadThroughTheProgram());
    bare.push_back(ReadBare(keys));
  }
  DeleteRegistryTree(HKEY_CLASSES_ROOT, userKey.c_str());
  const double p = Median(program), b = Median(bare);
  std::printf("savedbrowsers_bench: %d saved Browsers of %d cells (%zu keys), median of 7\n", kBrowsers, kCells,
              keys.size());
  std::printf("  through the saved-Browser reads  %8.2f ms  (%.2f x the bare reads)\n", p, b > 0 ? p / b : 0.0);
  std::printf("  bare RegOpenKeyEx/RegQueryValueEx %8.2f ms\n", b);
  std::printf("  ratio: %.2f (goal: at most 2)\n", b > 0 ? p / b : 0.0);
  return 0;
}
