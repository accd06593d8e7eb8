// The directory items of the shell part: DirItem, one entry of a directory
// (a file, a shortcut file, an archive member, or the base of a directory
// submenu); SubDirItem, a directory shown as a submenu whose entries are
// listed from the disk each time it opens, through its filter; and
// DrivesItem, the list of the machine's drives.
#pragma once
#include <windows.h>
#include <cstdint>
#include "base/Char.h"
#include "items/GItem.h"

struct ShortcutInfo;

// The record of an entry that stands for a member of an archive.
struct ArchiveMemberInfo {
  uint32_t packedSize = 0;
  int32_t ratio = 0;  // in percent
  char text[2] = {'-', 0};
};

// What a directory listing reports for an entry. Owns its archive member
// record: a copy gets its own copy.
struct Z_FILE_INFORMATION {
  uint32_t attributes = 0;
  FILETIME creationTime = {0, 0};
  FILETIME lastAccessTime = {0, 0};
  FILETIME lastWriteTime = {0, 0};
  uint32_t sizeHigh = 0;
  uint32_t sizeLow = 0;
  ArchiveMemberInfo* archiveMember = nullptr;

  Z_FILE_INFORMATION() = default;
  Z_FILE_INFORMATION(const Z_FILE_INFORMATION& other);
  Z_FILE_INFORMATION& operator=(const Z_FILE_INFORMATION& other);
  ~Z_FILE_INFORMATION();

  // Attributes, times and size from a search record or an attribute query
  // (WIN32_FIND_DATAA, WIN32_FILE_ATTRIBUTE_DATA).
  template <class FileData>
  void SetFileData(const FileData& data) {
    attributes = data.dwFileAttributes;
    creationTime = data.ftCreationTime;
    lastAccessTime = data.ftLastAccessTime;
    lastWriteTime = data.ftLastWriteTime;
    sizeHigh = data.nFileSizeHigh;
    sizeLow = data.nFileSizeLow;
  }
  uint64_t Size() const { return (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow; }
};

// One entry as FindFirstFileA/FindNextFileA give it, with its search handle.
struct FindDataRecord {
  HANDLE search = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA data = {};
};

class DirItem : public virtual GItem {
public:
  // An empty entry; the caller fills it.
  DirItem();
  // The entry of a shortcut file: label its description, command the link
  // file, its arguments, working directory and icon, and the file
  // information of its target when the target is found.
  explicit DirItem(const ShortcutInfo& shortcut);
  // The entry of a path, labelled by its last component (the whole path
  // for a drive's root or a short text); a shortcut file is labelled by
  // its target's name and shows its icon.
  explicit DirItem(const char* path);
  // An entry met by a directory listing of directory (empty: parent's
  // command), shown in the submenu parent.
  DirItem(const FindDataRecord& record, GItem* parent, const char* directory);
  ~DirItem() override;

  GItem* Clone() override;
  int IsEqual(GItem* other, int ignorePlacement) override;
  char* GetFilePath(char* buffer) override;
  int Rename(const char* newName) override;
  GItem* EditProperties(HWND parent, int* cancelled) override;
  int Read(int N, const char* file, GItem* owner) override;
  int GetIconLocation(char* buffer, int* index, int selected) override;
  int Execute(GItem* droppedItems) override;
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
  int GetColumnText(int column, char* buffer) override;

  // Stored Type 2, type code 2, the directory-entry and storable flags.
  void InitItemPart();
  // Attributes, times and size from the record; label and extension from
  // its file name.
  void SetFindData(const WIN32_FIND_DATAA& data);
  // Label: the shortcut's target name; icon: the one the shortcut names.
  void ApplyShortcut(const ShortcutInfo& shortcut);
  // The entry of a listing whose directory is already resolved; hideExt is
  // the effective bHideExt of the submenu that lists it.
  void InitFromEntry(const WIN32_FIND_DATAA& data, const char* resolvedDirectory, int hideExt);
  static void CopyFrom(DirItem* source, DirItem* target);
  static int IsEqualTo(DirItem* a, DirItem* b, int ignorePlacement);

  Char Extension;
  Z_FILE_INFORMATION FileInfo;
};

// The options of a directory filter, each 0, 1 or -1 (inherited).
enum class DirOption { DeapSearch, OnlyDocs, OnlyExes, WithoutDirs, WithUpperDirs, DirsByPattern, HideExt };

class SubDirItem : public DirItem, public SubItem {
public:
  SubDirItem();
  // A directory dropped from another program (or met as a drive root by the
  // shell folders): a submenu that keeps type code 2 and stored Type 2.
  explicit SubDirItem(const char* path);
  // A subdirectory met by the listing of parent: it takes the parent's
  // submenu settings and filter.
  SubDirItem(const FindDataRecord& record, GItem* parent, const char* directory);
  // A shortcut to a directory: type code 2 and stored Type 2 as well; with
  // a template its submenu settings and filter are copied.
  SubDirItem(const ShortcutInfo& shortcut, GItem* templateMenu);
  ~SubDirItem() override;

