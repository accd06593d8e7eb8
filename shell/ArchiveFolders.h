// Archives shown as directories: a directory submenu whose path names an
// archive lists the archive's members, and a member's entry opens the
// member.
#pragma once
#include <windows.h>

class GItem;

// Links the members of the archive named by archiveItem's command as its
// children after last; answers the new last child (last when the archive
// cannot be listed). An archive item without a container gets a ".." entry
// first, naming the directory that holds the archive.
GItem* ListArchiveAsDirectory(GItem* archiveItem, GItem* last);
// Takes the member that item stands for out into a new directory of its own
// under the temporary directory and starts the worker that opens it; 1 when
// started. 0 silently without a temporary directory or a "/" in the
// command; 0 after one message when the member cannot be taken out.
int OpenArchiveMember(GItem* item);

// Everything the worker needs, copied before it starts: it touches nothing
// of the main program.
struct TempFileJob {
  char path[MAX_PATH];       // the extracted file
  char directory[MAX_PATH];  // its own directory, the working directory
  char title[260];           // caption of its message boxes
  char noProgram[260];       // format: no program is associated with the file
  char noProcess[260];       // format: the command line cannot be started
  int program;               // a program stays after it ran
  int shortcut;              // a shortcut, started through the shell
};

// Starts the worker on its own copy of path (a file in a directory of its
// own); 1 when the thread runs.
int StartTempFileThread(const char* path);
// The worker: runs the file, waits for the program, deletes the file of a
// document and then its directory when empty. 1 when the program ran, 0
// when it could not be started, FindExecutableA's answer (32 or less) when
// no program is associated with the file.
DWORD RunTempFileThread(TempFileJob* job);

// Test seam: when set, the observer gets each worker's thread handle (and
// closes it) instead of it being closed at once.
typedef void (*TempFileThreadObserver)(HANDLE thread);
void SetTempFileThreadObserver(TempFileThreadObserver observer);
