// The program's one way into the shell namespace: an object of the shell
// held as its parent folder plus an item ID list relative to it, and the
// check that every shell call's result passes through.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include "base/Char.h"
#include "base/Handles.h"

// Ids that name a failed shell call (no text belongs to them).
enum ShellErrorId {
  kShellErrParsePath = 32452,
  kShellErrBind = 32453,
  kShellErrDesktop = 32454,
  kShellErrSpecialFolder = 32455,
  kShellErrAttributes = 32456,
  kShellErrExeType = 32457,
  kShellErrDisplayName = 32458,
  kShellErrNoPath = 32459,
  kShellErrSetName = 32460,
  kShellErrUiObject = 32461,
  kShellErrCompare = 32462,
  kShellErrEnum = 32464,
  kShellErrEnumClone = 32465,
  kShellErrEnumAtEnd = 32466,
  kShellErrEnumNext = 32467,
  kShellErrEnumSkip = 32468,
  kShellErrEnumReset = 32469,
  kShellErrIconLocation = 32472,
  kShellErrIconExtract = 32473,
  kShellErrCannotRename = 32474,
  kShellErrCannotCopy = 32475,
  kShellErrCannotMove = 32476,
  kShellErrCannotDelete = 32477,
  kShellErrLinkCreate = 32478,
  kShellErrLinkPersist = 32479,
  kShellErrLinkLoad = 32480,
  kShellErrLinkIdList = 32481,
};

// Hands a failure (a negative HRESULT) to the reporter and returns hr. The
// reporter shows the user nothing; by default it writes a debug line.
HRESULT ShellCheck(HRESULT hr, int messageId, int argument = 0);
// Reports a failure that is no HRESULT.
void ShellErrorReporter(int messageId, int argument = 0);
// Test seam: the function that receives every report (null restores the
// debug line); returns the one it replaces.
using ShellReportFn = void (*)(int messageId, int argument);
ShellReportFn SetShellErrorReporter(ShellReportFn reporter);

// An item ID list together with the folder it is relative to.
struct TRelativePidl {
  TPidl pidl;
  TComRef<IShellFolder> folder;
};

// One object of the shell namespace. The base holds the object's own folder
// once it is bound (folders only); the object itself is the relative list
// in the parent folder. Copies are deep: lists copied, references added.
class TShellItem : public TComRef<IShellFolder> {
public:
  TShellItem() = default;
  // The object a path names ("X:" is the root of drive X); an empty item
  // when the shell cannot parse it (reported when reportErrors is set).
  explicit TShellItem(const char* path, bool reportErrors = false, HWND window = nullptr);
  // A special folder (CSIDL_*), bound; CSIDL 0 is the desktop.
  TShellItem(HWND window, int csidl);
  // Only an own folder (a reference is added): not a valid item.
  explicit TShellItem(IShellFolder* ownFolder);
  // The child `relative` of a parent folder (a reference is added);
  // parentAbsolute, when given, makes the item keep its absolute list.
  TShellItem(IShellFolder* parentFolder, LPCITEMIDLIST relative, LPCITEMIDLIST parentAbsolute = nullptr);
  explicit TShellItem(const TRelativePidl& pair);
  TShellItem(const TShellItem&) = default;
  TShellItem& operator=(const TShellItem&) = default;
  TShellItem(TShellItem&&) = default;
  TShellItem& operator=(TShellItem&&) = default;
  // Another object in place of this one: the own folder and the absolute
  // list are dropped.
  TShellItem& operator=(const TRelativePidl& pair);

  int IsValid() const { return relative_ && parent_ ? 1 : 0; }
  // The own folder, bound on first use; borrowed, null when it cannot be.
  IShellFolder* GetFolder();
  // Parses name in this folder; only S_OK fills the outputs. E_FAIL for an
  // invalid item, an unbound folder or a name of 260 characters or more.
  HRESULT ParseDisplayName(TRelativePidl& out, const char* name, ULONG* eaten = nullptr,
                           HWND window = nullptr, ULONG* attributes = nullptr);
  TPidl GetAbsolutePidl() const;
  int IsDesktop() const;
  TRelativePidl GetParent() const;
  // The order of two objects in the low 16 bits (signed); 0 there names
  // one object. An invalid item sorts first.
  HRESULT Compare(const TShellItem& other) const;
  DWORD GetAttributes(DWORD mask, bool validate = false) const;
  DWORD HasAttributes(DWORD mask, bool validate = false) const { return GetAttributes(mask, validate) & mask; }
  Char GetDisplayName(DWORD flags) const;
  Char GetPath() const;

