// The file-operation session: the binding of dirops32, one library handle
// per operation, the callbacks, and the progress and questions of the
// "File-Action" dialog.
#include "items/FileOperationSession.h"
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "base/Debug.h"
#include "base/MsgBox.h"
#include "items/FileActionDialog.h"
#include "resources/FileManagerResources.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "archive/ArchiveAccess.h"
#include "archive/ArchiveRequest.h"

Char CurrentArchiveMember;

namespace {

char LibraryNameOverride[MAX_PATH] = "";

// Answers of the dialog's buttons.
constexpr int kAnswerCancel = IDCANCEL;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
constexpr int kAnswerYesToAll = 101;
constexpr int kAnswerNoToAll = 102;

// Question modes.
constexpr int kModeOverwrite = 1;
constexpr int kModeProtected = 16;

// Milliseconds between two looks at the messages while the library works.
constexpr DWORD kMessageLookInterval = 10;

// Waits of 100 ms for a new dialog's controls.
constexpr int kReadyWaits = 20;

void ShowLibraryMessage(UINT textId) {
  char title[260];
  LoadLanguageText(IDL_TITLE, title, sizeof title);
  AppMessageBox(nullptr, LoadLanguageText(textId), title, MB_ICONHAND);
}

// A program shutdown (the main loop's WM_QUIT waits in the queue).
bool QuitPending() {
  MSG msg;
  return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

FileOperationSession* SessionOf(FOP_USERDATA data) {
  return reinterpret_cast<FileOperationSession*>(static_cast<uintptr_t>(data));
}

void SetLine(HWND dialog, int id, const char* text) {
  if (dialog) SetDlgItemTextA(dialog, id, text ? text : "");
}

// Sets a line only when it shows another text: the action and the target
// stay the same over the files of one operation, and each change repaints.
void ChangeLine(HWND dialog, int id, const char* text) {
  if (!dialog) return;
  if (!text) text = "";
  char shown[1024];
  const int n = GetDlgItemTextA(dialog, id, shown, sizeof shown);
  if (n < static_cast<int>(sizeof shown) - 1 && std::strcmp(shown, text) == 0) return;
  SetDlgItemTextA(dialog, id, text);
}

}  // namespace

// ---------------------------------------------------------------- the library

void SetFileOperationsLibraryName(const char* name) {
  lstrcpynA(LibraryNameOverride, name ? name : "", sizeof LibraryNameOverride);
}

FopLibrary::FopLibrary() {
  char name[MAX_PATH];
  if (LibraryNameOverride[0]) lstrcpynA(name, LibraryNameOverride, sizeof name);
  else LoadProgramTextOr(IDS_DIROPS, "dirops32.dll", name, sizeof name);
  Module = LoadLibraryA(name);
  if (!Module) {
    ShowLibraryMessage(IDL_NO_FILEOPS_LIBRARY);
    return;
  }
  static const UINT kNameIds[14] = {
      IDS_FOP_OPENFILELIB, IDS_FOP_CLOSEFILELIB, IDS_FOP_SETFLAGS, IDS_FOP_COPYFILES,     IDS_FOP_MOVEFILES,
      IDS_FOP_DELETEFILES, IDS_FOP_CREATEDIR,    IDS_FOP_REMOVEDIR, IDS_FOP_DOCD,         IDS_FOP_DODIR,
      IDS_FOP_GETCWD,      IDS_FOP_GETLASTERROR, IDS_FOP_RESETLASTERROR, IDS_FOP_GETUSERDATA,
  };
  FARPROC entries[14] = {};
  bool missing = false;
  for (int i = 0; i < 14; ++i) {
    char entry[64];
    LoadProgramTextOr(kNameIds[i], kFopEntryNames[i], entry, sizeof entry);
    entries[i] = GetProcAddress(Module, entry);
    if (!entries[i] && kNameIds[i] != IDS_FOP_GETUSERDATA) missing = true;
  }
  OpenFileLib = reinterpret_cast<FOPOpenFileLibProc>(entries[0]);
  CloseFileLib = reinterpret_cast<FOPCloseFileLibProc>(entries[1]);
  SetFlags = reinterpret_cast<FOPSetFlagsProc>(entries[2]);
  CopyFiles = reinterpret_cast<FOPCopyFilesProc>(entries[3]);
  MoveFiles = reinterpret_cast<FOPMoveFilesProc>(entries[4]);
  DeleteFiles = reinterpret_cast<FOPDeleteFilesProc>(entries[5]);
  CreateDir = reinterpret_cast<FOPCreateDirProc>(entries[6]);
  RemoveDir = reinterpret_cast<FOPRemoveDirProc>(entries[7]);
  DoCD = reinterpret_cast<FOPDoCDProc>(entries[8]);
  DoDir = reinterpret_cast<FOPDoDirProc>(entries[9]);
  GetCWD = reinterpret_cast<FOPGetCWDProc>(entries[10]);
  GetLastError = reinterpret_cast<FOPGetLastErrorProc>(entries[11]);
  ResetLastError = reinterpret_cast<FOPResetLastErrorProc>(entries[12]);
  GetUserData = reinterpret_cast<FOPGetUserDataProc>(entries[13]);
  if (missing) ShowLibraryMessage(IDL_FILEOPS_ENTRY_MISSING);
}

FopLibrary::~FopLibrary() {
  if (Module) FreeLibrary(Module);
}

// ---------------------------------------------------------------- the session

FileOperationSession::FileOperationSession(uint32_t flags, int silent) : Flags(flags) {
  Silent = (flags & FileNoProgress) ? 1 : silent;
  char stem[16];
  LoadProgramTextOr(IDS_QLFM, "QLFM", stem, sizeof stem);
  ResourceModule = LoadLibraryA(ResourceLibraryName(stem));
}

FileOperationSession::~FileOperationSession() {
  if (FileActionDialog* d = Dialog) {
    Dialog = nullptr;
    d->ForgetSession();
    // A dialog with a window deletes itself when the window goes.
    if (d->hwnd && IsWindow(d->hwnd)) DestroyWindow(d->hwnd);
    else delete d;
  }
  if (ResourceModule) FreeLibrary(ResourceModule);
  ResourceModule = nullptr;
}

FOP_HANDLE FileOperationSession::Open() {
  if (!Library.OpenFileLib || !Library.CloseFileLib) return nullptr;
  FOP_OPENPARAMS params;
  std::memset(&params, 0, sizeof params);
  params.notify = MyFOPNotifyProc;
  params.confirm = MyFOPConfirmProc;
  params.abort = MyFOPAbortProc;
  params.userData = static_cast<FOP_USERDATA>(reinterpret_cast<uintptr_t>(this));
  // Ask before deleting a protected file and before overwriting one, keep
  // attributes and times, no walk into subdirectories, archives handled,
  // the library's own copy routine.
  params.flags.iProtectedPolicy = 0xFF;
  params.flags.bKeepAttributes = 0xFF;
  params.flags.iOverwritePolicy = 0xFF;
  params.flags.reserved3 = 0xFF;
  if (Recursive) params.flags.bRecursive = 1;
  lstrcpynA(params.startDir, "c:\\", sizeof params.startDir);
  return Library.OpenFileLib(&params);
}

int FileOperationSession::CopyOrMove(const char* sources, const char* destination, int move) {
  if (!sources || !destination) return 0;
  if (!(move == 1 ? Library.MoveFiles : Library.CopyFiles)) return -1;
  FOP_HANDLE handle = Open();
  if (!handle) return -1;
  const FOP_STATUS r =
      move == 1 ? Library.MoveFiles(handle, sources, destination) : Library.CopyFiles(handle, sources, destination);
  if (r != FOP_OK) KeepLastError(handle, r);
  Library.CloseFileLib(handle);
  return r == FOP_OK ? 1 : 0;
}

int FileOperationSession::Delete(const char* files) {
  if (!Library.DeleteFiles) return -1;
  FOP_HANDLE handle = Open();
  if (!handle) return -1;
  const FOP_STATUS r = Library.DeleteFiles(handle, files);
  if (r != FOP_OK) KeepLastError(handle, r);
  Library.CloseFileLib(handle);
  return r == FOP_OK ? 1 : 0;
}

void FileOperationSession::KeepLastError(FOP_HANDLE handle, int status) {
  std::memset(&LastError, 0, sizeof LastError);
  if (!Library.GetLastError || !Library.GetLastError(handle, &LastError) || LastError.code == 0)
    LastError.code = status;
}

void FileOperationSession::ReportFailure(const char* source, const char* destination) {
  ReportFileOperationFailure(source, destination, LastError.text);
}

void ReportFileOperationFailure(const char* source, const char* destination, const char* reason) {
  std::string text = LoadLanguageText(IDL_FILE_OPERATION_FAILED);
  text += "\r\r";
  text += source ? source : "";
  if (destination && *destination) {
    text += "\r-> ";
    text += destination;
  }
  if (reason && *reason) {
    text += "\r\r";
    text += reason;
  }
  ShowFileError(text.c_str());
}

namespace {
FileErrorGathering* g_gathering = nullptr;
}  // namespace

FileErrorGathering::FileErrorGathering(UINT headingId) : heading_(headingId), outer_(g_gathering) {
  g_gathering = this;
}

FileErrorGathering::~FileErrorGathering() {
  g_gathering = outer_;
  if (texts_.empty()) return;
  std::string text = LoadLanguageText(heading_);
  text += "\r\r";
  text += texts_;
  ShowFileError(text.c_str());
}

void ShowFileError(const char* text) {
  if (g_gathering) {
    FileErrorGathering* outermost = g_gathering;
    while (outermost->outer_) outermost = outermost->outer_;
    if (!outermost->texts_.empty()) outermost->texts_ += "\r\r";
    outermost->texts_ += text ? text : "";
    return;
  }
  char title[260];
  LoadLanguageText(IDL_TITLE, title, sizeof title);
  AppMessageBox(nullptr, text, title, MB_OK | MB_ICONHAND | MB_TOPMOST);
}

void ReportRefusedPath(UINT textId, const char* path) {
  std::string text = LoadLanguageText(textId);
  text += path ? path : "";
  ShowFileError(text.c_str());
}

void ReportBadFileName(const char* name) { ReportRefusedPath(IDL_BAD_FILE_NAME, name); }

bool SinglePathElement(const char* path, std::string& element) {
  element.clear();
  if (!path || !*path || std::strpbrk(path, "*?")) return false;
  return FopListElement(path, element);
}

int FileOperationSession::FileExists(const char* path) { return FileOrMemberExists(path); }
int FileOperationSession::DirectoryExists(const char* path) { return ::DirectoryExists(path); }

int EnsureDirectory(FileOperationSession*, const char* path) {
  if (!path || !*path) return 0;
  if (DirectoryExists(path)) return 1;
  return CreateDirectoryA(path, nullptr) ? 1 : 0;
}

// ---------------------------------------------------------------- the dialog

bool FileOperationSession::DialogGone() const { return !Dialog || !Dialog->hwnd || !IsWindow(Dialog->hwnd); }

bool FileOperationSession::EnsureDialog(int waits) {
  if (!Dialog) Dialog = new (std::nothrow) FileActionDialog(this);
  for (int i = 0; Dialog && Dialog->NotReady; ++i) {
    // A dialog that could not be made never becomes ready.
    if (i > waits || DialogGone()) return false;
    PumpMessages(&App, 100);
  }
  return !DialogGone();
}

void FileOperationSession::ShowProgress(const char* action, const char* from, const char* to) {
  if (Silent) return;
  if (!EnsureDialog(kReadyWaits)) return;
  HWND window = Dialog->hwnd;
  if (action) ChangeLine(window, IDC_FILE_ACTION_LINE, action);
  if (from) ChangeLine(window, IDC_FILE_ACTION_FROM, from);
  if (to) ChangeLine(window, IDC_FILE_ACTION_TO, to);
}

int FileOperationSession::AskFileAction(const char* action, const char* from, const char* to, int mode) {
  char actionText[MAX_PATH], fromText[MAX_PATH], toText[MAX_PATH];
  lstrcpynA(actionText, action ? action : "", MAX_PATH);
  lstrcpynA(fromText, from ? from : "", MAX_PATH);
  lstrcpynA(toText, to ? to : "", MAX_PATH);
  if (!EnsureDialog(kReadyWaits)) {
    Answer = kAnswerCancel;
    Cancelled = 1;
    return kAnswerCancel;
  }
  Answer = 0;
  PumpMessages(&App, 100);
  if (DialogGone()) {
    Answer = kAnswerCancel;
    Cancelled = 1;
    return kAnswerCancel;
  }
  HWND window = Dialog->hwnd;
  if (actionText[0]) SetLine(window, IDC_FILE_ACTION_LINE, actionText);
  if (fromText[0]) SetLine(window, IDC_FILE_ACTION_FROM, fromText);
  if (toText[0]) {
    char current[MAX_PATH] = "";
    GetDlgItemTextA(window, IDC_FILE_ACTION_TO, current, MAX_PATH);
    if (std::strcmp(current, toText) != 0) SetLine(window, IDC_FILE_ACTION_TO, toText);
  }
  for (int id : {IDOK, IDCANCEL, IDC_FILE_ACTION_YES, IDC_FILE_ACTION_NO, IDC_FILE_ACTION_YES_TO_ALL,
                 IDC_FILE_ACTION_NO_TO_ALL})
    ShowWindow(GetDlgItem(window, id), SW_HIDE);
  if (mode == kModeProtected) {
    char text[MAX_PATH] = "";
    if (ResourceModule) LoadStringA(ResourceModule, IDF_DELETE_PROTECTED, text, sizeof text);
    SetLine(window, IDC_FILE_ACTION_LINE, text);
    char info[MAX_PATH] = "";
    FormatFileInfoLine(fromText, info, sizeof info);
    char line[2 * MAX_PATH + 2];
    std::snprintf(line, sizeof line, "%s %s", fromText, info);
    SetLine(window, IDC_FILE_ACTION_FROM, line);
  }
  for (int id : {IDC_FILE_ACTION_YES, IDC_FILE_ACTION_NO, IDC_FILE_ACTION_YES_TO_ALL, IDC_FILE_ACTION_NO_TO_ALL,
                 IDCANCEL})
    ShowWindow(GetDlgItem(window, id), SW_SHOW);
  SetFocus(GetDlgItem(window, IDC_FILE_ACTION_YES));
  // The user decides; the wait ends early, as Cancel, only when the program
  // or the Windows session ends (the main loop's quit waits in the queue)
  // or the dialog was destroyed under the question.
  // The wait sleeps between messages; the timeout only bounds how late a
  // change that comes without a message is seen.
  while (Answer == 0) {
    WaitForMessages(&App, 250);
    if (Answer) break;
    if (QuitPending() || DialogGone()) {
      Answer = kAnswerCancel;
      Cancelled = 1;
    }
  }
  const int answer = Answer;
  if (DialogGone()) {
    if (answer != kAnswerCancel) Answer = 0;
    return answer;
  }
  window = Dialog->hwnd;
  for (int id : {IDC_FILE_ACTION_YES, IDC_FILE_ACTION_NO, IDC_FILE_ACTION_YES_TO_ALL, IDC_FILE_ACTION_NO_TO_ALL})
    ShowWindow(GetDlgItem(window, id), SW_HIDE);
  if (answer != kAnswerCancel) Answer = 0;
  if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOW);
  PumpMessages(&App, 10);
  return answer;
}

