// Item records: key names, the primitive key operations, GItem's record
// write, read and delete, and the factory of items from records.
#include "items/ItemRecord.h"
#include <cstdlib>
#include <cstring>
#include <new>
#include "app/Texts.h"
#include "commands/CommandItems.h"
#include "items/DefinitionText.h"
#include "items/INIItem.h"
#include "items/ProfileStore.h"
#include "resources/ProgramStrings.h"
#include "shell/DirItems.h"

namespace {
// Starts zeroed, and an empty first character marks a name as not loaded yet. A name has room for
// 31 characters.
char g_keyNames[ItemKeyCount][32];
}  // namespace

// Loads each name on first use and keeps it, so the returned pointer stays good for later calls.
// The string ids must run in the order of ItemKeyId from IDS_ITEM_KEY_TYPE: KeyCmd is 2 and loads
// that id plus 2. An id out of range gives "".
const char* ItemKeyName(ItemKeyId key) {
  if (key < 0 || key >= ItemKeyCount) return "";
  char* name = g_keyNames[key];
  if (!name[0]) LoadProgramText(IDS_ITEM_KEY_TYPE + key, name, sizeof g_keyNames[key]);
  return name;
}

void WriteItemKey(GItem* owner, int N, const char* key, const char* value, const char* file) {
  if (N == kRecordDefinitionText) {
    // In this mode file is not a path but the text buffer being extended, hence the cast. The
    // caller must pass writable memory, and the owner plays no part.
    AppendDefinitionKey(key, value, const_cast<char*>(file));
    return;
  }
  const char* section = owner ? owner->Label.c_str() : "";
  WriteProfileEntry(section, key, N, value, file);
}

int ReadItemKey(GItem* owner, int N, const char* key, char* buffer, const char* file, int size) {
  if (N == kRecordDefinitionText) return ReadDefinitionKey(key, buffer, file, size);
  const char* section = owner ? owner->Label.c_str() : "";
  return ReadProfileEntry(section, key, N, "", buffer, size, file);
}

// The keys in the order GItem::DeleteKeys deletes them.
static const ItemKeyId kDeleteOrder[] = {KeyType,     KeyLabel,   KeyCmd,          KeyParams,
                                         KeyWorkDir,  KeyWinPos,  KeyExtWinPos,    KeyIconUp,
                                         KeyIconDown, KeySubItemFlags, KeyFPattern, KeyFPFlags};
// The order of DeleteItemRecordKeys.
static const ItemKeyId kRecordDeleteOrder[] = {KeyType,     KeyLabel,        KeyCmd,      KeyParams,
                                               KeyWorkDir,  KeyWinPos,       KeyExtWinPos, KeySubItemFlags,
                                               KeyFPattern, KeyFPFlags,      KeyIconUp,   KeyIconDown};

// The test of N keeps out the special indexes -1 and -3, so neither section-level keys nor a
// definition text can be hit. KeyLocked is not in the list because it belongs to the section and
// not to a record.
int GItem::DeleteKeys(int N, const char* file, GItem* owner) {
  if (N < 1) return 0;
  for (ItemKeyId k : kDeleteOrder) WriteItemKey(owner, N, ItemKeyName(k), nullptr, file);
  return 1;
}

// Does the same by section name, for callers without an owner item, and goes straight to the
// profile store.
int DeleteItemRecordKeys(const char* section, int N, const char* file) {
  if (N < 1) return 0;
  for (ItemKeyId k : kRecordDeleteOrder) WriteProfileEntry(section, ItemKeyName(k), N, nullptr, file);
  return 1;
}

