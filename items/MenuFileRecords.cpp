// Editing the records of a menu section: deleting, inserting, replacing and
// moving records so that every key of the later records shifts with them.
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include "app/MouseHookManager.h"
#include "app/SysUtil.h"
#include "base/FileBasics.h"
#include "items/INIItem.h"
#include "items/ItemPaths.h"
#include "items/ItemRecord.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"
#include "items/ProfileStore.h"

namespace {

// Why a menu file cannot take records: 0 when it can, else the system's
// error code.
DWORD MenuStoreError(const char* file) {
  if (!file || !*file || IsRegistryStoreName(file)) return 0;
  const DWORD attributes = GetFileAttributesA(file);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;  // made by the first write
  if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return ERROR_ACCESS_DENIED;
  HANDLE h = CreateFileA(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error ? error : ERROR_ACCESS_DENIED;
  }
  CloseHandle(h);
  return 0;
}

}  // namespace

std::string StoredForm(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
  if (b - a >= 2 && text[a] == '"' && text[b - 1] == '"') {
    ++a;
    --b;
  }
  return text.substr(a, b - a);
}

int MenuStoreWritable(const char* file, bool tellUser) {
  const DWORD error = MenuStoreError(file);
  if (!error) return 1;
  if (tellUser) {
    OFSTRUCT of = {};
    of.cBytes = sizeof of;
    of.nErrCode = static_cast<WORD>(error);
    lstrcpynA(of.szPathName, file, sizeof of.szPathName);
    ShowFileError(file, OF_READWRITE | OF_SHARE_DENY_NONE, &of, nullptr);
  }
  return 0;
}

int RecordHoldsItem(const char* section, const char* file, int N, GItem* item) {
  if (N < 1 || !item) return 0;
  ItemRecord record;
  if (!record.Read(section, file, N)) return 0;
  return (StoredForm(record.fields[KeyLabel]) == StoredForm(item->Label.c_str()) &&
          StoredForm(record.fields[KeyCmd]) == StoredForm(item->Cmd.c_str()))
             ? 1
             : 0;
}

void ItemRecord::Clear() {
  for (auto& f : fields) f.clear();
}

int ItemRecord::Read(const char* section, const char* file, int N) {
  Clear();
  ReadProfileValue(section, ItemKeyName(KeyType), N, "", fields[KeyType], file);
  if (fields[KeyType].empty()) return 0;
  for (int k = KeyLabel; k <= KeyIconDown; ++k)
    ReadProfileValue(section, ItemKeyName(static_cast<ItemKeyId>(k)), N, "", fields[k], file);
  return 1;
}

int ItemRecord::Write(const char* section, const char* file, int N) {
  for (int k = KeyType; k <= KeyIconDown; ++k)
    if (!fields[k].empty())
      WriteProfileEntry(section, ItemKeyName(static_cast<ItemKeyId>(k)), N, fields[k].c_str(), file);
  return 1;
}

GItem* ResolveChildStore(GItem* menu, GItem* child, Char& path) {
  path.Clear();
  if (child && child->Origin && child->Origin->TypeCode == ItemTypeSubINIItem) {
    path = ResolveMenuFilePath(child->Origin->Cmd.c_str());
    return child->Origin;
  }
  return menu;
}

int ChildRecordExists(GItem* menu, GItem* child) {
  if (!child || child->RecordIndex < 1) return 0;
  Char path;
  GItem* store = ResolveChildStore(menu, child, path);
  if (!store || path.IsEmpty()) return 0;
  char type[kItemValueSize];
  ReadProfileEntry(store->Label.c_str(), ItemKeyName(KeyType), child->RecordIndex, "", type, kItemValueSize,
                   path.c_str());
  return type[0] != 0;
}

int FindFreeItemIndex(const char* section, const char* file) {
  char type[30];
  int i = 1;
  for (;; ++i) {
    ReadProfileEntry(section, ItemKeyName(KeyType), i, "", type, sizeof type, file);
    if (!type[0]) return i;
  }
}

// Records move key by key as the system's profile calls see them; the
// section is held for the move (ProfileSectionEdit), so that a file costs
// one read and one write of the section instead of a rewrite per key.
int DeleteItemRecord(const char* section, int N, const char* file) {
  if (N < 1 || !MenuStoreWritable(file)) return 0;
  const long failures = ProfileWriteFailures();
  {
    ProfileSectionEdit edit(section, file);
    DeleteItemRecordKeys(section, N, file);
    ItemRecord next;
    for (int i = N;; ++i) {
      int exists = next.Read(section, file, i + 1);
      DeleteItemRecordKeys(section, i, file);
      if (!exists) break;
      next.Write(section, file, i);
    }
  }
  DropCachedMenusOfFile(file);
  return ProfileWriteFailures() == failures ? 1 : 0;
}

