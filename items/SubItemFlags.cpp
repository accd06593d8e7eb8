// SubItemFlags: defaults, copy and comparison, the SubItemFlags key, and
// the inheritance of tri-state settings along the origin chain.
#include <windows.h>
#include <cstdlib>
#include <new>
#include "items/GItem.h"
#include "items/ItemConfig.h"
#include "items/ItemRecord.h"
#include "items/PairList.h"
#include "menuview/ItemColumns.h"
#include "shell/DirItems.h"

// The pair is built in a local buffer and added whole or not at all. One that no longer fits is
// dropped silently, while a shorter one after it may still go in. Both lists written with it, here
// and in the window position code, must start as a terminated string.
void AppendPair(char* out, size_t size, const char* name, long long value) {
  char pair[96];
  wsprintfA(pair, "%s=%I64d;", name, value);
  // The strict comparison keeps one byte for the terminating zero.
  if (std::strlen(out) + std::strlen(pair) < size) lstrcatA(out, pair);
}

// Null and text that does not begin with a number both give 0, so a pair without a usable value
// sets its field to 0, not to "not set".
long long PairValue(const char* text) { return text ? std::strtoll(text, nullptr, 10) : 0; }

// In the tri-state fields -1 means "not set here" and lets EffectiveSubItemFlag go on to the
// origin. FormatSubItemFlags leaves out exactly the values given here, so a default changed in one
// place must be changed in the other.
void SubItemFlags::SetDefaults() {
  Unnamed1 = -1;
  bWithoutHead = -1;
  bNoPin = 0;
  bShowWithIcons = -1;
  bShowWithText = -1;
  bLocked = -1;
  Unnamed2 = -1;
  iPanelAlign = 0;
  WithListHeader = -1;
  bExpInline = 0;
  iDefaultPinForm = 0;
  iIconSize = 0;
  Unnamed3 = -1;
  iSortItems = 0;
  iShowItemParts = 1;
}

void SubItemFlags::CopyFrom(const SubItemFlags& o) {
  Unnamed1 = o.Unnamed1;
  bWithoutHead = o.bWithoutHead;
  bNoPin = o.bNoPin;
  bShowWithIcons = o.bShowWithIcons;
  bShowWithText = o.bShowWithText;
  bLocked = o.bLocked;
  Unnamed2 = o.Unnamed2;
  iPanelAlign = o.iPanelAlign;
  WithListHeader = o.WithListHeader;
  bExpInline = o.bExpInline;
  iDefaultPinForm = o.iDefaultPinForm;
  iIconSize = o.iIconSize;
  iSortItems = o.iSortItems;
  iShowItemParts = o.iShowItemParts;
}

// Stored values are compared, not effective ones: a bLocked of -1 differs from a bLocked of 1 even
// when the origin supplies the 1.
int SubItemFlags::Differs(const SubItemFlags& o) const {
  return Unnamed1 != o.Unnamed1 || bWithoutHead != o.bWithoutHead || bNoPin != o.bNoPin ||
         bShowWithIcons != o.bShowWithIcons || bShowWithText != o.bShowWithText || bLocked != o.bLocked ||
         Unnamed2 != o.Unnamed2 || WithListHeader != o.WithListHeader || bExpInline != o.bExpInline ||
         iDefaultPinForm != o.iDefaultPinForm || iIconSize != o.iIconSize || iSortItems != o.iSortItems ||
         iShowItemParts != o.iShowItemParts;
}

