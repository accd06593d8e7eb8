// Shell folders: a folder of the shell namespace as a submenu listed by the
// shell each time it opens, stored in menu files by its path or its
// special-folder number.
#include <windows.h>
#include <shlobj.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include "app/AppConfig.h"
#include "app/Texts.h"
#include "items/DropRules.h"
#include "items/FileOperationSession.h"
#include "items/ItemDrops.h"
#include "items/SimpleItems.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/ShellFiles.h"
#include "shell/ShellFolders.h"

namespace {

// The special folders a path-less folder is compared with, in this order.
const int kProbedFolders[] = {CSIDL_DESKTOP,  CSIDL_CONTROLS, CSIDL_BITBUCKET, CSIDL_DRIVES,   CSIDL_FONTS,
                              CSIDL_NETHOOD,  CSIDL_NETWORK,  CSIDL_PERSONAL,  CSIDL_PRINTERS, CSIDL_PROGRAMS,
                              CSIDL_RECENT,   CSIDL_SENDTO,   CSIDL_STARTUP,   CSIDL_TEMPLATES, CSIDL_FAVORITES};

Char ShellFolderCommand() {
  char name[64];
  return Char(LoadProgramTextOr(IDS_MNU_SHELLFOLDER, "MNU_SHELLFOLDER", name, sizeof name));
}

// Whether two items name one object: the same absolute list, else the
// desktop's order says so.
bool SameObject(const TShellItem& special, const TShellItem& item) {
  // Equal bytes settle the matter without asking the desktop; lists that differ in bytes can still
  // name one object, so Compare decides those.
  TPidl a = special.GetAbsolutePidl(), b = item.GetAbsolutePidl();
  if (a && b && a.GetSize() == b.GetSize() && std::memcmp(a.get(), b.get(), a.GetSize()) == 0) return true;
  const HRESULT hr = special.Compare(item);
  // The order is a signed number in the low 16 bits of a successful result, and 0 means equal:
  // 0xFFFF becomes -1, so the objects differ.
  return SUCCEEDED(hr) && static_cast<short>(HRESULT_CODE(hr)) == 0;
}

}  // namespace

