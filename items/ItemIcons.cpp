// The icon keys IconUp and IconDown, and the directory filter keys
// FPattern and FPFlags with the inheritance of the filter's tri-states.
#include <windows.h>
#include <cstring>
#include <new>
#include "items/GItem.h"
#include "items/ItemRecord.h"
#include "items/PairList.h"
#include "shell/DirItems.h"

// The first comma ends the file name and the text after it is the index: "a.dll,3" gives file
// "a.dll" and index 3, while "a.ico" gives index 0. For a null value both outputs stay cleared, so
// old contents never survive the call.
void SplitIconSpec(const char* value, Char& file, int32_t& index) {
  file.Clear();
  index = 0;
  if (!value) return;
  const char* comma = std::strchr(value, ',');
  if (!comma) {
    file = value;
    return;
  }
  std::string part(value, comma);
  file = part.c_str();
  index = static_cast<int32_t>(PairValue(comma + 1));
}

// The inverse of SplitIconSpec. Index 0 is left out because a text without a comma reads back as
// index 0.
static void FormatIconSpec(const Char& file, int32_t index, char* out, size_t size) {
  lstrcpynA(out, file.c_str(), static_cast<int>(size));
  if (index != 0) {
    char number[16];
    wsprintfA(number, ",%d", index);
    // The number goes in whole or not at all, since half an index would name a different icon. The
    // strict comparison keeps one byte for the terminator.
    if (std::strlen(out) + std::strlen(number) < size) lstrcatA(out, number);
  }
}

// The down icon depends on the up icon: without an IconUp file both keys are deleted, even if
// IconDownFile is set. This matches ReadItemIcons, which gives up when IconUp is empty.
int WriteItemIcons(const ItemIcons* icons, int N, const char* file, GItem* owner) {
  if (!icons || icons->IconUpFile.IsEmpty()) return DeleteItemIcons(N, file, owner);
  // The 16 extra bytes leave room for the index after a long file name; the longest one,
  // ",-2147483648", takes 12 characters.
  char spec[kItemValueSize + 16];
  FormatIconSpec(icons->IconUpFile, icons->IconUpIndex, spec, sizeof spec);
  WriteItemKey(owner, N, ItemKeyName(KeyIconUp), spec, file);
  if (!icons->IconDownFile.IsEmpty()) {
    FormatIconSpec(icons->IconDownFile, icons->IconDownIndex, spec, sizeof spec);
    WriteItemKey(owner, N, ItemKeyName(KeyIconDown), spec, file);
  } else {
    // The null value deletes an IconDown key that an earlier write of record N may have left,
    // which would otherwise come back at the next read.
    WriteItemKey(owner, N, ItemKeyName(KeyIconDown), nullptr, file);
  }
  return 1;
}

int DeleteItemIcons(int N, const char* file, GItem* owner) {
  WriteItemKey(owner, N, ItemKeyName(KeyIconUp), nullptr, file);
  WriteItemKey(owner, N, ItemKeyName(KeyIconDown), nullptr, file);
  return 1;
}

// Returns a new object that the caller owns, or null when the record has no IconUp or memory runs
// out. GItem::Read stores the result in the item and deletes the previous one.
ItemIcons* ReadItemIcons(int N, const char* file, GItem* owner) {
  char value[kItemValueSize];
  ReadItemKey(owner, N, ItemKeyName(KeyIconUp), value, file, kItemValueSize);
  if (!value[0]) return nullptr;
  ItemIcons* icons = new (std::nothrow) ItemIcons;
  if (!icons) return nullptr;
  SplitIconSpec(value, icons->IconUpFile, icons->IconUpIndex);
  ReadItemKey(owner, N, ItemKeyName(KeyIconDown), value, file, kItemValueSize);
  if (value[0]) SplitIconSpec(value, icons->IconDownFile, icons->IconDownIndex);
  return icons;
}

// ---- directory filter ----

void SubDirFilterInfo::SetDefaults() {
  // For the tri-states -1 means "not set here": InheritDirFilter climbs past it. The neutral value
  // of iSetAttr is 0 and that of iIgnAttr is -1, the same values that FormatDirFilterFlags leaves
  // out.
  bDeapSearch = bOnlyDocs = bOnlyExes = bWithoutDirs = bWithUpperDirs = bDirsByPattern = bHideExt = -1;
  iSetAttr = 0;
  iIgnAttr = -1;
  Pattern = "*.*";
}

