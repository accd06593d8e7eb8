// LZAPI32.DLL, the archiver kit: entry points and the statuses it answers.
// It reads and writes ZIP archives (stored and deflated members); the other
// archive kinds that the system recognises by extension answer
// kLaKindNotSupported.
#pragma once
#include "archive/ArchiveRequest.h"

// Statuses of the kit (0 is success). They stay clear of the system's own
// 2030 (kit missing).
enum LaStatus : int {
  kLaOk = 0,
  kLaBadRequest = 2001,       // a field the operation needs is missing
  kLaCannotOpen = 2002,       // the archive file cannot be opened
  kLaKindNotSupported = 2003, // not a ZIP archive (ARJ, ARC, LZH, ZOO, TAR, RAR, ...)
  kLaDamaged = 2004,          // the ZIP structure is broken
  kLaNoSuchMember = 2005,     // the member is not in the archive
  kLaUnsafeName = 2006,       // a member name with "..", a root or a drive
  kLaCannotWrite = 2007,      // a target or the new archive cannot be written
  kLaCannotRead = 2008,       // a source file cannot be read
  kLaMethod = 2009,           // compression method or encryption not supported
  kLaChecksum = 2010,         // the member's data fails its checksum
  kLaCanceled = 2011,         // the progress callback answered 2
  kLaListingFull = 2012,      // the listing does not fit the caller's buffer
  kLaNoMemory = 2013,
  kLaTooLarge = 2014,         // beyond the 4 GB limits of the ZIP format
  kLaNoFiles = 2015,          // nothing matched the pattern to append
};

extern "C" {
int WINAPI LAList(ArchiveRequest* request);
int WINAPI LAExtract(ArchiveRequest* request);
int WINAPI LADelete(ArchiveRequest* request);
int WINAPI LAAppend(ArchiveRequest* request);
// Shows the message of a failed status in a box owned by the request's owner
// window; with no owner window the message only goes to the debug output.
// Returns 1 when the status is known, else 0.
int WINAPI LAErrMsg(int status, ArchiveRequest* request);
}
