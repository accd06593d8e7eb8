// The file-type table of the application: for each registered file
// extension the program of its open command, a readable type name and an
// icon location, built once at start-up from HKEY_CLASSES_ROOT and the
// [Extensions] section of WIN.INI. Also the registration of an extension
// in both places.
#pragma once
#include <cstdint>
#include <memory>
#include "base/Char.h"
#include "shell/KeyedTree.h"

class FileTypeRecord : public KeyedTreeNode {
public:
  Char extension;     // the key: upper case, without its dot
  Char openCommand;   // upper-case program of the open command; may be empty
  Char typeName;      // as found
  Char iconFile;      // file part of the icon location; may be empty
  int32_t iconIndex = 0;

  int Compare(const KeyedTreeNode& other) const override;
  KeyedTreeNode* CreateEmpty() const override;
  FileTypeRecord* AsFileTypeRecord() override { return this; }
};

// Copies of the table share its records.
class FileTypeTable {
public:

  // Destroys the tree: the table is empty (not built) again.
  void Clear();
  bool IsBuilt() const { return tree_ != nullptr; }
  int Count() const { return count_; }

  // The record of an upper-case extension without its dot, or null.
  const FileTypeRecord* Find(const char* upperExtension) const;
  // The program of the open command of an extension (with or without its
  // leading '.'; the caller upper-cases it) in buffer (260 bytes at least);
  // null with an empty buffer when there is none or the table is not built.
  const char* GetOpenCommand(const char* extension, char* buffer) const;
  // The type name for an extension given with its leading '.' (in any
  // case): the registered name, else the extension followed by language
  // text 194; for a null or empty extension language text 193. Null with an
  // empty buffer when the table is not built (except for text 193).
  const char* GetTypeName(const char* extension, char* buffer) const;
  // The file to take an extension's icon from (its icon file, else the
  // program of its open command, which may be empty) and the icon's index;
  // null with an empty buffer and index 0 when the table is not built or
  // the upper-case extension (without dot) is unknown.
  const char* GetIconSource(const char* upperExtension, char* buffer, int* index) const;

private:
  friend void BuildFileTypeTable(FileTypeTable& table);
  std::shared_ptr<KeyedTree> tree_;
  int count_ = 0;
};

// Destroys any old content of the table and builds it anew from the
// registry and WIN.INI.
void BuildFileTypeTable(FileTypeTable& table);

// Associates an extension (without dot) with a command: "program" (opened
// with the file as its argument) or "description (program)", which joins
// the registered type of that description. Writes WIN.INI [Extensions] and
// the registry and tells the top-level windows. 1, or 0 when the extension
// or the command is unusable (nothing written) or the extension key cannot
// be created.
int RegisterExtension(const char* extension, const char* command);
// Removes the association from the registry and WIN.INI; 1 when something
// was removed. An unusable extension removes nothing.
int UnregisterExtension(const char* extension);
