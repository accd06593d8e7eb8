/*
 * Finds the running main program and builds the texts that open a folder in it, in Explorer or in
 * a command interpreter; nothing is started here. The functions share no state and hand back plain
 * strings. For a program command, the path from FindRunningMainProgram and the text from
 * ContainerDefinition meet in MainProgramCommand, so both must have succeeded first.
 */
#include "shellext/ContainerCommands.h"
#include <windows.h>
#include <cctype>
#include <vector>
#include "base/Debug.h"
#include "base/DefinitionText.h"
#include "base/FileBasics.h"

namespace {
const char kRunningInstanceKey[] = "zelvorra\\QLMX\\RunningInstance";

// Takes "C:\..." and "\\server\...". "C:name" and "\name" fail, since their meaning depends on the
// current drive or directory.
bool IsAbsolute(const std::string& path) {
  if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\')
    return true;
  return path.compare(0, 2, "\\\\") == 0;
}
}  // namespace

bool FindRunningMainProgram(std::string* path) {
  path->clear();
  // The window is asked for first because a registry value can outlast the program that wrote it.
  if (!FindWindowA("ZDLLMSG", nullptr)) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kRunningInstanceKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  std::string value;
  if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size) {
    // Registry strings may be stored without a terminator; the extra zero byte ends the text in
    // any case.
    std::vector<char> buf(size + 1, 0);
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) == ERROR_SUCCESS)
      value = buf.data();
  }
  RegCloseKey(key);
  const size_t slash = value.rfind('\\');
  if (slash == std::string::npos || lstrcmpiA(value.c_str() + slash + 1, "QLMX32.EXE") != 0) return false;
  if (!IsAbsolute(value)) return false;
  const DWORD attributes = GetFileAttributesA(value.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  *path = value;
  return true;
}

std::string FolderName(const std::string& folder) {
  const size_t slash = folder.rfind('\\');
  return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

bool ContainerDefinition(const std::string& folder, int form, std::string* definition) {
  definition->clear();
  char text[kDefinitionTextSize] = "Type=8";
  char flags[32];
  wsprintfA(flags, "iDefaultPinForm=%d", form);
  const std::string name = FolderName(folder);
  // Each pair is asked about before it goes in: the extension runs on the
  // shell's threads, and the pair writer's memory of refusals is one for
  // the process.
  const char* const pairs[][2] = {{"Label", name.c_str()}, {"Cmd", folder.c_str()}, {"SubItemFlags", flags}};
  // Each pair is tested against the text as it has grown so far, so test and append must
  // alternate. The text starts as "Type=8", and the caller's string is filled only when all three
  // pairs are in.
  for (const auto& pair : pairs) {
    const DefinitionFault fault = DefinitionKeyFault(pair[0], pair[1], text);
    if (fault != DefinitionFault::None) {
      DebugPrintf("QLSHEXT: no container for \"%s\": %s (key %s)", folder.c_str(), DefinitionFaultText(fault),
                  pair[0]);
      return false;
    }
    AppendDefinitionKey(pair[0], pair[1], text);
  }
  *definition = text;
  return true;
}

std::string MainProgramCommand(const std::string& program, const std::string& definition) {
  return "\"" + program + "\" /CMD " + definition;
}

std::string ExplorerCommand(const std::string& folder, bool rooted) {
  // Quoted: a comma in a folder name would split the path.
  return std::string("Explorer.exe ") + (rooted ? "/n,/e,/root," : "/n,/e,") + "\"" + folder + "\"";
}

std::string CommandInterpreter() {
  return CommandInterpreterOr("COMSPEC", IsWindowsNT() ? "CMD.EXE" : "COMMAND.COM");
}

std::string WorkingDirectory(const std::string& folder) {
  // "C:" alone means the current directory of that drive, not its root.
  if (folder.size() == 2 && folder[1] == ':') return folder + "\\";
  return folder;
}
