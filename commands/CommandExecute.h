// Running the internal commands: the helpers of InternalMNUExecItem's
// Execute, and the seams through which tests watch what would leave the
// process (library calls, printing).
#pragma once
#include <windows.h>

class GItem;

// MNU_CALLDLL: "library function arguments" split at its first two blanks;
// the function is called with the argument text. Failures, a text without
// two blanks among them, are shown in an error box.
void CallDllCommand(const char* text);
// MNU_PRINTER: prints each dropped file that exists, is no directory, no
// archive member and has a registered file type; skips the others. 1.
int PrintFiles(GItem* item, GItem* droppedItems);
// MNU_RUN: the run dialog on a temporary program item, run on OK.
void RunCommand();
// MNU_TASKS_ALL_MINIMIZE (mode 1) and MNU_TASKS_ALL_CLOSE (mode 2): every
// visible task window of another process.
void ForAllTasks(int mode);
// The function of a library, bound by name; the library stays loaded in
// module until the caller frees it. Null (and nothing loaded) when the
// library or the function is missing.
FARPROC BindLibraryFunction(const char* library, const char* function, HMODULE* module);

// While one of these exists, the item being run was handed over by another
// process: commands that would let any local process run code in ours or
// change what later commands resolve to (MNU_CALLDLL, MNU_SETENV) refuse.
class ForeignCommandScope {
public:
  ForeignCommandScope();
  ~ForeignCommandScope();
  ForeignCommandScope(const ForeignCommandScope&) = delete;
  ForeignCommandScope& operator=(const ForeignCommandScope&) = delete;
};
// Whether an item from another process is being run.
int RunningForeignCommand();

// Test seams. While set, the binder is asked in place of loading a library
// (its answer is taken as is, a null module included), and the printer
// seam is called in place of ShellExecute.
typedef FARPROC (*LibraryBinder)(const char* library, const char* function, HMODULE* module);
void SetLibraryBinder(LibraryBinder binder);
typedef void (*PrintSeam)(const char* verb, const char* file, const char* directory, int showCommand);
void SetPrintSeam(PrintSeam seam);
