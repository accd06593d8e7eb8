// SubDirItem: a directory shown as a submenu: its constructors, filter and
// its inheritance, the stored form, copies into the directory and the
// menu-file factory; and the new-item commands of the directory items.
#include <windows.h>
#include <cstring>
#include <new>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "app/Texts.h"
#include "base/FileBasics.h"
#include "commands/ContextCommands.h"
#include "config/PropertySheets.h"
#include "items/DropRules.h"
#include "items/FileOperationSession.h"
#include "items/ItemDrops.h"
#include "items/ItemRecord.h"
#include "menuview/ItemColumns.h"
#include "menuview/ItemListModel.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"
#include "shell/DirTransfer.h"
#include "shell/PathResolution.h"
#include "shell/ShellFolders.h"
#include "shell/Shortcuts.h"

namespace {

// The comparison is exact, case included, so a command that differs from the program text in one
// letter does not match.
bool IsCommandText(const Char& cmd, UINT id, const char* fallback) {
  char text[64];
  return std::strcmp(cmd.c_str(), LoadProgramTextOr(id, fallback, text, sizeof text)) == 0;
}

// The stored value of one option. -1 is also what EffectiveDirOption takes as "not set here", so a
// filter field holding -1 leaves the decision to the menu's origin.
int OptionOf(const SubDirFilterInfo& f, DirOption option) {
  switch (option) {
    case DirOption::DeapSearch: return f.bDeapSearch;
    case DirOption::OnlyDocs: return f.bOnlyDocs;
    case DirOption::OnlyExes: return f.bOnlyExes;
    case DirOption::WithoutDirs: return f.bWithoutDirs;
    case DirOption::WithUpperDirs: return f.bWithUpperDirs;
    case DirOption::DirsByPattern: return f.bDirsByPattern;
    case DirOption::HideExt: return f.bHideExt;
  }
  return -1;
}

}  // namespace

bool IsDrivesCommand(const Char& cmd) { return IsCommandText(cmd, IDS_MNU_DRIVES, "MNU_DRIVES"); }

// Null both for a null item and for one that is no SubDirItem. The pointer leads into the item
// itself, so it lasts no longer than the item does.
SubDirFilterInfo* GetDirFilterInfo(GItem* item) {
  SubDirItem* menu = dynamic_cast<SubDirItem*>(item);
  return menu ? &menu->Filter : nullptr;
}

// Follows the Origin links upwards until a directory menu has its own value for the option. With
// -1 in the menu, -1 in its origin and 1 in the origin above, the answer is 1. When the chain ends
// without a value the answer is -1, as it is for an item without a filter, so callers must be
// ready for three states.
int EffectiveDirOption(GItem* menu, DirOption option) {
  GItem* s = menu;
  SubDirFilterInfo* filter = GetDirFilterInfo(s);
  if (!filter) return -1;
  while (s->IsDirMenu && OptionOf(*filter, option) == -1 && s->Origin && s->Origin->IsDirMenu) {
    SubDirFilterInfo* next = GetDirFilterInfo(s->Origin);
    // An origin marked as a directory menu need not be a SubDirItem; the walk then ends with the
    // last filter found instead of following a null one.
    if (!next) break;
    s = s->Origin;
    filter = next;
  }
  return OptionOf(*filter, option);
}

// ---- construction ----

SubDirItem::SubDirItem() {
  // The member has the same name as its type, so the leading :: is needed to reach the type. A
  // failed allocation leaves null, which is why TakeSettingsOf and GetColumns test the pointer.
  SubItemFlags = new (std::nothrow)::SubItemFlags;
  HasSubmenu = 1;
  InitItemPart();
}

SubDirItem::SubDirItem(const char* path) : DirItem(path) {
  SubItemFlags = new (std::nothrow)::SubItemFlags;
  HasSubmenu = 1;
}

SubDirItem::SubDirItem(const FindDataRecord& record, GItem* parent, const char* directory)
    : DirItem(record, parent, directory) {
  SubItemFlags = new (std::nothrow)::SubItemFlags;
  HasSubmenu = 1;
  InitItemPart();
  // Comes after the item has its own SubItemFlags, since TakeSettingsOf copies into that record
  // and does not create one.
  if (parent && parent->SubItemFlags) TakeSettingsOf(parent);
}

SubDirItem::SubDirItem(const ShortcutInfo& shortcut, GItem* templateMenu) : DirItem(shortcut) {
  SubItemFlags = new (std::nothrow)::SubItemFlags;
  HasSubmenu = 1;
  if (templateMenu) TakeSettingsOf(templateMenu);
}