// Lists only the fields that differ from their neutral value, so a filter fresh from SetDefaults
// gives an empty text. bDeapSearch is listed only when it is 1, so 0 and -1 look the same in the
// record.
void FormatDirFilterFlags(const SubDirFilterInfo& f, char* out, size_t size) {
  if (!out || !size) return;
  out[0] = 0;
  if (f.bWithoutDirs != -1) AppendPair(out, size, "bWithoutDirs", f.bWithoutDirs);
  if (f.bWithUpperDirs != -1) AppendPair(out, size, "bWithUpperDirs", f.bWithUpperDirs);
  if (f.bDeapSearch == 1) AppendPair(out, size, "bDeapSearch", 1);
  if (f.bOnlyDocs != -1) AppendPair(out, size, "bOnlyDocs", f.bOnlyDocs);
  if (f.bOnlyExes != -1) AppendPair(out, size, "bOnlyExes", f.bOnlyExes);
  if (f.bHideExt != -1) AppendPair(out, size, "bHideExt", f.bHideExt);
  if (f.iSetAttr != 0) AppendPair(out, size, "iSetAttr", f.iSetAttr);
  if (f.iIgnAttr != -1) AppendPair(out, size, "iIgnAttr", f.iIgnAttr);
}

// The stored fields in the order FPFlags lists them.
namespace {
// These numbers index kFieldNames and Stored.values and give the bit in Stored.named, so the enum
// and the name table must keep the same order. A new field also needs its own case in FieldValue
// and in the switch of ReadDirectoryFilter, because both defaults already stand for an existing
// field.
enum { kWithoutDirs, kWithUpperDirs, kDeapSearch, kOnlyDocs, kOnlyExes, kHideExt, kSetAttr, kIgnAttr, kFieldCount };
const char* const kFieldNames[kFieldCount] = {"bWithoutDirs", "bWithUpperDirs", "bDeapSearch", "bOnlyDocs",
                                              "bOnlyExes",    "bHideExt",       "iSetAttr",    "iIgnAttr"};

int32_t FieldValue(const SubDirFilterInfo& f, int field) {
  switch (field) {
    case kWithoutDirs: return f.bWithoutDirs;
    case kWithUpperDirs: return f.bWithUpperDirs;
    case kDeapSearch: return f.bDeapSearch;
    case kOnlyDocs: return f.bOnlyDocs;
    case kOnlyExes: return f.bOnlyExes;
    case kHideExt: return f.bHideExt;
    case kSetAttr: return f.iSetAttr;
    default: return f.iIgnAttr;
  }
}

// Case is ignored. An unknown name gives -1 and the reader skips it; it survives a write only
// while the stored text is written back as it was.
int FieldOf(const char* name) {
  for (int i = 0; i < kFieldCount; ++i)
    if (!lstrcmpiA(name, kFieldNames[i])) return i;
  return -1;
}

bool SameValuesAsRead(const SubDirFilterInfo& f) {
  for (int i = 0; i < kFieldCount; ++i)
    if (FieldValue(f, i) != f.Stored.values[i]) return false;
  return true;
}
}  // namespace

// Sets keys but deletes none: where there is nothing to write, a key already in the record stays.
// DeleteDirectoryFilter is the call that clears them.
int WriteDirectoryFilter(const SubDirFilterInfo* filter, int N, const char* file, GItem* owner) {
  if (!filter) return 1;
  const DirFilterRecord& stored = filter->Stored;
  // A filter read from a record keeps that record's texts while it holds
  // what they said: re-spelling them would change a record nobody edited.
  if (stored.read && std::strcmp(filter->Pattern.c_str(), stored.patternValue.c_str()) == 0) {
    // An empty stored text means the record had no FPattern and the pattern came from what the
    // filter held before the read, so the key is not added now.
    if (!stored.pattern.IsEmpty()) WriteItemKey(owner, N, ItemKeyName(KeyFPattern), stored.pattern.c_str(), file);
  } else if (!filter->Pattern.IsEmpty() && std::strcmp(filter->Pattern.c_str(), "*.*") != 0) {
    WriteItemKey(owner, N, ItemKeyName(KeyFPattern), filter->Pattern.c_str(), file);
  }
  char list[512];
  if (!stored.read) {
    FormatDirFilterFlags(*filter, list, sizeof list);
  } else if (SameValuesAsRead(*filter)) {
    lstrcpynA(list, stored.flags.c_str(), static_cast<int>(sizeof list));
  } else {
    // The fields the record named and those changed since it was read;
    // a field left out reads back as it was read.
    list[0] = 0;
    for (int i = 0; i < kFieldCount; ++i) {
      // For example, a record naming only bOnlyDocs has named = 8 (bit 3). If bHideExt is then
      // changed, the new list holds bOnlyDocs by its bit and bHideExt by its changed value.
      const int32_t value = FieldValue(*filter, i);
      if ((stored.named & (1u << i)) || value != stored.values[i]) AppendPair(list, sizeof list, kFieldNames[i], value);
    }
  }
  if (list[0]) WriteItemKey(owner, N, ItemKeyName(KeyFPFlags), list, file);
  return 1;
}