// ---------------------------------------------------------------- the archiver kit

namespace {

// The file an extraction writes: the member's own name in the target
// directory, or the target itself when it names a file; empty without one.
std::string ExtractionTargetOf(const ArchiveRequest* request, const char* name) {
  if (!request->Directory || !*request->Directory) return "";
  if (!FileOperationSession::DirectoryExists(request->Directory)) return request->Directory;
  const char* base = name;
  for (const char* c = name; *c; ++c)
    if (*c == '/' || *c == '\\') base = c + 1;
  std::string target = request->Directory;
  if (target.back() != '\\') target += '\\';
  return target + base;
}

// Whether the member the kit is about to write would replace something,
// never judged by a name in the current directory: in an append the member
// of that name in the archive; in an extraction the file it would write.
bool MemberWouldReplace(const ArchiveRequest* request, const char* name) {
  const bool append = (request->Options & (kArchiveOptOneFile | kArchiveOptWholeDir)) != 0;
  if (append) {
    if (!request->Archive || !*request->Archive) return false;
    return ArchiveMemberExists((std::string(request->Archive) + "/" + name).c_str()) != 0;
  }
  return FileOperationSession::FileExists(ExtractionTargetOf(request, name).c_str()) != 0;
}

}  // namespace

int FileOperationSession::ArchiveCallback(void* object, int code, ArchiveRequest* request) {
  auto* session = static_cast<FileOperationSession*>(object);
  if (!session || !request) return 0;
  switch (code) {
    case 1:
      PumpMessages(&App, 10);
      return 0;
    case 2: {
      if (session->Cancelled) return 2;
      const char* name = request->CurrentFile ? request->CurrentFile : "";
      CurrentArchiveMember = name;
      if (!(session->Flags & FileConfirmArchiveOverwrite) || !name[0]) return 0;
      if (!MemberWouldReplace(request, name)) return 0;
      if (session->OverwriteToAll == kAnswerNoToAll) {
        request->CurrentFile[0] = 0;  // skipped unasked, as the user said
        return 0;
      }
      char question[MAX_PATH] = "";
      if (session->ResourceModule) LoadStringA(session->ResourceModule, IDF_OVERWRITE_FILE, question, MAX_PATH - 1);
      const int answer = session->AskFileAction(question, "", name, kModeOverwrite);
      switch (answer) {
        case kAnswerYes: return 0;
        case kAnswerYesToAll:
          // No further questions: only the overwrite question is switched off.
          session->Flags &= ~static_cast<uint32_t>(FileConfirmArchiveOverwrite);
          return 0;
        case kAnswerNo:
          request->CurrentFile[0] = 0;  // the kit skips this member
          return 0;
        case kAnswerNoToAll:
          // This member and every later one that would replace something.
          session->OverwriteToAll = kAnswerNoToAll;
          request->CurrentFile[0] = 0;
          return 0;
        default:  // Cancel
          request->CurrentFile = nullptr;
          return 2;
      }
    }
    case 3: {
      if (session->Cancelled) return 2;
      char text[MAX_PATH + 16];
      std::snprintf(text, sizeof text, "%s (%i%%)", CurrentArchiveMember.c_str(), request->Percent);
      session->ShowProgress(nullptr, nullptr, text);
      return 0;
    }
    case 4: return session->Cancelled ? 2 : 0;
    default: return 0;
  }
}

