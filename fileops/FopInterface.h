// What crosses between dirops32 and its callers: the records, the status
// codes, the callbacks and the exports, as the main program binds them.
//
// The records carry natural 64-bit pointers; the user data is a 64-bit value
// so that a caller can hand a pointer through it. The layout checks below
// hold on both sides of the boundary.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

struct FOP_FILELIB;                  // opaque to callers
typedef FOP_FILELIB* FOP_HANDLE;
typedef uint64_t FOP_USERDATA;
typedef int32_t FOP_STATUS;
typedef int32_t FOP_ANSWER;

// Eight bytes that steer an operation.
struct FOP_FLAGS {
  uint8_t iProtectedPolicy;  // read-only/hidden/system file to delete: 1 delete, 0 skip, else ask (100)
  uint8_t bKeepAttributes;   // own copy routine: give the target the source's attributes and times
  uint8_t iOverwritePolicy;  // existing target: 1 overwrite, 0 skip, else ask (101)
  uint8_t reserved3;
  uint8_t reserved4;
  uint8_t bRecursive;        // 1: walk into subdirectories, create missing target directories
  uint8_t bNoArchives;       // 1: archive paths are plain file names
  uint8_t iMethod;           // 3 shell operation, 2 CopyFileA/DeleteFileA, else own routines
};
static_assert(sizeof(FOP_FLAGS) == 8, "FOP_FLAGS layout");

constexpr int kFopNameSize = 260;

// Passed to the notify and confirm callbacks and filled by FOPGetLastError.
struct FOP_NOTIFY {
  FOP_STATUS code;
  uint32_t reserved;
  FOP_USERDATA userData;
  char text[kFopNameSize];  // the code's text
  char src[kFopNameSize];   // first name
  char dst[kFopNameSize];   // second name, empty when none
};
static_assert(offsetof(FOP_NOTIFY, userData) == 8, "FOP_NOTIFY layout");
static_assert(offsetof(FOP_NOTIFY, text) == 16, "FOP_NOTIFY layout");
static_assert(offsetof(FOP_NOTIFY, src) == 276, "FOP_NOTIFY layout");
static_assert(offsetof(FOP_NOTIFY, dst) == 536, "FOP_NOTIFY layout");
static_assert(sizeof(FOP_NOTIFY) == 800, "FOP_NOTIFY layout");

extern "C" {
typedef int(__cdecl* FOPNotifyProc)(FOP_HANDLE handle, FOP_NOTIFY* notice);
typedef FOP_ANSWER(__cdecl* FOPConfirmProc)(FOP_HANDLE handle, FOP_NOTIFY* notice);
typedef int(__cdecl* FOPAbortProc)(FOP_HANDLE handle, FOP_USERDATA userData);
}

// The record that FOPOpenFileLib reads.
struct FOP_OPENPARAMS {
  FOPNotifyProc notify;
  FOPConfirmProc confirm;
  FOPAbortProc abort;
  FOP_USERDATA userData;
  FOP_FLAGS flags;
  char startDir[kFopNameSize];  // absolute path, NUL-terminated
};
static_assert(offsetof(FOP_OPENPARAMS, userData) == 24, "FOP_OPENPARAMS layout");
static_assert(offsetof(FOP_OPENPARAMS, flags) == 32, "FOP_OPENPARAMS layout");
static_assert(offsetof(FOP_OPENPARAMS, startDir) == 40, "FOP_OPENPARAMS layout");

// Status codes.
enum : FOP_STATUS {
  FOP_OK = 1,
  FOPN_CANCELED = 2,
  FOPN_COPYFILE = 3,
  FOPN_MOVEFILE = 4,
  FOPN_DELETEFILE = 5,
  FOPN_COPYDIR = 6,
  FOPN_MOVEDIR = 7,
  FOPN_DELDIR = 8,
  FOPN_CREATEDIR = 9,
  FOPN_DIRENTRY = 10,
  FOPC_PROTECTED = 100,
  FOPC_OVERWRITE = 101,
  FOPE_HANDLE = -1,
  FOPE_ARG1 = -2,
  FOPE_ARG2 = -3,
  FOPE_NOTIMPL = -4,
  FOPE_IDENTICAL = -10,
  FOPE_SRCNOTFOUND = -11,
  FOPE_SRCEXISTS = -12,
  FOPE_READ = -13,
  FOPE_WRITE = -14,
  FOPE_DELETE = -15,
  FOPE_RMDIR = -16,
  FOPE_MKDIR = -17,
  FOPE_DIREXISTS = -18,
  FOPE_NOFILES = -99,
  FOPE_NODIR = -100,
  FOPE_NOMEMORY = -101,
  FOPE_UNKNOWN = -1000,
};

