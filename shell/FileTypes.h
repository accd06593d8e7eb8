// The file-type table of the application: the open command and the type
// name of each registered file extension.
#pragma once

class FileTypeTable {
public:
  void Clear();
  const char* GetOpenCommand(const char* extension, char* buffer);
  const char* GetTypeName(const char* extension, char* buffer);
  int Count() const { return count_; }
private:
  friend void BuildFileTypeTable(FileTypeTable& table);
  int count_ = 0;
};

// Fills the table from the system's registered file types.
void BuildFileTypeTable(FileTypeTable& table);
