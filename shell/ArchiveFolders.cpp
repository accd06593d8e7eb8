// Archives shown as directories: the submenu of an archive lists its
// members, and a chosen member is taken out into a directory of its own
// under the temporary directory and opened there by a worker thread, which
// deletes the copy of a document once the program that opened it ends.
#include "shell/ArchiveFolders.h"
#include <windows.h>
#include <shellapi.h>
#include <objbase.h>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "archive/ArchiveAccess.h"
#include "base/FileBasics.h"
#include "base/MemberNames.h"
#include "base/ModuleText.h"
#include "base/MsgBox.h"
#include "items/FileOperationSession.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"

namespace {

TempFileThreadObserver g_threadObserver = nullptr;

// The text after the last dot of a member's last name component.
const char* ExtensionOf(const char* name) {
  const char* last = MemberLastComponent(name);
  const char* dot = std::strrchr(last, '.');
  return dot && dot[1] ? dot + 1 : "";
}

// The listed date and time as a file time: the year counts from 2000, the
// DOS date from 1980. A zero date leaves the time 0.
FILETIME MemberTime(const ArchiveEntryInfo& info) {
  const WORD date = static_cast<WORD>((info.day & 31) | ((info.month & 15) << 5) | (((info.year + 20) & 127) << 9));
  const WORD time = static_cast<WORD>(((info.minute & 63) << 5) | ((info.hour & 31) << 11));
  FILETIME ft = {0, 0};
  if (date && !DosDateTimeToFileTime(date, time, &ft)) ft = FILETIME{0, 0};
  return ft;
}

GItem* MakeMemberItem(GItem* archiveItem, const ArchiveEntryInfo& info) {
  DirItem* item = new (std::nothrow) DirItem;
  if (!item) return nullptr;
  ArchiveMemberInfo* member = new (std::nothrow) ArchiveMemberInfo;
  if (!member) {
    item->Release();
    return nullptr;
  }
  member->packedSize = info.packedSize;
  member->ratio = static_cast<int16_t>(info.ratio);
  item->FileInfo.archiveMember = member;
  item->Label = info.name;
  std::string cmd = archiveItem->Cmd.c_str();
  cmd += '/';
  cmd += info.name;
  item->Cmd = cmd.c_str();
  item->Extension = ExtensionOf(info.name);
  item->FileInfo.lastWriteTime = MemberTime(info);
  item->FileInfo.sizeLow = info.size;
  item->FileInfo.sizeHigh = 0;
  item->HasFileInfo = 1;
  return item;
}

// The ".." entry of an archive shown on its own: the archive item's clone,
// naming the directory that holds the archive.
GItem* MakeUpperItem(GItem* archiveItem) {
  GItem* up = archiveItem->Clone();
  if (!up) return nullptr;
  up->DropLinks();
  std::string dir = archiveItem->Cmd.c_str();
  const size_t cut = dir.rfind('\\');
  if (cut != std::string::npos) dir.resize(cut);
  up->Cmd = dir.c_str();
  up->Label = "..";
  return up;
}

// Removes what an opening left in its own directory, then the directory.
void RemoveOpeningDirectory(const std::string& dir) {
  if (dir.empty()) return;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const std::string file = dir + "\\" + fd.cFileName;
      SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(file.c_str());
    } while (FindNextFileA(find, &fd));
    FindClose(find);
  }
  RemoveDirectoryA(dir.c_str());
}

bool IsShortcutName(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot && lstrcmpiA(dot, ".LNK") == 0;
}

void ShowJobError(const TempFileJob& job, const char* format, const char* what) {
  char text[1024];
  std::snprintf(text, sizeof text, format, what);
  AppMessageBox(nullptr, text, job.title, MB_OK | MB_ICONHAND);
}

// Deletes the extracted file (never anything else), then its directory when
// that is empty.
void DeleteJobFile(const TempFileJob& job) {
  SetFileAttributesA(job.path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(job.path);
  RemoveDirectoryA(job.directory);
}

DWORD RunShortcut(TempFileJob& job) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = "open";
  info.lpFile = job.path;
  info.lpDirectory = job.directory;
  info.nShow = SW_SHOWNORMAL;
  const BOOL started = ShellExecuteExA(&info);
  if (SUCCEEDED(com)) CoUninitialize();
  if (started) return 1;
  char quoted[MAX_PATH + 2];
  std::snprintf(quoted, sizeof quoted, "\"%s\"", job.path);
  ShowJobError(job, job.noProcess, quoted);
  return 0;
}

DWORD WINAPI TempFileThreadProc(LPVOID parameter) {
  TempFileJob* job = static_cast<TempFileJob*>(parameter);
  DWORD result = RunTempFileThread(job);
  delete job;
  return result;
}

}  // namespace

void SetTempFileThreadObserver(TempFileThreadObserver observer) { g_threadObserver = observer; }

