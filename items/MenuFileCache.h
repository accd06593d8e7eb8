// The menu-file cache: copies of the most recently built menu-file
// submenus, newest first, at most INICacheSize of them. Registry menus are
// never cached; a menu whose file changed is never served from the cache.
#pragma once
#include <windows.h>
#include <climits>
#include "base/ListNode.h"
#include "items/GItem.h"

class MenuFileCache {
public:
  // One entry: a list node holding a counted reference to the copy, which
  // belongs to the cache alone and is taken apart with the node.
  // A section's lock key not read with the copy.
  static constexpr int kLockNotRead = INT_MIN;

  struct Entry : ListNode {
    GItem* copy = nullptr;
    int sectionLock = kLockNotRead;  // the section's bLocked key as read with the copy
    FILETIME written = {};       // the menu file as it was when the copy was made
    ULONGLONG size = 0;
    bool fileSeen = false;
    ~Entry() override;
    Entry* Next() const { return static_cast<Entry*>(next); }
  };

  MenuFileCache() = default;
  ~MenuFileCache();
  MenuFileCache(const MenuFileCache&) = delete;
  MenuFileCache& operator=(const MenuFileCache&) = delete;

  // Adds a copy of a freshly built submenu, with the value of its section's
  // lock key when that was read while building it.
  void Insert(GItem* submenu, int sectionLock = kLockNotRead);
  // 1 on a hit, after which the submenu has children and *sectionLock (when
  // given) the section's lock key kept with the copy; 0 on a miss.
  int Lookup(GItem* submenu, int* sectionLock = nullptr);
  // The entry whose copy equals the submenu, or null.
  Entry* Find(GItem* submenu);
  void Remove(Entry* entry);
  void Flush();
  int Count() const { return count_; }
  Entry* Newest() const { return head_; }

private:
  Entry* head_ = nullptr;  // newest first
  int count_ = 0;
};

extern MenuFileCache MenuCache;

// Empties the whole cache.
void FlushMenuFileCache();
// Removes the entry equal to the submenu; null flushes the whole cache.
void DropCachedMenu(GItem* submenu);
// Removes every entry built from the menu file (names resolved in the
// configuration directory and compared ignoring case).
void DropCachedMenusOfFile(const char* file);
