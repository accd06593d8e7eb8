// What the menus, views and commands do with a shell object: its type
// name, executable kind and icon, its user-interface objects and default
// command, renaming, copying, moving and deleting through the shell, and
// the target of a shortcut.
#include <windows.h>
#include <shellapi.h>
#include <cstring>
#include <string>
#include <utility>
#include "app/SysUtil.h"
#include "shell/ShellNamespace.h"

namespace {

// The text as wide characters in a 260-character buffer; false when it does
// not fit (a longer text is refused, never cut).
bool Widen(const char* text, WCHAR (&wide)[MAX_PATH]) {
  // Passing -1 makes the count include the terminating NUL, so at most 259 characters of text fit;
  // when the result would not fit the call returns 0. A null text converts as the empty string and
  // succeeds, so a caller that minds an empty name tests for it beforehand, as Rename does.
  return MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text ? text : "", -1, wide, MAX_PATH) != 0;
}

// One path as the list a file operation takes: the path and two NULs.
std::string OneEntryList(const Char& path) {
  std::string list = path.c_str();
  // The list ends at an empty entry, which is why one NUL is not enough: "C:\a" becomes the four
  // characters, the NUL that ends the entry and the NUL that ends the list. Without the second one
  // the shell would read on for further paths.
  list.push_back('\0');
  list.push_back('\0');
  return list;
}

// Adds a separator only where the directory lacks one, since a drive root already ends in it:
// "C:\" and "a.txt" give "C:\a.txt", "C:\Docs" and "a.txt" give "C:\Docs\a.txt". An empty or null
// directory gives "\a.txt".
std::string Join(const char* directory, const Char& name) {
  std::string path = directory ? directory : "";
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + name.c_str();
}

// SHCNF_PATHA tells the shell that both pointers are ANSI paths. The second path matters for the
// rename events, which carry the old name first and the new one second.
void NotifyPath(LONG event, const char* path, const char* second = nullptr) {
  SHChangeNotify(event, SHCNF_PATHA, path, second);
}

}  // namespace

Char TShellItem::GetTypeName() const {
  if (!IsValid()) return Char();
  SHFILEINFOA info = {};
  LPCITEMIDLIST list = absolute_ ? absolute_.get() : relative_.get();
  // With SHGFI_PIDL the first argument is read as an item ID list, not as text, hence the cast. A
  // type name that comes back empty is treated like a failed call.
  if (SHGetFileInfoA(reinterpret_cast<const char*>(list), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_TYPENAME) &&
      info.szTypeName[0])
    return Char(info.szTypeName);
  return Char();
}

// Both outputs stay untouched when the item is invalid or is no plain file; once the shell has
// been asked they are written, as 0 when it knows no executable type.
int TShellItem::GetExeType(int* major, int* minor) const {
  if (!IsValid()) return 0;
  const DWORD a = GetAttributes(SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_HASSUBFOLDER);
  // Only a file system object that is not a folder and has no subfolders goes on to the query,
  // which needs a real path.
  if (!(a & SFGAO_FILESYSTEM) || (a & (SFGAO_FOLDER | SFGAO_HASSUBFOLDER))) return 0;
  const Char path = GetPath();
  // With SHGFI_EXETYPE the return value itself is the answer: the low word holds the signature
  // letters, the high word the Windows version. A low word of 0x4550 splits into 'P' (low byte)
  // and 'E' (high byte); with a high word of 0x0400 the outputs are 4 and 0 and the result is 2,
  // while a high word of 0 means a console program, 4.
  const DWORD_PTR result = SHGetFileInfoA(path.c_str(), 0, nullptr, 0, SHGFI_EXETYPE);
  const WORD high = HIWORD(result), low = LOWORD(result);
  if (major) *major = HIBYTE(high);
  if (minor) *minor = LOBYTE(high);
  if (!result) return 0;
  const char first = static_cast<char>(LOBYTE(low)), second = static_cast<char>(HIBYTE(low));
  if (first == 'P' && second == 'E') return high ? 2 : 4;
  if (first == 'N' && second == 'E') return 1;
  if (first == 'M' && second == 'Z') return 3;
  ShellErrorReporter(kShellErrExeType);
  return 0;
}

