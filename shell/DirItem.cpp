// DirItem: one entry of a directory: its constructors, label and
// extension, equality, renaming, running and the texts of its columns.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/Intl.h"
#include "app/Texts.h"
#include "base/FileBasics.h"
#include "base/MsgBox.h"
#include "items/DropRules.h"
#include "items/FileOperationSession.h"
#include "items/ItemExecution.h"
#include "config/PropertySheets.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"
#include "shell/DirTransfer.h"
#include "shell/MenuBatch.h"
#include "shell/PathResolution.h"
#include "shell/Shortcuts.h"
#include "shell/ArchiveFolders.h"

// ---- the file information ----

Z_FILE_INFORMATION::Z_FILE_INFORMATION(const Z_FILE_INFORMATION& other) { *this = other; }

// The new record is allocated before the old one is deleted, and a failed allocation leaves
// archiveMember null, so the copy then counts as an ordinary file. The copy constructor also runs
// through here, and the delete is harmless there because the field starts as null.
Z_FILE_INFORMATION& Z_FILE_INFORMATION::operator=(const Z_FILE_INFORMATION& other) {
  if (this == &other) return *this;
  attributes = other.attributes;
  creationTime = other.creationTime;
  lastAccessTime = other.lastAccessTime;
  lastWriteTime = other.lastWriteTime;
  sizeHigh = other.sizeHigh;
  sizeLow = other.sizeLow;
  ArchiveMemberInfo* copy = other.archiveMember ? new (std::nothrow) ArchiveMemberInfo(*other.archiveMember) : nullptr;
  delete archiveMember;
  archiveMember = copy;
  return *this;
}

Z_FILE_INFORMATION::~Z_FILE_INFORMATION() { delete archiveMember; }

namespace {

// The text after the last dot of a file name; empty without a dot, for a
// name that ends with its dot, and for "." and "..".
const char* ExtensionOf(const char* name) {
  // The result points into name, or at a constant empty string, so it lives no longer than name
  // does. For "a.tar.gz" it is "gz", without the dot.
  if (!name || !std::strcmp(name, ".") || !std::strcmp(name, "..")) return "";
  const char* dot = std::strrchr(name, '.');
  return dot && dot[1] ? dot + 1 : "";
}

// The label a path shows: its last component, or the whole path for a
// short path and one that ends with its backslash (a drive's root).
const char* LabelOfPath(const char* path) {
  // "C:\WINDOWS" gives "WINDOWS", while "C:\" has nothing after its backslash and stays whole. The
  // result points into path.
  const size_t n = std::strlen(path);
  const char* slash = std::strrchr(path, '\\');
  if (n >= 3 && slash && slash[1]) return slash + 1;
  return path;
}

void SetIconUp(GItem* item, const char* file, int index) {
  // The icon record is made on first use. When that fails, the item simply keeps no icon of its
  // own.
  if (!item->ItemIcons) item->ItemIcons = new (std::nothrow)::ItemIcons;
  if (!item->ItemIcons) return;
  item->ItemIcons->IconUpFile = file;
  item->ItemIcons->IconUpIndex = index;
}

}  // namespace

// ---- construction ----

DirItem::DirItem() { InitItemPart(); }

// Two files are mixed here: FileInfo and Extension describe the target, while Cmd names the link
// file itself. A target that is not found leaves the file information unset.
DirItem::DirItem(const ShortcutInfo& shortcut) {
  InitItemPart();
  if (shortcut.target[0]) {
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(shortcut.target, &data);
    if (search != INVALID_HANDLE_VALUE) {
      FindClose(search);
      SetFindData(data);
    }
  }
  // Must follow SetFindData, which has put the target's file name into Label.
  Label = shortcut.description;
  Cmd = shortcut.linkFile;
  Params = shortcut.arguments;
  WorkDir = shortcut.workingDirectory;
  if (shortcut.iconFile[0]) SetIconUp(this, shortcut.iconFile, shortcut.iconIndex);
  IsShortcut = 1;
}

DirItem::DirItem(const char* path) {
  InitItemPart();
  if (!path) return;
  Cmd = path;
  Label = LabelOfPath(path);
  // The path's last component stays as the label when the shortcut cannot be read. The file
  // information is not looked up in this constructor.
  if (std::strlen(path) >= 3 && App.isWindows4 && NamesShortcut(path)) {
    ShortcutInfo shortcut = {};
    if (ReadShortcut(&shortcut, path)) ApplyShortcut(shortcut);
  }
}

DirItem::DirItem(const FindDataRecord& record, GItem* parent, const char* directory) {
  InitItemPart();
  // The given directory wins over the parent's command. Without a parent the hide-extension option
  // is passed as -1, which leaves the label whole.
  Char resolved = directory && *directory ? Char(directory) : parent ? parent->Cmd : Char();
  ResolveItemPath(resolved);
  InitFromEntry(record.data, resolved.c_str(), parent ? EffectiveDirOption(parent, DirOption::HideExt) : -1);
}

