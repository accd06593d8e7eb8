// The exported functions of dirops32: argument checks, the handle's life,
// and the hand-over to the engine.
#include <windows.h>
#include <cstring>
#include <new>
#include "fileops/FopInternal.h"

using namespace fop;

namespace {

bool Empty(const char* s) { return !s || !*s; }

// Starts an operation export: the state that lives for one call.
void BeginCall(FOP_FILELIB* h) {
  // CopyOneFile asks before it replaces a file listed here, so names left from an earlier call
  // would raise questions about files this call never wrote.
  h->writtenTargets.clear();
  // When set, this flag lifts that question; it must not carry over from one call to the next.
  h->overwriteOwnTargets = false;
}

// No C++ exception leaves the library: an internal failure is recorded.
template <class Body>
FOP_STATUS Guarded(FOP_FILELIB* h, Body body) {
  // The body runs inside the try block because the path strings and sets it uses can throw, and an
  // exception must not cross the C interface.
  try {
    BeginCall(h);
    FOP_STATUS r = body();
    h->writtenTargets.clear();
    return r;
  } catch (...) {
    h->writtenTargets.clear();
    FopRecord(h, FOPE_UNKNOWN);
    return FOPE_UNKNOWN;
  }
}

// Null and empty count as the same fault; the code passed in tells the caller which argument was
// refused.
FOP_STATUS CheckArgument(FOP_FILELIB* h, const char* arg, FOP_STATUS code) {
  if (!Empty(arg)) return FOP_OK;
  FopRecord(h, code);
  return code;
}

}  // namespace

