// The profile store: every menu record and other profile value is read and
// written here, in an INI file or, for the file name REGDAT, in the
// registry under HKEY_CLASSES_ROOT\zelvorra\QLMX\<section>.
#pragma once
#include <windows.h>
#include <string>
#include <unordered_map>

// Record index -1: the key itself, without a record number.
constexpr int kPlainKey = -1;

// Whether a file name selects the registry store: its last path component
// is exactly "REGDAT" (case counts).
int IsRegistryStoreName(const char* file);
// Whether a section name may address a registry key: not empty and without
// a backslash, so that no name reaches another key or the whole store.
int IsValidRegistrySection(const char* section);

// Writes one value; a null value deletes it, a null key the whole section.
// Non-zero on success.
int WriteProfileEntry(const char* section, const char* key, int recordIndex, const char* value, const char* file);
// Reads one value into buffer (at most size - 1 characters), the default
// when it is missing. INI file: the number of characters copied. Registry:
// 1 when found, else 0.
int ReadProfileEntry(const char* section, const char* key, int recordIndex, const char* def, char* buffer, int size,
                     const char* file);
// Deletes root\name and everything below it; 0 on success (also when the
// key does not exist), else the system's error code.
LONG DeleteRegistryTree(HKEY root, const char* name);

// While one lives, reads of the given INI section are answered from one
// read of the whole section (same values as key-by-key reads, without the
// per-key cost that grows with the section). A write to the file ends it.
class ProfileSectionSnapshot {
public:
  ProfileSectionSnapshot(const char* section, const char* file);
  ~ProfileSectionSnapshot();
  ProfileSectionSnapshot(const ProfileSectionSnapshot&) = delete;
  ProfileSectionSnapshot& operator=(const ProfileSectionSnapshot&) = delete;

  bool Matches(const char* section, const char* file) const;
  // The value of a key, or null when the section has no such key.
  const std::string* Find(const char* key) const;
  bool valid = false;

private:
  std::string section_;
  std::string file_;
  std::unordered_map<std::string, std::string> values_;
  ProfileSectionSnapshot* previous_ = nullptr;
  friend void InvalidateProfileSnapshots(const char* file);
  friend const ProfileSectionSnapshot* FindProfileSnapshot(const char* section, const char* file);
};

// Ends the whole-section reads of a file (null: of every file).
void InvalidateProfileSnapshots(const char* file);
// The live whole-section read of a section of a file, or null.
const ProfileSectionSnapshot* FindProfileSnapshot(const char* section, const char* file);
