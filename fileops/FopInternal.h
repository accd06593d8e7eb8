// Inside dirops32: the handle, the last-error record, the reporting steps
// and the routines of the operation engine and the single-file copy.
#pragma once
#include <windows.h>
#include <string>
#include <unordered_set>
#include <vector>
#include "base/Char.h"
#include "fileops/FopInterface.h"

// The last error of a handle.
struct FOP_ERROR {
  FOP_STATUS code = 0;
  Char first;
  Char second;
};

struct FOP_FILELIB {
  FOP_FLAGS flags{};
  Char currentDir;               // absolute path
  int32_t cancelled = 0;
  FOPNotifyProc notify = nullptr;
  FOPConfirmProc confirm = nullptr;
  FOPAbortProc abort = nullptr;
  FOP_ERROR* lastError = nullptr;
  FOP_USERDATA userData = 0;
  // Working state of the export being run.
  DWORD lastPollTick = 0;                 // when the abort callback was last asked
  std::unordered_set<std::string> writtenTargets;  // files this call has written, upper case
  bool overwriteOwnTargets = false;       // "yes to all" given for one of them
};

namespace fop {

// Texts of the status codes.
const char* FopErrorText(FOP_STATUS code);

// Reporting steps.
void FopRecord(FOP_FILELIB* h, FOP_STATUS code, const char* first = nullptr, const char* second = nullptr);
void FopResetLastError(FOP_FILELIB* h);
void FopFillNotice(FOP_NOTIFY* n, FOP_STATUS code, FOP_USERDATA userData, const char* first, const char* second);
void FopNotify(FOP_FILELIB* h, FOP_STATUS code, const char* first, const char* second);
void FopPoll(FOP_FILELIB* h);
// True when the item may go ahead.
bool FopConfirm(FOP_FILELIB* h, FOP_STATUS code, const char* first, const char* second);

// Path tests.
bool IsAbsolutePath(const char* text);
bool HasAbsoluteDirectory(const char* path);
bool FopDirectoryExists(const char* path);
bool IsArchiveFile(const char* path);
bool IsArchiveMemberPath(const char* path);
// An archive file that is not a real directory of that name, with archive
// treatment on for the handle.
bool IsArchiveContainer(const FOP_FILELIB* h, const char* path);
bool PathExists(const char* path);
bool CombinePath(const char* base, const char* relative, std::string& out);
std::string FopResolvePath(const FOP_FILELIB* h, const char* path);
bool FopHasWildcard(const char* text);

// The engine.
struct FopOperation {
  enum Kind { kCopy = 1, kMove = 2, kDelete = 3, kList = 4 };
  int kind = 0;
  Char sourceDir, sourcePattern, targetDir, targetPattern;
};

// Copy (kind 1) or move (kind 2) over two ";" lists.
FOP_STATUS FopCopyDriver(FOP_FILELIB* h, const char* sources, const char* targets, int kind = FopOperation::kCopy);
FOP_STATUS FopMoveDriver(FOP_FILELIB* h, const char* sources, const char* targets);
FOP_STATUS FopDeleteDriver(FOP_FILELIB* h, const char* sources);
FOP_STATUS FopDoDirDriver(FOP_FILELIB* h, const char* pattern);
FOP_STATUS FopCreateDirectory(FOP_FILELIB* h, const char* directory);
FOP_STATUS FopRemoveDirectory(FOP_FILELIB* h, const char* directory);
FOP_STATUS FopChangeDirectory(FOP_FILELIB* h, const char* directory);
void FopPrepareOperation(FopOperation& op, int kind, FOP_FILELIB* h, const char* source, const char* target);
FOP_STATUS FopRunOperation(FOP_FILELIB* h, FopOperation& op);

// One file. CopyOneFile sets copied when the source's content reached the
// target (not for a skipped target).
FOP_STATUS CopyOneFile(FOP_FILELIB* h, const char* source, const char* target, bool& copied);
FOP_STATUS DeleteOneFile(FOP_FILELIB* h, const char* path);
// newOnly: the target is made only when there is no file of its name;
// when it cannot be opened, *notOpened is set and nothing is recorded.
FOP_STATUS CopyFileData(FOP_FILELIB* h, const char* source, const char* target, bool keep, bool newOnly = false,
                        bool* notOpened = nullptr);
FOP_STATUS DeleteFileForced(FOP_FILELIB* h, const char* path);
bool ClearProtectionAttributes(const char* path);
FOP_STATUS MakeDirectoryPath(FOP_FILELIB* h, const char* directory);
bool ShellCopyFile(const char* source, const char* target);
bool ShellDeleteFile(const char* path);

// The Windows major version that chooses the copy method; tests set an
// override (0: ask the system).
int FopWindowsMajorVersion();
extern int FopMajorVersionOverride;

// The command interpreter and the listing printer.
struct FopCommand {
  std::string line;
  bool startsProgram = false;
  std::string word;
  std::vector<std::string> options;
  std::vector<std::string> arguments;  // the last argument first
  std::string input, output;
  bool appendOutput = false, hereInput = false;
  FopCommand* piped = nullptr;
  bool parseError = false;
  FopCommand() = default;
  FopCommand(const FopCommand&) = delete;
  FopCommand& operator=(const FopCommand&) = delete;
  ~FopCommand() { delete piped; }
};
// Parses a line; false for a parse error.
bool FopParseCommandLine(const char* line, FopCommand& command);
int FopDoLS(const char* directory, const char* pattern, int flags);

}  // namespace fop
