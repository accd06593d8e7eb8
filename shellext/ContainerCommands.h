// What the Explorer extension's commands start, window-free: the running
// main program, the command it is handed for a folder, the Explorer command
// and the command interpreter.
#pragma once
#include <string>

// Commands of the "New Container" submenu, by offset from the first
// command id.
enum ContainerCommand {
  kPinnedMenu = 0,
  kHierList = 1,
  kBrowser = 2,
  kPopupMenu = 3,
  kDosBox = 4,
  kExplorer = 5,
  kRootedExplorer = 6,
  kContainerCommandCount = 7,
};

// Longest folder path taken (longer ones are refused, never cut).
constexpr size_t kFolderPathMax = 259;

// The main program when it runs: a window of class ZDLLMSG exists and the
// RunningInstance value names an existing file QLMX32.EXE (case ignored)
// by an absolute path. Its path goes to *path (emptied otherwise).
bool FindRunningMainProgram(std::string* path);
// The folder's name: the text after its last backslash, or all of it.
std::string FolderName(const std::string& folder);
// The definition text that opens the folder in the given form (1 to 4).
// False, with nothing in *definition, when the pairs cannot carry the
// folder (a "^" in its path, or too long).
bool ContainerDefinition(const std::string& folder, int form, std::string* definition);
// The command line that hands the definition to the main program.
std::string MainProgramCommand(const std::string& program, const std::string& definition);
// The Explorer command on the folder, rooted at it or not.
std::string ExplorerCommand(const std::string& folder, bool rooted);
// The command interpreter: COMSPEC when set and shorter than 260
// characters, else CMD.EXE on Windows NT and COMMAND.COM otherwise.
std::string CommandInterpreter();
// The working directory for the folder: a drive root ("C:") gets its
// backslash back.
std::string WorkingDirectory(const std::string& folder);
