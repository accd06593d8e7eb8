// A stand-in for dirops32 that the command-line tests load in its place: it
// records each call with its arguments and flags, lists two names, keeps a
// current directory, and answers every operation with a status the test
// sets (FakeFopSetStatus). FakeFopLog gives the record and clears it.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "fileops/FopInterface.h"

// What an open handle points to: a copy of the parameters, which supplies the callback and user
// data later, and a current directory that FOPDoCD changes. It lives from FOPOpenFileLib to
// FOPCloseFileLib.
struct FOP_FILELIB {
  FOP_OPENPARAMS params;
  std::string cwd;
};

namespace {
// The record and the status are shared by all handles, so a status set once holds for each later
// operation until it is set anew.
std::string g_log;
FOP_STATUS g_status = FOP_OK;

void Record(const std::string& line) { g_log += line + "\n"; }
std::string Text(const char* s) { return s ? s : "(null)"; }
// Writes a line such as "copy [a.txt] [b]" and answers the set status. A null first argument shows
// as "(null)", while a null second one is left out.
FOP_STATUS Operation(const char* what, const char* a, const char* b = nullptr) {
  Record(std::string(what) + " [" + Text(a) + "]" + (b ? " [" + Text(b) + "]" : std::string()));
  return g_status;
}
}  // namespace

extern "C" {
__declspec(dllexport) const char* __cdecl FakeFopLog() {
  // Static, so the returned pointer stays valid after the call; the next call overwrites the text.
  static std::string taken;
  taken = g_log;
  g_log.clear();
  return taken.c_str();
}
__declspec(dllexport) void __cdecl FakeFopSetStatus(FOP_STATUS status) { g_status = status; }

__declspec(dllexport) FOP_HANDLE __cdecl FOPOpenFileLib(const FOP_OPENPARAMS* params) {
  auto* h = new FOP_FILELIB;
  h->params = *params;
  h->cwd = params->startDir;
  // The eight flags follow the directory as two hex digits each. The line is cut at 63 characters,
  // so a start directory of up to 39 characters leaves them whole.
  char flags[64];
  std::snprintf(flags, sizeof flags, "open [%s] %02X%02X%02X%02X%02X%02X%02X%02X", params->startDir,
                params->flags.iProtectedPolicy, params->flags.bKeepAttributes, params->flags.iOverwritePolicy,
                params->flags.reserved3, params->flags.reserved4, params->flags.bRecursive, params->flags.bNoArchives,
                params->flags.iMethod);
  Record(flags);
  return h;
}
__declspec(dllexport) int __cdecl FOPCloseFileLib(FOP_HANDLE h) {
  Record("close");
  delete h;
  return 1;
}
// Only records the flags; those kept in the handle stay as they were at opening.
__declspec(dllexport) int __cdecl FOPSetFlags(FOP_HANDLE, const FOP_FLAGS* f) {
  char flags[64];
  std::snprintf(flags, sizeof flags, "flags %02X%02X%02X%02X%02X%02X%02X%02X", f->iProtectedPolicy, f->bKeepAttributes,
                f->iOverwritePolicy, f->reserved3, f->reserved4, f->bRecursive, f->bNoArchives, f->iMethod);
  Record(flags);
  return 1;
}
__declspec(dllexport) FOP_STATUS __cdecl FOPCopyFiles(FOP_HANDLE, const char* s, const char* t) {
  return Operation("copy", s, t);
}
__declspec(dllexport) FOP_STATUS __cdecl FOPMoveFiles(FOP_HANDLE, const char* s, const char* t) {
  return Operation("move", s, t);
}
__declspec(dllexport) FOP_STATUS __cdecl FOPDeleteFiles(FOP_HANDLE, const char* s) { return Operation("delete", s); }
__declspec(dllexport) FOP_STATUS __cdecl FOPCreateDir(FOP_HANDLE, const char* d) { return Operation("mkdir", d); }
__declspec(dllexport) FOP_STATUS __cdecl FOPRemoveDir(FOP_HANDLE, const char* d) { return Operation("rmdir", d); }
__declspec(dllexport) FOP_STATUS __cdecl FOPDoCD(FOP_HANDLE h, const char* d) {
  const FOP_STATUS r = Operation("cd", d);
  if (r == FOP_OK) h->cwd = std::strcmp(d, "..") == 0 ? std::string("c:\\up") : std::string(d);
  return r;
}
__declspec(dllexport) FOP_STATUS __cdecl FOPDoDir(FOP_HANDLE h, const char* p) {
  const FOP_STATUS r = Operation("dir", p);
  // Both names are reported before the call returns, even when the set status is a failure.
  for (const char* name : {"one.txt", "two"}) {
    FOP_NOTIFY n = {};
    n.code = FOPN_DIRENTRY;
    n.userData = h->params.userData;
    lstrcpynA(n.src, name, sizeof n.src);
    h->params.notify(h, &n);
  }
  return r;
}
__declspec(dllexport) FOP_STATUS __cdecl FOPGetCWD(FOP_HANDLE h, int, char* buffer) {
  // Copies at most kFopNameSize bytes with the zero, so the caller's buffer must hold that many.
  lstrcpynA(buffer, h->cwd.c_str(), kFopNameSize);
  return FOP_OK;
}
__declspec(dllexport) int __cdecl FOPGetLastError(FOP_HANDLE, FOP_NOTIFY* out) {
  std::memset(out, 0, sizeof *out);
  // The code is the set status, so the error agrees with what the operations answered; the texts
  // are fixed.
  out->code = g_status;
  lstrcpyA(out->text, "Fake failure");
  lstrcpyA(out->src, "S");
  lstrcpyA(out->dst, "T");
  return 1;
}
__declspec(dllexport) void __cdecl FOPResetLastError(FOP_HANDLE) {}
__declspec(dllexport) FOP_USERDATA __cdecl FOPGetUserData(FOP_HANDLE h) { return h->params.userData; }
}
