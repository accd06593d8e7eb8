// Free functions shared by the program: list-box factories, paths against
// the configuration and program directories, the icon cache choice,
// environment access, help, drive and file tests, the wildcard matcher,
// CTL3D set-up with LZ expansion, and the file error boxes.
#pragma once
#include <windows.h>
#include <cstdint>
#include "base/Char.h"
#include "base/FileBasics.h"
#include "base/Wildcard.h"

struct ApplicationObject;
class IconDatabase;
class GItem;

// ---- application functions ----

// A "LISTBOX" window titled "QLList" at rect, child id id, with
// WS_EX_ACCEPTFILES when acceptFiles is set.
HWND CreateListBoxWindow(HINSTANCE instance, HWND parent, const RECT& rect, DWORD style, int acceptFiles, int id);
// The owner-drawn list box of a pinned menu (accepts files).
HWND CreatePinnedListBox(HINSTANCE instance, HWND parent, const RECT& rect, int visible);
// The list box of a hierarchical list: extended selection, both scroll bars
// hidden (the list windows draw their own).
HWND CreateHierListBox(HINSTANCE instance, HWND parent, const RECT& rect, int visible);

// The name of a resource library: stem, "32", the DLLExtension value, ".DLL",
// in a shared buffer.
const char* ResourceLibraryName(const char* stem);
// Loads the resource library of the stem for the configured language, or
// the English one when that one is missing (DLLExtension stays as it is);
// null when neither loads.
HMODULE LoadDialogLibrary(const char* stem);
// Tells the user that a resource library could not be loaded.
void ShowResourceErrorBox(HWND owner);
// A name without a backslash is taken in the configuration directory, one
// that starts with ".\" too; any other name stays as it is. Answers out.
char* ResolveConfigPath(const char* name, char* out, size_t outSize = MAX_PATH);
// The icon cache for an icon size: below 20 the 16-pixel cache, 26 and
// above the 32-pixel cache, else the 24-pixel cache.
IconDatabase* IconDatabaseForSize(ApplicationObject* app, int iconSize);
// The icon cache of an item: the icon size of the nearest enclosing menu
// that sets one, else the IconSize setting.
IconDatabase* SelectIconDatabase(ApplicationObject* app, GItem* item);

// The system's popup menu window ("#32768"); on Windows 4.x only a visible
// one. Null when there is none.
HWND FindVisibleMenuWindow();
// Ends menu mode: EndMenu when the system has it, else an emulated Alt key.
void CloseMenus();
int GetFullDrag();
// The UseDialogToolTips setting (defined with the dialog tooltip tables).
int DialogToolTipsEnabled();
// The help file: program directory, "\QLMX", the DLLExtension value, ".HLP".
char* HelpFilePath(char* out, size_t outSize = MAX_PATH);
// Opens the help file on a context id, or its contents for 0.
BOOL ShowHelp(ApplicationObject* app, HWND owner, DWORD contextId);

// The whole entry (name=value) of the process environment whose beginning
// equals name followed by "=" (case-sensitive), copied into out; null when none.
char* FindEnvironmentEntry(const char* name, char* out, size_t outSize);
// The value of that entry copied into out; 1 when found, else 0.
int GetEnvironmentValue(const char* name, char* out, size_t outSize);
// Sets a variable from a "name=value" text for the run-time library and the
// process; 1 when the run-time library accepted it.
int PutEnvironment(const Char& entry);

// ---- file and drive utilities ----

// Total and free memory (physical plus page file), saturated at 4 GB - 1.
// Either output may be null. Answers 1.
int GetMemoryTotals(DWORD* total, DWORD* free);
// The same in full 64-bit bytes; 0 (outputs untouched) when the system
// does not answer.
int GetMemoryTotals64(uint64_t* total, uint64_t* free);
// Total and free bytes of a drive letter's root, saturated at 4 GB - 1;
// 0 when the drive cannot be read.
int GetDriveSpace(char letter, DWORD* total, DWORD* free);
// The same in full 64-bit bytes.
int GetDriveSpace64(char letter, uint64_t* total, uint64_t* free);
// Free bytes of the drive of a path such as "C:\x"; -1 for any other path
// or when the drive cannot be read.
int64_t GetDriveFreeBytes(const char* path);
// Total bytes of a root path; -1 for an empty path or on failure.
int64_t GetDiskTotalBytes(const char* root);
// The drive type of root (the first argument is not read); with a buffer
// and a size the volume label is read into it.
UINT GetDriveTypeAndLabel(int unused, const char* root, char* label, int labelSize);
int IsFixedDrive(const char* path);
int IsFixedDriveRoot(const char* path);
int IsDriveRootPath(const char* path);
int IsNonEmptyString(const char* text);
// Creates a directory with its missing parents; 1 when it exists afterwards.
int CreateDirectoryPath(const char* path);
// A member of an archive path, or a file (not a directory) that exists.
int FileOrMemberExists(const char* path);
// Whether a file can be made in dir; a missing dir is created first.
int IsDirectoryWritable(const char* dir);
// The temporary directory without its trailing backslash; 0 on failure.
int GetTempDirectory(char* buffer, size_t size = MAX_PATH);
// The file exists and is read-only, hidden or system.
int HasProtectedAttributes(const char* path);
// Clears read-only, hidden and system; 0 when that is not possible.
int ClearProtectedAttributes(const char* path);
int IsMenuFile(const char* name);
int IsProgramFile(const char* name);
// With ShowZipAsDir set: the name's extension is that of an archive kind.
int IsArchiveFile(const char* name);
// A path into an archive: "archive/member", the archive part a file name
// with an archive extension and not an existing directory.
int IsArchivePath(const char* path);
// Whether the file-type table holds a record for the name's extension.
int LookupFileType(const char* name);
int IsSameDrive(const char* a, const char* b);
// Equal ignoring case, or exactly one has a directory part and its file
// name equals the other.
int IsSameFileName(const char* a, const char* b);
// Length of an open file; -1 on failure. The file position is kept.
int64_t GetOpenFileSize(HANDLE file);
// Sum of the file sizes of dir (not descending); count gets the number of
// files and subdirectories.
uint64_t GetDirectorySize(const char* dir, int* count);
// "size<separator>time  attributes" of a file; 0 and empty when not found.
int FormatFileInfoLine(const char* path, char* out, size_t outSize = MAX_PATH);


// ---- CTL3D and LZ expansion ----

// CTL3D set-up for systems before Windows 4.x: installs the program
// directory's CTL3D32.DLL when present, then registers the application.
void SetupCtl3d(HINSTANCE instance);
// Copies file into the system directory unless one is there, then renames
// the program directory's copy to CTL3D32.DLS.
int InstallCtl3dLibrary(const char* file);
void UnregisterCtl3d(HINSTANCE instance);
void Ctl3dUnregisterApp(HINSTANCE instance);
// Copies a file, expanding it when it is LZ-compressed; 1 on success.
int LZCopyFile(const char* source, const char* target);
// LZCopyFile of every file matching pattern in sourceDir into targetDir;
// 0 at the first failed copy, else 1.
int ExpandFiles(const char* sourceDir, const char* pattern, const char* targetDir);

// ---- error boxes ----

// Reports a failed OpenFile: the mode, the path, the path tried and the error.
void ShowFileError(const char* path, UINT openMode, const OFSTRUCT* of, HWND window);
// The text of a file error code, in the shared long text buffer.
const char* GetFileErrorText(int code);
// The run-time library's message for an error number (empty when none).
void GetRuntimeErrorText(Char& out, int number);
