// The file actions on the entries of directory menus shown in list windows:
// copy, move, delete, rename and new directory share the copy/move dialog
// (template 22 of the file manager's dialog library), which proposes the
// directory of a second open list as destination and runs the action
// through a file-operation session.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "app/window/Dialog.h"
#include "base/Char.h"

class GItem;
class ItemListModel;
class TextControl;
class BrowseButton;
class FilePicker;

// The codes of the file actions (also the context command codes of their
// entries).
enum FileActionMode : int {
  FileActionProperties = 1301,
  FileActionSelectFiles = 1302,
  FileActionCopy = 1403,
  FileActionMove = 1404,
  FileActionDelete = 1405,
  FileActionRename = 1406,
  FileActionNewDirectory = 1407,
  FileActionOpen = 1408,
  FileActionNone = 1409,
};

// The file manager's dialog library, loaded once more for the caller (who
// frees it); null when it cannot be loaded.
HMODULE LoadFileManagerDialogs();

// The steps of a file action. The dialog runs them through a file-operation
// session; tests record them.
class FileActionSteps {
public:
  virtual ~FileActionSteps() = default;
  // Each answers 1 when the step was carried out, 0 when not (a failure is
  // told, a question the user declined is not), -1 when the file
  // operations library cannot be used (already told).
  virtual int Transfer(const char* source, const char* destination, bool move, bool intoDirectory) = 0;
  virtual int Delete(const char* path) = 0;
  virtual int MakeDirectory(const char* path) = 0;
  // Tells the user that the name given, relative, has no directory to go
  // below; the action then carries out nothing.
  virtual void Refuse(const char* name) = 0;
  // Whether the user cancelled the action.
  virtual bool Cancelled() = 0;
};

// A word of the files field joined to the directory field: a full path
// (with a drive or a UNC server) stays whole, anything else goes below the
// directory (a name rooted at a backslash too); a relative name without a
// directory gives an empty text (it has nowhere to go).
std::string JoinFileActionPath(const char* directory, const char* name);

// Runs the action of mode on the dialog's three texts: the new directory,
// or each word of files in turn until the steps say the user cancelled or
// the library is missing. After each step carried out, announce gets its
// source and destination.
void RunFileActionSteps(int mode, const char* directory, const char* files, const char* destination,
                        FileActionSteps& steps, const std::function<void(const char*, const char*)>& announce);

// The items a file action works on: the model's selected entries of
// directory menus, or a clone of the current one; a chain the caller owns,
// null when none.
GItem* SelectedItemsForAction(ItemListModel* model);

// The directory shown by another list window of the same kind as the
// dialog's parent, when it shows a directory menu (not the drives list);
// empty otherwise.
std::string FindPeerWindowDirectory(HWND dialog);

// Queues the directories whose content a step of mode from source to
// destination changed, for every open view of them: a copy the
// destination's, a move or rename both sides, a delete the parent of what
// went, a new directory the directory it was made in.
void AnnounceChangedDirectories(int mode, const char* source, const char* destination);

// The directories that the steps of one file action changed, as
// AnnounceChangedDirectories names them, gathered over the whole action and
// queued once each when Queue is called (at the action's end): a thousand
// files copied into one directory refresh it once. Each path is worked out
// right after its step, from what the step left.
class ChangedDirectories {
public:
  explicit ChangedDirectories(int mode) : mode_(mode) {}
  void Add(const char* source, const char* destination);
  // Queues the gathered directories in the order first named; the list
  // starts empty again.
  void Queue();

private:
  void AddPath(const std::string& path);
  int mode_;
  std::vector<std::string> paths_;
  // The destination is the same for every step of an action: its
  // directory is worked out once.
  std::string lastDestination_;
  bool haveDestination_ = false;
};

class CopyMoveDialog : public ZModalDialog {
public:
  // Runs the dialog modally before it returns (LastModalResult holds its
  // result, -1 when it could not show).
  CopyMoveDialog(HWND parent, GItem* items, ItemListModel* model, int mode);
  ~CopyMoveDialog() override;
  void OnInitDialog(int zero) override;
  int CanClose(int* id) override;
  void AfterInit() override;

  // ---- fields, in order ----
  GItem* Items = nullptr;
  ItemListModel* Model = nullptr;
  int Mode = FileActionCopy;
  TextControl* DirectoryLabel = nullptr;
  TextControl* Directory = nullptr;
  TextControl* FilesLabel = nullptr;
  TextControl* Files = nullptr;
  TextControl* ToLabel = nullptr;
  TextControl* To = nullptr;
  FilePicker* FilesButton = nullptr;
  BrowseButton* DirButton = nullptr;
  HMODULE DialogLibrary = nullptr;
};

// The select files dialog (template 24): a pattern, the scope (102 the
// root directory's entries, 104 every entry of the list, 105 a new window
// that searches the subdirectories too) and whether the result opens in a
// new window.
class SelectFilesDialog : public ZModalDialog {
public:
  enum : int { ScopeRoot = 102, ScopeOpen = 104, ScopeAllSubdirectories = 105 };
  // Runs the dialog modally before it returns (LastModalResult holds its
  // result, -1 when it could not show). directory: counted.
  SelectFilesDialog(HWND parent, ItemListModel* model, GItem* directory);
  ~SelectFilesDialog() override;
  void OnInitDialog(int zero) override;
  int CanClose(int* id) override;
  void AfterInit() override;

  // ---- fields, in order ----
  GItem* Directory = nullptr;
  ItemListModel* Model = nullptr;
  Char Pattern;
  int Scope = ScopeRoot;
  int NewWindow = 0;
  HMODULE DialogLibrary = nullptr;
};