// Returns 1 when the folder can be named in a menu file, and fills Cmd and Params for that. A path
// is preferred, and a folder number is looked for when there is none. The path branch leaves Csidl
// alone, so a result of 1 does not mean that Csidl holds a folder number.
int DetectSpecialFolder(GShellFolder* folder) {
  if (!folder) return 0;
  if (folder->Csidl != -1 && !folder->Cmd.IsEmpty()) return 1;
  const Char path = folder->Shell.IsValid() ? folder->Shell.GetPath() : Char();
  if (!path.IsEmpty()) {
    folder->Cmd = ShellFolderCommand();
    folder->Params = path;
    return 1;
  }
  if (!folder->Shell.IsValid()) return 0;
  for (int csidl : kProbedFolders) {
    TShellItem special(nullptr, csidl);
    if (!special.IsValid() || !SameObject(special, folder->Shell)) continue;
    folder->Csidl = csidl;
    folder->Cmd = ShellFolderCommand();
    // The number is stored as decimal text that Read turns back: the recycle bin becomes "10". The
    // desktop is 0, which is why -1 and not 0 stands for no special folder.
    char number[16];
    std::snprintf(number, sizeof number, "%d", csidl);
    folder->Params = number;
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- construction

void GShellFolder::InitFolderPart() {
  // The default filter, the directory submenu's item part, then the shell's.
  Filter = SubDirFilterInfo();
  SubDirItem::InitItemPart();
  TypeCode = ItemTypeGShellFolder;
  RefreshShellNames(this);
}

// Leaves Shell without an object, so the names are not refreshed here; Read supplies the object
// for a folder made from a record.
GShellFolder::GShellFolder() {
  Filter = SubDirFilterInfo();
  SubDirItem::InitItemPart();
  TypeCode = ItemTypeGShellFolder;
}

GShellFolder::GShellFolder(GShellFolder* parent, const TShellItem& source) {
  if (parent && source.StoredAbsolutePidl()) {
    // The listing already joined the parent's list and the child's.
    Shell = source;
  } else if (parent) {
    TPidl parentAbsolute = parent->Shell.GetAbsolutePidl();
    // The source knows just its place within its own folder, so the parent's absolute list is
    // joined in to make it complete.
    Shell = TShellItem(source.ParentFolder(), source.RelativePidl(), parentAbsolute.get());
  }
  if (parent) {
    if (parent->SubItemFlags && SubItemFlags) {
      SubItemFlags->iSortItems = parent->SubItemFlags->iSortItems;
      SubItemFlags->iShowItemParts = parent->SubItemFlags->iShowItemParts;
    }
  } else {
    Shell = source;
  }
  // Shell must be set before this call, because RefreshShellNames works from this item.
  InitFolderPart();
}

GShellFolder::GShellFolder(const char* path) {
  Shell = TShellItem(path, true, nullptr);
  InitFolderPart();
}

GShellFolder::GShellFolder(const char* label, int csidl) {
  Shell = TShellItem(nullptr, csidl);
  Csidl = csidl;
  InitFolderPart();
  // Set after InitFolderPart, so that the caller's label has the last word over the refreshed
  // names.
  if (label) Label = label;
}

GShellFolder::~GShellFolder() = default;

GItem* GShellFolder::Clone() {
  GShellFolder* copy = new (std::nothrow) GShellFolder(nullptr, Shell);
  if (!copy) return nullptr;
  // The constructor used here takes no folder number, so it is copied separately.
  copy->Csidl = Csidl;
  GItem::Assign(this, copy);
  return copy;
}

char* GShellFolder::GetFilePath(char* buffer) { return ShellFilePath(this, buffer); }

HICON GShellFolder::GetDragIcon(int selected) { return ShellDragIcon(selected); }

int GShellFolder::IsStorable() {
  // The check also fills Cmd and Params as a side effect, so the item is ready to be written.
  Storable = DetectSpecialFolder(this) ? 1 : 0;
  return Storable;
}

// ---------------------------------------------------------------- listing

int GShellFolder::EnumerateShellFolder() {
  HCURSOR oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ShellEnumerator children(Shell, nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN);
  // Built once before the loop and given to each child, so the constructor of a child folder need
  // not work it out again.
  TPidl ownAbsolute = Shell.GetAbsolutePidl();
  GItem* last = GItem::LastChild(this);
  while (children.Index() != -1) {
    // Returns the current element and steps on, so the index turns to -1 while the last element is
    // still being handled. An empty folder starts at -1 and skips the loop.
    TRelativePidl element = children++;
    if (!element.pidl) continue;
    TShellItem child(element.folder.get(), element.pidl.get(), ownAbsolute.get());
    GItem* item = nullptr;
    if (!child.HasAttributes(SFGAO_FOLDER)) {
      item = new (std::nothrow) GShellItem(this, child);
    } else {
      Char path;
      if (Config.UseInternalDirAsDefault && child.HasAttributes(SFGAO_FILESYSTEM)) path = child.GetPath();
      // A drive root such as "C:\" has three characters. With the option off or a folder outside
      // the file system the path stays empty, its length is 0, and the shell folder branch is
      // taken.
      if (path.Len() == 3) {
        // A drive's root is listed by the program's own directory menus. It
        // keeps its backslash: the bare "X:" is the drives submenu's form,
        // whose listing starts with the drives.
        SubDirItem* drive = new (std::nothrow) SubDirItem(path.c_str());
        if (drive) drive->InitItemPart();
        item = drive;
      } else {
        item = new (std::nothrow) GShellFolder(this, child);
      }
    }
    // An item that could not be allocated is left out, and last keeps its value so the chain stays
    // whole.
    if (item) last = LinkAfter(this, last, item);
  }
  SetCursor(oldCursor);
  return FirstChild ? 1 : 0;
}

void GShellFolder::Expand() {
  // Existing children are kept. This includes the EmptyItem placed below for an empty folder, so
  // the shell is not asked again until the children have been removed.
  if (FirstChild) return;
  const UINT oldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  HCURSOR oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  DirectoryExpansionActive = 1;
  EnumerateShellFolder();
  SetErrorMode(oldMode);
  if (!FirstChild) {
    LinkAfter(this, nullptr, new (std::nothrow) EmptyItem);
  } else {
    SortDirEntries(this);
  }
  DirectoryExpansionActive = 0;
  SetCursor(oldCursor);
}

// ---------------------------------------------------------------- running and dropping

int GShellFolder::Execute(GItem* droppedItems) {
  // DetectSpecialFolder runs before Csidl is compared, because it may be the call that finds the
  // number.
  if (droppedItems && DetectSpecialFolder(this) && Csidl == CSIDL_BITBUCKET)
    return DeleteItemsToRecycleBin(droppedItems) ? 1 : 0;
  return SubDirItem::Execute(droppedItems);
}

DWORD GShellFolder::QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) {
  const DWORD attributes = Shell.IsValid() ? Shell.GetAttributes(SFGAO_FILESYSTEM | SFGAO_DROPTARGET) : 0;
  // A folder known just by its path passes its unchanged Csidl, and one that cannot be named
  // passes -1.
  const int special = DetectSpecialFolder(this) ? Csidl : -1;
  char path[MAX_PATH] = "";
  GetFilePath(path);
  return ShellFolderDropRule(path, attributes, special, dragged, effect, keyState);
}

int GShellFolder::DropItems(GItem* items, GItem*, int, DWORD* effect) {
  if (Csidl == CSIDL_BITBUCKET) return DeleteItemsToRecycleBin(items) ? 1 : 0;
  const DWORD asked = effect ? *effect : 0;
  // Exactly one effect must be asked for: a combination such as 3 is refused, and so is a null
  // pointer, which counts as 0.
  if (asked != 1 && asked != 2 && asked != 4) return 0;
  char path[MAX_PATH] = "";
  GetFilePath(path);
  if (!path[0]) {
    if (effect) *effect = 0;
    return 0;
  }
  return DropItemsIntoDirectory(this, path, items, effect);
}

int GShellFolder::InsertItemsAt(GItem* items, int, GItem*, DWORD* effect) {
  char path[MAX_PATH] = "";
  // The path stays empty without items too, so both cases share the branch below; the message is
  // shown just when there were items to insert.
  if (items) GetFilePath(path);
  if (!path[0]) {
    if (effect) *effect = DropNone;
    if (!items) return 0;
    ShowFileError(LoadLanguageText(IDL_FOLDER_WITHOUT_FILES));
    return 0;
  }
  return TransferItemsInto(path, items, effect);
}

// The children come from the shell's listing, so the three edits of the child list are refused and
// change nothing.
int GShellFolder::ReplaceChild(GItem*, GItem*) { return 0; }
int GShellFolder::InsertChild(GItem*, GItem*, int) { return 0; }
int GShellFolder::RemoveChild(GItem*) { return 0; }

int GShellFolder::GetColumns(ColumnList* list) {
  return Shell.HasAttributes(SFGAO_FILESYSTEM) ? SubDirItem::GetColumns(list) : GItem::GetColumns(list);
}

int GShellFolder::GetColumnText(int column, char* buffer) { return ShellColumnText(this, column, buffer); }

// ---------------------------------------------------------------- menu files

int GShellFolder::Write(int N, const char* file, GItem* owner) {
  // A folder that cannot be named again is left out.
  if (!DetectSpecialFolder(this)) return 0;
  // The check above has already filled Cmd and Params, which Read later needs to find the folder
  // again.
  return SubDirItem::Write(N, file, owner);
}

int GShellFolder::Read(int N, const char* file, GItem* owner) {
  if (!SubDirItem::Read(N, file, owner)) return 0;
  Csidl = -1;
  const char* params = Params.c_str();
  // A leading digit marks a folder number: "10" gives 10, while "C:\Docs" leaves -1 and is parsed
  // as a path.
  if (params[0] && std::isdigit(static_cast<unsigned char>(params[0]))) Csidl = std::atoi(params);
  if (Csidl != -1)
    Shell = TShellItem(nullptr, Csidl);
  else
    Shell = TShellItem(params, true, nullptr);
  TypeCode = ItemTypeGShellFolder;
  return 1;
}

// ---------------------------------------------------------------- makers

GItem* CreateShellFolderItem(const char* label, int specialFolder) {
  return new (std::nothrow) GShellFolder(label, specialFolder);
}

GItem* NewShellFolderItem(const char* path) { return new (std::nothrow) GShellFolder(path); }

// The blank folder has no shell object until Read has run on it.
GItem* NewShellFolderFromRecord() { return new (std::nothrow) GShellFolder; }