extern "C" {

// Returns null for missing parameters or when memory runs out. The caller owns the handle and
// gives it back through FOPCloseFileLib.
FOP_HANDLE __cdecl FOPOpenFileLib(const FOP_OPENPARAMS* params) {
  if (!params) return nullptr;
  try {
    FOP_FILELIB* h = new (std::nothrow) FOP_FILELIB;
    if (!h) return nullptr;
    h->flags = params->flags;
    h->notify = params->notify;
    h->confirm = params->confirm;
    h->abort = params->abort;
    h->userData = params->userData;
    // The length is bounded, so a startDir that fills its field without a terminator is not read
    // past its end.
    size_t n = strnlen(params->startDir, kFopNameSize - 1);
    h->currentDir = std::string(params->startDir, n).c_str();
    return h;
  } catch (...) {
    return nullptr;
  }
}

int __cdecl FOPCloseFileLib(FOP_HANDLE h) {
  if (!h) return 1;
  // The error record is reset while the handle still exists. Closing a null handle counts as
  // success.
  FopResetLastError(h);
  delete h;
  return 1;
}

// Replaces the whole set of flags, so a caller who wants to change one must pass the others as
// well.
int __cdecl FOPSetFlags(FOP_HANDLE h, const FOP_FLAGS* flags) {
  if (!h || !flags) return 0;
  std::memcpy(&h->flags, flags, sizeof h->flags);
  return 1;
}

// Both lists are separated by ";" and walked in step, the shorter one repeating its last element:
// "a;b;c" to "x;y" copies a to x, then b and c to y.
FOP_STATUS __cdecl FOPCopyFiles(FOP_HANDLE h, const char* sources, const char* targets) {
  if (!h) return FOPE_HANDLE;
  if (FOP_STATUS r = CheckArgument(h, sources, FOPE_ARG1); r != FOP_OK) return r;
  if (FOP_STATUS r = CheckArgument(h, targets, FOPE_ARG2); r != FOP_OK) return r;
  return Guarded(h, [&] { return FopCopyDriver(h, sources, targets); });
}

// Pairs the lists as a copy does; each source is deleted only after its content was copied.
FOP_STATUS __cdecl FOPMoveFiles(FOP_HANDLE h, const char* sources, const char* targets) {
  if (!h) return FOPE_HANDLE;
  if (FOP_STATUS r = CheckArgument(h, sources, FOPE_ARG1); r != FOP_OK) return r;
  if (FOP_STATUS r = CheckArgument(h, targets, FOPE_ARG2); r != FOP_OK) return r;
  return Guarded(h, [&] { return FopMoveDriver(h, sources, targets); });
}

FOP_STATUS __cdecl FOPDeleteFiles(FOP_HANDLE h, const char* sources) {
  if (!h) return FOPE_HANDLE;
  if (FOP_STATUS r = CheckArgument(h, sources, FOPE_ARG1); r != FOP_OK) return r;
  return Guarded(h, [&] { return FopDeleteDriver(h, sources); });
}

FOP_STATUS __cdecl FOPCreateDir(FOP_HANDLE h, const char* directory) {
  if (!h) return FOPE_HANDLE;
  if (FOP_STATUS r = CheckArgument(h, directory, FOPE_ARG1); r != FOP_OK) return r;
  return Guarded(h, [&] { return FopCreateDirectory(h, directory); });
}

// RemoveDirectoryA takes only empty directories, so one with entries ends in FOPE_RMDIR.
FOP_STATUS __cdecl FOPRemoveDir(FOP_HANDLE h, const char* directory) {
  if (!h) return FOPE_HANDLE;
  if (FOP_STATUS r = CheckArgument(h, directory, FOPE_ARG1); r != FOP_OK) return r;
  return Guarded(h, [&] { return FopRemoveDirectory(h, directory); });
}

// Changes only the handle's current directory, not that of the process. A failed change leaves the
// old one in place.
FOP_STATUS __cdecl FOPDoCD(FOP_HANDLE h, const char* directory) {
  if (!h) return FOPE_HANDLE;
  if (FOP_STATUS r = CheckArgument(h, directory, FOPE_ARG1); r != FOP_OK) return r;
  return Guarded(h, [&] { return FopChangeDirectory(h, directory); });
}

// The pattern is not checked, because null or empty means everything in the current directory.
FOP_STATUS __cdecl FOPDoDir(FOP_HANDLE h, const char* pattern) {
  if (!h) return FOPE_HANDLE;
  return Guarded(h, [&] { return FopDoDirDriver(h, pattern); });
}

FOP_STATUS __cdecl FOPGetCWD(FOP_HANDLE h, int /*reserved*/, char* buffer) {
  if (!h) return FOPE_HANDLE;
  if (!buffer) {
    FopRecord(h, FOPE_ARG1);
    return FOPE_ARG1;
  }
  // The callers' buffers hold MAX_PATH characters; the current directory
  // never grows beyond that.
  lstrcpynA(buffer, h->currentDir.c_str(), MAX_PATH);
  return FOP_OK;
}

// The result tells whether out was filled, not whether an error exists. Without one the code is
// FOPE_UNKNOWN, so the text "No error" marks that case. Reading does not clear the record.
int __cdecl FOPGetLastError(FOP_HANDLE h, FOP_NOTIFY* out) {
  if (!h || !out) return 0;
  if (h->lastError) {
    FopFillNotice(out, h->lastError->code, 0, h->lastError->first.c_str(), h->lastError->second.c_str());
  } else {
    FopFillNotice(out, FOPE_UNKNOWN, 0, nullptr, nullptr);
    lstrcpyA(out->text, "No error");
  }
  return 1;
}

void __cdecl FOPResetLastError(FOP_HANDLE h) {
  if (h) FopResetLastError(h);
}

void __cdecl ResetLastError(FOP_HANDLE h) {
  if (h) FopResetLastError(h);
}

FOP_USERDATA __cdecl FOPGetUserData(FOP_HANDLE h) { return h ? h->userData : 0; }

FOP_STATUS __cdecl FOPExecCmdLine(FOP_HANDLE h, const char* line) {
  if (!h || Empty(line)) return FOPE_HANDLE;
  try {
    FopCommand command;
    if (!FopParseCommandLine(line, command)) return FOPE_ARG1;
    if (command.startsProgram) {
      const char* p = line;
      while (*p == ' ' || *p == '\t') ++p;
      // The program gets the caller's own text rather than the parsed tokens, so its quotes and
      // options arrive unchanged: "  !notepad a.txt" runs "notepad a.txt".
      WinExec(p + 1, SW_SHOW);
    } else if (lstrcmpiA(command.word.c_str(), "ls") == 0) {
      // The last argument typed is the directory and the one before it the pattern, since the
      // parser stores them in reverse.
      const char* dir = command.arguments.size() > 0 ? command.arguments[0].c_str() : "";
      const char* pattern = command.arguments.size() > 1 ? command.arguments[1].c_str() : "";
      // The flag 1 makes the listing walk subdirectories.
      FopDoLS(dir, pattern, 1);
    }
    return 0;
  } catch (...) {
    return FOPE_ARG1;
  }
}

int __cdecl DoLS(const char* directory, const char* pattern, int flags) { return FopDoLS(directory, pattern, flags); }

}  // extern "C"