// Objects outside the file system are first asked for their own extractor; whatever that path does
// not settle falls through to SHGetFileInfoA, which also serves the file system objects. On both
// paths the returned icon belongs to the caller.
HICON TShellItem::GetIcon(UINT sizeFlags, UINT stateFlags) const {
  if (!IsValid()) return nullptr;
  if (!HasAttributes(SFGAO_FILESYSTEM)) {
    TComRef<IExtractIconA> extractor = GetExtractIcon(nullptr);
    if (extractor) {
      const UINT gil = (sizeFlags & SHGFI_SHELLICONSIZE) ? GIL_FORSHELL : (stateFlags & SHGFI_OPENICON) ? GIL_OPENICON : 0;
      char location[MAX_PATH] = "";
      int index = 0;
      UINT outFlags = 0;
      const HRESULT hr = ShellCheck(extractor->GetIconLocation(gil, location, MAX_PATH, &index, &outFlags),
                                    kShellErrIconLocation);
      // The extractor is used only when the location is no file name or must not be cached. An
      // ordinary file location, or S_FALSE, is left to the general query further down.
      if (hr != S_FALSE && (outFlags & (GIL_NOTFILENAME | GIL_DONTCACHE))) {
        HICON large = nullptr, small = nullptr;
        const HRESULT ex = ShellCheck(
            extractor->Extract(location, index, &large, &small, static_cast<UINT>(GetSystemMetrics(SM_CXICON))),
            kShellErrIconExtract);
        // S_FALSE means the extractor wants the caller to do the extraction, so it falls through
        // to the general query instead of returning.
        if (ex != S_FALSE) {
          // The caller takes one icon; the other is ours to destroy. A
          // failed extraction gives none, whatever it left behind.
          const bool wantSmall = sizeFlags == SHGFI_SMALLICON;
          HICON keep = wantSmall ? small : large;
          HICON other = wantSmall ? large : small;
          // The comparison keeps the icon alive that is about to be returned, should both outputs
          // hold the same handle.
          if (other && other != keep) DestroyIcon(other);
          if (FAILED(ex)) {
            if (keep) DestroyIcon(keep);
            return nullptr;
          }
          return keep;
        }
      }
    }
  }
  // The absolute list is a fresh copy held by this local, so it has to live until the query below
  // has read it.
  TPidl absolute = GetAbsolutePidl();
  LPCITEMIDLIST list = absolute ? absolute.get() : relative_.get();
  SHFILEINFOA info = {};
  if (!SHGetFileInfoA(reinterpret_cast<const char*>(list), 0, &info, sizeof info,
                      stateFlags | SHGFI_ICON | sizeFlags | SHGFI_PIDL))
    return nullptr;
  return info.hIcon;
}

int TShellItem::GetSystemIconIndex(UINT, int* index, HIMAGELIST* imageList) const {
  if (index) *index = 0;
  if (imageList) *imageList = nullptr;
  return 0;
}

namespace {

// Asks the parent folder for an interface of one child; the address of the single list serves as
// an array of length one. A null parent or list yields an empty reference, so callers may pass the
// members of an invalid item. With check unset a failure stays unreported, for callers that expect
// one and have another way to go on.
template <class I>
TComRef<I> UiObject(IShellFolder* parent, LPCITEMIDLIST relative, HWND owner, REFIID iid, bool check) {
  TComRef<I> object;
  if (!parent || !relative) return object;
  HRESULT hr = parent->GetUIObjectOf(owner, 1, &relative, iid, nullptr, object.OutVoid());
  if (check) ShellCheck(hr, kShellErrUiObject);
  if (FAILED(hr)) object.reset();
  return object;
}

}  // namespace

TComRef<IContextMenu> TShellItem::GetContextMenu(HWND owner) const {
  return UiObject<IContextMenu>(parent_.get(), relative_.get(), owner, IID_IContextMenu, true);
}

TComRef<IExtractIconA> TShellItem::GetExtractIcon(HWND owner) const {
  return UiObject<IExtractIconA>(parent_.get(), relative_.get(), owner, IID_IExtractIconA, true);
}

TComRef<IDataObject> TShellItem::GetDataObject(HWND owner) const {
  return UiObject<IDataObject>(parent_.get(), relative_.get(), owner, IID_IDataObject, true);
}

// The parent folder is asked first, without a report, since a refusal is only the cue for the
// second try: the desktop folder with the absolute list, which is relative to the desktop. The
// result is empty when both refuse.
TComRef<IDropTarget> TShellItem::GetDropTarget(HWND owner) const {
  if (!IsValid()) return TComRef<IDropTarget>();
  TComRef<IDropTarget> target = UiObject<IDropTarget>(parent_.get(), relative_.get(), owner, IID_IDropTarget, false);
  if (target) return target;
  TComRef<IShellFolder> desktop;
  if (FAILED(SHGetDesktopFolder(desktop.OutPtr()))) return target;
  TPidl absolute = GetAbsolutePidl();
  return UiObject<IDropTarget>(desktop.get(), absolute.get(), owner, IID_IDropTarget, false);
}