// Only values that differ from the defaults are written. An iIconSize of 24 and a bLocked of 1
// give "iIconSize=24;bLocked=1;", and a record with nothing but defaults gives an empty string,
// which WriteSubItemFlags turns into a null value.
void FormatSubItemFlags(const SubItemFlags& r, char* out, size_t size) {
  if (!out || !size) return;
  out[0] = 0;
  if (r.iSortItems != 0) AppendPair(out, size, "iSortItems", r.iSortItems);
  if (r.iShowItemParts != 1) AppendPair(out, size, "iShowItemParts", r.iShowItemParts);
  if (r.bWithoutHead != -1) AppendPair(out, size, "bWithoutHead", r.bWithoutHead);
  if (r.bShowWithIcons != -1) AppendPair(out, size, "bShowWithIcons", r.bShowWithIcons);
  if (r.bShowWithText != -1) AppendPair(out, size, "bShowWithText", r.bShowWithText);
  if (r.iIconSize != 0) AppendPair(out, size, "iIconSize", r.iIconSize);
  if (r.iDefaultPinForm != 0) AppendPair(out, size, "iDefaultPinForm", r.iDefaultPinForm);
  if (r.bLocked != -1) AppendPair(out, size, "bLocked", r.bLocked);
  if (r.bNoPin != 0) AppendPair(out, size, "bNoPin", r.bNoPin);
  if (r.WithListHeader != -1) AppendPair(out, size, "WithListHeader", r.WithListHeader);
  if (r.iPanelAlign != 0) AppendPair(out, size, "iPanelAlign", r.iPanelAlign);
  if (r.bExpInline) AppendPair(out, size, "bExpInline", 1);
}

// Rounds to the sizes 16, 24 and 32: 20 becomes 16, 21 becomes 24, 31 and 48 become 32. Anything
// below 16, negative numbers too, becomes 0, the default that is not written.
static int NormaliseIconSize(long long v) {
  if (v > 30) return 32;
  if (v > 20) return 24;
  if (v >= 16) return 16;
  return 0;
}

// Changes only the fields named in the text, so the caller supplies a record that already holds
// its starting values. Names match without regard to case, and unknown ones are ignored.
void ParseSubItemFlags(SubItemFlags& r, const char* value) {
  ForEachPair(value, [&r](const char* name, const char* text) {
    long long v = PairValue(text);
    int two = TwoBitValue(static_cast<int>(v));
    // For iDefaultPinForm the low four bits are read as a signed number from -8 to 7: 7 stays 7, 8
    // becomes -8 and 15 becomes -1.
    if (!lstrcmpiA(name, "iSortItems")) r.iSortItems = static_cast<uint32_t>(v);
    else if (!lstrcmpiA(name, "iShowItemParts")) r.iShowItemParts = static_cast<uint32_t>(v);
    else if (!lstrcmpiA(name, "bWithoutHead")) r.bWithoutHead = two;
    else if (!lstrcmpiA(name, "bShowWithIcons")) r.bShowWithIcons = two;
    else if (!lstrcmpiA(name, "bShowWithText")) r.bShowWithText = two;
    else if (!lstrcmpiA(name, "iIconSize")) r.iIconSize = NormaliseIconSize(v);
    else if (!lstrcmpiA(name, "iDefaultPinForm")) r.iDefaultPinForm = ((static_cast<int>(v) & 15) ^ 8) - 8;
    else if (!lstrcmpiA(name, "WithListHeader")) r.WithListHeader = two;
    else if (!lstrcmpiA(name, "bLocked")) r.bLocked = two;
    else if (!lstrcmpiA(name, "bNoPin")) r.bNoPin = two;
    else if (!lstrcmpiA(name, "bExpInline")) r.bExpInline = static_cast<unsigned>(v & 1);
    else if (!lstrcmpiA(name, "iPanelAlign")) r.iPanelAlign = two;
  });
}

// A null record and one with only default values both pass a null value, the same call that
// DeleteSubItemFlags makes. The result is 1 in every case and tells nothing about the write.
int WriteSubItemFlags(const SubItemFlags* record, int N, const char* file, GItem* owner) {
  char list[512];
  list[0] = 0;
  if (record) FormatSubItemFlags(*record, list, sizeof list);
  WriteItemKey(owner, N, ItemKeyName(KeySubItemFlags), list[0] ? list : nullptr, file);
  return 1;
}

int DeleteSubItemFlags(int N, const char* file, GItem* owner) {
  WriteItemKey(owner, N, ItemKeyName(KeySubItemFlags), nullptr, file);
  return 1;
}

// The caller owns the new record. An empty key still gives a record, in the state its constructor
// leaves; null means that memory ran out.
SubItemFlags* ReadSubItemFlags(int N, const char* file, GItem* owner) {
  SubItemFlags* r = new (std::nothrow) SubItemFlags;
  if (!r) return nullptr;
  char value[kItemValueSize];
  ReadItemKey(owner, N, ItemKeyName(KeySubItemFlags), value, file, kItemValueSize);
  if (value[0]) ParseSubItemFlags(*r, value);
  return r;
}

