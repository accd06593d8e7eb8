// Test support for dirops32: temporary trees, file helpers, the library
// bound by name as the main program binds it, and callbacks that record
// what the library reports.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include "fileops/FopInterface.h"
#include "tests/support/TestSupport.h"

namespace fopt {

using testsupport::BinDir;

// A fresh directory under the temporary directory, removed with all its
// contents (protected files included) at the end.
class TempTree {
public:
  TempTree();
  const std::string& Root() const { return dir_.path; }
  std::string Path(const std::string& relative) const { return dir_.path + "\\" + relative; }
  // Writes a file, creating its directories.
  void Write(const std::string& relative, const std::string& content) const;
  void MakeDir(const std::string& relative) const;
private:
  testsupport::TempDir dir_;
};

using testsupport::RemoveTree;
void WriteFileText(const std::string& path, const std::string& content);
std::string ReadFileText(const std::string& path);  // "<missing>" when it cannot be read
bool FileExists(const std::string& path);
bool DirExists(const std::string& path);
std::string Pattern(size_t size, unsigned seed);  // deterministic bytes

// dirops32 bound at run time by name.
struct Dirops {
  HMODULE module = nullptr;
  FOPOpenFileLibProc OpenFileLib = nullptr;
  FOPCloseFileLibProc CloseFileLib = nullptr;
  FOPSetFlagsProc SetFlags = nullptr;
  FOPCopyFilesProc CopyFiles = nullptr;
  FOPMoveFilesProc MoveFiles = nullptr;
  FOPDeleteFilesProc DeleteFiles = nullptr;
  FOPCreateDirProc CreateDir = nullptr;
  FOPRemoveDirProc RemoveDir = nullptr;
  FOPDoCDProc DoCD = nullptr;
  FOPDoDirProc DoDir = nullptr;
  FOPGetCWDProc GetCWD = nullptr;
  FOPGetLastErrorProc GetLastError = nullptr;
  FOPResetLastErrorProc ResetLastError = nullptr;
  FOPGetUserDataProc GetUserData = nullptr;
  FOPExecCmdLineProc ExecCmdLine = nullptr;
  DoLSProc DoLS = nullptr;
  ResetLastErrorProc PlainResetLastError = nullptr;
  int bound = 0;  // how many of the fourteen were found
  Dirops();
  ~Dirops();
};
Dirops& Lib();

struct Event {
  FOP_STATUS code;
  std::string text, src, dst;
};

// What the callbacks saw and how they answer. Handed to the library as the
// user data of the handle.
struct Recorder {
  std::vector<Event> notices;       // notify callback
  std::vector<Event> questions;     // confirm callback
  int notifyAnswer = 1;
  std::deque<FOP_ANSWER> answers;   // confirm answers in order; then defaultAnswer
  FOP_ANSWER defaultAnswer = FOPA_NO;
  std::function<int(int call)> abortAnswer;  // null: no abort callback
  int abortCalls = 0;
  bool withConfirm = true;
  bool withNotify = true;
  std::vector<std::string> Names(FOP_STATUS code) const;
};

FOP_FLAGS Flags(int protectedPolicy, int overwritePolicy, int recursive, int method = 0, int keep = 0,
                int noArchives = 0);

// A handle with the recorder's callbacks.
class Handle {
public:
  Handle(Recorder& rec, const FOP_FLAGS& flags, const std::string& startDir);
  ~Handle();
  FOP_HANDLE get() const { return h_; }
  operator FOP_HANDLE() const { return h_; }
  FOP_NOTIFY LastError() const;
private:
  FOP_HANDLE h_;
};

}  // namespace fopt