SubDirItem::~SubDirItem() = default;

// The marks other code tells this kind of item by: EffectiveDirOption climbs only through items
// with IsDirMenu, while IsEqual and TransferItemsInto go by TypeCode.
void SubDirItem::InitItemPart() {
  Type = 8;
  HasSubmenu = 1;
  IsDirMenu = 1;
  Storable = 1;
  TypeCode = ItemTypeSubDirItem;
}

// Takes over flags and filter by value, so later changes to the source do not reach this item.
// Options at -1 are copied as -1 and not resolved, and therefore go on being looked up through
// this item's own Origin. Flags are skipped when either side has none; the filter is copied
// regardless of that.
void SubDirItem::TakeSettingsOf(GItem* source) {
  if (!source) return;
  if (source->SubItemFlags && SubItemFlags) SubItemFlags->CopyFrom(*source->SubItemFlags);
  if (SubDirFilterInfo* filter = GetDirFilterInfo(source)) Filter = *filter;
}

GItem* NewSubDirItem(const char* path) { return new (std::nothrow) SubDirItem(path); }

// Looks ahead at the command stored for entry N just to choose the class. The plain SubDirItem
// returned at the end does not receive that command here; its contents come with a later Read.
// Null when memory runs out.
GItem* CreateSubDirItemFromRecord(int N, const char* file, GItem* owner) {
  // One byte more than the size passed to ReadItemKey, and empty from the start.
  char cmd[kItemValueSize + 1] = "";
  ReadItemKey(owner, N, ItemKeyName(KeyCmd), cmd, file, kItemValueSize);
  char name[64];
  if (IsDrivesCommand(Char(cmd))) return new (std::nothrow) DrivesItem;
  // Without isWindows4 the shell folder text is not looked at, and such an entry becomes an
  // ordinary directory submenu.
  if (App.isWindows4 && std::strcmp(cmd, LoadProgramTextOr(IDS_MNU_SHELLFOLDER, "MNU_SHELLFOLDER", name, sizeof name)) == 0)
    return NewShellFolderFromRecord();
  return new (std::nothrow) SubDirItem;
}

// ---- copies and equality ----

void SubDirItem::CopyFrom(SubDirItem* source, SubDirItem* target) {
  if (!source || !target || source == target) return;
  target->Filter = source->Filter;
  DirItem::CopyFrom(source, target);
}

// The default constructor gives the copy its own SubItemFlags before CopyFrom fills it. Null when
// memory runs out.
GItem* SubDirItem::Clone() {
  SubDirItem* copy = new (std::nothrow) SubDirItem;
  if (copy) CopyFrom(this, copy);
  return copy;
}

// Compares the stored options, not the effective ones: -1 against 0 counts as different even if
// the first menu would inherit 0. Two null pointers are equal, one null is not. The pattern is
// compared with its case.
int SubDirItem::IsEqualTo(SubDirItem* a, SubDirItem* b, int ignorePlacement) {
  if (!a || !b) return a == b;
  const SubDirFilterInfo& x = a->Filter;
  const SubDirFilterInfo& y = b->Filter;
  for (DirOption o : {DirOption::DeapSearch, DirOption::OnlyDocs, DirOption::OnlyExes, DirOption::WithoutDirs,
                      DirOption::WithUpperDirs, DirOption::DirsByPattern, DirOption::HideExt})
    if (OptionOf(x, o) != OptionOf(y, o)) return 0;
  return x.iSetAttr == y.iSetAttr && x.iIgnAttr == y.iIgnAttr &&
         std::strcmp(x.Pattern.c_str(), y.Pattern.c_str()) == 0 && DirItem::IsEqualTo(a, b, ignorePlacement);
}

// The type code must match first, so an item of a related class with another code is never equal.
// Should the cast still fail, IsEqualTo receives null and answers 0.
int SubDirItem::IsEqual(GItem* other, int ignorePlacement) {
  if (!other || other->TypeCode != TypeCode) return 0;
  return IsEqualTo(this, dynamic_cast<SubDirItem*>(other), ignorePlacement);
}

// ---- the operations ----

void SubDirItem::Expand() { BuildDirectorySubmenu(this); }

