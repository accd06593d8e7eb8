// Column lists and texts of the item kinds without a list of their own and
// of menu-file submenus, the header widths, the default parts, the sort
// rule and the sorting of a submenu's children.
#include "menuview/ItemColumns.h"
#include <algorithm>
#include <vector>
#include "app/Intl.h"
#include "app/Texts.h"
#include "items/GItem.h"
#include "items/INIItem.h"
#include "menuview/DrawStyle.h"
#include "resources/LanguageStrings.h"

namespace {

// The caption whose width is a column's header width, by bit index (bit
// 0x40 is the ratio of archive members, 0x80 their packed size).
UINT WidthCaptionId(int index) {
  // The position in this array is the bit index: 0x20 is bit 5 and gets the folder caption.
  // Reordering the entries would give columns each other's widths.
  static const UINT ids[] = {IDL_WIDTH_NAME,    IDL_WIDTH_SIZE,   IDL_WIDTH_DATE,   IDL_WIDTH_TIME,
                             IDL_WIDTH_ATTRIBUTES, IDL_WIDTH_FOLDER, IDL_WIDTH_RATIO, IDL_WIDTH_PACKED,
                             IDL_WIDTH_RESERVED};
  if (index >= 0 && index < static_cast<int>(sizeof ids / sizeof ids[0])) return ids[index];
  if (index == 10) return IDL_WIDTH_TYPE;
  if (index == 11) return IDL_WIDTH_EXTENSION;
  // Bit 9 and the bits from 12 up end here, so the command (0x1000) and parameters (0x2000)
  // columns are as wide as the name caption.
  return IDL_WIDTH_NAME;
}

// The position of the lowest bit the value has, 32 for none.
int BitIndex(uint32_t bit) {
  // For 0x400 this gives 10. The 32 for an empty value lies outside the width table, which Width
  // relies on to turn bit 0 away.
  for (int i = 0; i < 32; ++i)
    if (bit & (1u << i)) return i;
  return 32;
}

// One set of widths for one draw style at a time; a null style means that nothing is measured yet.
struct CaptionTable {
  int widths[31] = {};
  MenuDrawStyle* measuredWith = nullptr;
};
CaptionTable g_captions;

// Picks a record's style by whether the column is among the shown parts. The two values of each
// pair passed in differ just in ColumnStyleShown: 0x97 is 0x87 with 0x10 added.
uint32_t Shown(uint32_t parts, uint32_t bit, uint32_t on, uint32_t off) { return (parts & bit) ? on : off; }

uint32_t PartsOf(GItem* item) { return item && item->SubItemFlags ? item->SubItemFlags->iShowItemParts : 0; }

}  // namespace

// ------------------------------------------------------------ records

int AddColumnRecord(ColumnList* list, int n, uint32_t bit, UINT captionId, bool sized, uint32_t style) {
  // A full list or a bad position gives n back unchanged, so a caller can chain calls without
  // checking each one.
  if (!list || n < 0 || n >= ColumnList::kSize) return n;
  ColumnRecord& r = list->records[n];
  char text[260];
  r.caption = LoadLanguageText(captionId, text, sizeof text);
  r.bit = bit;
  r.width = sized ? ColumnCaptionTable::Width(bit, GlobalDrawStyle) : 0;
  r.style = style;
  return n + 1;
}

// The unsorted record has bit 0, so choosing it as sort key clears the key. The label's 0x17 holds
// the shown bit whatever the parts say, and no default bit, so DefaultShowItemParts leaves the
// label out.
int FillItemColumns(ColumnList* list, uint32_t parts) {
  int n = 0;
  n = AddColumnRecord(list, n, ColumnNoSort, IDL_COLUMN_UNSORTED, false, 0x02);
  n = AddColumnRecord(list, n, ColumnLabel, IDL_COLUMN_NAME, true, 0x17);
  n = AddColumnRecord(list, n, ColumnType, IDL_COLUMN_TYPE, true, Shown(parts, ColumnType, 0x97, 0x87));
  return n;
}