int InsertItemRecord(GItem* owner, GItem* item, const char* section, int N, const char* file) {
  if (N == kRecordPlainKey || !item) return 0;
  if (N == 0) N = 1;
  {
    ProfileSectionEdit edit(section, file);
    ItemRecord records[2];
    ItemRecord* a = &records[0];
    ItemRecord* b = &records[1];
    for (int i = N;; ++i) {
      int exists = a->Read(section, file, i);
      if (exists) DeleteItemRecordKeys(section, i, file);
      if (i == N) item->Write(N, file, owner);
      else if (!b->Empty()) b->Write(section, file, i);
      std::swap(a, b);
      if (!exists) break;
    }
  }
  DropCachedMenusOfFile(file);
  return N;
}

int SameItemStore(GItem* a, GItem* b) {
  if (!a || !b) return 0;
  Char pathA, pathB;
  GItem* storeA = ResolveChildStore(a->Container, a, pathA);
  GItem* storeB = ResolveChildStore(b->Container, b, pathB);
  if (!storeA || !storeB || pathA.IsEmpty() || pathB.IsEmpty()) return 0;
  // One file reached by two spellings, and section names, which the
  // profile calls and the registry both take without regard to case, are
  // one store.
  return lstrcmpiA(pathA.c_str(), pathB.c_str()) == 0 && lstrcmpiA(storeA->Label.c_str(), storeB->Label.c_str()) == 0;
}

int SubINIItem::ReplaceChild(GItem* oldChild, GItem* edited) {
  if (!oldChild || !edited || !ChildRecordExists(this, oldChild)) return 0;
  Char path;
  GItem* store = ResolveChildStore(this, oldChild, path);
  const int N = oldChild->RecordIndex;
  // A file that cannot take the record is named before anything is written.
  if (!MenuStoreWritable(path.c_str(), true)) return 0;
  // The edited record as the store would give it back, taken from a scratch
  // file: only the keys that differ are written, keys that go are deleted,
  // and a record that did not change is not written at all.
  ItemRecord before, after;
  const char* section = store->Label.c_str();
  before.Read(section, path.c_str(), N);
  char tempDir[MAX_PATH];
  DWORD error = 0;
  const std::string scratch = GetTempDirectory(tempDir, sizeof tempDir) ? MakeTemporaryFile(tempDir, error) : "";
  if (scratch.empty()) return 0;
  const int ok = edited->Write(N, scratch.c_str(), store);
  if (ok) after.Read(section, scratch.c_str(), N);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, scratch.c_str());
  DeleteFileA(scratch.c_str());
  if (!ok) return 0;
  bool changed = false;
  {
    ProfileSectionEdit edit(section, path.c_str());
    for (int k = KeyType; k <= KeyIconDown; ++k) {
      if (before.fields[k] == after.fields[k]) continue;
      changed = true;
      WriteProfileEntry(section, ItemKeyName(static_cast<ItemKeyId>(k)), N,
                        after.fields[k].empty() ? nullptr : after.fields[k].c_str(), path.c_str());
    }
  }
  if (changed) DropCachedMenusOfFile(path.c_str());
  return 1;
}

int SubINIItem::RemoveChild(GItem* child) {
  if (!ChildRecordExists(this, child)) return 0;
  Char path;
  GItem* store = ResolveChildStore(this, child, path);
  return DeleteItemRecord(store->Label.c_str(), child->RecordIndex, path.c_str());
}

int RemoveListedItems(const std::vector<ListedItem>& entries, int flags) {
  struct Removal {
    GItem* menu;
    GItem* item;
    std::string file;  // resolved menu file; empty when the entry is no record of one
    std::string section;
  };
  std::vector<Removal> removals;
  for (const ListedItem& e : entries) {
    if (!e.menu || !e.item) continue;
    Char path;
    GItem* store = ResolveChildStore(e.menu, e.item, path);
    if (!store) continue;
    const bool record = !path.IsEmpty() && store->TypeCode == ItemTypeSubINIItem;
    if (!record && (flags & RemoveRecordsOnly)) continue;
    removals.push_back({e.menu, e.item, record ? path.c_str() : "", record ? store->Label.c_str() : ""});
  }
  // The highest record first: deleting a record moves only those above it.
  std::stable_sort(removals.begin(), removals.end(), [](const Removal& a, const Removal& b) {
    return a.item->RecordIndex > b.item->RecordIndex;
  });
  std::vector<std::string> refused;  // files found unwritable, each named once
  int removed = 0;
  for (const Removal& r : removals) {
    if (!r.file.empty()) {
      bool known = false;
      for (const std::string& f : refused) known = known || lstrcmpiA(f.c_str(), r.file.c_str()) == 0;
      if (known) continue;
      if (!MenuStoreWritable(r.file.c_str(), (flags & RemoveTellUser) != 0)) {
        refused.push_back(r.file);
        continue;
      }
      // A record that no longer holds its entry (the file changed meanwhile)
      // belongs to another entry now: it stays.
      if (!RecordHoldsItem(r.section.c_str(), r.file.c_str(), r.item->RecordIndex, r.item)) continue;
    }
    if (r.menu->RemoveChild(r.item)) {
      HookManager.QueueChangedItem(r.menu);
      ++removed;
    }
  }
  return removed;
}

