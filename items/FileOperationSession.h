// The file-operation session: every copy, move and delete of files that the
// program runs for the user goes through one. It binds the file operations
// library dirops32 at run time, opens one library handle per operation with
// the session's three callbacks, and shows progress and questions in the
// "File-Action" dialog of the file manager's dialog library. It is also the
// progress and overwrite partner of the archiver kit.
//
// A session lives for one user action, often on the caller's stack; all of
// it runs on the user-interface thread, and the library calls the callbacks
// on that thread from inside the operation.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include "base/Char.h"
#include "fileops/FopInterface.h"

struct ArchiveRequest;
class FileActionDialog;

// The run-time binding of dirops32: the module and its fourteen entry
// points, in the order they are bound (the names are texts of the program's
// string table; FOPDoDir is the tenth).
struct FopLibrary {
  HMODULE Module = nullptr;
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

  // Loads and binds the library; a missing library or a missing entry
  // (other than FOPGetUserData) is told in a message box.
  FopLibrary();
  ~FopLibrary();
  FopLibrary(const FopLibrary&) = delete;
  FopLibrary& operator=(const FopLibrary&) = delete;
};

// Flags bits of a session that the session itself reads.
enum : uint32_t {
  FileConfirmArchiveOverwrite = 4,  // ask before an archive member overwrites a file
  FileNoProgress = 64,              // no progress display (questions still show)
};

class FileOperationSession {
public:
  // flags: the caller's confirmation bits (as a rule [FileManager] Confirm);
  // silent: no progress display.
  FileOperationSession(uint32_t flags, int silent);
  ~FileOperationSession();
  FileOperationSession(const FileOperationSession&) = delete;
  FileOperationSession& operator=(const FileOperationSession&) = delete;

  // Sources, destinations and files: paths or wildcards in the library's
  // syntax, several separated by ';'. 1 done, 0 failed or an argument null,
  // -1 when the library cannot be used.
  int CopyOrMove(const char* sources, const char* destination, int move);
  int Move(const char* sources, const char* destination) { return CopyOrMove(sources, destination, 1); }
  int Delete(const char* files);

  static int FileExists(const char* path);
  static int DirectoryExists(const char* path);
  // The archiver kit's progress handler (SetArchiveProgressHandler): 0 go
  // on, 2 stop.
  static int ArchiveCallback(void* session, int code, ArchiveRequest* request);

  // Progress lines of the dialog; each text may be null (line unchanged).
  void ShowProgress(const char* action, const char* from, const char* to);
  // A question in the dialog; the id of the button pressed (6 Yes, 7 No,
  // 101 Yes to all, 2 Cancel). mode 16 asks about a protected file, 1 about
  // an overwrite. The wait ends as Cancel when the program or the Windows
  // session ends or the dialog is gone.
  int AskFileAction(const char* action, const char* from, const char* to, int mode);
  // Tells the user, in one message box, that the library could not carry
  // out the last operation on source (to destination, which may be null),
  // with the library's own words for the reason when it gave them.
  void ReportFailure(const char* source, const char* destination);

  // ---- fields, in order ----
  uint32_t Flags = 0;
  int32_t Cancelled = 0;
  int32_t Silent = 0;
  int32_t Answer = 0;
  FileActionDialog* Dialog = nullptr;
  HMODULE ResourceModule = nullptr;
  FopLibrary Library;
  // What the library reported about the last operation that failed (code 0:
  // none yet).
  FOP_NOTIFY LastError = {};
  // "Yes to all" or "No to all" given to an overwrite question and to a
  // protected-file question (0: none yet): each library handle of the
  // session gets it without asking again.
  int32_t OverwriteToAll = 0;
  int32_t ProtectedToAll = 0;
  // 1: the next operations walk into subdirectories (a directory's tree).
  int32_t Recursive = 0;

private:
  // Makes the dialog when there is none; whether it has a window that is
  // ready (its controls made).
  bool EnsureDialog(int waits);
  bool DialogGone() const;
  // Opens a library handle with the session's callbacks; null without one.
  FOP_HANDLE Open();
  // Keeps the library's report of a failed operation in LastError.
  void KeepLastError(FOP_HANDLE handle, int status);
};

// Test seam: the file name of the file operations library (null: the name
// in the program's string table).
void SetFileOperationsLibraryName(const char* name);

// 1 when path is an existing directory or could be made (one level).
int EnsureDirectory(FileOperationSession* session, const char* path);

// Tells the user in one message box that source could not be copied or
// moved (to destination, which may be null), and why when reason says it.
void ReportFileOperationFailure(const char* source, const char* destination, const char* reason);

// Tells the user in one message box that the name cannot be used as a file
// name (or handed to the file operations library), naming it.
void ReportBadFileName(const char* name);
// The file error box: the text under the program's title.
void ShowFileError(const char* text);

// While one lives, the file error boxes are gathered: when the outermost
// one ends, they are shown in one box under the heading (a language text),
// so that an action on many files tells its failures once, at its end.
class FileErrorGathering {
public:
  explicit FileErrorGathering(UINT headingId);
  ~FileErrorGathering();
  FileErrorGathering(const FileErrorGathering&) = delete;
  FileErrorGathering& operator=(const FileErrorGathering&) = delete;

private:
  UINT heading_;
  FileErrorGathering* outer_;
  std::string texts_;
  friend void ShowFileError(const char* text);
};
// The text of textId followed by the path, in the file error box.
void ReportRefusedPath(UINT textId, const char* path);
// Whether a path can be handed to the file operations library as the one
// file or directory it names: not empty, without wildcards, and in a form
// the library's lists carry (FopListElement), which goes into element.
bool SinglePathElement(const char* path, std::string& element);

// The name of the archive member the archiver kit reported last.
extern Char CurrentArchiveMember;

// The callbacks handed to dirops32 (exported by the program).
extern "C" {
__declspec(dllexport) int __cdecl MyFOPNotifyProc(FOP_HANDLE handle, FOP_NOTIFY* notice);
__declspec(dllexport) FOP_ANSWER __cdecl MyFOPConfirmProc(FOP_HANDLE handle, FOP_NOTIFY* notice);
__declspec(dllexport) int __cdecl MyFOPAbortProc(FOP_HANDLE handle, FOP_USERDATA userData);
}