// Ids start at 1, so an entry's command offset is its id less 1; InvokeDefaultCommand relies on
// that. The menu is destroyed here when filling it fails, so the caller gets either a filled menu
// or nothing to clean up.
HMENU QueryShellContextMenu(const TComRef<IContextMenu>& menu) {
  if (!menu) return nullptr;
  HMENU popup = CreatePopupMenu();
  if (!popup) return nullptr;
  if (FAILED(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL))) {
    DestroyMenu(popup);
    return nullptr;
  }
  return popup;
}

int FindDefaultMenuItem(HMENU menu) {
  // The loop has no bound of its own: it ends when the lookup by position fails past the last
  // entry. A null menu fails at position 0 and gives -1.
  for (UINT position = 0;; ++position) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    if (!GetMenuItemInfoA(menu, position, TRUE, &info)) return -1;
    if (info.fState & MFS_DEFAULT) return static_cast<int>(position);
  }
}

int TShellItem::InvokeDefaultCommand(const char* parameters) const {
  if (!IsValid()) return 0;
  // The same context menu object has to fill the popup and run the command, because the ids mean
  // something only to the object that assigned them.
  TComRef<IContextMenu> context = GetContextMenu(nullptr);
  if (!context) return 0;
  HMENU popup = QueryShellContextMenu(context);
  if (!popup) return 0;
  int result = 0;
  if (FindDefaultMenuItem(popup) == 0) {
    const UINT id = GetMenuItemID(popup, 0);
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = CMIC_MASK_FLAG_NO_UI;
    // A verb whose high word is zero is read as a command offset, counted from the first id given
    // to QueryContextMenu. That was 1, so the entry with id 1 is offset 0.
    info.lpVerb = MAKEINTRESOURCEA(id - 1);
    info.lpParameters = parameters;
    info.nShow = SW_SHOWNORMAL;
    result = SUCCEEDED(context->InvokeCommand(&info)) ? 1 : 0;
  }
  DestroyMenu(popup);
  return result;
}

int TShellItem::Rename(const char* newName, HWND owner, DWORD flags) {
  if (!IsValid()) return 0;
  // A missing attribute is reported but does not stop the attempt; the parent folder has the last
  // word. Copying, moving and deleting treat their attribute the same way.
  if (!HasAttributes(SFGAO_CANRENAME)) ShellErrorReporter(kShellErrCannotRename);
  WCHAR wide[MAX_PATH];
  if (!newName || !*newName || !Widen(newName, wide)) return 0;
  const bool folder = HasAttributes(SFGAO_FOLDER) != 0;
  // Old path and folder flag are read before the rename, while the relative list still names an
  // existing object; the notification at the end needs both.
  const Char oldPath = GetDisplayName(SHGDN_FORPARSING);
  const Char parentPath = TShellItem(GetParent()).GetDisplayName(SHGDN_FORPARSING);
  const std::string newPath = Join(parentPath.c_str(), Char(newName));
  LPITEMIDLIST raw = nullptr;
  const HRESULT hr = ShellCheck(parent_->SetNameOf(owner, relative_.get(), wide, flags, &raw), kShellErrSetName);
  // Takes ownership of the list the folder allocated, so it is freed on each way out. Success
  // without a list also counts as failure, since the item could not name the new object.
  TPidl renamed(raw);
  // A failed rename leaves the item naming the object it named.
  if (FAILED(hr) || !renamed) return 0;
  // This has to precede the move in the next step, which empties the renamed list. The absolute
  // list keeps its leading ids and gets the new last one.
  if (absolute_) absolute_ = TPidl::Concat(absolute_.StripLastItem().get(), renamed.get());
  relative_ = std::move(renamed);
  reset();  // the own folder was bound under the old name
  NotifyPath(folder ? SHCNE_RENAMEFOLDER : SHCNE_RENAMEITEM, oldPath.c_str(), newPath.c_str());
  return 1;
}

namespace {

// Runs one file operation on one entry; true when it ran to its end.
bool RunFileOperation(HWND owner, UINT function, const Char& from, const char* to, FILEOP_FLAGS flags,
                      const char* title) {
  // The operation structure only points into these two strings, so they must stay alive and
  // unchanged until the call returns.
  std::string source = OneEntryList(from);
  std::string target = to ? OneEntryList(Char(to)) : std::string();
  SHFILEOPSTRUCTA op = {};
  op.hwnd = owner;
  op.wFunc = function;
  op.pFrom = source.c_str();
  op.pTo = to ? target.c_str() : nullptr;
  op.fFlags = flags;
  op.lpszProgressTitle = title;
  // An operation the user cancels can still return 0, so the abort flag is tested as well.
  return SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
}

}  // namespace

