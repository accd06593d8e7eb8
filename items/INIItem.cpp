// INIItem and SubINIItem: construction, copies, icons, execution, and the
// building of a submenu from its section.
#include "items/INIItem.h"
#include <cstdlib>
#include <cstring>
#include <new>
#include "config/PropertySheets.h"
#include "items/ItemConfig.h"
#include "items/ItemExecution.h"
#include "items/ItemPaths.h"
#include "items/ItemRecord.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "items/ProfileStore.h"
#include "items/SimpleItems.h"
#include "menuview/ItemColumns.h"
#include "shell/DirItems.h"

int BypassCacheLookup = 0;
int SkipCacheInsert = 0;
int InlineExpansionGuard = 0;

// ---- INIItem ----

INIItem::INIItem() {
  TypeCode = ItemTypeINIItem;
  Type = 0;
  Storable = 1;
}
INIItem::~INIItem() = default;

GItem* INIItem::Clone() {
  INIItem* copy = new (std::nothrow) INIItem;
  if (!copy) return nullptr;
  copy->Params = Params;
  copy->WorkDir = WorkDir;
  return Assign(this, copy);
}

int INIItem::GetIconLocation(char* buffer, int* index, int selected) {
  if (GItem::GetIconLocation(buffer, index, selected)) return 1;
  if (buffer) lstrcpynA(buffer, Cmd.c_str(), MAX_PATH);
  if (index) *index = 0;
  return 1;
}

int INIItem::Execute(GItem* droppedItems) { return ExecuteProgramItem(this, droppedItems); }

int INIItem::Read(int N, const char* file, GItem* owner) {
  char value[kItemValueSize];
  if (ReadItemKey(owner, N, ItemKeyName(KeyParams), value, file, kItemValueSize)) Params = value;
  if (ReadItemKey(owner, N, ItemKeyName(KeyWorkDir), value, file, kItemValueSize)) WorkDir = value;
  return GItem::Read(N, file, owner);
}

GItem* INIItem::EditProperties(HWND parent, int* cancelled) {
  return EditINIItemProperties(this, parent, cancelled);
}

// ---- SubINIItem ----

SubINIItem::SubINIItem() {
  TypeCode = ItemTypeSubINIItem;
  Type = 1;
  HasSubmenu = 1;
  Storable = 1;
  IsMenuFileSubmenu = 1;
  SubItemFlags = new (std::nothrow)::SubItemFlags;
}

SubINIItem::SubINIItem(const char* label, const char* file) : SubINIItem() {
  Label = label;
  Cmd = file;
}

SubINIItem::~SubINIItem() = default;

GItem* SubINIItem::Clone() {
  SubINIItem* copy = new (std::nothrow) SubINIItem;
  if (!copy) return nullptr;
  copy->Params = Params;
  copy->WorkDir = WorkDir;
  return Assign(this, copy);
}

int SubINIItem::IsEqual(GItem* other, int ignorePlacement) {
  if (!other || other->TypeCode != TypeCode) return 0;
  return IsEqualTo(this, other, ignorePlacement);
}

char* SubINIItem::GetFilePath(char* buffer) {
  if (buffer) buffer[0] = 0;
  return nullptr;
}

int SubINIItem::GetIconLocation(char* buffer, int* index, int selected) {
  if (GItem::GetIconLocation(buffer, index, selected)) return 1;
  if (buffer) lstrcpyA(buffer, "INTERNAL_ICON");
  if (index) *index = selected ? 12 : 14;
  return 1;
}

int SubINIItem::Execute(GItem* droppedItems) {
  if (droppedItems) return 0;
  return GItem::Execute(nullptr);
}

GItem* SubINIItem::EditProperties(HWND parent, int* cancelled) {
  return EditSubINIItemProperties(this, parent, cancelled);
}

// A section-level bLocked key locks the menu unless its own record set a
// value other than 0 or -1. sectionLock holds the key's value when it is
// known already (MenuFileCache::kLockNotRead when not), and keeps what was
// read.
static void ApplySectionLock(GItem* menu, const char* path, int& sectionLock) {
  if (!menu->SubItemFlags || (menu->SubItemFlags->bLocked != 0 && menu->SubItemFlags->bLocked != -1)) return;
  if (sectionLock == MenuFileCache::kLockNotRead)
    sectionLock = ReadSectionInt(menu->Label.c_str(), ItemKeyName(KeyLocked), path);
  menu->SubItemFlags->bLocked = TwoBitValue(sectionLock);
}

void SubINIItem::Expand() {
  if (FirstChild) return;
  Char path = ResolveMenuFilePath(Cmd.c_str());
  int sectionLock = MenuFileCache::kLockNotRead;
  if (!BypassCacheLookup) {
    if (MenuCache.Lookup(this, &sectionLock)) {
      // The cached copy does not carry the lock of this menu's section:
      // the section key, kept with the copy when it was read with it, is
      // applied to a menu from the cache too. (Reading it again read the
      // whole file, which took longer than the copy for a long menu.)
      if (!IsEmptyPlaceholder(FirstChild)) ApplySectionLock(this, path.c_str(), sectionLock);
      SortSubmenu(this);
      return;
    }
  } else {
    BypassCacheLookup = 0;
  }
  GItem* last = this;
  int noCache = 0;
  {
    ProfileSectionSnapshot snapshot(Label.c_str(), path.c_str());
    char type[515];
    ReadItemKey(this, 1, ItemKeyName(KeyType), type, path.c_str(), sizeof type);
    if (type[0]) {
      ApplySectionLock(this, path.c_str(), sectionLock);
      last = BuildIniSubmenu(this, this, path.c_str(), &noCache);
    }
  }
  if (last == this) {
    if (EmptyItem* empty = new (std::nothrow) EmptyItem) AppendMenuItem(this, this, empty);
  }
  if (!noCache && !SkipCacheInsert) MenuCache.Insert(this, sectionLock);
  SortSubmenu(this);
}

