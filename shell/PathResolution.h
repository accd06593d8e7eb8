// Item paths as commands name them, turned into plain file-system paths:
// a shell folder by its name ("MNU_SHELLDIR " and the name), %NAME%
// references to environment variables, and shortcut files, either as the
// whole path or as a directory on the way. Item execution, the directory
// listings, the file icons and the file dialogs all resolve through here.
#pragma once
#include "base/Char.h"

class GItem;

// Whether a shortcut file named by the whole path is followed to its
// target. A caller that needs the shortcut file itself (to start it, or to
// show its properties) skips that step; a shortcut used as a directory on
// the way is followed either way.
enum class ShortcutStep { Follow, Skip };

// Resolves the path in place: the shell folder name, then the environment
// references, then (on Windows 4.x) the shortcut named by the whole path,
// else a shortcut that names the directory part. What cannot be resolved
// stays as it was, without a message.
void ResolveItemPath(Char& path, ShortcutStep step = ShortcutStep::Follow);
// An item's command resolved so.
Char ResolvedCommand(const GItem* item);
// "MNU_SHELLDIR " anywhere in the path, followed by a folder's name: the
// whole path becomes that shell folder's path; 1 when it was replaced.
int ResolveShellDirName(Char& path);
// The path of a shell folder from the user's "Shell Folders" key; 1 when
// the value was read (an empty value leaves result empty), else 0.
int QueryShellFolderPath(Char& result, const char* name);
// Replaces %NAME% references by the values of the environment variables
// (exact, case-sensitive names), left to right, values included; the first
// reference that cannot be expanded (an unknown name, a name holding a
// backslash) ends the expansion. A value that refers to itself ends after
// a bounded number of rounds.
void ExpandEnvironmentRefs(Char& path);
// Removes "." and ".." components in place: "D:\X\Y\..\Z" gives "D:\X\Z",
// "D:\X\.\Y" gives "D:\X\Y". Only whole components count ("a..b" and
// "V1.\X" stay), and a ".." with no component before it leaves the text
// as it is. The text never grows; answers it.
char* CollapseDotSegments(char* text);