int FillMenuFileColumns(ColumnList* list, uint32_t parts) {
  int n = FillItemColumns(list, parts);
  n = AddColumnRecord(list, n, ColumnCommand, IDL_COLUMN_COMMAND, true, Shown(parts, ColumnCommand, 0x97, 0x87));
  n = AddColumnRecord(list, n, ColumnParameters, IDL_COLUMN_PARAMETERS, true,
                      Shown(parts, ColumnParameters, 0x97, 0x87));
  // 0x22 is sort key plus option. ToggleColumnFlag needs both bits to keep this setting when the
  // key changes.
  n = AddColumnRecord(list, n, SortSubmenusFirst, IDL_SORT_SUBMENUS_FIRST, false, 0x22);
  n = AddColumnRecord(list, n, SortDescending, IDL_SORT_DESCENDING, false, 0x22);
  return n;
}

int FillDirectoryColumns(ColumnList* list, uint32_t parts, bool archive) {
  int n = FillItemColumns(list, parts);
  n = AddColumnRecord(list, n, ColumnSize, IDL_COLUMN_SIZE, true, Shown(parts, ColumnSize, 0x9F, 0x8F));
  n = AddColumnRecord(list, n, ColumnDate, IDL_COLUMN_DATE, true, Shown(parts, ColumnDate, 0x9B, 0x8B));
  n = AddColumnRecord(list, n, ColumnTime, IDL_COLUMN_TIME, true, Shown(parts, ColumnTime, 0x9B, 0x8B));
  n = AddColumnRecord(list, n, ColumnAttributes, IDL_COLUMN_ATTRIBUTES, true,
                      Shown(parts, ColumnAttributes, 0x9B, 0x8B));
  // Style 0x02 has no part bit: the extension can be sorted by but is not offered as a column to
  // show.
  n = AddColumnRecord(list, n, ColumnSortKeyOnly, IDL_COLUMN_EXTENSION, false, 0x02);
  n = AddColumnRecord(list, n, ColumnFolder, IDL_COLUMN_FOLDER, true, Shown(parts, ColumnFolder, 0x1F, 0x0F));
  if (archive) {
    // The ratio, then the packed size, which is one of the default parts.
    n = AddColumnRecord(list, n, ColumnRatio, IDL_COLUMN_RATIO, true, Shown(parts, ColumnRatio, 0x1F, 0x0F));
    n = AddColumnRecord(list, n, ColumnPacked, IDL_COLUMN_PACKED, true, Shown(parts, ColumnPacked, 0x9B, 0x8B));
  }
  n = AddColumnRecord(list, n, SortSubmenusFirst, IDL_SORT_FOLDERS_FIRST, false, 0x22);
  n = AddColumnRecord(list, n, SortDescending, IDL_SORT_DESCENDING, false, 0x22);
  return n;
}

const ColumnRecord* FindColumnRecord(const ColumnList* list, uint32_t bit) {
  if (!list) return nullptr;
  for (const ColumnRecord& r : list->records) {
    // The end test comes first, so a search for ColumnEnd itself gives null and not an unused
    // record.
    if (r.bit == ColumnEnd) break;
    if (r.bit == bit) return &r;
  }
  return nullptr;
}

// The record must point into this list, as the bound is checked by address. After the last filled
// record comes one with ColumnEnd, not null, so a caller has to test the bit too; null follows
// from that one.
const ColumnRecord* NextColumnRecord(const ColumnList* list, const ColumnRecord* record) {
  if (!list || !record || record->bit == ColumnEnd) return nullptr;
  const ColumnRecord* next = record + 1;
  return next < list->records + ColumnList::kSize ? next : nullptr;
}

