// The sections of a menu or INI file, found as the profile functions find
// them: a line whose first character after blanks is "[" names a section,
// from there to the last "]" of that line. Only the first megabyte of a
// file is read.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// How much of a file is read for its sections.
constexpr size_t kSectionScanLimit = 1048576;

// The section names of the text, in order, duplicates and empty names
// included, each exactly as written between its brackets.
std::vector<std::string> ScanSectionNames(const char* text, size_t length);
// The first kSectionScanLimit bytes of the file, opened for reading with
// every kind of sharing allowed (read-only files included); false when it
// cannot be opened or read.
bool ReadFileHead(const char* path, std::vector<char>& out);