GItem* AppendMenuItem(GItem* menu, GItem* last, GItem* item) {
  if (!menu || !item) return last;
  item->SetContainer(menu);
  item->SetOrigin(menu);
  item->Level = static_cast<uint8_t>(menu->Level + 1);
  if (!menu->FirstChild) {
    menu->SetFirstChild(item);
  } else if (last) {
    last->SetNext(item);
    item->SetContainer(last->Container);
    item->SetOrigin(last->Container);
  }
  GItem* end = item->GetChainEnd();
  item->Release();
  return end;
}

static bool ShiftHeld() { return GetAsyncKeyState(VK_SHIFT) < 0; }

// Shows an expanded submenu inline: divider, the head entry, its entries,
// divider. Answers the new last item.
static GItem* AppendInline(GItem* menu, GItem* last, GItem* item) {
  if (HDivItem* div = new (std::nothrow) HDivItem) last = AppendMenuItem(menu, last, div);
  GItem* chain = item->FirstChild;
  if (chain) chain->AddRef();
  item->SetFirstChild(nullptr);
  item->IsHeadEntry = 1;
  item->AddRef();  // kept across the append, which releases the builder's reference
  last = AppendMenuItem(menu, last, item);
  if (chain) {
    item->SetNext(chain);
    chain->Release();
    const bool ownPositions = item->TypeCode == ItemTypeSubINIItem;
    int position = 1;
    for (GItem* c = chain; c; c = c->Next, ++position) {
      c->SetContainer(item->Container);
      c->Level = item->Level;
      c->InlineChild = 1;
      c->RecordIndex = ownPositions ? position : item->RecordIndex;
      last = c;
    }
  }
  item->Release();
  if (HDivItem* div = new (std::nothrow) HDivItem) last = AppendMenuItem(menu, last, div);
  return last;
}

GItem* BuildIniSubmenu(GItem* menu, GItem* last, const char* path, int* noCache) {
  if (!menu) return last;
  // One read of the whole section serves the key reads of every record.
  ProfileSectionSnapshot* snapshot = nullptr;
  if (!FindProfileScope(menu->Label.c_str(), path, false))
    snapshot = new (std::nothrow) ProfileSectionSnapshot(menu->Label.c_str(), path);
  for (int N = 1;; ++N) {
    GItem* item = CreateItemFromRecord(N, path, menu);
    if (!item) break;
    item->Read(N, path, menu);
    item->RecordIndex = N;
    item->FromMenuFile = 1;
    if (menu->SubItemFlags && item->HasSubmenu && !item->SubItemFlags) {
      item->SubItemFlags = new (std::nothrow)::SubItemFlags;
      if (item->SubItemFlags) item->SubItemFlags->CopyFrom(*menu->SubItemFlags);
    }
    if (ShiftHeld() && !item->HasSubmenu) {
      item->Release();
      continue;
    }
    bool showInline = false;
    if (item->IsDirMenu) {
      SubDirFilterInfo* filter = GetDirFilterInfo(item);
      if (filter && filter->bDirsByPattern == 1) {
        item->Expand();
        showInline = true;
      }
    }
    if (item->SubItemFlags && item->SubItemFlags->bExpInline && !InlineExpansionGuard) {
      InlineExpansionGuard = 1;
      if (std::strcmp(item->Cmd.c_str(), "MNU_VDS") == 0 && ConfiguredDesktopCells() > 6)
        item->SubItemFlags->bExpInline = 0;
      if (item->SubItemFlags->bExpInline) {
        item->Expand();
        showInline = true;
        if (noCache) *noCache = 1;
      }
      InlineExpansionGuard = 0;
    }
    if (showInline) last = AppendInline(menu, last, item);
    else last = AppendMenuItem(menu, last, item);
    if (last) last->SetNext(nullptr);
  }
  delete snapshot;
  return last;
}

int ReadSectionInt(const char* section, const char* key, const char* file) {
  char value[30];
  ReadProfileEntry(section, key, kRecordPlainKey, "0", value, sizeof value, file);
  return std::atoi(value);
}

// A new item of type T filled in by its properties dialog; null when the
// dialog was cancelled or memory ran out.
template <class T>
static GItem* CreateItemByDialog(HWND parent) {
  T* item = new (std::nothrow) T;
  if (!item) return nullptr;
  int cancelled = 0;
  item->EditProperties(parent, &cancelled);
  if (cancelled) {
    item->Release();
    return nullptr;
  }
  return item;
}

GItem* CreateINIItemByDialog(HWND parent) { return CreateItemByDialog<INIItem>(parent); }

GItem* CreateSubINIItemByDialog(HWND parent) { return CreateItemByDialog<SubINIItem>(parent); }