int ColumnCaptionTable::Width(uint32_t bit, MenuDrawStyle* style) {
  const int index = BitIndex(bit);
  // Index 31 (the top bit) and 32 (no bit) would read past the 31 widths.
  if (index >= 31 || !style) return 0;
  // The style is told apart by its address alone. The widths are kept until a different style asks
  // or Clear runs, so a change within the same style is not noticed here.
  if (g_captions.measuredWith != style) {
    Clear();
    g_captions.measuredWith = style;
    for (int i = 0; i < 31; ++i) {
      char text[300];
      // The limit of 256 in a buffer of 300 leaves room for the four blanks, which widen the
      // column beyond its caption.
      LoadLanguageText(WidthCaptionId(i), text, 256);
      lstrcatA(text, "    ");
      SIZE size = {0, 0};
      style->TextExtent(&size, text);
      g_captions.widths[i] = size.cx;
    }
  }
  return g_captions.widths[index];
}

void ColumnCaptionTable::Clear() { g_captions = CaptionTable(); }

const MenuDrawStyle* ColumnCaptionTable::MeasuredWith() { return g_captions.measuredWith; }

UINT ItemTypeCaptionId(int typeCode) {
  switch (typeCode) {
    case ItemTypeGItem: return IDL_TYPE_ITEM;
    case ItemTypeINIItem: return IDL_TYPE_MENU_ENTRY;
    case ItemTypeDirItem: return IDL_TYPE_FILE;
    case ItemTypeTaskItem: return IDL_TYPE_TASK;
    case ItemTypeSelfDrawingItem: return IDL_TYPE_SELF_DRAWING;
    case ItemTypeHDivItem: return IDL_TYPE_DIVIDER;
    case ItemTypeMenuHeadItem: return IDL_TYPE_TITLE;
    case ItemTypeEmptyItem: return IDL_EMPTY_MENU;
    case ItemTypeInternalMNUExecItem: return IDL_TYPE_COMMAND;
    case ItemTypeContextWindowMenu: return IDL_TYPE_WINDOW_MENU;
    case ItemTypeSubINIItem: return IDL_TYPE_SUBMENU;
    case ItemTypeSubDirItem:
    case ItemTypeDrivesItem: return IDL_TYPE_FOLDER;
    case ItemTypeTaskListMenu: return IDL_TYPE_TASK_LIST;
    case ItemTypeCBItem: return IDL_TYPE_WINDOW_MENU;
    case ItemTypeInternalMNUSubItem: return IDL_TYPE_COMMAND_SUBMENU;
    case ItemTypeItemContextSubMenu: return IDL_TYPE_CONTEXT_MENU;
    case ItemTypeGShellItem: return IDL_TYPE_SHELL_ENTRY;
    case ItemTypeGShellFolder: return IDL_TYPE_SHELL_FOLDER;
    case ItemTypeHMenuItem: return IDL_TYPE_MENU_COMMAND;
    case ItemTypeHMenuSubItem: return IDL_TYPE_MENU;
    default: return IDL_TYPE_ITEM;
  }
}

// ------------------------------------------------------------ the item kinds

int GItem::GetColumns(ColumnList* list) { return list ? FillItemColumns(list, PartsOf(this)) : 0; }

int SubINIItem::GetColumns(ColumnList* list) { return list ? FillMenuFileColumns(list, PartsOf(this)) : 0; }

// The buffer needs room for 260 characters. It is emptied first because Before ignores the result
// and compares the buffer, which must hold a string even for a column that is not answered.
int GItem::GetColumnText(int column, char* buffer) {
  if (!buffer) return 0;
  buffer[0] = 0;
  switch (static_cast<uint32_t>(column)) {
    case ColumnLabel: GetLabel(buffer); return 1;
    case ColumnType: LoadLanguageText(ItemTypeCaptionId(TypeCode), buffer, 260); return 1;
    case ColumnCommand: lstrcpynA(buffer, Cmd.c_str(), 260); return 1;
    case ColumnParameters: lstrcpynA(buffer, Params.c_str(), 260); return 1;
    case ColumnFilePath: GetFilePath(buffer); return 1;
    default: return 0;
  }
}

// ------------------------------------------------------------ parts and sort keys

