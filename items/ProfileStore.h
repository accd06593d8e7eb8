// The profile store: every menu record and other profile value is read and
// written here, in an INI file or, for the file name REGDAT, in the
// registry under HKEY_CLASSES_ROOT\zelvorra\QLMX\<section>.
#pragma once
#include <windows.h>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Record index -1: the key itself, without a record number.
constexpr int kPlainKey = -1;

// Whether a file name selects the registry store: its last path component
// is exactly "REGDAT" (case counts).
int IsRegistryStoreName(const char* file);
// Whether a section name may address a registry key: not empty and without
// a backslash, so that no name reaches another key or the whole store.
int IsValidRegistrySection(const char* section);
// While one lives, a registry section may also be a path of keys (each
// component a name, none "." or ".."): the saved Browsers keep their
// records in keys of their own, which labels from records never reach.
class NestedRegistrySections {
public:
  NestedRegistrySections();
  ~NestedRegistrySections();
  NestedRegistrySections(const NestedRegistrySections&) = delete;
  NestedRegistrySections& operator=(const NestedRegistrySections&) = delete;
};

// While one lives, a record of the registry store is read from the registry
// once: its first read lists the record key's subkeys and their values, and
// later reads of that record, a missing key too, are answered from the list
// instead of opening a key each. Any write or deletion through the store
// lets go of every listed record, so a read never answers an older value.
// For reading records in bulk (the saved Browsers at start).
class RegistryRecordReads {
public:
  RegistryRecordReads();
  ~RegistryRecordReads();
  RegistryRecordReads(const RegistryRecordReads&) = delete;
  RegistryRecordReads& operator=(const RegistryRecordReads&) = delete;
};

// Writes one value; a null value deletes it, a null key the whole section.
// Non-zero on success; a refusal counts in ProfileWriteFailures.
int WriteProfileEntry(const char* section, const char* key, int recordIndex, const char* value, const char* file);
// How many writes of WriteProfileEntry the system refused since the program
// started: a writer that cannot see each result compares it before and after.
long ProfileWriteFailures();
// Reads one value into buffer (at most size - 1 characters), the default
// when it is missing. INI file: the number of characters copied. Registry:
// 1 when found (a longer value is cut, as in a file), else 0.
int ReadProfileEntry(const char* section, const char* key, int recordIndex, const char* def, char* buffer, int size,
                     const char* file);
// Reads one value whole, however long; the default when it is missing (or
// the key is null). Answers as ReadProfileEntry does.
int ReadProfileValue(const char* section, const char* key, int recordIndex, const char* def, std::string& value,
                     const char* file);
// Deletes root\name and everything below it; 0 on success (also when the
// key does not exist), else the system's error code.
LONG DeleteRegistryTree(HKEY root, const char* name);

// One section of an INI file held in memory for the length of one
// operation, so that the operation costs one system read of the section
// (and, when it edits, one system write) instead of one call per key, each
// of which reads or rewrites the whole file. Reads and writes keep going
// through ReadProfileEntry and WriteProfileEntry; they give exactly what
// reading and writing key by key would give:
// - a value that the system's read might change (a quote at its start, a
//   blank or non-ASCII character at either end) is read by the system;
// - every write of the program goes through WriteProfileEntry, which ends
//   the read-only scopes of its file;
// - an editing scope applies its writes to the held keys in the order of
//   the system (a key that exists is changed in place, a new one follows
//   the others, a deletion removes the first of its name) and writes the
//   section once when it ends. A value that the system's write might
//   change ends the gathering: what was gathered is written, and the rest
//   of the operation goes key by key. A section that the one write
//   would not give back as it was (comments, lines without "=", the section
//   twice in the file, a Unicode file) is edited key by key.
// Scopes nest; the innermost one of a section answers. The registry store
// is never held.
class ProfileSectionScope {
public:
  ~ProfileSectionScope();
  ProfileSectionScope(const ProfileSectionScope&) = delete;
  ProfileSectionScope& operator=(const ProfileSectionScope&) = delete;
  // Writes the gathered changes now and ends the scope: later calls go to
  // the system one at a time. Non-zero on success.
  int Settle();
  // Whether the section is held (false once ended or when it could not be).
  bool valid = false;

  // For the store's own reads and writes of the section: whether a read of
  // the key name is answered here (the value in out), and a gathered write
  // (a null value deletes; the value must be plain). Both need a valid scope.
  bool Answer(const std::string& name, const char* def, std::string& out);
  int Write(const std::string& name, const char* value);

protected:
  ProfileSectionScope(const char* section, const char* file, bool editing);

private:
  struct Entry {
    std::string name;
    std::string value;
  };
  bool Matches(const char* section, const char* file) const;
  const Entry* Find(const std::string& lowerName) const;

  std::string section_;
  std::string file_;
  bool editing_;
  bool dirty_ = false;
  std::list<Entry> entries_;
  // Lower-case name to the held keys of that name, in file order.
  std::unordered_map<std::string, std::vector<std::list<Entry>::iterator>> index_;
  std::unordered_set<std::string> touched_;  // lower-case names written here
  ProfileSectionScope* previous_ = nullptr;

  friend ProfileSectionScope* FindProfileScope(const char* section, const char* file, bool editing);
  friend void EndProfileScopes(const char* file, bool editing);
};

// A section held for reading (a menu being built).
class ProfileSectionSnapshot : public ProfileSectionScope {
public:
  ProfileSectionSnapshot(const char* section, const char* file) : ProfileSectionScope(section, file, false) {}
};

// A section held for editing (records being moved): its writes reach the
// file as one section write when the scope ends or settles.
class ProfileSectionEdit : public ProfileSectionScope {
public:
  ProfileSectionEdit(const char* section, const char* file) : ProfileSectionScope(section, file, true) {}
};

// The innermost live scope of a section of a file (null: none).
ProfileSectionScope* FindProfileScope(const char* section, const char* file, bool editing);
// Ends the scopes of a file (null: of every file): the read-only ones, or
// the editing ones, which write what they gathered.
void EndProfileScopes(const char* file, bool editing);

// Test and benchmark seam: with false, no section is held, and every read
// and write is one call of the system's profile functions.
void SetWholeSectionAccess(bool on);
// How many sections were written whole since the program started.
long WholeSectionWrites();
