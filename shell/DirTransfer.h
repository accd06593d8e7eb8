// Copies and moves of single paths for the directory items, through the
// file-operation session, with a check of what really happened: the file
// operations library answers "done" also when the user declined to
// overwrite a file, which left the file where it was.
#pragma once

class FileOperationSession;

// Copies or moves source into the directory destination (intoDirectory),
// or to the path destination (a rename); true when the file or directory
// arrived there (and, for a move, left its old place). A failure that the
// library reports is told in a message box, and so is a path that cannot be
// handed to the library (SinglePathElement); a question the user answered
// "No" is not. A directory goes with its whole tree; it never goes into
// itself or one of its own subdirectories.
bool TransferPath(FileOperationSession& session, const char* source, const char* destination, bool move,
                  bool intoDirectory);

// Deletes the file or the directory with its whole tree; true when it is
// gone. A failure is told as in TransferPath; a file the user chose to keep
// (and the directories that still hold it) stay without a message. -1 when
// the library cannot be used (already told).
int DeletePath(FileOperationSession& session, const char* path);
