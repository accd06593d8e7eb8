// Menu-file items: INIItem, the program or document entry stored as a
// record of a menu file, and SubINIItem, the submenu whose entries are the
// records of one section. Together they are the store of every
// user-defined menu.
#pragma once
#include <string>
#include <vector>
#include "items/GItem.h"
#include "base/Char.h"

class INIItem : public virtual GItem {
public:
  INIItem();
  ~INIItem() override;
  GItem* Clone() override;
  int GetIconLocation(char* buffer, int* index, int selected) override;
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
  int Execute(GItem* droppedItems) override;
  int Read(int N, const char* file, GItem* owner) override;
  GItem* EditProperties(HWND parent, int* cancelled) override;
};

class SubINIItem : public INIItem, public SubItem {
public:
  SubINIItem();
  // A submenu for the section named label in the menu file named file.
  SubINIItem(const char* label, const char* file);
  ~SubINIItem() override;
  GItem* Clone() override;
  int IsEqual(GItem* other, int ignorePlacement) override;
  char* GetFilePath(char* buffer) override;
  int GetIconLocation(char* buffer, int* index, int selected) override;
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
  void Expand() override;
  int Execute(GItem* droppedItems) override;
  int InsertItemsAt(GItem* items, int position, GItem* reference, DWORD* effect) override;
  GItem* EditProperties(HWND parent, int* cancelled) override;
  int ReplaceChild(GItem* oldChild, GItem* edited) override;
  int InsertChild(GItem* reference, GItem* newItem, int after) override;
  int RemoveChild(GItem* child) override;
  int DropItems(GItem* items, GItem* reference, int position, DWORD* effect) override;
  // The label, type, command and parameter columns and the sort options.
  int GetColumns(ColumnList* list) override;
};

// Switches of the named-menu loader around its expansion of a section: the
// next expansion does not look in the menu-file cache (and clears the
// switch); expansions add nothing to the cache while the second is on.
extern int BypassCacheLookup;
extern int SkipCacheInsert;
// On while an inline expansion runs: submenus inside it stay submenus.
extern int InlineExpansionGuard;

// A whole record in twelve text fields, to move it from one index to another.
// The twelve values of a record, each whole, however long: a record that
// moves to another index keeps every value as it was.
struct ItemRecord {
  std::string fields[12];
  void Clear();
  bool Empty() const { return fields[0].empty(); }
  // Reads record N; 0 when it has no Type.
  int Read(const char* section, const char* file, int N);
  // Writes every field that is not empty as record N.
  int Write(const char* section, const char* file, int N);
};

// Appends the items of the menu's section after last; answers the new last
// item. noCache is set when an inline submenu was expanded.
GItem* BuildIniSubmenu(GItem* menu, GItem* last, const char* path, int* noCache);
// Appends item after last in menu (the builder's reference is released);
// answers the new last item.
GItem* AppendMenuItem(GItem* menu, GItem* last, GItem* item);
// A plain (index -1) key of a section as a decimal integer, default 0.
int ReadSectionInt(const char* section, const char* key, const char* file);
// The submenu that holds the child's record, with the resolved menu file in
// path (empty when the store is not a menu-file submenu).
GItem* ResolveChildStore(GItem* menu, GItem* child, Char& path);
int ChildRecordExists(GItem* menu, GItem* child);
int FindFreeItemIndex(const char* section, const char* file);
// Deletes record N; the later records move down by one. 1 when the file
// took the change; 0 when it could not be written and is as it was.
int DeleteItemRecord(const char* section, int N, const char* file);
// Writes item as record N; record N and the later ones move up by one.
int InsertItemRecord(GItem* owner, GItem* item, const char* section, int N, const char* file);
// Whether the menu file can take records (the registry store always, a
// file not made yet too; a file that is read-only or cannot be opened for
// writing cannot). With tellUser, a file that cannot is named in the file
// error box with the reason.
int MenuStoreWritable(const char* file, bool tellUser = false);
// A stored text as the profile functions give it back: without blanks
// around it and without one pair of enclosing double quotes.
std::string StoredForm(const std::string& text);
// Whether record N of the section holds the item (its label and command).
int RecordHoldsItem(const char* section, const char* file, int N, GItem* item);
// An entry to take out of the menu that lists it: that menu and the entry,
// or a copy of it that keeps its record number and its links to its menu.
struct ListedItem {
  GItem* menu;
  GItem* item;
};
enum RemoveListedFlags {
  RemoveTellUser = 1,    // a menu file that cannot be written is named in the file error box
  RemoveRecordsOnly = 2  // only entries stored as menu-file records are taken out
};
// Takes each entry out of its menu through the menu's RemoveChild. A record
// of a menu file goes only while it still holds its entry (label and
// command) and its file can be written; records go from the highest of a
// section down, so that the records still to go keep their numbers. Each
// menu that lost an entry is queued as changed. The number of entries taken
// out.
int RemoveListedItems(const std::vector<ListedItem>& entries, int flags);
// Whether two items' records lie in the same section of the same file
// (the files compared resolved, ignoring case).
int SameItemStore(GItem* a, GItem* b);

// Make a new item and open its property sheet; null when it was cancelled.
GItem* CreateINIItemByDialog(HWND parent);
GItem* CreateSubINIItemByDialog(HWND parent);
