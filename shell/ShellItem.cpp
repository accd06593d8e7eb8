// Shell items: one object of the shell namespace as a menu entry, named,
// drawn and run by the shell.
#include <windows.h>
#include <shellapi.h>
#include <cctype>
#include <cstring>
#include <new>
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "items/DropRules.h"
#include "resources/ProgramStrings.h"
#include "shell/ShellFolders.h"
#include "shell/ShellItems.h"

namespace {

// Wrapped because ShellExecuteFn is a plain function pointer, while the API uses the WINAPI
// calling convention, which differs in 32-bit builds.
BOOL CallShellExecute(SHELLEXECUTEINFOA* info) { return ShellExecuteExA(info); }
ShellExecuteFn g_shellExecute = CallShellExecute;

// The match is exact and case-sensitive. A command equal to this word is no path, so ShellFilePath
// must not hand it out as one.
bool IsShellFolderCommand(const Char& cmd) {
  char name[64];
  return std::strcmp(cmd.c_str(), LoadProgramTextOr(IDS_MNU_SHELLFOLDER, "MNU_SHELLFOLDER", name, sizeof name)) == 0;
}

// The CSIDL of the shell folder an item was listed in, when that folder is
// recognised; -1 otherwise.
int OriginSpecialFolder(GItem* item) {
  if (!item->Origin || item->Origin->TypeCode != ItemTypeGShellFolder) return -1;
  GShellFolder* origin = dynamic_cast<GShellFolder*>(item->Origin);
  // DetectSpecialFolder has to run before Csidl is read, as it is what recognises the folder. It
  // may also set the origin's command and parameters.
  if (!origin || !DetectSpecialFolder(origin)) return -1;
  return origin->Csidl;
}

// Only the first dropped item counts. The pointer leads into that item's own command, so it must
// be used while the item lives unchanged.
const char* ParameterText(GItem* droppedItems) { return droppedItems ? droppedItems->Cmd.c_str() : nullptr; }

}  // namespace

// Null puts the default back, so g_shellExecute can be called without a null check.
void SetShellExecuteSeam(ShellExecuteFn fn) { g_shellExecute = fn ? fn : CallShellExecute; }

BOOL ShellExecuteIdList(LPCITEMIDLIST list, const char* parameters) {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  // SEE_MASK_IDLIST makes the shell run lpIDList instead of a file name; SEE_MASK_NOCLOSEPROCESS
  // makes it hand back a process handle, which this function then has to close.
  info.fMask = SEE_MASK_IDLIST | SEE_MASK_NOCLOSEPROCESS;
  info.lpParameters = parameters;
  info.lpIDList = const_cast<LPITEMIDLIST>(list);
  info.nShow = SW_HIDE;
  const BOOL result = g_shellExecute(&info);
  // Nothing waits for the process.
  if (info.hProcess) CloseHandle(info.hProcess);
  return result;
}

ShellItemPart* ShellPartOf(GItem* item) {
  if (!item || (item->TypeCode != ItemTypeGShellItem && item->TypeCode != ItemTypeGShellFolder)) return nullptr;
  // A cast across to the second base class: GItem and ShellItemPart are unrelated, so only a
  // dynamic cast finds the right address inside the object.
  return dynamic_cast<ShellItemPart*>(item);
}

DWORD ShellObjectAttributes(GItem* item) {
  ShellItemPart* part = ShellPartOf(item);
  if (!part) return 0;
  // Only these bits are asked for. A caller that wants to test another SFGAO_ bit must add it here
  // first.
  return part->Shell.GetAttributes(SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK | SFGAO_CANRENAME |
                                   SFGAO_CANDELETE | SFGAO_DROPTARGET | SFGAO_LINK | SFGAO_READONLY |
                                   SFGAO_FOLDER | SFGAO_FILESYSTEM);
}

// ---------------------------------------------------------------- the shared part