uint32_t DefaultShowItemParts(GItem* item, int set) {
  if (!item) return 0;
  ColumnList list;
  item->GetColumns(&list);
  // Any set other than 0 counts as 1. With the lists filled here, set 1 of a menu-file submenu is
  // 0x400 | 0x1000 | 0x2000 = 0x3400, while set 0 is empty, as no record has the 0x40 style.
  const uint32_t member = set == 0 ? ColumnStyleDefault0 : ColumnStyleDefault1;
  uint32_t parts = 0;
  for (const ColumnRecord& r : list.records) {
    if (r.bit == ColumnEnd) break;
    if (r.style & member) parts |= r.bit;
  }
  return parts;
}

// Changes the stored rule only; the children keep their order until SortSubmenu runs.
int ToggleColumnFlag(GItem* item, uint32_t bit) {
  if (!item || !item->SubItemFlags) return 0;
  ColumnList list;
  if (item->GetColumns(&list) <= 0) return 0;
  const ColumnRecord* record = FindColumnRecord(&list, bit);
  if (!record) return 0;
  uint32_t& sort = item->SubItemFlags->iSortItems;
  if (record->style & ColumnStyleOption) {
    // Flipping leaves the key and the other option alone: 0x4001 with 0x8000 becomes 0xC001.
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
  // With the rule 0x4002 and the new bit 0x4, the options are 0xC000 and the result is 0x4004: the
  // old key goes, submenus first stays. Bit 0 would leave 0x4000.
  sort = bit | (sort & options);
  return 1;
}

// ------------------------------------------------------------ sorting

namespace {

// Whether a belongs before b under the sort rule.
bool Before(GItem* a, GItem* b, uint32_t rule) {
  // Decided before the direction is looked at, so submenus stay on top in descending order too.
  if ((rule & SortSubmenusFirst) && (a->HasSubmenu != 0) != (b->HasSubmenu != 0)) return a->HasSubmenu != 0;
  const bool descending = (rule & SortDescending) != 0;
  const uint32_t keys = rule & ~static_cast<uint32_t>(SortSubmenusFirst | SortDescending);
  // With several keys set, the lowest bit decides first and the next one only breaks ties: 0x6
  // compares sizes, then dates.
  for (int i = 0; i < 32; ++i) {
    const uint32_t key = 1u << i;
    if (!(keys & key)) continue;
    char ta[260], tb[260];
    a->GetColumnText(static_cast<int>(key), ta);
    b->GetColumnText(static_cast<int>(key), tb);
    const int c = CompareListTexts(ta, tb);
    // Descending turns the comparison round instead of negating the result, so equal items are
    // before each other in neither direction, as std::stable_sort requires.
    if (c != 0) return descending ? c > 0 : c < 0;
  }
  // Reached on a full tie, and also when the rule has options but no key; the items then keep
  // their present order, so SortDescending alone reverses nothing.
  return false;
}

}  // namespace

int SortSubmenu(GItem* item) {
  if (!item || !item->SubItemFlags) return 1;
  const uint32_t rule = item->SubItemFlags->iSortItems;
  if (rule == 0) return 1;
  std::vector<GItem*> children;
  for (GItem* c = item->FirstChild; c; c = c->Next) {
    // The extra reference keeps each child alive while its old links are replaced; it is given
    // back only once the new chain hangs on the item.
    c->AddRef();
    children.push_back(c);
  }
  if (children.empty()) return 0;
  std::stable_sort(children.begin(), children.end(), [rule](GItem* a, GItem* b) { return Before(a, b, rule); });
  // The children are linked again in their new order.
  for (size_t i = 0; i < children.size(); ++i) children[i]->SetNext(i + 1 < children.size() ? children[i + 1] : nullptr);
  // For A, B, C sorted to C, A, B the links are now C to A to B to null, and C becomes the first
  // child. Midway through the relinking the chain can be a ring, so it must not be walked before
  // this point.
  item->SetFirstChild(children.front());
  for (GItem* c : children) c->Release();
  return 1;
}
