// Copies and moves of single paths for the directory items, through the
// file-operation session, with a check of what really happened: the file
// operations library answers "done" also when the user declined to
// overwrite a file, which left the file where it was.
#pragma once

class FileOperationSession;

// Whether a path may be handed to the file operations library as one path:
// not empty, and without the list separator ';' or wildcards, which would
// make it name other files.
bool IsSinglePath(const char* path);
// Copies or moves source into the directory destination (intoDirectory),
// or to the path destination (a rename); true when the file or directory
// arrived there (and, for a move, left its old place). A failure that the
// library reports is told in a message box; a question the user answered
// "No" is not.
bool TransferPath(FileOperationSession& session, const char* source, const char* destination, bool move,
                  bool intoDirectory);
