// The file types in the registry below HKEY_CLASSES_ROOT: reading default
// values, walking the top-level keys, and the registration of extensions.
#pragma once
#include <functional>
#include <string>

// The default value of a key below HKEY_CLASSES_ROOT, read into at most
// 1024 bytes (an expandable text expanded); false when the key or its value
// cannot be read as text.
bool QueryClassesDefault(const std::string& keyName, std::string& value);

// Calls visit with the name of each key directly below HKEY_CLASSES_ROOT
// whose name fits nameSize bytes, until visit answers false. A name that
// cannot be read is skipped; the walk ends at the end of the keys.
void ForEachClassesKey(unsigned nameSize, const std::function<bool(const char* name)>& visit);
