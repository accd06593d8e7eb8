// Reading a built binary's import table from its file, for the tests that
// hold a deliverable to the libraries it may link.
#pragma once
#include <windows.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The upper-case names of the DLLs that the file imports; empty when it is
// no 64-bit image.
inline std::vector<std::string> ImportedDlls(const std::string& path) {
  std::vector<std::string> names;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Bounds check for the header, section table and descriptor reads: gives null when the range
  // would pass the end of the file, so a truncated file ends the search early.
  auto at = [&](size_t offset, size_t size) { return offset + size <= data.size() ? data.data() + offset : nullptr; };
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0, sizeof(IMAGE_DOS_HEADER)));
  if (!dos) return names;
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(at(dos->e_lfanew, sizeof(IMAGE_NT_HEADERS64)));
  if (!nt || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return names;
  // The section table follows the optional header, whose length is taken from the file header and
  // not from the structure's size.
  auto sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
      at(dos->e_lfanew + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader,
         nt->FileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER)));
  if (!sections) return names;
  // Turns an address in the loaded image into a file offset. With a section at 0x3000 whose data
  // starts at 0x1200 in the file, 0x3040 becomes 0x1240. An address in no section gives the file
  // size, which at refuses and the name loop treats as its end.
  auto fileOffset = [&](DWORD rva) -> size_t {
    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
      const IMAGE_SECTION_HEADER& s = sections[i];
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
        return rva - s.VirtualAddress + s.PointerToRawData;
    }
    return data.size();
  };
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // The import table carries no count here; a descriptor with a zero name ends it.
  for (size_t off = fileOffset(dir.VirtualAddress);; off += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    auto desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(at(off, sizeof(IMAGE_IMPORT_DESCRIPTOR)));
    if (!desc || !desc->Name) break;
    std::string name;
    for (size_t p = fileOffset(desc->Name); p < data.size() && data[p]; ++p) name += static_cast<char>(toupper(data[p]));
    names.push_back(name);
  }
  return names;
}

// The subsystem of the file's image (IMAGE_SUBSYSTEM_...), or 0.
inline int ImageSubsystem(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < sizeof(IMAGE_DOS_HEADER)) return 0;
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(data.data());
  if (dos->e_lfanew + sizeof(IMAGE_NT_HEADERS64) > data.size()) return 0;
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(data.data() + dos->e_lfanew);
  // The field has the same offset in 32-bit and 64-bit optional headers, so Magic is not
  // consulted.
  return nt->OptionalHeader.Subsystem;
}
