// The interpreter of the command-line pane: the typed line split into word,
// options and arguments, the built-in commands carried out through the
// pane's own handle of dirops32, and any other word started as a program.
#include <windows.h>
#include <shellapi.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "app/Application.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "resources/LanguageStrings.h"
#include "shell/cmdline/CmdLine.h"

namespace {
constexpr char kStartDirectory[] = "c:\\";

// Reverses the cast made in the constructor; user data of 0 gives null.
CmdLineInterpreter* InterpreterOf(FOP_USERDATA data) {
  return reinterpret_cast<CmdLineInterpreter*>(static_cast<uintptr_t>(data));
}

// Case is ignored, so "CD" and "cd" are the same command.
bool Is(const std::string& word, const char* name) { return lstrcmpiA(word.c_str(), name) == 0; }
}  // namespace

// "del -r *.tmp" gives the word "del", the options "r" and the first argument "*.tmp"; "copy a b
// c" gives first "a" and second "b c". A null line counts as empty, and a line without a blank is
// all word.
CmdLineWords SplitCmdLine(const char* line) {
  CmdLineWords words;
  const std::string text = line ? line : "";
  size_t blank = text.find(' ');
  words.word = text.substr(0, blank);
  if (blank == std::string::npos) return words;
  std::string rest = text.substr(blank + 1);
  if (!rest.empty() && (rest[0] == '-' || rest[0] == '/')) {
    const size_t end = rest.find(' ');
    // Leaves out the sign: in "-r a" the blank is at 2, so one character from position 1 is taken.
    // Without a further blank the options run to the end and no arguments remain.
    words.options = rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    // Only the small letter counts; other option letters are kept in the text but change nothing
    // here.
    for (char c : words.options)
      if (c == 'r') words.recursive = true;
  }
  blank = rest.find(' ');
  words.first = rest.substr(0, blank);
  if (blank != std::string::npos) words.second = rest.substr(blank + 1);
  return words;
}

// ---------------------------------------------------------------- interpreter

CmdLineInterpreter::CmdLineInterpreter(ZCmdLineEdit* edit, HWND window) : Window(window), Edit(edit) {
  // Without the library the handle stays null, and commands that need it end in LibraryMissing;
  // programs can still be started.
  if (!OpenFileLib) return;
  FOP_OPENPARAMS params = {};
  params.notify = ZCmdLine::MyNotifyProc;
  params.confirm = ZCmdLine::MyConfirmProc;
  params.abort = ZCmdLine::MyAbortProc;
  // The callbacks find their way back through this address, so the interpreter must stay alive as
  // long as the handle is open.
  params.userData = static_cast<FOP_USERDATA>(reinterpret_cast<uintptr_t>(this));
  // Begins with all bits set, as RunCommand does before it puts in the recursive flag for each
  // command.
  std::memset(&params.flags, 0xFF, 4);
  lstrcpynA(params.startDir, kStartDirectory, sizeof params.startDir);
  Handle = OpenFileLib(&params);
}

CmdLineInterpreter::~CmdLineInterpreter() {
  // Closed in this body, before the FopLibrary base is destroyed.
  if (Handle && CloseFileLib) CloseFileLib(Handle);
  Handle = nullptr;
}

std::string CmdLineInterpreter::CurrentDirectory() {
  if (!Handle || !GetCWD) return std::string();
  char buffer[kFopNameSize] = "";
  if (GetCWD(Handle, 0, buffer) != FOP_OK) return std::string();
  // Ends the text by hand in case the library filled the whole buffer.
  buffer[kFopNameSize - 1] = 0;
  return buffer;
}

// The edit field comes first. Without one the text replaces the window's whole text, provided the
// window still exists.
void CmdLineInterpreter::Output(const char* text) {
  if (Edit) Edit->InsertOutput(text);
  else if (Window && IsWindow(Window)) SetWindowTextA(Window, text ? text : "");
}

void CmdLineInterpreter::Clear() {
  if (Edit) Edit->SetText("");
  else if (Window && IsWindow(Window)) SetWindowTextA(Window, "");
}

int CmdLineInterpreter::LibraryMissing() {
  char text[512];
  // Two bytes are held back for the line break added next.
  LoadLanguageText(IDL_NO_FILEOPS_LIBRARY, text, sizeof text - 2);
  lstrcatA(text, "\r\n");
  Output(text);
  return 0;
}