// ---------------------------------------------------------------- callbacks

extern "C" int __cdecl MyFOPNotifyProc(FOP_HANDLE, FOP_NOTIFY* notice) {
  FileOperationSession* session = notice ? SessionOf(notice->userData) : nullptr;
  if (!session || session->Cancelled) return 0;
  session->ShowProgress(notice->text, notice->src, notice->dst);
  return 1;
}

extern "C" FOP_ANSWER __cdecl MyFOPConfirmProc(FOP_HANDLE, FOP_NOTIFY* notice) {
  FileOperationSession* session = notice ? SessionOf(notice->userData) : nullptr;
  if (!session || session->Cancelled) return FOPA_CANCEL;
  const int mode = notice->code == FOPC_PROTECTED ? kModeProtected : notice->code == FOPC_OVERWRITE ? kModeOverwrite : 0;
  // An answer "to all" holds for the whole session, over every operation
  // (each runs on a library handle of its own).
  int32_t* toAll = mode == kModeOverwrite ? &session->OverwriteToAll
                   : mode == kModeProtected ? &session->ProtectedToAll
                                            : nullptr;
  if (toAll && *toAll == kAnswerYesToAll) return FOPA_YESTOALL;
  if (toAll && *toAll == kAnswerNoToAll) return FOPA_NOTOALL;
  const int answer = session->AskFileAction(notice->text, notice->src, notice->dst, mode);
  if (toAll && (answer == kAnswerYesToAll || answer == kAnswerNoToAll)) *toAll = answer;
  switch (answer) {
    case kAnswerYes: return FOPA_YES;
    case kAnswerNo: return FOPA_NO;
    case kAnswerYesToAll: return FOPA_YESTOALL;
    case kAnswerNoToAll: return FOPA_NOTOALL;
    default: return FOPA_CANCEL;
  }
}

extern "C" int __cdecl MyFOPAbortProc(FOP_HANDLE, FOP_USERDATA userData) {
  FileOperationSession* session = SessionOf(userData);
  if (!session || session->Cancelled) return 1;
  // The messages that wait now, looked at every few milliseconds: the user
  // can press Cancel, and neither a fixed pause nor a look at the queue is
  // added to every one of many small files.
  HandleWaitingMessagesEvery(&App, kMessageLookInterval);
  return session->Cancelled ? 1 : 0;
}