int SubINIItem::InsertChild(GItem* reference, GItem* newItem, int after) {
  if (!newItem) return 0;
  Char path;
  GItem* store;
  int N;
  if (!reference || reference == this) {
    // Into the menu itself: after its last built entry, or at the first
    // free index of its section.
    store = this;
    path = ResolveMenuFilePath(Cmd.c_str());
    GItem* lastChild = GItem::LastChild(this);
    N = lastChild && lastChild->RecordIndex > 0 ? lastChild->RecordIndex + 1
                                                : FindFreeItemIndex(Label.c_str(), path.c_str());
  } else {
    N = (reference->TypeCode == ItemTypeEmptyItem || ChildRecordExists(this, reference)) ? reference->RecordIndex : 1;
    if (after) ++N;
    store = ResolveChildStore(this, reference, path);
  }
  if (N == 0) N = 1;
  if (!store || path.IsEmpty()) return 0;
  InsertItemRecord(store, newItem, store->Label.c_str(), N, path.c_str());
  return 1;
}

namespace {

// Record indexes of one section while records are inserted and deleted:
// each tracked index follows its record.
struct TrackedRecords {
  std::vector<int> items;  // one per item; -1 when the item is not a record of the section
  int next = 0;            // where the next item is stored
  // Item N was stored: the records from N on move up, and the item after
  // it goes right behind it.
  void Inserted(int N) {
    for (int& i : items)
      if (i >= N) ++i;
    next = N + 1;
  }
  void Deleted(int N) {
    for (int& i : items)
      if (i > N) --i;
    if (next > N) --next;
  }
};

}  // namespace

int SubINIItem::InsertItemsAt(GItem* items, int position, GItem* reference, DWORD* effect) {
  const bool move = effect && *effect;
  const int after = position == -2;
  // Position -2 appends: after the last entry of the menu.
  if (after && FirstChild) reference = LastInChain(FirstChild);
  Char path;
  GItem* store = reference && reference != this ? ResolveChildStore(this, reference, path) : nullptr;
  // A file that cannot take records is left as it is, and so are the
  // records that a move would have taken from it; the user is told why.
  const Char ownFile = ResolveMenuFilePath(Cmd.c_str());
  if (!MenuStoreWritable(path.IsEmpty() ? ownFile.c_str() : path.c_str(), true)) {
    if (effect) *effect = 0;
    return 0;
  }
  HCURSOR oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // Its views and its cached copies are refreshed once the change has settled.
  HookManager.QueueChangedItem(this);
  ScheduleChangePropagation();
  int ok = 1;
  int moved = 0;
  if (store && !path.IsEmpty() && ChildRecordExists(this, reference)) {
    // At a record: the items land before (or after) it in chain order. The
    // insertion point and the records that move are followed through each
    // insert and delete, so that a move deletes exactly the record it stored
    // again.
    const char* section = store->Label.c_str();
    TrackedRecords at;
    at.next = reference->RecordIndex + (after ? 1 : 0);
    for (GItem* it = items; it; it = it->Next)
      at.items.push_back(move && SameItemStore(it, reference) ? it->RecordIndex : -1);
    size_t k = 0;
    for (GItem* it = items; it; it = it->Next, ++k) {
      const int N = at.next;
      if (!InsertItemRecord(store, it, section, N, path.c_str())) {
        ok = 0;
        break;
      }
      at.Inserted(N);
      const int from = at.items[k];
      // A record not found where it was (the file changed meanwhile) stays.
      if (from > 0 && RecordHoldsItem(section, path.c_str(), from, it) &&
          DeleteItemRecord(section, from, path.c_str())) {
        at.Deleted(from);
        moved = 1;
      }
    }
  } else {
    for (GItem* it = items; it; it = it->Next) {
      if (after && FirstChild) {
        if (!InsertChild(LastInChain(FirstChild), it, 1)) {
          ok = 0;
          break;
        }
      } else if (!InsertChild(reference, it, after)) {
        ok = 0;
        break;
      }
    }
  }
  if ((!ok || moved) && effect) *effect = 0;
  SetCursor(oldCursor);
  return ok;
}