// The position arguments are unnamed because they play no part: the items become files in the
// directory, not entries at a chosen place. The drives list and a command that resolves to nothing
// offer no destination, so both report DropNone.
int SubDirItem::InsertItemsAt(GItem* items, int, GItem*, DWORD* effect) {
  if (IsDrivesCommand(Cmd) || !items) {
    if (effect) *effect = DropNone;
    return 0;
  }
  const Char destination = ResolvedCommand(this);
  if (destination.IsEmpty()) {
    if (effect) *effect = DropNone;
    return 0;
  }
  return TransferItemsInto(destination.c_str(), items, effect);
}

// Copies or moves a chain of items into the destination and reports through effect what really
// happened. The same session serves the whole chain, so a cancel during one item also holds for
// those after it.
int SubDirItem::TransferItemsInto(const char* destination, GItem* items, DWORD* effect) {
  // Without an effect the request counts as DropNone, which below means a copy, since a move needs
  // DropMove.
  const DWORD requested = effect ? *effect : DropNone;
  // Every path is looked at before the first file moves.
  if (!CheckTransferPaths(destination, items)) {
    if (effect) *effect = DropNone;
    return 0;
  }
  FileOperationSession session(static_cast<uint32_t>(Config.Confirm), 0);
  // Every item is tried; the answer is 1 only when each one arrived.
  bool all = true, any = false, allMoved = true;
  for (GItem* it = items; it; it = it->Next) {
    // A menu entry names a program or document of its own: pasting the
    // entry into a directory copies that file and never takes it away.
    const int type = it->TypeCode;
    // Moving needs both the request and an item that stands for a file or folder itself; other
    // types in the same chain are copied.
    const bool move = requested == DropMove && (type == ItemTypeDirItem || type == ItemTypeSubDirItem ||
                                                 type == ItemTypeGShellItem || type == ItemTypeGShellFolder);
    char path[MAX_PATH] = "";
    // The order matters: DraggedItemPath fills path, an empty path fails the item, and a cancelled
    // session stops the transfer before it begins. Items after a cancel count as not arrived,
    // which turns the final answer to 0.
    const bool arrived = *DraggedItemPath(it, path) && !session.Cancelled &&
                         TransferPath(session, path, destination, move, true);
    all = all && arrived;
    any = any || arrived;
    allMoved = allMoved && arrived && move;
    // A move takes an entry out of the directory the item was listed by, so that menu has changed
    // as well. A copy leaves it as it was.
    if (arrived && move && it->Origin) HookManager.QueueChangedItem(it->Origin);
  }
  // Queued once after the loop, even if just part of the chain arrived, because the directory has
  // new entries then too.
  if (any) HookManager.QueueChangedItem(this);
  // A move is reported as such only if the whole chain moved. If two of three items move and the
  // third fails, the effect is DropCopy, so the caller is not told that all the originals are
  // gone; if nothing arrived it is DropNone.
  if (effect) *effect = !any ? DropNone : requested == DropMove && !allMoved ? DropCopy : requested;
  return all ? 1 : 0;
}

// The base part goes first, and when it fails no filter is written for the entry.
int SubDirItem::Write(int N, const char* file, GItem* owner) {
  if (!GItem::Write(N, file, owner)) return 0;
  WriteDirectoryFilter(&Filter, N, file, owner);
  return 1;
}

// The filter is read before the base part, and the result is that of the base part alone.
int SubDirItem::Read(int N, const char* file, GItem* owner) {
  ReadDirectoryFilter(&Filter, N, file, owner);
  return GItem::Read(N, file, owner);
}

GItem* SubDirItem::EditProperties(HWND parent, int* cancelled) {
  // An entry that names a shortcut file is edited as the shortcut.
  if (IsShortcut || NamesShortcut(Cmd.c_str())) return EditShortcutItemProperties(this, parent, cancelled);
  return EditSubDirItemProperties(this, parent, cancelled);
}

// Turns a shortcut item into a link file in this directory; the neighbour and position are
// ignored. Other kinds of items are refused with 0.
int SubDirItem::InsertChild(GItem*, GItem* newItem, int) {
  if (!newItem || !newItem->IsShortcut) return 0;
  // A shortcut its sheet has saved in this directory already is there.
  const Char directory = ResolvedCommand(this);
  // All three must hold: the command names a shortcut, the file exists, and it lies in this
  // directory, compared without case. Without this test the call below would write a second file,
  // such as "Label (2).lnk", because it never replaces one.
  if (NamesShortcut(newItem->Cmd.c_str()) && EntryExists(newItem->Cmd.c_str()) &&
      lstrcmpiA(DirectoryOfPath(newItem->Cmd.c_str()).c_str(), directory.c_str()) == 0)
    return 1;
  ShortcutInfo shortcut = {};
  return WriteItemShortcut(&shortcut, this, newItem, nullptr);
}

