/*
 * Builds the simple menu entries, whose behaviour rests mostly on the fields their constructors
 * set. Cloning constructs a fresh object of the same class and hands it to Assign with the source.
 * The divider also reads its label at run time, so changing the text changes its icon and menu
 * state.
 */
#include "items/SimpleItems.h"
#include <new>
#include "app/Texts.h"
#include "resources/LanguageStrings.h"

EmptyItem::EmptyItem() {
  Label = LoadLanguageText(IDL_EMPTY_MENU);
  TypeCode = ItemTypeEmptyItem;
}
EmptyItem::~EmptyItem() = default;
GItem* EmptyItem::Clone() {
  EmptyItem* copy = new (std::nothrow) EmptyItem;
  // The nothrow allocation yields null when memory runs out, which the caller must expect.
  if (!copy) return nullptr;
  return Assign(this, copy);
}
int EmptyItem::Execute(GItem*) { return 0; }
// The placeholder is never stored.
int EmptyItem::Write(int, const char*, GItem*) { return 0; }
int EmptyItem::Read(int, const char*, GItem*) { return 0; }
// A given buffer needs room for 14 characters, the terminator included; either pointer may be
// null.
int EmptyItem::GetIconLocation(char* buffer, int* index, int) {
  if (buffer) lstrcpyA(buffer, "INTERNAL_ICON");
  if (index) *index = 6;
  return 1;
}

SelfDrawingItem::SelfDrawingItem() {
  SelfDrawing = 1;
  TypeCode = ItemTypeSelfDrawingItem;
}
SelfDrawingItem::~SelfDrawingItem() = default;
GItem* SelfDrawingItem::Clone() {
  SelfDrawingItem* copy = new (std::nothrow) SelfDrawingItem;
  if (!copy) return nullptr;
  return Assign(this, copy);
}
void SelfDrawingItem::Paint(DRAWITEMSTRUCT*, MenuDrawStyle*, ItemListModel*) {}
// Leaves the record untouched, so the sizes the caller put there stand.
void SelfDrawingItem::Measure(MEASUREITEMSTRUCT*, MenuDrawStyle*, ItemListModel*) {}

HDivItem::HDivItem() {
  Label = "-";
  Cmd = "MNU_HDIVIDER";
  IsDivider = 1;
  SelfDrawing = 1;
  // The base constructor has already stored ItemTypeSelfDrawingItem; this replaces it.
  TypeCode = ItemTypeHDivItem;
}
HDivItem::~HDivItem() = default;
GItem* HDivItem::Clone() {
  HDivItem* copy = new (std::nothrow) HDivItem;
  if (!copy) return nullptr;
  return Assign(this, copy);
}
int HDivItem::GetIconLocation(char* buffer, int* index, int) {
  if (buffer) lstrcpyA(buffer, "INTERNAL_ICON");
  // The constructor's "-" gives 22; a label such as "|x" gives 23.
  if (index) *index = Label.c_str()[0] == '|' ? 23 : 22;
  return 1;
}
GItem* HDivItem::EditProperties(HWND parent, int* cancelled) {
  return RefuseEditProperties(this, parent, IDL_TITLE, IDL_DIVIDER_NO_PROPERTIES, MB_ICONHAND, cancelled);
}
UINT HDivItem::GetMenuState() {
  // Replaces the base state entirely instead of adding to it.
  if (Label.c_str()[0] == '|') return MF_MENUBREAK;
  return GItem::GetMenuState();
}

MenuHeadItem::MenuHeadItem() {
  Label = "-head-";
  IsHeadEntry = 1;
  SelfDrawing = 1;
  TypeCode = ItemTypeMenuHeadItem;
}
MenuHeadItem::~MenuHeadItem() = default;
GItem* MenuHeadItem::Clone() {
  MenuHeadItem* copy = new (std::nothrow) MenuHeadItem;
  if (!copy) return nullptr;
  return Assign(this, copy);
}
int MenuHeadItem::Write(int, const char*, GItem*) { return 0; }