void ShellItemPart::RefreshShellNames(DirItem* self) {
  if (!Shell.IsValid()) return;
  self->Label = Shell.GetDisplayName(SHGDN_NORMAL);
  // An object outside the file system keeps the command it had. Cmd is set before the file
  // information is read, because GetFilePath takes the path from it.
  if (Shell.HasAttributes(SFGAO_FILESYSTEM)) {
    self->Cmd = Shell.GetPath();
    if (!self->Cmd.IsEmpty()) UpdateFileInformation(self);
  }
}

void ShellItemPart::UpdateFileInformation(DirItem* self) {
  char path[MAX_PATH] = "";
  self->GetFilePath(path);
  // "A:\" has three characters and passes only when it is the root of a fixed drive; an empty path
  // stops here too. FileInfo then stays as it was.
  if (std::strlen(path) < 4 && !IsFixedDriveRoot(path)) return;
  // The attributes, times and size as a search would find them, asked of
  // the one file: a search for one name reads its whole directory on Wine.
  // A missing file leaves them zero.
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) data = WIN32_FILE_ATTRIBUTE_DATA{};
  // Stored even after a failed query, so that the zeros replace what an earlier call had read.
  self->FileInfo.SetFileData(data);
}

char* ShellItemPart::ShellFilePath(GItem* self, char* buffer) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  if (!self->Cmd.IsEmpty() && !IsShellFolderCommand(self->Cmd)) {
    const Char& params = self->Params;
    // Parameters that do not begin with a digit take the place of the command. With the command
    // "C:\a", parameters "17" give "C:\a", while "D:\b" gives "D:\b". The cast keeps characters
    // above 127 from reaching isdigit as negative numbers.
    const Char& chosen = !params.IsEmpty() && !std::isdigit(static_cast<unsigned char>(params.c_str()[0])) ? params
                                                                                                       : self->Cmd;
    lstrcpynA(buffer, chosen.c_str(), MAX_PATH);
    return buffer;
  }
  // Reached with an empty command or the shell folder command. An object that cannot be bound as a
  // folder leaves the buffer empty, and so does a path of 260 characters or more, which is not
  // cut.
  if (Shell.RelativePidl() && Shell.GetFolder() && Shell.HasAttributes(SFGAO_FILESYSTEM)) {
    const Char path = Shell.GetPath();
    if (path.Len() < MAX_PATH) lstrcpyA(buffer, path.c_str());
  }
  return buffer;
}

HICON ShellItemPart::ShellDragIcon(int selected) {
  // Keeps the system from showing an error box, for instance for a drive without a disk, while the
  // icon is fetched. The mode belongs to the whole process, so it is put back afterwards.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  HICON icon = Shell.IsValid() ? Shell.GetIcon(SHGFI_LARGEICON, selected ? SHGFI_OPENICON : 0) : nullptr;
  SetErrorMode(oldMode);
  return icon;
}

int ShellItemPart::ShellColumnText(DirItem* self, int column, char* buffer) {
  if (column == 0x400 && buffer) {
    // Asked of the shell once and kept; an empty answer is asked for again at the next call.
    if (TypeName.IsEmpty()) TypeName = Shell.GetTypeName();
    lstrcpynA(buffer, TypeName.c_str(), MAX_PATH);
    return 1;
  }
  // The qualified name bypasses the virtual call, which would lead back to this method and recurse
  // without end.
  return self->DirItem::GetColumnText(column, buffer);
}

HMENU ShellItemPart::ShellContextMenu(DirItem* self, IContextMenu** out) {
  if (!Shell.IsValid()) return nullptr;
  TComRef<IContextMenu> context = Shell.GetContextMenu(nullptr);
  if (out) {
    // When the object gives no context menu, a second object parsed from the file path is asked.
    // This happens only for a caller that takes the interface.
    if (!context && Shell.HasAttributes(SFGAO_FILESYSTEM)) {
      char path[MAX_PATH] = "";
      self->GetFilePath(path);
      context = TShellItem(path, true, nullptr).GetContextMenu(nullptr);
    }
    // The copy adds a reference and release() passes it to the caller, while context keeps its own
    // for the call below. *out becomes null when no menu was found.
    TComRef<IContextMenu> handed(context);
    *out = handed.release();
  }
  return QueryShellContextMenu(context);
}

