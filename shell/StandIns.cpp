// Stand-ins of the shell part, each kept until the capability named above
// it replaces it. Each gives the simplest answer that lets the rest of the
// program run: there is no junction folder.
#include <windows.h>
#include <new>
#include <string>
#include <vector>
#include "app/NotYet.h"
#include "app/Texts.h"
#include "base/Handles.h"
#include "base/MsgBox.h"
#include "commands/ContextCommands.h"
#include "items/GItem.h"
#include "resources/ProgramStrings.h"
#include "shell/Browser.h"
#include "shell/BrowserWindow.h"
#include "shell/DirItems.h"
#include "shell/FileManager.h"
#include "shell/FileTypes.h"
#include "shell/MenuBatch.h"
#include "shell/ShellFolders.h"
#include "shell/ShellItems.h"