// Prepares the handle, compares the word with the built-in commands and hands anything else to
// RunProgram. Library commands leave their result in status, and the end of the method turns a
// failure or a declined question into one printed line. The directory is read before the command
// runs.
int CmdLineInterpreter::RunCommand(const char* line) {
  if (!line || !*line) return 1;
  const std::string directory = CurrentDirectory();
  const CmdLineWords words = SplitCmdLine(line);
  const std::string& w = words.word;
  const bool library = Handle != nullptr;
  if (library && SetFlags) {
    FOP_FLAGS flags = {};
    std::memset(&flags, 0xFF, 4);
    // Set anew for each line, so an "-r" does not carry over to the next command.
    flags.bRecursive = words.recursive ? 1 : 0;
    SetFlags(Handle, &flags);
  }
  if (library && ResetLastError) ResetLastError(Handle);
  // Must be cleared before the call: MyConfirmProc records a question only while the code is 0,
  // and the check at the end reads it.
  Declined.code = 0;
  FOP_STATUS status = FOP_OK;
  const char* first = words.first.c_str();
  const char* second = words.second.c_str();
  // An entry the library does not offer becomes FOPE_NOTIMPL and is reported like other errors,
  // instead of a call through a null pointer.
  auto call = [&](auto entry, auto... args) -> FOP_STATUS {
    if (!entry) return FOPE_NOTIMPL;
    return entry(Handle, args...);
  };
  if (Is(w, "cd")) {
    if (!library) return LibraryMissing();
    if (words.first.empty()) {
      Output((directory + "\r\n").c_str());
      return 1;
    }
    status = call(DoCD, first);
  } else if (Is(w, "cd..")) {
    // Typed without a blank, "cd.." is one word; run again with the blank, it reaches DoCD with
    // ".." as its argument.
    return RunCommand("cd ..");
  } else if (Is(w, "cd.")) {
    return RunCommand("cd");
  } else if (Is(w, "cwd")) {
    if (!library) return LibraryMissing();
    Output((directory + "\r\n").c_str());
    return 1;
  } else if (Is(w, "cls")) {
    Clear();
  } else if (Is(w, "copy") || Is(w, "cp")) {
    if (!library) return LibraryMissing();
    status = call(CopyFiles, first, second);
  } else if (Is(w, "del") || Is(w, "rm")) {
    if (!library) return LibraryMissing();
    status = call(DeleteFiles, first);
  } else if (Is(w, "move") || Is(w, "mv")) {
    if (!library) return LibraryMissing();
    status = call(MoveFiles, first, second);
  } else if (Is(w, "mkdir")) {
    if (!library) return LibraryMissing();
    status = call(CreateDir, first);
  } else if (Is(w, "rmdir")) {
    if (!library) return LibraryMissing();
    status = call(RemoveDir, first);
  } else if (Is(w, "ls") || Is(w, "dir")) {
    if (!library) return LibraryMissing();
    // The entries found are printed by MyNotifyProc while the call runs, not here.
    status = call(DoDir, words.first.empty() ? "*.*" : first);
  } else if (Is(w, "exit")) {
  } else {
    // RunProgram prints its own messages, so the error report below is passed over.
    return RunProgram(line, words, directory);
  }
  // The library answers "done" after a question answered with cancel: the
  // command stopped all the same.
  if (status == FOP_OK && !Declined.code) return 1;
  FOP_NOTIFY error = {};
  bool known = Handle && GetLastError && GetLastError(Handle, &error);
  // With status FOP_OK this point is reached only after a declined question. If the library has no
  // real error to show for it, the question itself is printed as the reason.
  if (status == FOP_OK && (!known || error.code == FOPE_UNKNOWN || error.code == FOP_OK)) {
    error = Declined;
    known = true;
  }
  if (known) {
    error.text[kFopNameSize - 1] = error.src[kFopNameSize - 1] = error.dst[kFopNameSize - 1] = 0;
    char text[1024];
    std::snprintf(text, sizeof text, "%s: %s, %s\r\n", error.text, error.src, error.dst);
    Output(text);
  } else {
    Output("An internal Error occurs\r\n");
  }
  return 0;
}

