// The shell namespace wrapper: shell objects as parent folder plus relative
// item ID list, their names, attributes and order.
#include "shell/ShellNamespace.h"
#include <shellapi.h>
#include <cctype>
#include <cstring>
#include <utility>
#include "base/Debug.h"

namespace {

void DebugReport(int messageId, int argument) { DebugPrintf("shell call failed: %d (%d)\n", messageId, argument); }

ShellReportFn g_reporter = DebugReport;

TComRef<IShellFolder> DesktopFolder() {
  TComRef<IShellFolder> desktop;
  ShellCheck(SHGetDesktopFolder(desktop.OutPtr()), kShellErrDesktop);
  return desktop;
}

}  // namespace

HRESULT ShellCheck(HRESULT hr, int messageId, int argument) {
  if (FAILED(hr)) ShellErrorReporter(messageId, argument);
  return hr;
}

void ShellErrorReporter(int messageId, int argument) { g_reporter(messageId, argument); }

ShellReportFn SetShellErrorReporter(ShellReportFn reporter) {
  ShellReportFn old = g_reporter;
  g_reporter = reporter ? reporter : DebugReport;
  return old == DebugReport ? nullptr : old;
}

TShellItem::TShellItem(HWND window, int csidl) {
  TComRef<IShellFolder> desktop = DesktopFolder();
  if (!desktop) return;
  LPITEMIDLIST raw = nullptr;
  HRESULT hr = ShellCheck(SHGetSpecialFolderLocation(window, csidl, &raw), kShellErrSpecialFolder);
  TPidl special(raw);
  if (FAILED(hr) || !special) return;
  if (csidl == CSIDL_DESKTOP)
    TComRef<IShellFolder>::operator=(desktop);
  else
    ShellCheck(desktop->BindToObject(special.get(), nullptr, IID_IShellFolder, OutVoid()), kShellErrBind);
  if (special.GetItemCount() > 1) {
    // Wine's desktop answers for a list of several ids by its first one
    // (My Computer for every path): the folder is held as its last id in
    // its parent, and keeps its whole list.
    SplitAbsolute(special);
    absolute_ = std::move(special);
    return;
  }
  relative_ = std::move(special);
  parent_ = std::move(desktop);
}

TShellItem::TShellItem(const char* path, bool reportErrors, HWND window) {
  char buffer[MAX_PATH];
  size_t length = path ? std::strlen(path) : 0;
  TRelativePidl parsed;
  HRESULT hr = E_FAIL;
  // Up to 259 characters and the terminator; a drive letter with its
  // colon has room for the backslash.
  if (length < sizeof buffer) {
    std::memcpy(buffer, path ? path : "", length + 1);
    if (length == 2 && buffer[1] == ':') lstrcatA(buffer, "\\");
    TShellItem desktop(window, CSIDL_DESKTOP);
    hr = desktop.ParseDisplayName(parsed, buffer, nullptr, window, nullptr);
  }
  if (hr != S_OK || !parsed.pidl) {
    if (reportErrors) ShellErrorReporter(kShellErrParsePath);
    return;
  }
  SplitAbsolute(parsed.pidl);
}

TShellItem::TShellItem(IShellFolder* ownFolder) {
  if (ownFolder) ownFolder->AddRef();
  reset(ownFolder);
}

TShellItem::TShellItem(IShellFolder* parentFolder, LPCITEMIDLIST relative, LPCITEMIDLIST parentAbsolute)
    : relative_(TPidl::Copy(relative)) {
  if (parentFolder) parentFolder->AddRef();
  parent_.reset(parentFolder);
  if (parentAbsolute && relative) absolute_ = TPidl::Concat(parentAbsolute, relative);
}

TShellItem::TShellItem(const TRelativePidl& pair) : relative_(pair.pidl), parent_(pair.folder) {}

TShellItem& TShellItem::operator=(const TRelativePidl& pair) {
  reset();
  relative_ = pair.pidl;
  parent_ = pair.folder;
  // The stored absolute list named the object this item was.
  absolute_.reset();
  return *this;
}

void TShellItem::SplitAbsolute(const TPidl& absolute) {
  relative_ = absolute.GetLastItem();
  parent_.reset();
  if (!relative_) return;
  TComRef<IShellFolder> desktop = DesktopFolder();
  if (!desktop) return;
  // A child of the desktop, and the desktop itself (a lone terminator),
  // are held in the desktop folder.
  if (absolute.GetItemCount() <= 1) {
    parent_ = std::move(desktop);
    return;
  }
  TPidl parentList = absolute.StripLastItem();
  ShellCheck(desktop->BindToObject(parentList.get(), nullptr, IID_IShellFolder,
                                   reinterpret_cast<void**>(parent_.OutPtr())),
             kShellErrBind);
  if (!parent_) parent_.reset();
}

IShellFolder* TShellItem::GetFolder() {
  if (!IsValid()) return nullptr;
  if (!get()) {
    ShellCheck(parent_->BindToObject(relative_.get(), nullptr, IID_IShellFolder, OutVoid()), kShellErrBind);
    if (!get()) reset();
  }
  return get();
}