// The filter must hold sensible values before the call, for instance from SetDefaults: Pattern,
// bHideExt, iSetAttr and iIgnAttr keep what they had when the record does not give them.
int ReadDirectoryFilter(SubDirFilterInfo* f, int N, const char* file, GItem* owner) {
  if (!f) return 1;
  DirFilterRecord stored;
  stored.read = true;
  char value[kItemValueSize];
  ReadItemKey(owner, N, ItemKeyName(KeyFPattern), value, file, kItemValueSize);
  stored.pattern = value;
  if (value[0]) f->Pattern = value;
  // These start at 0 and not at -1, so a flag the record leaves out counts as switched off, and
  // InheritDirFilter stops at it instead of asking the origin.
  f->bDeapSearch = f->bOnlyDocs = f->bOnlyExes = f->bWithoutDirs = f->bWithUpperDirs = f->bDirsByPattern = 0;
  ReadItemKey(owner, N, ItemKeyName(KeyFPFlags), value, file, kItemValueSize);
  stored.flags = value;
  ForEachPair(value, [f, &stored](const char* name, const char* text) {
    const int field = FieldOf(name);
    if (field < 0) return;
    // Marks the field as named whatever its value. If a name occurs twice, the later value wins
    // and the bit simply stays set.
    stored.named |= 1u << field;
    long long v = PairValue(text);
    int two = TwoBitValue(static_cast<int>(v));
    switch (field) {
      case kDeapSearch: f->bDeapSearch = two; break;
      case kOnlyDocs: f->bOnlyDocs = two; break;
      case kOnlyExes: f->bOnlyExes = two; break;
      case kSetAttr: f->iSetAttr = static_cast<int32_t>(v); break;
      case kIgnAttr: f->iIgnAttr = static_cast<int32_t>(v); break;
      case kWithoutDirs: f->bWithoutDirs = two; break;
      case kHideExt: f->bHideExt = two; break;
      default: f->bWithUpperDirs = two; break;
    }
  });
  // The snapshot is taken from the filter after parsing, not from the text, so it also covers
  // fields the record did not name. WriteDirectoryFilter compares against it to tell whether
  // anything was edited.
  for (int i = 0; i < kFieldCount; ++i) stored.values[i] = FieldValue(*f, i);
  stored.patternValue = f->Pattern;
  f->Stored = stored;
  return 1;
}

int DeleteDirectoryFilter(int N, const char* file, GItem* owner) {
  WriteItemKey(owner, N, ItemKeyName(KeyFPattern), nullptr, file);
  WriteItemKey(owner, N, ItemKeyName(KeyFPFlags), nullptr, file);
  return 1;
}

// Resolves six tri-states one by one, each climbing the Origin links from source until a value
// other than -1 turns up. If source has bHideExt -1 and bOnlyDocs 0 and its origin has bHideExt 1,
// target gets 1 from the origin and 0 from source. Pattern, the attribute masks and bDirsByPattern
// are not touched.
void InheritDirFilter(SubDirFilterInfo* target, GItem* source) {
  if (!target || !source) return;
  typedef int (*Getter)(const SubDirFilterInfo&);
  typedef void (*Setter)(SubDirFilterInfo&, int);
  struct Field {
    Getter get;
    Setter set;
  };
  static const Field fields[] = {
      {[](const SubDirFilterInfo& f) -> int { return f.bHideExt; }, [](SubDirFilterInfo& f, int v) { f.bHideExt = v; }},
      {[](const SubDirFilterInfo& f) -> int { return f.bWithUpperDirs; },
       [](SubDirFilterInfo& f, int v) { f.bWithUpperDirs = v; }},
      {[](const SubDirFilterInfo& f) -> int { return f.bWithoutDirs; },
       [](SubDirFilterInfo& f, int v) { f.bWithoutDirs = v; }},
      {[](const SubDirFilterInfo& f) -> int { return f.bOnlyDocs; }, [](SubDirFilterInfo& f, int v) { f.bOnlyDocs = v; }},
      {[](const SubDirFilterInfo& f) -> int { return f.bOnlyExes; }, [](SubDirFilterInfo& f, int v) { f.bOnlyExes = v; }},
      {[](const SubDirFilterInfo& f) -> int { return f.bDeapSearch; },
       [](SubDirFilterInfo& f, int v) { f.bDeapSearch = v; }},
  };
  for (const Field& field : fields) {
    GItem* it = source;
    for (;;) {
      SubDirFilterInfo* cur = it->IsDirMenu ? GetDirFilterInfo(it) : nullptr;
      // The climb also ends where no directory menu follows. The last value is then copied as it
      // is, so target can still receive -1.
      if (!cur || field.get(*cur) != -1 || !it->Origin || !it->Origin->IsDirMenu) break;
      it = it->Origin;
    }
    SubDirFilterInfo* stop = GetDirFilterInfo(it);
    // When the item reached has no filter, target keeps the value it had.
    if (stop) field.set(*target, field.get(*stop));
  }
}
