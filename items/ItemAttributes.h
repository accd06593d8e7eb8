// The attribute records an item may own: submenu presentation
// (SubItemFlags), window placement (WindowPosition), its own icons
// (ItemIcons) and the filter of a directory submenu (SubDirFilterInfo),
// with the functions that store them as pair lists in item records.
#pragma once
#include <windows.h>
#include <cstdint>
#include "base/Char.h"

class GItem;

// Keeps the two low bits of a value as a signed two-bit number (3 reads as
// -1, 2 as -2): the rule for every tri-state field read from a pair list.
inline int TwoBitValue(int v) { return ((v & 3) ^ 2) - 2; }

// Submenu presentation settings. Two-bit fields hold -2..1; -1 means the
// value is inherited from the origin.
struct SubItemFlags {
  int Unnamed1 : 2;          // copied and compared, never stored
  int bWithoutHead : 2;
  int bNoPin : 2;
  int bShowWithIcons : 2;
  int bShowWithText : 2;
  int bLocked : 2;
  int Unnamed2 : 2;          // copied and compared, never stored
  int iPanelAlign : 2;
  int WithListHeader : 2;
  unsigned bExpInline : 1;
  int iDefaultPinForm : 4;
  int iIconSize : 8;
  int32_t Unnamed3;          // scratch of the menu views (largest label height); neither copied nor compared
  uint32_t iSortItems;
  uint32_t iShowItemParts;

  SubItemFlags() { SetDefaults(); }
  void SetDefaults();
  void CopyFrom(const SubItemFlags& other);
  int Differs(const SubItemFlags& other) const;
};

// Where and how the window of an item appears. -1 in a position or size
// field: not set.
struct WindowPosition {
  int32_t iShowCmd;
  int32_t iNormX;
  int32_t iNormY;
  int32_t iNormDX;
  int32_t iNormDY;
  int32_t iMinX;
  int32_t iMinY;
  int32_t iMaxX;
  int32_t iMaxY;
  int32_t iWPFlags;
  int32_t bTopmost;
  int32_t iVDRow;
  int32_t iVDCol;
  int32_t bVDFixed;

  WindowPosition() { SetDefaults(); }
  void SetDefaults();
};

// The item's own icons for the unselected and the selected entry.
struct ItemIcons {
  Char IconUpFile;
  Char IconDownFile;
  int32_t IconUpIndex = 0;
  int32_t IconDownIndex = 0;
};

// What a menu-file record held for a filter read from it: its FPattern and
// FPFlags texts as they stand there, the fields FPFlags named and the values
// the read gave. A filter still holding those values is written back as it
// was; a changed one writes the fields the record named and the changed ones.
struct DirFilterRecord {
  bool read = false;
  Char pattern;          // FPattern as stored ("" for none)
  Char flags;            // FPFlags as stored ("" for none)
  uint32_t named = 0;    // bits of the fields FPFlags named, in write order
  int32_t values[8] = {};  // the fields after the read, in write order
  Char patternValue;     // the pattern after the read
};

// The filter of a directory submenu. Tri-state fields: -1 inherited.
struct SubDirFilterInfo {
  int bDeapSearch : 2;
  int bOnlyDocs : 2;
  int bOnlyExes : 2;
  int bWithoutDirs : 2;
  int bWithUpperDirs : 2;
  int bDirsByPattern : 2;  // listed in one pass by the pattern; never stored
  int bHideExt : 2;
  int32_t iSetAttr;
  int32_t iIgnAttr;
  Char Pattern;
  DirFilterRecord Stored;  // set by ReadDirectoryFilter

  SubDirFilterInfo() { SetDefaults(); }
  // The defaults of a new directory item: tri-states -1, iSetAttr 0,
  // iIgnAttr -1, pattern "*.*".
  void SetDefaults();
};

// SubItemFlags key of record N.
int WriteSubItemFlags(const SubItemFlags* record, int N, const char* file, GItem* owner);
int DeleteSubItemFlags(int N, const char* file, GItem* owner);
SubItemFlags* ReadSubItemFlags(int N, const char* file, GItem* owner);
// The pair list of the fields off their defaults ("" when all are defaults).
void FormatSubItemFlags(const SubItemFlags& record, char* out, size_t size);
// Takes the pairs of a SubItemFlags value into the record.
void ParseSubItemFlags(SubItemFlags& record, const char* value);

// Stores into target's record the effective values found from source.
void InheritSettings(GItem* target, GItem* source);
void ResolveInheritedSettings(GItem* target, GItem* source);
int GetShowWithIcons(GItem* item);
// Effective value of a tri-state field along the origin chain (-1 when the
// whole chain leaves it open). field selects the member.
int EffectiveSubItemFlag(GItem* item, int (*field)(const SubItemFlags&));
int EffectiveNoPin(GItem* item);
int EffectiveWithoutHead(GItem* item);
int EffectiveDefaultPinForm(GItem* item);

// WinPos and ExtWinPos keys of record N.
int WriteWindowPosition(const WindowPosition* record, int N, const char* file, GItem* owner);
int DeleteWindowPosition(int N, const char* file, GItem* owner);
WindowPosition* ReadWindowPosition(int N, const char* file, GItem* owner);
// The record of the two key values (WinPos, ExtWinPos); null when both are
// empty. The caller deletes it.
WindowPosition* ParseWindowPosition(const char* winPos, const char* extWinPos);
// The same three on a profile section of its own (record N's keys "NWinPos"
// and "NExtWinPos"), with no item as owner.
int WriteWindowPositionIn(const char* section, const WindowPosition* record, int N, const char* file);
int DeleteWindowPositionIn(const char* section, int N, const char* file);
WindowPosition* ReadWindowPositionIn(const char* section, int N, const char* file);
void FormatWinPos(const WindowPosition& record, char* out, size_t size);
void FormatExtWinPos(const WindowPosition& record, char* out, size_t size);
int CompareWindowPosition(const WindowPosition* a, const WindowPosition* b);
void InitWindowPosition(WindowPosition* record, HWND window);
void CaptureWindowPosition(WindowPosition* record, HWND window);
BOOL ApplyWindowPosition(const WindowPosition* record, HWND window);
// The default creation rectangle of new windows of the window library:
// left, top, width and height (-1: not set).
extern RECT DefaultCreateRect;
void SetDefaultCreateRect(const WindowPosition* record);
LONG_PTR GetWindowStyleForPosition(HWND window);

// IconUp and IconDown keys of record N.
int WriteItemIcons(const ItemIcons* icons, int N, const char* file, GItem* owner);
int DeleteItemIcons(int N, const char* file, GItem* owner);
ItemIcons* ReadItemIcons(int N, const char* file, GItem* owner);
// Splits an icon specification ("file[,index]") at its first comma.
void SplitIconSpec(const char* value, Char& file, int32_t& index);

// FPattern and FPFlags keys of record N.
int WriteDirectoryFilter(const SubDirFilterInfo* filter, int N, const char* file, GItem* owner);
int ReadDirectoryFilter(SubDirFilterInfo* filter, int N, const char* file, GItem* owner);
int DeleteDirectoryFilter(int N, const char* file, GItem* owner);
void FormatDirFilterFlags(const SubDirFilterInfo& filter, char* out, size_t size);
void InheritDirFilter(SubDirFilterInfo* target, GItem* source);
