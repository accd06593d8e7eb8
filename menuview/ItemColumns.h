// Detail columns and sorting of submenus. One vocabulary of column bits:
// each column an item kind can show is one bit, the same bit names the
// sort key of that column, and two more bits are sort options. The item
// that owns a submenu lists the columns its children can have
// (GItem::GetColumns); each child answers the text of a column
// (GItem::GetColumnText). A submenu's SubItemFlags keep the parts shown
// (iShowItemParts) and the sort rule of its children (iSortItems).
#pragma once
#include <windows.h>
#include <cstdint>
#include "base/Char.h"

class GItem;
class MenuDrawStyle;

// Column bits.
enum : uint32_t {
  ColumnNoSort = 0,
  ColumnLabel = 0x1,
  ColumnSize = 0x2,
  ColumnDate = 0x4,
  ColumnTime = 0x8,
  ColumnAttributes = 0x10,
  ColumnFolder = 0x20,
  ColumnRatio = 0x40,   // archive members: the compression ratio
  ColumnPacked = 0x80,  // archive members: the packed size
  ColumnType = 0x400,
  ColumnSortKeyOnly = 0x800,
  ColumnCommand = 0x1000,
  ColumnParameters = 0x2000,
  SortSubmenusFirst = 0x4000,
  SortDescending = 0x8000,
  ColumnFilePath = 0x10000,
  ColumnEnd = 0xFFFFFFFF,
};

// Style bits of a column record.
enum : uint32_t {
  ColumnStylePart = 0x01,       // a part that can be shown or hidden
  ColumnStyleSortKey = 0x02,    // a sort key
  ColumnStyleHeaderA = 0x04,    // header option (the header's flag 0x8000)
  ColumnStyleHeaderB = 0x08,    // header option (the header's flag 0x400)
  ColumnStyleShown = 0x10,      // shown now
  ColumnStyleOption = 0x20,     // an independent sort option
  ColumnStyleDefault0 = 0x40,   // member of the default part set 0
  ColumnStyleDefault1 = 0x80,   // member of the default part set 1
};

struct ColumnRecord {
  Char caption;
  uint32_t bit = ColumnEnd;
  int width = 0;
  uint32_t style = 0;
};

// 31 records; a walk stops at the first record with the end bit.
struct ColumnList {
  static constexpr int kSize = 31;
  ColumnRecord records[kSize];
};

// The column lists of the item kinds: every item; menu-file submenus;
// directory submenus (also the drives list and file-system shell folders),
// with the archive members' columns when the directory is an archive.
// parts: the listing submenu's iShowItemParts. The number of records.
int FillItemColumns(ColumnList* list, uint32_t parts);
int FillMenuFileColumns(ColumnList* list, uint32_t parts);
int FillDirectoryColumns(ColumnList* list, uint32_t parts, bool archive);
// Adds one record at position n (caption from the language library, width
// from the caption table when sized); n + 1.
int AddColumnRecord(ColumnList* list, int n, uint32_t bit, UINT captionId, bool sized, uint32_t style);

// The first record before the end with the bit, or null.
const ColumnRecord* FindColumnRecord(const ColumnList* list, uint32_t bit);
// The record after the given one, or null when that one ends the list.
const ColumnRecord* NextColumnRecord(const ColumnList* list, const ColumnRecord* record);

// The language text id of the type name of an item type code.
UINT ItemTypeCaptionId(int typeCode);

// The header widths of the first 31 bits, measured in a draw style's item
// font and measured again when another style asks.
class ColumnCaptionTable {
public:
  // 0 for a bit whose index is 31 or more (and for bit 0).
  static int Width(uint32_t bit, MenuDrawStyle* style);
  // Forgets the widths and the style they were measured with (at exit,
  // before the style goes).
  static void Clear();
  // The style the widths were measured with; null while none are.
  static const MenuDrawStyle* MeasuredWith();
};

// The OR of the bits of the item's columns in the default part set (0 or 1).
uint32_t DefaultShowItemParts(GItem* item, int set);
// Makes the bit the sort key of the item's children, keeping the options
// that are set, or flips an option; 1 done, 0 when the item has no such
// column or no presentation record.
int ToggleColumnFlag(GItem* item, uint32_t bit);
// Sorts the item's children by its iSortItems: every child, stably, each
// key compared as the texts shown in the user's locale without regard to
// case. 1, or 0 when there are no children.
int SortSubmenu(GItem* item);