int SubDirItem::DropItems(GItem* items, GItem*, int, DWORD* effect) {
  const Char directory = ResolvedCommand(this);
  // The library would take a missing directory for the name of a file.
  if (items && !directory.IsEmpty() && !DirectoryExists(directory.c_str()) && !IsArchiveFile(directory.c_str())) {
    char path[MAX_PATH];
    // An archive file gets past the test above although it is no directory. For a missing one the
    // first item's path is reported with it and nothing is transferred.
    ReportFileOperationFailure(DraggedItemPath(items, path), directory.c_str(), nullptr);
    if (effect) *effect = DropNone;
    return 0;
  }
  return DropItemsIntoDirectory(this, directory.c_str(), items, effect);
}

// The first match wins: an archive's icon goes before one set on the item, that one before the
// drives icon, and the plain folder pair comes last. An icon is always found, so the answer is 1
// on each path; buffer and index may be null for the built-in icons.
int SubDirItem::GetIconLocation(char* buffer, int* index, int selected) {
  char internal[32];
  LoadProgramTextOr(IDS_INTERNAL_ICON, "INTERNAL_ICON", internal, sizeof internal);
  int n;
  if (IsArchiveFile(Cmd.c_str())) {
    n = selected ? 57 : 56;
  } else if (GItem::GetIconLocation(buffer, index, selected)) {
    return 1;
  } else if (TypeCode == ItemTypeDrivesItem || IsDrivesCommand(Cmd)) {
    n = 37;
  } else {
    n = selected ? 13 : 15;
  }
  if (buffer) lstrcpyA(buffer, internal);
  if (index) *index = n;
  return 1;
}

// The qualified call goes straight to GItem's version, whatever DirItem does.
int SubDirItem::Execute(GItem* droppedItems) { return GItem::Execute(droppedItems); }

DWORD SubDirItem::QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) {
  const Char directory = ResolvedCommand(this);
  return DirectoryDropRule(directory.c_str(), dragged, effect, keyState);
}

// An item whose SubItemFlags could not be allocated asks for columns with no item parts chosen.
int SubDirItem::GetColumns(ColumnList* list) {
  if (!list) return 0;
  return FillDirectoryColumns(list, SubItemFlags ? SubItemFlags->iShowItemParts : 0, IsArchiveFile(Cmd.c_str()) != 0);
}

// For a directory these two columns hold fixed words in the user's language, not a size or type
// worked out from the disk. The buffer must have room for MAX_PATH characters; an empty text
// answers 0.
int SubDirItem::GetColumnText(int column, char* buffer) {
  if (buffer && (column == 0x2 || column == 0x400)) {
    LoadLanguageText(column == 0x2 ? IDL_FOLDER_SIZE : IDL_FOLDER_TYPE, buffer, MAX_PATH);
    return buffer[0] ? 1 : 0;
  }
  return DirItem::GetColumnText(column, buffer);
}

// ---- the new-item commands ----

GItem* NewShortcutItemByDialog(HWND parent) {
  DirItem* item = new (std::nothrow) DirItem;
  if (!item) return nullptr;
  // The menu the new-item submenu was opened on, else the directory it
  // offered; the offer is taken either way.
  GItem* target = NewItemTargetMenu ? NewItemTargetMenu : PendingShortcutDirectory;
  // This reference keeps the target alive while both globals are cleared and the item is linked to
  // it; it is given back right after.
  if (target) target->AddRef();
  NewItemTargetMenu = nullptr;
  SetPendingShortcutDirectory(nullptr);
  item->SetContainer(target);
  item->SetOrigin(target);
  if (target) target->Release();
  // InsertChild accepts a new item only with this mark.
  item->IsShortcut = 1;
  int cancelled = 0;
  item->EditProperties(parent, &cancelled);
  if (cancelled) {
    // The links to container and origin were set before the dialog, so a cancelled item is taken
    // off them before it is released.
    item->DropLinks();
    item->Release();
    return nullptr;
  }
  return item;
}

// No container or origin is set here, so a cancelled item needs just its release.
GItem* NewSubDirItemByDialog(HWND parent) {
  SubDirItem* item = new (std::nothrow) SubDirItem;
  if (!item) return nullptr;
  int cancelled = 0;
  item->EditProperties(parent, &cancelled);
  if (cancelled) {
    item->Release();
    return nullptr;
  }
  return item;
}
