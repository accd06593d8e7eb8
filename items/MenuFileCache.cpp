/*
 * Keeps copies of built submenus in a linked list and hands their children out again while the
 * menu file's write time and size still match. Insert clones a submenu and stamps its file; Lookup
 * goes through Find, which drops stale entries as it walks, and copies the children into the
 * caller's submenu. A hit does not move its entry, so the oldest insertion is the first to go when
 * room is needed.
 */
#include "items/MenuFileCache.h"
#include <new>
#include "items/ItemConfig.h"
#include "items/ItemPaths.h"
#include "items/ItemTree.h"
#include "items/ProfileStore.h"

MenuFileCache MenuCache;

namespace {
bool FileStamp(const char* cmd, FILETIME* written, ULONGLONG* size) {
  Char path = ResolveMenuFilePath(cmd);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  *written = data.ftLastWriteTime;
  *size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

// Whether the menu file of an entry is unchanged since the copy was made.
bool FileUnchanged(const MenuFileCache::Entry* e) {
  FILETIME written;
  ULONGLONG size = 0;
  bool seen = FileStamp(e->copy->Cmd.c_str(), &written, &size);
  // A file that appeared or vanished counts as changed. One that could not be read either time
  // counts as unchanged, and its unfilled stamps are not compared.
  if (seen != e->fileSeen) return false;
  return !seen || (CompareFileTime(&written, &e->written) == 0 && size == e->size);
}
}  // namespace

MenuFileCache::Entry::~Entry() {
  if (copy) {
    // The chain is taken apart while the entry's own reference still keeps the copy alive; Release
    // then gives that reference up.
    ReleaseItemChain(copy);
    copy->Release();
  }
}

MenuFileCache::~MenuFileCache() { Flush(); }

void MenuFileCache::Remove(Entry* e) {
  if (!e) return;
  head_ = static_cast<Entry*>(ListNode::Unlink(head_, e));
  --count_;
}

void MenuFileCache::Flush() {
  ListNode::FreeChain(head_);
  head_ = nullptr;
  count_ = 0;
}

MenuFileCache::Entry* MenuFileCache::Find(GItem* submenu) {
  if (!submenu || ConfiguredCacheSize() <= 0) return nullptr;
  for (Entry* e = head_; e;) {
    // Read before Remove can take this entry out of the list.
    Entry* next = e->Next();
    if (submenu->IsEqual(e->copy, 1)) {
      if (FileUnchanged(e)) return e;
      Remove(e);  // the file was changed since: the copy is stale
    }
    e = next;
  }
  return nullptr;
}

void MenuFileCache::Insert(GItem* submenu, int sectionLock) {
  // Read at each call, since it may have shrunk: with capacity 3 and 5 entries held, the three
  // oldest go and the new copy makes 3 again.
  int capacity = ConfiguredCacheSize();
  if (!submenu || capacity <= 0 || IsRegistryStoreName(submenu->Cmd.c_str())) return;
  if (Entry* same = Find(submenu)) Remove(same);
  // A smaller capacity than before drops as many of the oldest as needed.
  while (count_ + 1 > capacity && head_) Remove(static_cast<Entry*>(ListNode::Last(head_)));
  if (count_ + 1 > capacity) return;
  Entry* e = new (std::nothrow) Entry;
  if (!e) return;
  e->copy = CloneWithChildren(submenu);
  if (!e->copy) {
    delete e;
    return;
  }
  e->sectionLock = sectionLock;
  e->fileSeen = FileStamp(submenu->Cmd.c_str(), &e->written, &e->size);
  e->next = head_;
  if (head_) head_->previous = e;
  head_ = e;
  ++count_;
}

int MenuFileCache::Lookup(GItem* submenu, int* sectionLock) {
  Entry* e = Find(submenu);
  if (!e) return 0;
  CopyChildrenInto(submenu, e->copy);
  if (sectionLock) *sectionLock = e->sectionLock;
  return 1;
}

void DropCachedMenu(GItem* submenu) {
  if (!submenu) {
    FlushMenuFileCache();
    return;
  }
  MenuCache.Remove(MenuCache.Find(submenu));
}

void DropCachedMenusOfFile(const char* file) {
  Char wanted = ResolveMenuFilePath(file);
  // Each removal starts the walk again from the newest entry, so no pointer to a removed node is
  // followed.
  for (;;) {
    MenuFileCache::Entry* hit = nullptr;
    for (MenuFileCache::Entry* e = MenuCache.Newest(); e && !hit; e = e->Next()) {
      if (e->copy->Cmd.IsEmpty()) continue;
      Char path = ResolveMenuFilePath(e->copy->Cmd.c_str());
      if (lstrcmpiA(path.c_str(), wanted.c_str()) == 0) hit = e;
    }
    if (!hit) break;
    MenuCache.Remove(hit);
  }
}

void FlushMenuFileCache() { MenuCache.Flush(); }
