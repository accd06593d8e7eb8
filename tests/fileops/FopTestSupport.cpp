/*
 * Gives the file operation tests their scratch files and one shared binding of the library, loaded
 * on the first call of Lib. A Handle opens a library handle with a Recorder's address as user
 * data; the callbacks turn that back into the Recorder, store what they are told and return its
 * preset answers. The Recorder must therefore outlive the Handle.
 */
#include "tests/fileops/FopTestSupport.h"
#include <cstring>
#include <fstream>
#include <sstream>

namespace fopt {

TempTree::TempTree() : dir_("fop") {}

// Creates each level in turn: OUT\SUB makes OUT, then OUT\SUB. The result of CreateDirectoryA is
// ignored, so levels that already exist do no harm.
void TempTree::MakeDir(const std::string& relative) const {
  std::string path = dir_.path;
  std::stringstream parts(relative);
  std::string part;
  while (std::getline(parts, part, '\\')) {
    path += "\\" + part;
    CreateDirectoryA(path.c_str(), nullptr);
  }
}

void TempTree::Write(const std::string& relative, const std::string& content) const {
  size_t cut = relative.find_last_of('\\');
  if (cut != std::string::npos) MakeDir(relative.substr(0, cut));
  WriteFileText(Path(relative), content);
}

void WriteFileText(const std::string& path, const std::string& content) {
  // A read-only file could not be opened for truncation, so its attributes are cleared first. When
  // the file does not exist yet, this call merely fails.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so without the first
  // test a missing path would count as a directory.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Steps a linear congruential generator modulo 2^32 and keeps bits 16 to 23, as the low bits
// repeat after short periods. Seed 0 starts at x = 1, steps to 1103527590 and gives 0xC6 as the
// first byte.
std::string Pattern(size_t size, unsigned seed) {
  std::string s(size, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = static_cast<char>((x >> 16) & 0xFF);
  }
  return s;
}

template <class T>
void Bind(HMODULE m, const char* name, T& proc, int* count = nullptr) {
  proc = reinterpret_cast<T>(GetProcAddress(m, name));
  if (proc && count) ++*count;
}

Dirops::Dirops() {
  module = LoadLibraryA((BinDir() + "\\dirops32.dll").c_str());
  if (!module) return;
  // The fourteen in the main program's order, FOPDoDir tenth.
  void* procs[14] = {};
  // The casts below rely on the order of kFopEntryNames unchecked; a reordered table would put
  // wrong signatures on the pointers. An entry not found stays null and is left out of bound.
  for (int i = 0; i < 14; ++i) {
    procs[i] = reinterpret_cast<void*>(GetProcAddress(module, kFopEntryNames[i]));
    if (procs[i]) ++bound;
  }
  OpenFileLib = reinterpret_cast<FOPOpenFileLibProc>(procs[0]);
  CloseFileLib = reinterpret_cast<FOPCloseFileLibProc>(procs[1]);
  SetFlags = reinterpret_cast<FOPSetFlagsProc>(procs[2]);
  CopyFiles = reinterpret_cast<FOPCopyFilesProc>(procs[3]);
  MoveFiles = reinterpret_cast<FOPMoveFilesProc>(procs[4]);
  DeleteFiles = reinterpret_cast<FOPDeleteFilesProc>(procs[5]);
  CreateDir = reinterpret_cast<FOPCreateDirProc>(procs[6]);
  RemoveDir = reinterpret_cast<FOPRemoveDirProc>(procs[7]);
  DoCD = reinterpret_cast<FOPDoCDProc>(procs[8]);
  DoDir = reinterpret_cast<FOPDoDirProc>(procs[9]);
  GetCWD = reinterpret_cast<FOPGetCWDProc>(procs[10]);
  GetLastError = reinterpret_cast<FOPGetLastErrorProc>(procs[11]);
  ResetLastError = reinterpret_cast<FOPResetLastErrorProc>(procs[12]);
  GetUserData = reinterpret_cast<FOPGetUserDataProc>(procs[13]);
  Bind(module, "FOPExecCmdLine", ExecCmdLine);
  Bind(module, "DoLS", DoLS);
  Bind(module, "ResetLastError", PlainResetLastError);
}

Dirops::~Dirops() {
  if (module) FreeLibrary(module);
}

Dirops& Lib() {
  static Dirops lib;
  return lib;
}

std::vector<std::string> Recorder::Names(FOP_STATUS code) const {
  std::vector<std::string> out;
  for (const Event& e : notices)
    if (e.code == code) out.push_back(e.src);
  return out;
}

namespace {

Recorder* Of(FOP_USERDATA data) { return reinterpret_cast<Recorder*>(static_cast<uintptr_t>(data)); }

// Copies into strings, so an Event does not depend on the notification after the callback returns.
Event ToEvent(const FOP_NOTIFY* n) { return {n->code, n->text, n->src, n->dst}; }

extern "C" int __cdecl NotifyProc(FOP_HANDLE, FOP_NOTIFY* n) {
  Recorder* r = Of(n->userData);
  r->notices.push_back(ToEvent(n));
  return r->notifyAnswer;
}

extern "C" FOP_ANSWER __cdecl ConfirmProc(FOP_HANDLE, FOP_NOTIFY* n) {
  Recorder* r = Of(n->userData);
  r->questions.push_back(ToEvent(n));
  if (r->answers.empty()) return r->defaultAnswer;
  FOP_ANSWER a = r->answers.front();
  r->answers.pop_front();
  return a;
}

extern "C" int __cdecl AbortProc(FOP_HANDLE, FOP_USERDATA data) {
  Recorder* r = Of(data);
  // Counted before the call, so the first one passes 1.
  return r->abortAnswer(++r->abortCalls);
}

}  // namespace

// Fields not set here stay zero. Flags(1, 1, 0, 0, 0, 1) sets both policies and bNoArchives to 1.
FOP_FLAGS Flags(int protectedPolicy, int overwritePolicy, int recursive, int method, int keep, int noArchives) {
  FOP_FLAGS f{};
  f.iProtectedPolicy = static_cast<uint8_t>(protectedPolicy);
  f.bKeepAttributes = static_cast<uint8_t>(keep);
  f.iOverwritePolicy = static_cast<uint8_t>(overwritePolicy);
  f.bRecursive = static_cast<uint8_t>(recursive);
  f.bNoArchives = static_cast<uint8_t>(noArchives);
  f.iMethod = static_cast<uint8_t>(method);
  return f;
}

Handle::Handle(Recorder& rec, const FOP_FLAGS& flags, const std::string& startDir) {
  FOP_OPENPARAMS p{};
  p.notify = rec.withNotify ? NotifyProc : nullptr;
  p.confirm = rec.withConfirm ? ConfirmProc : nullptr;
  p.abort = rec.abortAnswer ? AbortProc : nullptr;
  p.userData = static_cast<FOP_USERDATA>(reinterpret_cast<uintptr_t>(&rec));
  p.flags = flags;
  // Cuts a start directory too long for the field and still ends it with a null.
  lstrcpynA(p.startDir, startDir.c_str(), sizeof p.startDir);
  h_ = Lib().OpenFileLib(&p);
}

Handle::~Handle() { Lib().CloseFileLib(h_); }

FOP_NOTIFY Handle::LastError() const {
  FOP_NOTIFY n{};
  Lib().GetLastError(h_, &n);
  return n;
}

}  // namespace fopt