HRESULT TShellItem::ParseDisplayName(TRelativePidl& out, const char* name, ULONG* eaten, HWND window,
                                     ULONG* attributes) {
  IShellFolder* folder = GetFolder();
  if (!folder) return E_FAIL;
  WCHAR wide[MAX_PATH];
  // A longer name is refused, never cut to another name.
  if (!MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, name ? name : "", -1, wide, MAX_PATH)) return E_FAIL;
  ULONG eatenHere = 0, attributesHere = attributes ? *attributes : 0;
  LPITEMIDLIST raw = nullptr;
  HRESULT hr = folder->ParseDisplayName(window, nullptr, wide, &eatenHere, &raw, attributes ? &attributesHere : nullptr);
  TPidl parsed(raw);
  if (hr != S_OK) return hr;
  if (eaten) *eaten = eatenHere;
  if (attributes) *attributes = attributesHere;
  out.pidl = std::move(parsed);
  out.folder = *static_cast<const TComRef<IShellFolder>*>(this);
  return hr;
}

TPidl TShellItem::GetAbsolutePidl() const {
  if (absolute_) return absolute_;
  if (!IsValid()) return TPidl();
  Char name = GetDisplayName(SHGDN_FORPARSING);
  TShellItem desktop(nullptr, CSIDL_DESKTOP);
  TRelativePidl parsed;
  if (desktop.ParseDisplayName(parsed, name.c_str()) != S_OK) return TPidl();
  return std::move(parsed.pidl);
}

int TShellItem::IsDesktop() const {
  if (!IsValid() || !get()) return 0;
  TShellItem desktop(nullptr, CSIDL_DESKTOP);
  return get() == desktop.get() ? 1 : 0;
}

TRelativePidl TShellItem::GetParent() const {
  TRelativePidl pair;
  if (!IsValid()) return pair;
  if (IsDesktop()) {
    pair.pidl = relative_;
    pair.folder = parent_;
    return pair;
  }
  // The parent of a child of the desktop is the desktop: its list is the
  // lone terminator left when the one id goes.
  TPidl absolute = GetAbsolutePidl();
  TPidl parentList = absolute.GetItemCount() == 1 ? TPidl(TPidl::Alloc(2)) : absolute.StripLastItem();
  TShellItem parent;
  parent.SplitAbsolute(parentList);
  pair.pidl = std::move(parent.relative_);
  pair.folder = std::move(parent.parent_);
  return pair;
}

HRESULT TShellItem::Compare(const TShellItem& other) const {
  if (!IsValid()) return -1;
  if (!other.IsValid()) return 1;
  // Lists of two different folders mean nothing to either folder: the
  // desktop compares the absolute lists of both.
  TComRef<IShellFolder> desktop = DesktopFolder();
  TPidl a = GetAbsolutePidl(), b = other.GetAbsolutePidl();
  if (!desktop || !a || !b) return ShellCheck(E_FAIL, kShellErrCompare);
  return ShellCheck(desktop->CompareIDs(0, a.get(), b.get()), kShellErrCompare);
}

DWORD TShellItem::GetAttributes(DWORD mask, bool validate) const {
  if (!IsValid()) return 0;
  ULONG value = mask | (validate ? SFGAO_VALIDATE : 0);
  LPCITEMIDLIST one = relative_.get();
  if (FAILED(ShellCheck(parent_->GetAttributesOf(1, &one, &value), kShellErrAttributes))) return 0;
  return value;
}

Char TShellItem::GetDisplayName(DWORD flags) const {
  if (!IsValid()) return Char();
  char text[MAX_PATH] = "";
  STRRET name = {};
  name.uType = STRRET_OFFSET;
  if (SUCCEEDED(ShellCheck(parent_->GetDisplayNameOf(relative_.get(), flags, &name), kShellErrDisplayName))) {
    switch (name.uType) {
      case STRRET_WSTR: {
        TaskMemory owned(name.pOleStr);
        // A name that does not fit is left empty, never cut.
        if (!WideCharToMultiByte(CP_ACP, 0, name.pOleStr ? name.pOleStr : L"", -1, text, MAX_PATH, nullptr, nullptr))
          text[0] = 0;
        break;
      }
      case STRRET_OFFSET: {
        const char* at = reinterpret_cast<const char*>(relative_.get()) + name.uOffset;
        if (name.uOffset < relative_.GetSize() && std::strlen(at) < MAX_PATH) lstrcpyA(text, at);
        break;
      }
      case STRRET_CSTR:
        lstrcpynA(text, name.cStr, MAX_PATH);
        break;
    }
  }
  if (text[0]) return Char(text);
  LPCITEMIDLIST list = absolute_ ? absolute_.get() : relative_.get();
  if (flags == SHGDN_NORMAL) {
    SHFILEINFOA info = {};
    if (SHGetFileInfoA(reinterpret_cast<const char*>(list), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME) &&
        info.szDisplayName[0])
      return Char(info.szDisplayName);
  } else if (flags == SHGDN_FORPARSING) {
    if (SHGetPathFromIDListA(list, text) && text[0]) return Char(text);
  }
  return Char();
}

Char TShellItem::GetPath() const {
  // A file-system object's parsing name in its folder is its path: one
  // call to the folder, where the path of the absolute list walks every
  // folder from the desktop down.
  if (IsValid()) {
    Char parsing = GetDisplayName(SHGDN_FORPARSING);
    const char* p = parsing.c_str();
    const bool drivePath = std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' && p[2] == '\\';
    const bool networkPath = p[0] == '\\' && p[1] == '\\' && p[2] && p[2] != '?';
    if (drivePath || networkPath) return parsing;
  }
  char path[MAX_PATH] = "";
  TPidl absolute = GetAbsolutePidl();
  if (!absolute || !SHGetPathFromIDListA(absolute.get(), path)) {
    ShellErrorReporter(kShellErrNoPath);
    return Char();
  }
  return Char(path);
}