DirItem::~DirItem() = default;

void DirItem::InitItemPart() {
  Type = 2;
  TypeCode = ItemTypeDirItem;
  IsDirEntry = 1;
  Storable = 1;
}

// Overwrites Label, so callers that want another label set it afterwards.
void DirItem::SetFindData(const WIN32_FIND_DATAA& data) {
  FileInfo.SetFileData(data);
  HasFileInfo = 1;
  Label = data.cFileName;
  Extension = ExtensionOf(data.cFileName);
}

void DirItem::ApplyShortcut(const ShortcutInfo& shortcut) {
  Label = shortcut.targetName;
  if (shortcut.iconFile[0]) SetIconUp(this, shortcut.iconFile, shortcut.iconIndex);
}

// The order of steps matters: the path first, because the shortcut is read through Cmd, then the
// file's own label, then the shortcut's, and last the cut of the extension.
void DirItem::InitFromEntry(const WIN32_FIND_DATAA& data, const char* resolvedDirectory, int hideExt) {
  const char* name = data.cFileName;
  const bool up = std::strcmp(name, "..") == 0;
  std::string path = resolvedDirectory ? resolvedDirectory : "";
  // The ".." entry leads to the parent: listed in "C:\A\B" its command becomes "C:\A".
  if (up) {
    const size_t slash = path.rfind('\\');
    if (slash != std::string::npos) path.resize(slash);
  } else {
    // The check keeps a root from getting two backslashes: "C:\" and "b.txt" give "C:\b.txt", and
    // "C:\A" gives "C:\A\b.txt".
    if (path.empty() || path.back() != '\\') path += '\\';
    path += name;
  }
  Cmd = path.c_str();
  SetFindData(data);
  if (App.isWindows4 && !up && NamesShortcut(name)) {
    ShortcutInfo shortcut = {};
    if (ReadShortcut(&shortcut, Cmd.c_str())) ApplyShortcut(shortcut);
  }
  // Only the label is cut; Extension and Cmd keep the full name. A shortcut's label is by now its
  // target's name, so "report.doc" shows as "report". The ".." entry is left out, since cutting at
  // its last dot would leave ".".
  if (hideExt == 1 && !up) {
    std::string label = Label.c_str();
    const size_t dot = label.rfind('.');
    if (dot != std::string::npos) {
      label.resize(dot);
      Label = label.c_str();
    }
  }
}

GItem* NewEmptyDirItem() { return new (std::nothrow) DirItem; }
GItem* NewDirItem(const char* path) { return new (std::nothrow) DirItem(path); }

// ---- copies and equality ----

void DirItem::CopyFrom(DirItem* source, DirItem* target) {
  // Copying FileInfo gives the target its own archive member record, so either item can be deleted
  // first.
  if (!source || !target || source == target) return;
  target->Extension = source->Extension;
  target->FileInfo = source->FileInfo;
  GItem::Assign(source, target);
}

GItem* DirItem::Clone() {
  DirItem* copy = new (std::nothrow) DirItem;
  if (copy) CopyFrom(this, copy);
  return copy;
}

int DirItem::IsEqualTo(DirItem* a, DirItem* b, int ignorePlacement) {
  // Two nulls are equal; a null and an item are not.
  if (!a || !b) return a == b;
  const Z_FILE_INFORMATION& x = a->FileInfo;
  const Z_FILE_INFORMATION& y = b->FileInfo;
  return std::strcmp(a->Extension.c_str(), b->Extension.c_str()) == 0 && x.attributes == y.attributes &&
         CompareFileTime(&x.creationTime, &y.creationTime) == 0 &&
         CompareFileTime(&x.lastAccessTime, &y.lastAccessTime) == 0 &&
         CompareFileTime(&x.lastWriteTime, &y.lastWriteTime) == 0 && x.sizeHigh == y.sizeHigh &&
         x.sizeLow == y.sizeLow && GItem::IsEqualTo(a, b, ignorePlacement);
}

int DirItem::IsEqual(GItem* other, int ignorePlacement) {
  if (!other || other->TypeCode != TypeCode) return 0;
  // GItem is a virtual base, so only dynamic_cast can go down to DirItem. Should it give null, the
  // comparison answers 0.
  return IsEqualTo(this, dynamic_cast<DirItem*>(other), ignorePlacement);
}

// ---- the operations ----

char* DirItem::GetFilePath(char* buffer) {
  // The buffer must hold MAX_PATH characters; a longer command is cut. An empty command answers
  // null, though the buffer is then a valid empty string.
  if (!buffer) return nullptr;
  lstrcpynA(buffer, Cmd.c_str(), MAX_PATH);
  return buffer[0] ? buffer : nullptr;
}