int TShellItem::CopyTo(const char* destination, bool destinationIsFolder, FILEOP_FLAGS flags, const char* title,
                       HWND owner) {
  if (!IsValid() || !destination) return 0;
  if (!HasAttributes(SFGAO_CANCOPY)) ShellErrorReporter(kShellErrCannotCopy);
  const bool folder = HasAttributes(SFGAO_FOLDER) != 0;
  // The name in the folder as the file system spells it (a hidden
  // extension included).
  const Char name = GetDisplayName(SHGDN_INFOLDER | SHGDN_FORPARSING);
  // Without this flag the target is taken as a directory to copy into; with it, "D:\b.txt" is the
  // name of the copy itself.
  if (!destinationIsFolder) flags |= FOF_MULTIDESTFILES;
  if (!RunFileOperation(owner, FO_COPY, GetDisplayName(SHGDN_FORPARSING), destination, flags, title)) return 0;
  // The notification needs the path of the copy: "a.txt" copied into the folder "D:\Old" is
  // announced as "D:\Old\a.txt", while a full target path is announced as it stands.
  const std::string copy = destinationIsFolder ? Join(destination, name) : std::string(destination);
  NotifyPath(folder ? SHCNE_MKDIR : SHCNE_CREATE, copy.c_str());
  return 1;
}

int TShellItem::CopyTo(const TShellItem& destination, FILEOP_FLAGS flags, const char* title, HWND owner) {
  // The temporary holding the path lives until the inner call has returned, so the borrowed
  // pointer stays valid throughout.
  return CopyTo(destination.GetDisplayName(SHGDN_FORPARSING).c_str(), destination.HasAttributes(SFGAO_FOLDER) != 0,
                flags, title, owner);
}

int TShellItem::MoveTo(const char* destination, FILEOP_FLAGS flags, const char* title, HWND owner) {
  if (!IsValid() || !destination) return 0;
  if (!HasAttributes(SFGAO_CANMOVE)) ShellErrorReporter(kShellErrCannotMove);
  const bool folder = HasAttributes(SFGAO_FOLDER) != 0;
  // Both names have to be read before the move, as the lists describe the old place; the item is
  // then rebuilt from the destination joined with this name.
  const Char oldPath = GetDisplayName(SHGDN_FORPARSING);
  const Char name = GetDisplayName(SHGDN_INFOLDER | SHGDN_FORPARSING);
  if (!RunFileOperation(owner, FO_MOVE, oldPath, destination, flags, title)) return 0;
  *this = TShellItem(Join(destination, name).c_str(), true, nullptr);
  NotifyPath(folder ? SHCNE_RMDIR : SHCNE_DELETE, oldPath.c_str());
  // By now the item names the moved object, so this path is the new one, while the notification
  // before it used the saved old path.
  NotifyPath(folder ? SHCNE_MKDIR : SHCNE_CREATE, GetDisplayName(SHGDN_FORPARSING).c_str());
  return 1;
}

int TShellItem::MoveTo(const TShellItem& destination, FILEOP_FLAGS flags, const char* title, HWND owner) {
  return MoveTo(destination.GetDisplayName(SHGDN_FORPARSING).c_str(), flags, title, owner);
}

int TShellItem::Delete(FILEOP_FLAGS flags, const char* title, HWND owner) {
  if (!IsValid()) return 0;
  if (!HasAttributes(SFGAO_CANDELETE)) ShellErrorReporter(kShellErrCannotDelete);
  const bool folder = HasAttributes(SFGAO_FOLDER) != 0;
  // The path is the only thing kept across the release below: it feeds the operation, the
  // rebuilding after a failure or cancel, and the notification.
  const Char oldPath = GetDisplayName(SHGDN_FORPARSING);
  // No interface of ours may hold the object while the shell deletes it.
  reset();
  relative_.reset();
  parent_.reset();
  absolute_.reset();
  if (!RunFileOperation(owner, FO_DELETE, oldPath, nullptr, flags, title)) {
    *this = TShellItem(oldPath.c_str(), true, nullptr);
    return 0;
  }
  NotifyPath(folder ? SHCNE_RMDIR : SHCNE_DELETE, oldPath.c_str());
  return 1;
}