// The item's own record is asked first, then those along Origin, until one holds something other
// than -1. With -1, -1 and 1 along the chain the result is 1. An item without a record ends the
// walk even if its origins have one, and -1 comes back when nothing was found.
int EffectiveSubItemFlag(GItem* item, int (*field)(const SubItemFlags&)) {
  int v = -1;
  for (GItem* it = item; it && it->SubItemFlags; it = it->Origin) {
    v = field(*it->SubItemFlags);
    if (v != -1) break;
  }
  return v;
}

// The default of bNoPin is 0, which counts as a set value: the origin is asked only where a record
// holds -1.
int EffectiveNoPin(GItem* item) {
  return EffectiveSubItemFlag(item, [](const SubItemFlags& r) -> int { return r.bNoPin; });
}
int EffectiveWithoutHead(GItem* item) {
  return EffectiveSubItemFlag(item, [](const SubItemFlags& r) -> int { return r.bWithoutHead; });
}
int EffectiveDefaultPinForm(GItem* item) {
  return EffectiveSubItemFlag(item, [](const SubItemFlags& r) -> int { return r.iDefaultPinForm; });
}

// Overwrites the target's tri-state fields with what is in effect for the source, even where the
// target had values of its own. A setting that the source's whole chain leaves open arrives as -1.
void InheritSettings(GItem* target, GItem* source) {
  if (!target || !source || !target->SubItemFlags || !source->SubItemFlags) return;
  SubItemFlags& t = *target->SubItemFlags;
  const SubItemFlags& s = *source->SubItemFlags;
  t.bNoPin = EffectiveNoPin(source);
  t.iDefaultPinForm = EffectiveDefaultPinForm(source);
  t.bLocked = EffectiveSubItemFlag(source, [](const SubItemFlags& r) -> int { return r.bLocked; });
  t.bShowWithIcons = EffectiveSubItemFlag(source, [](const SubItemFlags& r) -> int { return r.bShowWithIcons; });
  t.bShowWithText = EffectiveSubItemFlag(source, [](const SubItemFlags& r) -> int { return r.bShowWithText; });
  t.bWithoutHead = EffectiveWithoutHead(source);
  t.WithListHeader = EffectiveSubItemFlag(source, [](const SubItemFlags& r) -> int { return r.WithListHeader; });
  // These two come from the source's own record without a walk, as their default of 0 is not the
  // -1 that would send the search on.
  t.bExpInline = s.bExpInline;
  t.iIconSize = s.iIconSize;
  bool sameCode = target->TypeCode == source->TypeCode;
  if ((target->IsDirMenu && source->IsDirMenu) || sameCode) {
    // Between directory menus of different types the sorting is taken over only if one of these
    // three bits is set: 0x402 is copied, 0x2 leaves the target's own value.
    if (sameCode || (s.iSortItems & (0x1 | 0x400 | 0x1000))) t.iSortItems = s.iSortItems;
    if (sameCode && target->TypeCode != ItemTypeGShellFolder) t.iShowItemParts = s.iShowItemParts;
    else t.iShowItemParts = DefaultShowItemParts(target, s.iShowItemParts < 3 ? 0 : 1);
  }
}

// The two parts do not depend on each other: directory menus without a flags record still inherit
// the filter.
void ResolveInheritedSettings(GItem* target, GItem* source) {
  if (!target || !source) return;
  if (target->SubItemFlags && source->SubItemFlags) InheritSettings(target, source);
  if (target->IsDirMenu && source->IsDirMenu) {
    if (SubDirFilterInfo* filter = GetDirFilterInfo(target)) InheritDirFilter(filter, source);
  }
}

// The program's setting decides only when the chain yields -1; a stored 0 wins over it.
int GetShowWithIcons(GItem* item) {
  int v = EffectiveSubItemFlag(item, [](const SubItemFlags& r) -> int { return r.bShowWithIcons; });
  return v != -1 ? v : ConfiguredWithIcons();
}