  GItem* Clone() override;
  int IsEqual(GItem* other, int ignorePlacement) override;
  void Expand() override;
  int InsertItemsAt(GItem* items, int position, GItem* reference, DWORD* effect) override;
  int Write(int N, const char* file, GItem* owner) override;
  int Read(int N, const char* file, GItem* owner) override;
  GItem* EditProperties(HWND parent, int* cancelled) override;
  int InsertChild(GItem* reference, GItem* newItem, int after) override;
  int DropItems(GItem* items, GItem* reference, int position, DWORD* effect) override;
  int GetIconLocation(char* buffer, int* index, int selected) override;
  int Execute(GItem* droppedItems) override;
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
  // The columns of files and folders (with an archive's members' columns
  // when the directory is an archive); the drives list has the same.
  int GetColumns(ColumnList* list) override;
  int GetColumnText(int column, char* buffer) override;

  // Stored Type 8, type code 14, the submenu, directory-menu and storable flags.
  void InitItemPart();
  // Takes the submenu settings (when the source has them) and every filter
  // field of source.
  void TakeSettingsOf(GItem* source);
  static void CopyFrom(SubDirItem* source, SubDirItem* target);
  static int IsEqualTo(SubDirItem* a, SubDirItem* b, int ignorePlacement);
  // The pasted items' files copied (effect 0 or 1) or moved (2) into the
  // directory; only entries that stand for files are moved, the others'
  // files are copied. 1 when every item arrived; *effect: 0 when none did,
  // 1 when a move left any source in place, else the effect asked.
  int TransferItemsInto(const char* destination, GItem* items, DWORD* effect);

  SubDirFilterInfo Filter;
};

class DrivesItem : public SubDirItem {
public:
  // Label language text 186, command "MNU_DRIVES"; with a template its
  // submenu settings and filter are copied.
  explicit DrivesItem(GItem* templateMenu = nullptr);
  ~DrivesItem() override;
  GItem* Clone() override;
  void Expand() override;
  int InsertItemsAt(GItem* items, int position, GItem* reference, DWORD* effect) override;
  int DropItems(GItem* items, GItem* reference, int position, DWORD* effect) override;
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
  int GetColumnText(int column, char* buffer) override;
};

// A new empty file entry (DirItem) with one reference, or null.
GItem* NewEmptyDirItem();
// Whether a command is the drives submenu's ("MNU_DRIVES").
bool IsDrivesCommand(const Char& cmd);
// A new file entry for a path (DirItem) with one reference, or null.
GItem* NewDirItem(const char* path);
// A new directory submenu for a path dropped from another program, with
// one reference, or null.
GItem* NewSubDirItem(const char* path);
// The directory item of a menu-file record whose Type has the bit value 8,
// holding one reference for the caller: the drives list for "MNU_DRIVES",
// else a directory submenu.
GItem* CreateSubDirItemFromRecord(int N, const char* file, GItem* owner);
// The filter of a directory submenu, or null for other items.
SubDirFilterInfo* GetDirFilterInfo(GItem* item);
// The effective value of a filter option of a submenu: its own, else,
// while it is -1, that of the directory menus it was listed in; -1 when the
// whole chain leaves it open.
int EffectiveDirOption(GItem* menu, DirOption option);
// The new-item commands of a context menu: a shortcut for the submenu in
// NewItemTargetMenu, and a directory submenu, each edited in its property
// sheet first; null when the sheet was cancelled.
GItem* NewShortcutItemByDialog(HWND parent);
GItem* NewSubDirItemByDialog(HWND parent);

// ---- the listing (DirScan.cpp) ----

// Non-zero while a directory submenu is being listed; another listing
// asked for meanwhile does nothing.
extern int DirectoryExpansionActive;
// Links a new item after last in the menu (its container and origin, one
// level below); answers the new last item. The creation reference goes to
// the link.
GItem* LinkAfter(GItem* menu, GItem* last, GItem* item);
// Lists the directory of menu into its children, filtered and sorted.
void BuildDirectorySubmenu(SubDirItem* menu);
// Positive when a goes before b, negative when b goes before a, 0 when
// every key finds them equal, by the sort bits of a's submenu.
int CompareDirEntries(GItem* menu, GItem* a, GItem* b);
// Sorts the children of menu by CompareDirEntries, stably.
void SortDirEntries(GItem* menu);

// Test seam: the state of the Shift key as listings and the start-up run
// see it (-1: the real key, 0 up, 1 down).
void SetShiftKeyOverride(int state);
bool ShiftKeyHeld();

// ---- the drives (Drives.cpp) ----

// The roots "X:\" of the drives from A: (from C: with flags bit 0, which
// also leaves out removable drives; bit 1 leaves out network drives), one
// after another with their NULs, in a zero-filled buffer; the bytes filled.
int ListDriveRoots(int bufferSize, char* buffer, int flags);
// The children of a drives submenu: a directory submenu per root.
void BuildDrivesSubmenu(DrivesItem* drives);
// Test seam: the drive type and volume name of a root as the drives list
// sees them (null: the system's).
typedef UINT (*DriveTypeProbe)(const char* root);
typedef BOOL (*VolumeNameProbe)(const char* root, char* name, DWORD size);
void SetDriveProbes(DriveTypeProbe type, VolumeNameProbe volume);