// Answers 1 when the file was moved, 0 for a refused name or a failed move, and -1 when the
// session's library lacks a function it needs.
int DirItem::Rename(const char* newName) {
  // A new name is one component: a separator or a wildcard would move the
  // file elsewhere or name other files.
  if (!newName || !*newName || std::strpbrk(newName, "\\/:*?\"<>|")) {
    ReportBadFileName(newName);
    return 0;
  }
  const std::string source = Cmd.c_str();
  const size_t slash = source.rfind('\\');
  // The directory is kept: "C:\A\old.txt" renamed to "new.txt" becomes "C:\A\new.txt". Only the
  // two paths go to the transfer, so this item's Cmd and Label keep the old name.
  const std::string destination = slash == std::string::npos ? newName : source.substr(0, slash + 1) + newName;
  FileOperationSession session(static_cast<uint32_t>(Config.Confirm), 0);
  if (!session.Library.MoveFiles || !session.Library.OpenFileLib) return -1;
  return TransferPath(session, source.c_str(), destination.c_str(), true, false) ? 1 : 0;
}

GItem* DirItem::EditProperties(HWND parent, int* cancelled) {
  // Only shortcuts have a property sheet here; any other entry is reported as cancelled and
  // returned unchanged.
  if (!IsShortcut && !NamesShortcut(Cmd.c_str())) {
    if (cancelled) *cancelled = 1;
    return this;
  }
  return EditShortcutItemProperties(this, parent, cancelled);
}

int DirItem::Read(int N, const char* file, GItem* owner) { return GItem::Read(N, file, owner); }

int DirItem::GetIconLocation(char* buffer, int* index, int selected) {
  // An icon set on the item goes first; otherwise the entry's own file serves, with its first
  // icon. The answer is therefore 1 in both cases.
  if (GItem::GetIconLocation(buffer, index, selected)) return 1;
  if (buffer) lstrcpynA(buffer, Cmd.c_str(), MAX_PATH);
  if (index) *index = 0;
  return 1;
}

int DirItem::Execute(GItem* droppedItems) {
  if (HasSubmenu) return 0;
  // Archive members are taken out before the ordinary start, which works on the item as a program.
  // The 1 at the end means the start was handed over, not that the program ran.
  if (FileInfo.archiveMember) return OpenArchiveMember(this);
  if (IsDrivesCommand(Cmd)) return 0;
  ExecuteProgramItem(this, droppedItems);
  return 1;
}

DWORD DirItem::QueryDropEffect(GItem* dragged, DWORD effect, DWORD) {
  if (FileInfo.archiveMember) return DropNone;
  return FileDropRule(this, dragged, effect);
}

int DirItem::GetColumnText(int column, char* buffer) {
  // The column is a single bit value, and the buffer needs room for MAX_PATH characters. It is
  // emptied first, so a column without a value shows blank.
  if (!buffer) return 0;
  buffer[0] = 0;
  const Z_FILE_INFORMATION& info = FileInfo;
  switch (column) {
    case 0x1:
      lstrcpynA(buffer, Label.c_str(), MAX_PATH);
      return 1;
    case 0x2:
      FormatThousands(static_cast<int64_t>(info.Size()), buffer);
      return 1;
    case 0x4:
    case 0x8: {
      WORD date = 0, time = 0;
      // DOS dates begin in 1980, so an unset, all-zero file time fails to convert and the column
      // stays blank.
      if (!FileTimeToDosDateTime(&info.lastWriteTime, &date, &time)) return 0;
      // The date goes into the high word and the time into the low word.
      if (column == 0x4) FormatDosDate((static_cast<DWORD>(date) << 16) | time, buffer);
      else FormatDosTime(time, buffer);
      return 1;
    }
    case 0x10:
      FormatAttributeLetters(info.attributes, buffer);
      return 1;
    case 0x20: {
      const char* cmd = Cmd.c_str();
      const char* slash = std::strrchr(cmd, '\\');
      // The directory without its final backslash: for "C:\A\b.txt" n is 4, and the copy length of
      // 5 counts the NUL, giving "C:\A". Without a backslash n is 0 and the text is empty.
      const size_t n = slash ? static_cast<size_t>(slash - cmd) : 0;
      lstrcpynA(buffer, cmd, static_cast<int>((n < MAX_PATH - 1 ? n : MAX_PATH - 1) + 1));
      return 1;
    }
    case 0x40:
      if (!info.archiveMember) return 0;
      std::snprintf(buffer, 16, "%i%%", info.archiveMember->ratio);
      return 1;
    case 0x80:
      if (!info.archiveMember) return 0;
      FormatThousands(info.archiveMember->packedSize, buffer);
      return 1;
    case 0x400: {
      char path[MAX_PATH] = "";
      GetFilePath(path);
      // The name after the last separator: a member of an archive follows a '/'.
      const char* name = path;
      for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
      // Searching from name keeps a dot in a folder out of it: "x.zip/v1.2/readme" has no
      // extension. The dot itself is passed along, unlike in Extension.
      const char* dot = std::strrchr(name, '.');
      App.fileTypes.GetTypeName(dot ? dot : "", buffer);
      return buffer[0] ? 1 : 0;
    }
    default:
      return GItem::GetColumnText(column, buffer);
  }
}