GItem* ListArchiveAsDirectory(GItem* archiveItem, GItem* last) {
  if (!archiveItem) return last;
  ArchiveEntryInfo info{};
  ArchiveListing* listing = ListArchive(archiveItem->Cmd.c_str(), &info);
  if (!listing) return last;
  if (!archiveItem->Container) last = LinkAfter(archiveItem, last, MakeUpperItem(archiveItem));
  do {
    if (std::strcmp(info.name, "c") == 0) continue;
    last = LinkAfter(archiveItem, last, MakeMemberItem(archiveItem, info));
  } while (NextArchiveEntry(listing, &info));
  FreeArchiveListing(listing);
  return last;
}

int OpenArchiveMember(GItem* item) {
  if (!item) return 0;
  char temp[MAX_PATH];
  if (!GetTempDirectory(temp, sizeof temp) || !DirectoryExists(temp)) return 0;
  const char* memberPath = item->Cmd.c_str();
  char archive[MAX_PATH], member[MAX_PATH];
  if (!SplitArchivePath(memberPath, archive, member)) return 0;
  // A member that would be written or looked for outside the opening's own
  // directory, or that names several members at once, is refused before
  // anything is copied.
  const char* name = MemberLastComponent(member);
  std::string source, destination;
  if (IsUnsafeMemberName(member) || !*name || !SinglePathElement(memberPath, source)) {
    ReportFileOperationFailure(memberPath, nullptr, nullptr);
    return 0;
  }
  DWORD error = 0;
  const std::string directory = MakeFreshDirectory(temp, "qlz", error);
  const std::string target = directory + "\\" + name;
  if (directory.empty() || target.size() >= MAX_PATH || !SinglePathElement(directory.c_str(), destination)) {
    RemoveOpeningDirectory(directory);
    ReportFileOperationFailure(memberPath, directory.empty() ? temp : target.c_str(), nullptr);
    return 0;
  }

  // The copy goes into the directory, where the library writes the member
  // under its last name component: the file the worker opens.
  int copied;
  bool cancelled, usable;
  std::string reason;
  {
    FileOperationSession session(0, 1);
    copied = session.CopyOrMove(source.c_str(), destination.c_str(), 0);
    cancelled = session.Cancelled != 0;
    usable = copied != -1;
    reason = session.LastError.text;
  }
  if (copied != 1 || !FileOrMemberExists(target.c_str())) {
    RemoveOpeningDirectory(directory);
    // A library that cannot be used has said so itself.
    if (usable && !cancelled) ReportFileOperationFailure(memberPath, target.c_str(), reason.c_str());
    return 0;
  }
  if (!StartTempFileThread(target.c_str())) {
    RemoveOpeningDirectory(directory);
    return 0;
  }
  return 1;
}

int StartTempFileThread(const char* path) {
  TempFileJob* job = new (std::nothrow) TempFileJob{};
  if (!job || !path || std::strlen(path) >= MAX_PATH) {
    delete job;
    return 0;
  }
  lstrcpynA(job->path, path, MAX_PATH);
  lstrcpynA(job->directory, path, MAX_PATH);
  if (char* cut = std::strrchr(job->directory, '\\')) *cut = 0;
  LoadLanguageText(IDL_TITLE, job->title, sizeof job->title);
  LoadProgramText(IDS_NO_ASSOCIATED_FILE, job->noProgram, sizeof job->noProgram);
  LoadProgramText(IDS_CANNOT_OPEN_PROCESS, job->noProcess, sizeof job->noProcess);
  job->shortcut = App.isWindows4 && IsShortcutName(path);
  job->program = job->shortcut || IsProgramFile(path);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, TempFileThreadProc, job, 0, &id);
  if (!thread) {
    delete job;
    return 0;
  }
  if (g_threadObserver) g_threadObserver(thread);
  else CloseHandle(thread);
  return 1;
}

DWORD RunTempFileThread(TempFileJob* job) {
  if (job->shortcut) return RunShortcut(*job);
  char commandLine[2 * MAX_PATH + 8];
  if (job->program) {
    std::snprintf(commandLine, sizeof commandLine, "\"%s\"", job->path);
  } else {
    char program[MAX_PATH] = "";
    const UINT_PTR found = reinterpret_cast<UINT_PTR>(FindExecutableA(job->path, job->directory, program));
    if (found <= 32) {
      ShowJobError(*job, job->noProgram, job->path);
      DeleteJobFile(*job);
      return static_cast<DWORD>(found);
    }
    std::snprintf(commandLine, sizeof commandLine, "\"%s\" \"%s\"", program, job->path);
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                      job->directory, &startup, &process)) {
    ShowJobError(*job, job->noProcess, commandLine);
    DeleteJobFile(*job);
    return 0;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  if (!job->program) DeleteJobFile(*job);
  return 1;
}
