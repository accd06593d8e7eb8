// Status texts, the last-error record and the three callbacks of a handle.
#include <cstdlib>
#include <cstring>
#include <new>
#include "fileops/FopInternal.h"

namespace fop {

namespace {

// Turns status codes into texts and carries them out of a handle two ways: as the stored last
// error, and as notices passed to the caller's callbacks. Notify and confirm share one path: a
// heap record is filled from the code, the handle's user data and up to two names, passed to the
// callback, then freed. Their answers come back as the handle's cancelled flag and overwrite or
// delete policies.
struct CodeText {
  FOP_STATUS code;
  const char* text;
};

const CodeText kTexts[] = {
    {FOPN_CANCELED, "Action canceled by user"},
    {FOPN_COPYFILE, "Copy File"},
    {FOPN_MOVEFILE, "Move File"},
    {FOPN_DELETEFILE, "Delete File"},
    {FOPN_COPYDIR, "Copy Dir"},
    {FOPN_MOVEDIR, "Move Dir"},
    {FOPN_DELDIR, "Del Dir"},
    {FOPN_CREATEDIR, "Create Dir"},
    {FOPN_DIRENTRY, ""},
    {FOPC_PROTECTED, "Delete file with protected attributes"},
    {FOPE_HANDLE, "Invalide FileOp Handle"},
    {FOPE_ARG1, "Invalide Arg 1"},
    {FOPE_ARG2, "Invalide Arg 2"},
    {FOPE_NOTIMPL, "not implemented"},
    {FOPE_IDENTICAL, "Source and file is identical"},
    {FOPE_SRCNOTFOUND, "Source not found"},
    {FOPE_SRCEXISTS, "Source exist"},
    {FOPE_READ, "Source cannot be read"},
    {FOPE_WRITE, "Target cannot be written"},
    {FOPE_DELETE, "Cannot delete file"},
    {FOPE_RMDIR, "Cannot delete directory"},
    {FOPE_MKDIR, "Cannot create directory"},
    {FOPE_DIREXISTS, "Directory already exist"},
    {FOPE_NOFILES, "No files found"},
    {FOPE_NODIR, "Directory does not exist"},
    {FOPE_NOMEMORY, "out of memory"},
    {FOPE_UNKNOWN, "Unknown error"},
};

// Copies a name into a field of a notice; a name too long for it keeps its
// end, which holds the file name, behind "...".
void CopyName(char* field, const char* name) {
  if (!name) name = "";
  size_t n = std::strlen(name);
  // The limit leaves room for the NUL: 259 characters still fit whole, 260 do not.
  if (n < static_cast<size_t>(kFopNameSize)) {
    std::memcpy(field, name, n + 1);
    return;
  }
  // 3 dots, 256 kept characters and the NUL fill the 260 bytes exactly; a 300-character name is
  // copied from offset 44.
  const size_t keep = kFopNameSize - 4;
  std::memcpy(field, "...", 3);
  std::memcpy(field + 3, name + n - keep, keep + 1);
}

}  // namespace

const char* FopErrorText(FOP_STATUS code) {
  for (const CodeText& t : kTexts)
    if (t.code == code) return t.text;
  return "Unknow status";
}

// The old record is freed before the names are copied, so neither name may point into it.
void FopRecord(FOP_FILELIB* h, FOP_STATUS code, const char* first, const char* second) {
  FopResetLastError(h);
  FOP_ERROR* e = new (std::nothrow) FOP_ERROR;
  if (!e) return;  // no memory: the handle simply has no last error
  e->code = code;
  e->first = first;
  e->second = second;
  h->lastError = e;
}

void FopResetLastError(FOP_FILELIB* h) {
  delete h->lastError;
  h->lastError = nullptr;
}

void FopFillNotice(FOP_NOTIFY* n, FOP_STATUS code, FOP_USERDATA userData, const char* first, const char* second) {
  // The record comes from malloc, so this clears the reserved field and the bytes behind each
  // text.
  std::memset(n, 0, sizeof *n);
  n->code = code;
  n->userData = userData;
  CopyName(n->text, FopErrorText(code));
  CopyName(n->src, first);
  CopyName(n->dst, second);
}

void FopNotify(FOP_FILELIB* h, FOP_STATUS code, const char* first, const char* second) {
  if (!h->notify) return;
  // A fresh record for each call, freed when the callback returns.
  FOP_NOTIFY* n = static_cast<FOP_NOTIFY*>(std::malloc(sizeof(FOP_NOTIFY)));
  if (!n) return;
  FopFillNotice(n, code, h->userData, first, second);
  // Only 0 cancels; any other answer leaves an earlier cancel standing.
  if (h->notify(h, n) == 0) h->cancelled = 1;
  std::free(n);
}

void FopPoll(FOP_FILELIB* h) {
  // Stamped even without an abort callback, so the tick marks the last poll.
  h->lastPollTick = GetTickCount();
  if (!h->abort) return;
  // Assigned both ways: an answer of 0 also clears a cancel set earlier.
  h->cancelled = h->abort(h, h->userData) != 0 ? 1 : 0;
}

// Without a callback or memory the answer is no, so the item does not go ahead.
bool FopConfirm(FOP_FILELIB* h, FOP_STATUS code, const char* first, const char* second) {
  if (!h->confirm) return false;
  FOP_NOTIFY* n = static_cast<FOP_NOTIFY*>(std::malloc(sizeof(FOP_NOTIFY)));
  if (!n) return false;
  FopFillNotice(n, code, h->userData, first, second);
  FOP_ANSWER answer = h->confirm(h, n);
  std::free(n);
  // A "to all" answer is written to the policy that matches the question: code 100 changes
  // iProtectedPolicy, any other code iOverwritePolicy.
  uint8_t* policy = code == FOPC_PROTECTED ? &h->flags.iProtectedPolicy : &h->flags.iOverwritePolicy;
  switch (answer) {
    case FOPA_CANCEL:
      h->cancelled = 1;
      return false;
    case FOPA_YES:
      return true;
    case FOPA_YESTOALL:
      *policy = 1;
      if (code == FOPC_OVERWRITE) h->overwriteOwnTargets = true;
      return true;
    case FOPA_NOTOALL:
      *policy = 0;
      return false;
    default:
      return false;
  }
}

}  // namespace fop
