// DrivesItem: the list of the machine's drives, each a directory submenu
// of its root.
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include "app/Texts.h"
#include "items/DropRules.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"

namespace {

// Opening the list runs BuildDrivesSubmenu, which takes the roots from ListDriveRoots and gives
// them a path, a label and an icon. Both ask about drives through DriveType and VolumeName, which
// use these two probes when set and the system otherwise. The filled chain stays, and a later call
// leaves it alone. Drops onto the list are refused.
DriveTypeProbe g_typeProbe = nullptr;
VolumeNameProbe g_volumeProbe = nullptr;

UINT DriveType(const char* root) { return g_typeProbe ? g_typeProbe(root) : GetDriveTypeA(root); }

BOOL VolumeName(const char* root, char* name, DWORD size) {
  if (g_volumeProbe) return g_volumeProbe(root, name, size);
  char fileSystem[20];
  return GetVolumeInformationA(root, name, size, nullptr, nullptr, nullptr, fileSystem, sizeof fileSystem);
}

// Indexes into the internal icon file. Fixed drives and types not named here share 37.
int DriveIconIndex(UINT type) {
  switch (type) {
    case DRIVE_REMOVABLE: return 38;
    case DRIVE_CDROM: return 39;
    case DRIVE_REMOTE: return 40;
    case DRIVE_RAMDISK: return 41;
    default: return 37;
  }
}

}  // namespace

// Passing null for a probe goes back to the system's own answer.
void SetDriveProbes(DriveTypeProbe type, VolumeNameProbe volume) {
  g_typeProbe = type;
  g_volumeProbe = volume;
}

DrivesItem::DrivesItem(GItem* templateMenu) {
  TypeCode = ItemTypeDrivesItem;
  Label = LoadLanguageText(IDL_DRIVES);
  char drives[32];
  // The command is a marker and not a path, so code that needs a directory has to recognize it, as
  // FindPeerWindowDirectory does.
  Cmd = LoadProgramTextOr(IDS_MNU_DRIVES, "MNU_DRIVES", drives, sizeof drives);
  if (templateMenu) TakeSettingsOf(templateMenu);
}

DrivesItem::~DrivesItem() = default;

GItem* DrivesItem::Clone() {
  DrivesItem* copy = new (std::nothrow) DrivesItem;
  if (copy) SubDirItem::CopyFrom(this, copy);
  return copy;
}

void DrivesItem::Expand() { BuildDrivesSubmenu(this); }

int DrivesItem::InsertItemsAt(GItem*, int, GItem*, DWORD* effect) {
  if (effect) *effect = DropNone;
  return 0;
}

// Nothing can be put into the list of drives.
int DrivesItem::DropItems(GItem*, GItem*, int, DWORD* effect) {
  if (effect) *effect = DropNone;
  return 0;
}

DWORD DrivesItem::QueryDropEffect(GItem*, DWORD, DWORD) { return DropNone; }

int DrivesItem::GetColumnText(int column, char* buffer) {
  // These columns have nothing to show for the list of drives; the buffer is still emptied so that
  // the caller does not display old text.
  if (column == 0x2 || column == 0x4 || column == 0x8 || column == 0x10) {
    if (buffer) buffer[0] = 0;
    return 0;
  }
  return SubDirItem::GetColumnText(column, buffer);
}

// Writes the roots one after another, four bytes each with their ending zero, and returns the
// bytes filled: drives C and D give 8. Bit 1 starts at C and skips removable drives, bit 2 skips
// network drives. A buffer of 8 bytes takes one root, since a second would leave no room for the
// empty text at the end.
int ListDriveRoots(int bufferSize, char* buffer, int flags) {
  if (!buffer || bufferSize <= 0) return 0;
  // The zeroed buffer supplies the empty text that ends the list, also when no drive is found.
  std::memset(buffer, 0, static_cast<size_t>(bufferSize));
  int filled = 0;
  for (char letter = (flags & 1) ? 'C' : 'A'; letter <= 'Z'; ++letter) {
    const char root[4] = {letter, ':', '\\', 0};
    const UINT type = DriveType(root);
    if (type == DRIVE_NO_ROOT_DIR) continue;
    if ((flags & 1) && type == DRIVE_REMOVABLE) continue;
    if ((flags & 2) && type == DRIVE_REMOTE) continue;
    // The list ends with an empty text: one byte stays 0.
    if (filled + 4 >= bufferSize) break;
    std::memcpy(buffer + filled, root, 4);
    filled += 4;
  }
  return filled;
}

void BuildDrivesSubmenu(DrivesItem* drives) {
  if (!drives || drives->FirstChild) return;
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  // The item's parameters hold the flags of ListDriveRoots as a number; none means that no drive
  // is skipped for its type.
  const int flags = drives->Params.IsEmpty() ? 0 : std::atoi(drives->Params.c_str());
  char roots[1024];
  ListDriveRoots(sizeof roots, roots, flags);
  char internal[32];
  LoadProgramTextOr(IDS_INTERNAL_ICON, "INTERNAL_ICON", internal, sizeof internal);
  GItem* last = nullptr;
  for (const char* root = roots; *root; root += std::strlen(root) + 1) {
    const UINT type = DriveType(root);
    FindDataRecord empty;
    SubDirItem* item = new (std::nothrow) SubDirItem(empty, drives, "");
    if (!item) continue;
    // The path is the bare "C:", whose length of two is what ScanDirectory looks for when it adds
    // the drives entry.
    const char bare[3] = {root[0], ':', 0};
    item->Cmd = bare;
    item->Label = root;
    // The floppy drives are never touched while the list is built.
    if (root[0] != 'A' && root[0] != 'B') {
      char volume[MAX_PATH] = "";
      if (VolumeName(root, volume, sizeof volume) && volume[0]) {
        std::string label = std::string(root) + " [" + volume + "]";
        item->Label = label.c_str();
      }
    }
    if (!item->ItemIcons) item->ItemIcons = new (std::nothrow)::ItemIcons;
    if (item->ItemIcons) {
      item->ItemIcons->IconUpFile = internal;
      item->ItemIcons->IconUpIndex = DriveIconIndex(type);
    }
    if (!drives->FirstChild) drives->SetFirstChild(item);
    else last->SetNext(item);
    item->SetContainer(drives);
    item->SetOrigin(drives);
    item->Level = static_cast<uint8_t>(drives->Level + 1);
    last = item;
    // The chain holds the item by now, so the reference from its creation is given up.
    item->Release();
  }
  SetErrorMode(oldMode);
}