  // ---- operations (ShellOperations.cpp) ----
  // The shell's type name; empty when it has none.
  Char GetTypeName() const;
  // 0 none or unknown, 1 16-bit Windows, 2 Windows program, 3 MS-DOS,
  // 4 console program; the outputs take the Windows version bytes.
  int GetExeType(int* major = nullptr, int* minor = nullptr) const;
  // An icon the caller destroys (SHGFI_* size and state flags); 0 for none.
  HICON GetIcon(UINT sizeFlags, UINT stateFlags) const;
  // No system image-list index is looked up: 0, and both outputs 0.
  int GetSystemIconIndex(UINT stateFlags, int* index, HIMAGELIST* imageList) const;
  TComRef<IContextMenu> GetContextMenu(HWND owner) const;
  TComRef<IDropTarget> GetDropTarget(HWND owner) const;
  TComRef<IExtractIconA> GetExtractIcon(HWND owner) const;
  TComRef<IDataObject> GetDataObject(HWND owner) const;
  // Runs the default command of the context menu when it is the menu's
  // first entry; 1 when it ran.
  int InvokeDefaultCommand(const char* parameters) const;
  // Renames through the parent folder; on success the item names the
  // renamed object, on failure nothing changes. 1 on success.
  int Rename(const char* newName, HWND owner, DWORD flags);
  // File operations through the shell; 1 on success. A moved item names
  // the moved object; a deleted item is empty (rebuilt when it failed).
  int CopyTo(const char* destination, bool destinationIsFolder, FILEOP_FLAGS flags, const char* title, HWND owner);
  int CopyTo(const TShellItem& destination, FILEOP_FLAGS flags, const char* title, HWND owner);
  int MoveTo(const char* destination, FILEOP_FLAGS flags, const char* title, HWND owner);
  int MoveTo(const TShellItem& destination, FILEOP_FLAGS flags, const char* title, HWND owner);
  int Delete(FILEOP_FLAGS flags, const char* title, HWND owner);
  // The target of a shortcut, a copy of an item that is none, or an empty
  // item when the link cannot be resolved.
  TShellItem ResolveShortcut(HWND owner) const;
  // The shell's folder browser below this item; 1 when the user chose a
  // folder (out: its last id and the folder that holds it).
  int BrowseForFolder(TRelativePidl& out, HWND owner, const char* title, UINT flags, int* image, bool statusText,
                      BFFCALLBACK callback, LPARAM parameter);
  // The enumerator of the own folder (flags -1: folders and non-folders).
  TComRef<IEnumIDList> EnumObjects(HWND owner, int flags);

  LPCITEMIDLIST RelativePidl() const { return relative_.get(); }
  IShellFolder* ParentFolder() const { return parent_.get(); }
  LPCITEMIDLIST StoredAbsolutePidl() const { return absolute_.get(); }

private:
  friend class ShellEnumerator;
  // Makes this the last id of an absolute list, in the folder of the rest.
  void SplitAbsolute(const TPidl& absolute);

  TPidl relative_;
  TComRef<IShellFolder> parent_;
  TPidl absolute_;
};

// A new popup menu filled by a context menu (ids 1..0x7FFF), the caller's
// to destroy; null on failure.
HMENU QueryShellContextMenu(const TComRef<IContextMenu>& menu);
// The position of the first entry marked default; -1 for none.
int FindDefaultMenuItem(HMENU menu);

// The children of a folder item, one at a time: construct on the folder,
// then take elements with the postfix increment while Index() is not -1.
class ShellEnumerator : public TComRef<IEnumIDList> {
public:
  ShellEnumerator(TShellItem& folder, HWND owner, int flags);
  ShellEnumerator(const ShellEnumerator& other);
  ShellEnumerator& operator=(const ShellEnumerator& other);

  int IsValid() const { return get() ? 1 : 0; }
  int Index() const { return index_; }
  TRelativePidl Current();
  TRelativePidl operator++(int);
  TRelativePidl operator--(int);
  TRelativePidl operator++();
  TRelativePidl operator--();
  TRelativePidl At(int index);
  void Fetch();
  void Skip(ULONG count);
  void Reset();

private:
  TRelativePidl Element() const;
  // Reads the next child into the current list; the end sets index -1.
  void FetchNext();
  int index_ = 0;
  TPidl current_;
  TComRef<IShellFolder> folder_;
};

// The find data of the first match of a path or pattern; 0 when a file
// matched, 1 when none did (the data then stays zero). The root of a fixed
// drive, which a search never finds, reads as a directory.
struct FindFileRecord {
  HANDLE search = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA data = {};
};
int FindFirstFileInfo(FindFileRecord* record, const char* path);
