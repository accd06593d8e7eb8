// The hook library is loaded into every process its hooks enter: it
// imports from the two system libraries it needs and the C runtime only.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>

TEST(HookLibraryImports, OnlyKernelUserAndTheCRuntime) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  ASSERT_TRUE(n > 0 && n < sizeof path);
  std::string dll(path);
  dll = dll.substr(0, dll.find_last_of('\\') + 1) + "QLHC32.dll";
  HMODULE image = LoadLibraryExA(dll.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_TRUE(image);
  auto* base = reinterpret_cast<const BYTE*>(image);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::vector<std::string> names;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    std::string name = reinterpret_cast<const char*>(base + d->Name);
    for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    names.push_back(name);
  }
  FreeLibrary(image);
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"KERNEL32.DLL", "MSVCRT.DLL", "USER32.DLL"}), names);
}