TPidl ShellObjectPidl(GItem* item) {
  ShellItemPart* part = ShellPartOf(item);
  return part ? part->Shell.GetAbsolutePidl() : TPidl();
}

HMENU GetShellItemContextMenu(GItem* item, IContextMenu** contextMenu) {
  // Cleared first, because ShellContextMenu returns without touching it when the shell object is
  // not valid.
  if (contextMenu) *contextMenu = nullptr;
  ShellItemPart* part = ShellPartOf(item);
  DirItem* self = dynamic_cast<DirItem*>(item);
  return part && self ? part->ShellContextMenu(self, contextMenu) : nullptr;
}

// ---------------------------------------------------------------- GShellItem

void GShellItem::InitShellPart() {
  TypeCode = ItemTypeGShellItem;
  RefreshShellNames(this);
}

GShellItem::GShellItem(GShellFolder* parent, const TShellItem& source) {
  if (parent && source.StoredAbsolutePidl()) {
    // The listing already joined the parent's list and the child's.
    Shell = source;
  } else if (parent) {
    // The source has no absolute list yet, so one is joined from the parent's list and the
    // child's: two ids and one id give three. Should the parent have no list, the item is made
    // without one.
    TPidl parentAbsolute = parent->Shell.GetAbsolutePidl();
    Shell = TShellItem(source.ParentFolder(), source.RelativePidl(), parentAbsolute.get());
  } else {
    Shell = source;
  }
  InitShellPart();
}

GShellItem::GShellItem(const char* path) {
  Shell = TShellItem(path, true, nullptr);
  InitShellPart();
}

GShellItem::GShellItem(const char* label, int csidl) {
  Shell = TShellItem(nullptr, csidl);
  InitShellPart();
  // Must follow InitShellPart, which overwrites the label with the shell's name.
  if (label) Label = label;
}

GShellItem::~GShellItem() = default;

GItem* GShellItem::Clone() {
  // The constructor fills the label and command from the shell again, so Assign has to come after
  // it. Null when memory runs out.
  GShellItem* copy = new (std::nothrow) GShellItem(nullptr, Shell);
  if (copy) GItem::Assign(this, copy);
  return copy;
}

char* GShellItem::GetFilePath(char* buffer) { return ShellFilePath(this, buffer); }

HICON GShellItem::GetDragIcon(int selected) { return ShellDragIcon(selected); }

int GShellItem::Execute(GItem* droppedItems) {
  const char* parameters = ParameterText(droppedItems);
  // Tested before the file system attribute: whatever was listed in the printers folder is run by
  // its item ID list.
  if (OriginSpecialFolder(this) == CSIDL_PRINTERS) {
    TPidl absolute = Shell.GetAbsolutePidl();
    return ShellExecuteIdList(absolute.get(), parameters) ? 1 : 0;
  }
  if (Shell.HasAttributes(SFGAO_FILESYSTEM)) return DirItem::Execute(droppedItems);
  return Shell.InvokeDefaultCommand(parameters);
}

DWORD GShellItem::QueryDropEffect(GItem* dragged, DWORD effect, DWORD) {
  const DWORD attributes = Shell.IsValid() ? Shell.GetAttributes(SFGAO_FILESYSTEM | SFGAO_DROPTARGET) : 0;
  return ShellItemDropRule(this, attributes, OriginSpecialFolder(this), dragged, effect);
}

int GShellItem::DropItems(GItem* items, GItem*, int, DWORD*) {
  // A file system object reports 0 and runs nothing. Any other object is executed with the first
  // dropped item's command as its parameters.
  if (Shell.IsValid() && Shell.HasAttributes(SFGAO_FILESYSTEM)) return 0;
  return Execute(items);
}

GItem* GShellItem::EditProperties(HWND, int* cancelled) {
  // Reported as cancelled, since a shell item offers no properties to edit here.
  if (cancelled) *cancelled = 1;
  return nullptr;
}

int GShellItem::InsertChild(GItem*, GItem*, int) { return 0; }

int GShellItem::GetColumnText(int column, char* buffer) { return ShellColumnText(this, column, buffer); }