// Optional parts that are missing are deleted rather than skipped, so that record N keeps nothing
// from an item stored there before.
int GItem::Write(int N, const char* file, GItem* owner) {
  char number[16];
  wsprintfA(number, "%d", Type);
  WriteItemKey(owner, N, ItemKeyName(KeyType), number, file);
  WriteItemKey(owner, N, ItemKeyName(KeyLabel), Label.c_str(), file);
  WriteItemKey(owner, N, ItemKeyName(KeyCmd), Cmd.c_str(), file);
  WriteItemKey(owner, N, ItemKeyName(KeyParams), Params.IsEmpty() ? nullptr : Params.c_str(), file);
  WriteItemKey(owner, N, ItemKeyName(KeyWorkDir), WorkDir.IsEmpty() ? nullptr : WorkDir.c_str(), file);
  if (WindowPosition) WriteWindowPosition(WindowPosition, N, file, owner);
  else DeleteWindowPosition(N, file, owner);
  if (ItemIcons) WriteItemIcons(ItemIcons, N, file, owner);
  else DeleteItemIcons(N, file, owner);
  if (SubItemFlags) WriteSubItemFlags(SubItemFlags, N, file, owner);
  else DeleteSubItemFlags(N, file, owner);
  // The filter keys go whatever the item is, so WriteDirectoryFilter for the same record has to
  // run after this call or its keys are lost.
  DeleteDirectoryFilter(N, file, owner);
  return 1;
}

// Reads everything but Type, which CreateItemFromRecord has already used to choose the class.
// Missing texts read as "" and clear the old ones.
int GItem::Read(int N, const char* file, GItem* owner) {
  char value[kItemValueSize];
  ReadItemKey(owner, N, ItemKeyName(KeyLabel), value, file, kItemValueSize);
  Label = value;
  ReadItemKey(owner, N, ItemKeyName(KeyCmd), value, file, kItemValueSize);
  Cmd = value;
  ReadItemKey(owner, N, ItemKeyName(KeyParams), value, file, kItemValueSize);
  Params = value;
  ::WindowPosition* position = ReadWindowPosition(N, file, owner);
  delete WindowPosition;
  WindowPosition = position;
  ::ItemIcons* icons = ReadItemIcons(N, file, owner);
  delete ItemIcons;
  ItemIcons = icons;
  // An item without a submenu keeps its SubItemFlags as they were; the key is not even looked up.
  if (HasSubmenu) {
    ::SubItemFlags* flags = ReadSubItemFlags(N, file, owner);
    delete SubItemFlags;
    SubItemFlags = flags;
  }
  return 1;
}

GItem* CreateItemFromRecord(int N, const char* file, GItem* owner) {
  char value[kItemValueSize];
  ReadItemKey(owner, N, ItemKeyName(KeyType), value, file, kItemValueSize);
  if (!value[0]) return nullptr;
  // Only leading digits count: "-1" or "+1" is 0, a program item.
  unsigned type = 0;
  // Reading stops at the first other character: "12x" gives 12, and "x" gives 0.
  for (const char* p = value; *p >= '0' && *p <= '9'; ++p) type = type * 10 + static_cast<unsigned>(*p - '0');
  GItem* item;
  // Bit 1 is tested before bit 8, so 9 makes a menu-file entry, 8 or 10 a directory entry, and 2 a
  // plain item.
  if (type & 1) item = CreateSubINIItemFromRecord(N, file, owner);
  else if (type & 8) item = CreateSubDirItemFromRecord(N, file, owner);
  else item = CreateINIItemFromRecord(N, file, owner);
  if (item) {
    // A program or menu-file entry keeps the Type it was stored with (a
    // directory entry is stored as a plain item of Type 2), so that writing
    // it back unchanged changes nothing.
    if (item->TypeCode == ItemTypeINIItem || item->TypeCode == ItemTypeSubINIItem)
      item->Type = static_cast<int32_t>(type);
    item->SetOrigin(owner);
    item->SetContainer(owner);
  }
  return item;
}

// "MNU_" may stand anywhere in Cmd, but its case must match. Both factories below ask this first,
// so a command wins over the kind of item that Type asked for.
static bool CmdIsCommand(int N, const char* file, GItem* owner) {
  char value[kItemValueSize];
  ReadItemKey(owner, N, ItemKeyName(KeyCmd), value, file, kItemValueSize);
  return std::strstr(value, "MNU_") != nullptr;
}

GItem* CreateINIItemFromRecord(int N, const char* file, GItem* owner) {
  if (CmdIsCommand(N, file, owner)) return CreateCommandItem(N, file, owner);
  return new (std::nothrow) INIItem;
}

GItem* CreateSubINIItemFromRecord(int N, const char* file, GItem* owner) {
  if (CmdIsCommand(N, file, owner)) return CreateCommandItem(N, file, owner);
  return new (std::nothrow) SubINIItem;
}
