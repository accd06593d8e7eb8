// The program's one way into the shell namespace: an object of the shell
// held as its parent folder plus an item ID list relative to it, and the
// check that every shell call's result passes through.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include "app/base/Char.h"
#include "app/base/Handles.h"

// Ids that name a failed shell call (no text belongs to them).
enum ShellErrorId {
  kShellErrParsePath = 32452,
  kShellErrBind = 32453,
  kShellErrDesktop = 32454,
  kShellErrSpecialFolder = 32455,
  kShellErrAttributes = 32456,
  kShellErrDisplayName = 32458,
  kShellErrNoPath = 32459,
  kShellErrCompare = 32462,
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

  LPCITEMIDLIST RelativePidl() const { return relative_.get(); }
  IShellFolder* ParentFolder() const { return parent_.get(); }
  LPCITEMIDLIST StoredAbsolutePidl() const { return absolute_.get(); }

private:
  // Makes this the last id of an absolute list, in the folder of the rest.
  void SplitAbsolute(const TPidl& absolute);

  TPidl relative_;
  TComRef<IShellFolder> parent_;
  TPidl absolute_;
};