// Looks for the program from the pane's directory and starts it without waiting for its end.
int CmdLineInterpreter::RunProgram(const char* line, const CmdLineWords& words, const std::string& directory) {
  const char* dir = directory.empty() ? nullptr : directory.c_str();
  char found[MAX_PATH] = "";
  bool haveProgram = false;
  if (words.word.empty()) {
    haveProgram = false;
  } else if (words.word.find('.') == std::string::npos) {
    // Tried in this order, first hit wins: "edit" is looked for as edit.exe, then edit.com, then
    // edit.bat. A word with a dot is looked up as typed.
    static const char* const kExtensions[] = {".exe", ".com", ".bat"};
    for (const char* extension : kExtensions) {
      const std::string name = words.word + extension;
      found[0] = 0;
      // FindExecutableA reports success with a value above 32; smaller ones are error codes.
      if (reinterpret_cast<INT_PTR>(FindExecutableA(name.c_str(), dir, found)) > 32 && found[0]) {
        haveProgram = true;
        break;
      }
    }
  } else {
    haveProgram = reinterpret_cast<INT_PTR>(FindExecutableA(words.word.c_str(), dir, found)) > 32 && found[0];
  }
  if (!haveProgram) {
    Output("unkown cmd\r\n");
    return 1;
  }
  // The found path quoted (it may hold blanks), the typed arguments after
  // it, and the pane's directory as the program's working directory.
  std::string command = std::string("\"") + found + "\"";
  // Taken from the typed line and not from the split words, so options and blanks reach the
  // program as typed. The blank found is kept as the separator.
  if (const char* blank = std::strchr(line, ' ')) command += blank;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // Without this flag wShowWindow would be ignored.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process = {};
  // CreateProcessA fails on a working directory that does not exist, so one that is no real
  // directory is replaced by null, and the program inherits the current one.
  const DWORD attributes = dir ? GetFileAttributesA(dir) : INVALID_FILE_ATTRIBUTES;
  const char* workDir = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? dir : nullptr;
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, workDir, &startup, &process)) {
    // The :: picks the system's function, as the plain name is the library's entry here. It is
    // read before other calls can change the code.
    const DWORD code = ::GetLastError();
    char text[1024];
    std::snprintf(text, sizeof text, "%s: %s\r\n", found, GetFileErrorText(static_cast<int>(code)));
    Output(text);
    return 0;
  }
  // Closing the handles does not end the program.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 1;
}

// ---------------------------------------------------------------- callbacks

int __cdecl ZCmdLine::MyNotifyProc(FOP_HANDLE, FOP_NOTIFY* notice) {
  if (!notice) return 1;
  CmdLineInterpreter* interpreter = InterpreterOf(notice->userData);
  // With neither a field nor a window there is nowhere to print, and the notice is dropped.
  if (!interpreter || (!interpreter->Edit && !interpreter->Window)) return 1;
  notice->text[kFopNameSize - 1] = notice->src[kFopNameSize - 1] = notice->dst[kFopNameSize - 1] = 0;
  char text[1024];
  // A directory entry shows just its name; other notices show their text with source and
  // destination.
  if (notice->code == FOPN_DIRENTRY) std::snprintf(text, sizeof text, "%s\r\n", notice->src);
  else std::snprintf(text, sizeof text, "%s: %s -> %s\r\n", notice->text, notice->src, notice->dst);
  interpreter->Output(text);
  return 1;
}

FOP_ANSWER __cdecl ZCmdLine::MyConfirmProc(FOP_HANDLE, FOP_NOTIFY* notice) {
  CmdLineInterpreter* interpreter = notice ? InterpreterOf(notice->userData) : nullptr;
  // Keeps the first question of a command, as later ones would hide what stopped it. RunCommand
  // reads it after the library returns.
  if (interpreter && !interpreter->Declined.code) interpreter->Declined = *notice;
  return FOPA_CANCEL;
}

// An answer of 1 stops the library's running command, 0 lets it go on.
int __cdecl ZCmdLine::MyAbortProc(FOP_HANDLE, FOP_USERDATA userData) {
  CmdLineInterpreter* interpreter = InterpreterOf(userData);
  if (!interpreter || interpreter->Closed) return 1;
  // The messages that wait now, so that the program's windows stay alive;
  // no fixed pause is added to every file.
  HandleWaitingMessages(&App);
  // Asked again because the messages just handled may have closed the pane.
  return interpreter->Closed ? 1 : 0;
}