// Answers of the confirm callback.
enum : FOP_ANSWER {
  FOPA_CANCEL = 0,
  FOPA_YES = 1,
  FOPA_YESTOALL = 2,
  FOPA_NOTOALL = -2,
  FOPA_NO = -1,  // any other value counts as no as well
};

// Sources and targets of copy, move and delete are lists of paths
// separated by ";". A path that holds ";" itself is passed between double
// quotes ("C:\a;b.txt";D:\T), which no file name can hold. The list
// element of one path: false for a path that no list can carry (one that
// holds a double quote).
inline bool FopListElement(const char* path, std::string& element) {
  element.clear();
  if (!path || std::strchr(path, '"')) return false;
  if (!std::strchr(path, ';')) {
    element = path;
    return true;
  }
  element = '"';
  element += path;
  element += '"';
  return true;
}

// The exports as a caller declares them.
extern "C" {
typedef FOP_HANDLE(__cdecl* FOPOpenFileLibProc)(const FOP_OPENPARAMS* params);
typedef int(__cdecl* FOPCloseFileLibProc)(FOP_HANDLE handle);
typedef int(__cdecl* FOPSetFlagsProc)(FOP_HANDLE handle, const FOP_FLAGS* flags);
typedef FOP_STATUS(__cdecl* FOPCopyFilesProc)(FOP_HANDLE handle, const char* sources, const char* targets);
typedef FOP_STATUS(__cdecl* FOPMoveFilesProc)(FOP_HANDLE handle, const char* sources, const char* targets);
typedef FOP_STATUS(__cdecl* FOPDeleteFilesProc)(FOP_HANDLE handle, const char* sources);
typedef FOP_STATUS(__cdecl* FOPCreateDirProc)(FOP_HANDLE handle, const char* directory);
typedef FOP_STATUS(__cdecl* FOPRemoveDirProc)(FOP_HANDLE handle, const char* directory);
typedef FOP_STATUS(__cdecl* FOPDoCDProc)(FOP_HANDLE handle, const char* directory);
typedef FOP_STATUS(__cdecl* FOPDoDirProc)(FOP_HANDLE handle, const char* pattern);
// The buffer must hold kFopNameSize characters; the path is cut to fit.
typedef FOP_STATUS(__cdecl* FOPGetCWDProc)(FOP_HANDLE handle, int reserved, char* buffer);
typedef int(__cdecl* FOPGetLastErrorProc)(FOP_HANDLE handle, FOP_NOTIFY* out);
typedef void(__cdecl* FOPResetLastErrorProc)(FOP_HANDLE handle);
typedef FOP_USERDATA(__cdecl* FOPGetUserDataProc)(FOP_HANDLE handle);
typedef FOP_STATUS(__cdecl* FOPExecCmdLineProc)(FOP_HANDLE handle, const char* line);
typedef int(__cdecl* DoLSProc)(const char* directory, const char* pattern, int flags);
typedef void(__cdecl* ResetLastErrorProc)(FOP_HANDLE handle);
}

// The fourteen entry points in the order in which the main program binds
// them (FOPDoDir tenth); all but FOPGetUserData are required.
constexpr const char* kFopEntryNames[14] = {
    "FOPOpenFileLib", "FOPCloseFileLib", "FOPSetFlags",     "FOPCopyFiles",   "FOPMoveFiles",
    "FOPDeleteFiles", "FOPCreateDir",    "FOPRemoveDir",    "FOPDoCD",        "FOPDoDir",
    "FOPGetCWD",      "FOPGetLastError", "FOPResetLastError", "FOPGetUserData",
};
