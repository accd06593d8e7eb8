// The file-type table: building it from the registry and WIN.INI, and its
// lookups.
#include "shell/FileTypes.h"
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include "app/Texts.h"
#include "base/Debug.h"
#include "base/Handles.h"
#include "resources/LanguageStrings.h"
#include "shell/FileTypeRegistry.h"

// ------------------------------------------------------------ records

int FileTypeRecord::Compare(const KeyedTreeNode& other) const {
  const FileTypeRecord* o = const_cast<KeyedTreeNode&>(other).AsFileTypeRecord();
  return CompareKeyBytes(extension.c_str(), o ? o->extension.c_str() : "");
}

KeyedTreeNode* FileTypeRecord::CreateEmpty() const { return new (std::nothrow) FileTypeRecord; }

// ------------------------------------------------------------ building

namespace {

// One type as the build collects it, before it becomes a record.
struct FileTypeSource {
  std::string openCommand;
  std::string extension;     // with its dot
  std::string className;     // default value of the extension's key
  std::string description;   // default value of the class key
  std::string iconLocation;  // "file,index"
};

// A class name may name another extension key: the chain is followed this
// far at most, and never round a cycle.
const int kMaxClassLinks = 8;

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// Reads the type behind one key name into the source: the open command and
// the icon location where the source has none yet, then the key's default
// value, which for an extension key names the class key read next. Whether
// any of the queries succeeded.
bool ReadTypeKey(const std::string& name, FileTypeSource& source, int linksLeft, std::vector<std::string>& visited) {
  bool read = false;
  std::string value;
  if (source.openCommand.empty() && QueryClassesDefault(name + "\\shell\\open\\command", value)) {
    read = true;
    source.openCommand = value;
  }
  if (source.iconLocation.empty() && QueryClassesDefault(name + "\\DefaultIcon", value)) {
    read = true;
    source.iconLocation = value;
  }
  if (QueryClassesDefault(name, value)) {
    read = true;
    if (!value.empty()) {
      if (name[0] == '.') {
        source.className = value;
        bool seen = false;
        for (const std::string& v : visited) seen = seen || SameTextIgnoringCase(v, value);
        if (linksLeft > 0 && !seen) {
          visited.push_back(value);
          ReadTypeKey(value, source, linksLeft - 1, visited);
        }
      } else {
        source.description = value;
      }
    }
  }
  return read;
}

void CollectRegistrySources(std::vector<FileTypeSource>& sources) {
  ForEachClassesKey(MAX_PATH, [&](const char* name) {
    if (name[0] != '.') return true;
    FileTypeSource source;
    source.extension = name;
    std::vector<std::string> visited(1, source.extension);
    if (ReadTypeKey(source.extension, source, kMaxClassLinks, visited)) sources.push_back(source);
    return true;
  });
}

// WIN.INI [Extensions]: names of at most three characters that the
// registry did not give, each with its program followed by " ^." and the
// extension.
void CollectProfileSources(std::vector<FileTypeSource>& sources) {
  char names[2048] = "";
  GetProfileStringA("Extensions", nullptr, "", names, sizeof names);
  for (const char* name = names; *name; name += std::strlen(name) + 1) {
    if (std::strlen(name) > 3) continue;
    bool present = false;
    for (const FileTypeSource& s : sources) present = present || SameTextIgnoringCase(s.extension.substr(1), name);
    if (present) continue;
    char value[MAX_PATH] = "";
    GetProfileStringA("Extensions", name, "", value, sizeof value);
    if (!value[0]) continue;
    FileTypeSource source;
    source.extension = std::string(".") + name;
    source.openCommand = value;
    sources.push_back(source);
  }
}

std::string Upper(std::string text) {
  if (!text.empty()) CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

// The program of a command line: a quoted program whole, without its
// quotes, else the text up to the first blank. A command that starts with
// the file itself ("%1" in quotes) names no program.
std::string ProgramOfCommand(const std::string& command) {
  if (!command.empty() && command[0] == '"') {
    const size_t close = command.find('"', 1);
    std::string program = command.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    return program == "%1" ? std::string() : program;
  }
  return command.substr(0, command.find(' '));
}

// Splits "file,index" at its last comma; a quoted file loses its quotes.
void SplitIconLocation(const std::string& location, std::string& file, int32_t& index) {
  const size_t comma = location.rfind(',');
  file = location.substr(0, comma);
  index = comma == std::string::npos ? 0 : static_cast<int32_t>(std::strtol(location.c_str() + comma + 1, nullptr, 10));
  while (!file.empty() && file.back() == ' ') file.pop_back();
  if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
}

}  // namespace

void BuildFileTypeTable(FileTypeTable& table) {
  table.Clear();
  std::shared_ptr<KeyedTree> tree(new (std::nothrow) KeyedTree);
  if (!tree) return;
  FileTypeRecord* header = new (std::nothrow) FileTypeRecord;
  if (!header || !tree->Init(header)) return;
  std::vector<FileTypeSource> sources;
  CollectRegistrySources(sources);
  CollectProfileSources(sources);

  // The sources form a list with the newest first: the records are made in
  // that order.
  int count = 0;
  for (auto s = sources.rbegin(); s != sources.rend(); ++s) {
    if (s->extension.size() < 2) continue;
    std::string program = ProgramOfCommand(s->openCommand);
    std::string iconFile;
    int32_t iconIndex = 0;
    if (!s->iconLocation.empty()) SplitIconLocation(s->iconLocation, iconFile, iconIndex);
    if (program.empty() && iconFile.empty()) continue;
    FileTypeRecord* record = new (std::nothrow) FileTypeRecord;
    if (!record) break;
    record->extension = Upper(s->extension.substr(1)).c_str();
    record->openCommand = Upper(program).c_str();
    record->typeName = (s->description.empty() ? s->className : s->description).c_str();
    record->iconFile = iconFile.c_str();
    record->iconIndex = iconIndex;
    tree->Insert(record);
    ++count;
  }
  table.tree_ = tree;
  table.count_ = count;
  DebugPrint("file types: %d of %d sources\n", count, static_cast<int>(sources.size()));
}

// ------------------------------------------------------------ lookups

void FileTypeTable::Clear() {
  tree_.reset();
  count_ = 0;
}

const FileTypeRecord* FileTypeTable::Find(const char* upperExtension) const {
  if (!tree_ || !upperExtension) return nullptr;
  FileTypeRecord probe;
  probe.extension = upperExtension;
  KeyedTreeNode* node = tree_->Find(probe);
  return node ? node->AsFileTypeRecord() : nullptr;
}

const char* FileTypeTable::GetOpenCommand(const char* extension, char* buffer) const {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  if (!extension || !*extension) return nullptr;
  if (*extension == '.') ++extension;
  const FileTypeRecord* record = Find(extension);
  if (!record || record->openCommand.IsEmpty()) return nullptr;
  lstrcpynA(buffer, record->openCommand.c_str(), MAX_PATH);
  return buffer;
}

const char* FileTypeTable::GetTypeName(const char* extension, char* buffer) const {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  if (!extension || !*extension) {
    LoadLanguageText(IDL_TYPE_WITHOUT_EXTENSION, buffer, MAX_PATH);
    return buffer;
  }
  if (!tree_) return nullptr;
  // The first character stands for the dot, whatever it is.
  const char* name = extension + 1;
  const FileTypeRecord* record = Find(Upper(name).c_str());
  if (record && !record->typeName.IsEmpty()) {
    lstrcpynA(buffer, record->typeName.c_str(), MAX_PATH);
    return buffer;
  }
  char suffix[MAX_PATH];
  LoadLanguageText(IDL_TYPE_UNKNOWN_SUFFIX, suffix, sizeof suffix);
  lstrcpynA(buffer, (std::string(name) + suffix).c_str(), MAX_PATH);
  return buffer;
}

const char* FileTypeTable::GetIconSource(const char* upperExtension, char* buffer, int* index) const {
  if (index) *index = 0;
  if (!buffer) return nullptr;
  buffer[0] = 0;
  const FileTypeRecord* record = Find(upperExtension);
  if (!record) return nullptr;
  if (!record->iconFile.IsEmpty()) {
    lstrcpynA(buffer, record->iconFile.c_str(), MAX_PATH);
    if (index) *index = record->iconIndex;
    if (char* comma = std::strchr(buffer, ',')) {
      *comma = 0;
      if (index) *index = static_cast<int>(std::strtol(comma + 1, nullptr, 10));
    }
    return buffer;
  }
  lstrcpynA(buffer, record->openCommand.c_str(), MAX_PATH);
  return buffer;
}
