// Benchmark (not run by ctest): opening a shell folder of 2,000 files (the
// shell's listing, a shell item per child with its names, attributes and
// file information, the sort) against the platform's own enumeration of
// the same folder through IShellFolder, asking each child's name and
// attributes, in the same run, as a ratio (the goal: at most 2).
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "ShellTestSupport.h"
#include "base/Handles.h"
#include "shell/ShellFolders.h"
#include "tests/support/TestSupport.h"

using namespace shelltest;

namespace {

using testsupport::NowMs;
using testsupport::Median;

void MakeFiles(const std::string& dir, int count) {
  CreateDirectoryA(dir.c_str(), nullptr);
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "\\file %05d.txt", (i * 7919) % count);
    HANDLE h = CreateFileA((dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
}

// The platform's way: bind the folder, enumerate it, and ask each child's
// name and attributes.
int PlatformListing(const std::string& dir) {
  TComRef<IShellFolder> desktop;
  if (FAILED(SHGetDesktopFolder(desktop.OutPtr()))) return 0;
  WCHAR wide[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, dir.c_str(), -1, wide, MAX_PATH);
  LPITEMIDLIST raw = nullptr;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, wide, nullptr, &raw, nullptr))) return 0;
  TPidl list(raw);
  TComRef<IShellFolder> folder;
  if (FAILED(desktop->BindToObject(list.get(), nullptr, IID_IShellFolder, folder.OutVoid()))) return 0;
  TComRef<IEnumIDList> children;
  if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, children.OutPtr()) !=
          S_OK ||
      !children)
    return 0;
  int n = 0;
  for (;;) {
    LPITEMIDLIST child = nullptr;
    if (children->Next(1, &child, nullptr) != S_OK) break;
    TPidl owned(child);
    LPCITEMIDLIST one = owned.get();
    ULONG attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM;
    folder->GetAttributesOf(1, &one, &attributes);
    STRRET name = {};
    if (SUCCEEDED(folder->GetDisplayNameOf(one, SHGDN_NORMAL, &name)) && name.uType == STRRET_WSTR)
      TaskMemory owner(name.pOleStr);
    ++n;
  }
  return n;
}

int OpenShellFolder(const std::string& dir) {
  GItem* menu = NewShellFolderItem(dir.c_str());
  menu->Expand();
  int n = 0;
  for (GItem* c = menu->FirstChild; c; c = c->Next) ++n;
  ReleaseMenu(menu);
  return n;
}

}  // namespace

int main() {
  OleInitialize(nullptr);
  EnsureShellEnvironment();
  testsupport::TempDir work("qlshbench");
  const std::string dir = work.File("FILES");
  MakeFiles(dir, 2000);
  PlatformListing(dir);  // the folder in the system's caches for both sides
  std::vector<double> ours, platform;
  int listed = 0, enumerated = 0;
  for (int run = 0; run < 5; ++run) {
    double start = NowMs();
    listed = OpenShellFolder(dir);
    ours.push_back(NowMs() - start);
    start = NowMs();
    enumerated = PlatformListing(dir);
    platform.push_back(NowMs() - start);
  }
  const double a = Median(ours), b = Median(platform);
  std::printf("shell folder benchmark, 2000 files (median of 5 runs)\n");
  std::printf("  shell folder opened:      %8.1f ms (%d entries)\n", a, listed);
  std::printf("  platform IShellFolder:    %8.1f ms (%d children, name and attributes each)\n", b, enumerated);
  std::printf("  ratio: %.2f (goal: at most 2)\n", b > 0 ? a / b : 0.0);
  OleUninitialize();
  return 0;
}