// Loads the link file by path, lets the shell find the target, and splits the target's absolute
// list into parent folder and last id. COM must be initialized on the calling thread, or creating
// the link object fails and the result is empty.
TShellItem TShellItem::ResolveShortcut(HWND owner) const {
  if (!IsValid()) return TShellItem();
  if (!HasAttributes(SFGAO_LINK)) {
    TShellItem copy(*this);
    return copy;
  }
  TComRef<IShellLinkA> link;
  if (FAILED(ShellCheck(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                         link.OutVoid()),
                        kShellErrLinkCreate)))
    return TShellItem();
  TComRef<IPersistFile> file;
  if (FAILED(ShellCheck(link->QueryInterface(IID_IPersistFile, file.OutVoid()), kShellErrLinkPersist)))
    return TShellItem();
  WCHAR wide[MAX_PATH];
  if (!Widen(GetPath().c_str(), wide)) return TShellItem();
  if (FAILED(ShellCheck(file->Load(wide, 0), kShellErrLinkLoad))) return TShellItem();
  // A failure here is not reported, unlike the other steps. SLR_UPDATE lets the shell write the
  // link file when the target has moved, so resolving can change the shortcut on disk; the owner
  // is the parent of a dialog the search may show.
  if (FAILED(link->Resolve(owner, SLR_ANY_MATCH | SLR_UPDATE))) return TShellItem();
  LPITEMIDLIST raw = nullptr;
  HRESULT hr = ShellCheck(link->GetIDList(&raw), kShellErrLinkIdList);
  TPidl target(raw);
  // GetIDList can succeed with no list, which is why the pointer is tested besides the result.
  if (FAILED(hr) || !target) return TShellItem();
  TShellItem result;
  result.SplitAbsolute(target);
  return result;
}

int TShellItem::BrowseForFolder(TRelativePidl& out, HWND owner, const char* title, UINT flags, int* image,
                                bool statusText, BFFCALLBACK callback, LPARAM parameter) {
  // The item must be a folder that can be bound, as it becomes the root of the browser. On this
  // exit and on a cancel neither out nor image is written.
  if (!GetFolder()) return 0;
  TPidl root = GetAbsolutePidl();
  char displayName[MAX_PATH] = "";
  BROWSEINFOA info = {};
  info.hwndOwner = owner;
  info.pidlRoot = root.get();
  info.pszDisplayName = displayName;
  info.lpszTitle = title;
  info.ulFlags = flags | (statusText ? BIF_STATUSTEXT : 0);
  info.lpfn = callback;
  info.lParam = parameter;
  TPidl chosen(SHBrowseForFolderA(&info));
  if (!chosen) return 0;
  if (image) *image = info.iImage;
  // An absolute list without ids is the desktop itself. It has no last id to split off, so it is
  // handled apart from the other folders.
  if (chosen.GetItemCount() == 0) {
    // The desktop: its empty list in itself, as the desktop item holds it.
    TShellItem desktop(nullptr, CSIDL_DESKTOP);
    out.pidl = std::move(chosen);
    out.folder = desktop.parent_;
    return 1;
  }
  TShellItem picked;
  picked.SplitAbsolute(chosen);
  out.pidl = std::move(picked.relative_);
  out.folder = std::move(picked.parent_);
  return 1;
}

TComRef<IEnumIDList> TShellItem::EnumObjects(HWND owner, int flags) {
  TComRef<IEnumIDList> list;
  // Borrowed from this item, so it is not released here. A failed enumeration leaves an empty
  // reference, and so does a folder that reports success without an enumerator.
  IShellFolder* folder = GetFolder();
  if (!folder) return list;
  const SHCONTF contents = flags == -1 ? (SHCONTF_FOLDERS | SHCONTF_NONFOLDERS) : static_cast<SHCONTF>(flags);
  if (FAILED(ShellCheck(folder->EnumObjects(owner, contents, list.OutPtr()), kShellErrEnum))) list.reset();
  return list;
}

int FindFirstFileInfo(FindFileRecord* record, const char* path) {
  if (!record) return 1;
  record->data = WIN32_FIND_DATAA{};
  record->search = INVALID_HANDLE_VALUE;
  // The search never finds a drive's root; a fixed one is a directory.
  if (IsFixedDriveRoot(path)) {
    record->data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    return 0;
  }
  WIN32_FIND_DATAA found = {};
  HANDLE search = FindFirstFileA(path ? path : "", &found);
  if (search == INVALID_HANDLE_VALUE) return 1;
  // Only the first match is wanted, so the handle is closed at once and the record's search field
  // keeps INVALID_HANDLE_VALUE; callers have nothing to close. The result goes through a local so
  // that the record stays zeroed when nothing matches.
  FindClose(search);
  record->data = found;
  return 0;
}
