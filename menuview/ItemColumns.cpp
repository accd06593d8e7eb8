// The column records of an item's list: finding a record, the default
// parts and the sort rule that a sort key or an option sets.
#include "menuview/ItemColumns.h"
#include "items/GItem.h"

const ColumnRecord* FindColumnRecord(const ColumnList* list, uint32_t bit) {
  if (!list) return nullptr;
  for (const ColumnRecord& r : list->records) {
    if (r.bit == ColumnEnd) break;
    if (r.bit == bit) return &r;
  }
  return nullptr;
}

const ColumnRecord* NextColumnRecord(const ColumnList* list, const ColumnRecord* record) {
  if (!list || !record || record->bit == ColumnEnd) return nullptr;
  const ColumnRecord* next = record + 1;
  return next < list->records + ColumnList::kSize ? next : nullptr;
}

uint32_t DefaultShowItemParts(GItem* item, int set) {
  if (!item) return 0;
  ColumnList list;
  item->GetColumns(&list);
  const uint32_t member = set == 0 ? ColumnStyleDefault0 : ColumnStyleDefault1;
  uint32_t parts = 0;
  for (const ColumnRecord& r : list.records) {
    if (r.bit == ColumnEnd) break;
    if (r.style & member) parts |= r.bit;
  }
  return parts;
}

int ToggleColumnFlag(GItem* item, uint32_t bit) {
  if (!item || !item->SubItemFlags) return 0;
  ColumnList list;
  if (item->GetColumns(&list) <= 0) return 0;
  const ColumnRecord* record = FindColumnRecord(&list, bit);
  if (!record) return 0;
  uint32_t& sort = item->SubItemFlags->iSortItems;
  if (record->style & ColumnStyleOption) {
    sort ^= bit;
    return 1;
  }
  // A new sort key keeps the independent options that are set.
  uint32_t options = 0;
  for (const ColumnRecord& r : list.records) {
    if (r.bit == ColumnEnd) break;
    if ((r.style & (ColumnStyleSortKey | ColumnStyleOption)) == (ColumnStyleSortKey | ColumnStyleOption))
      options |= r.bit;
  }
  sort = bit | (sort & options);
  return 1;
}
