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
// "No" is not.
bool TransferPath(FileOperationSession& session, const char* source, const char* destination, bool move,
                  bool intoDirectory);
