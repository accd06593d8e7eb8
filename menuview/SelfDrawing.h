// Painting and measuring of the entries that draw themselves: the title
// entry at the top of a popup (MenuHeadItem) and the divider (HDivItem).
// Other self-drawing items paint through their own Paint and Measure.
#pragma once
#include <windows.h>

class GItem;
class MenuDrawStyle;
class ItemListModel;

// Hands an owner-draw request of a self-drawing entry to its painter.
void PaintSelfDrawing(GItem* item, DRAWITEMSTRUCT* record, MenuDrawStyle* style, ItemListModel* model);
// Hands an owner-measure request to its measurer; a measurer that leaves
// width and height at -1 asks for the standard measure.
void MeasureSelfDrawing(GItem* item, MEASUREITEMSTRUCT* record, MenuDrawStyle* style, ItemListModel* model);

void PaintMenuHead(GItem* item, DRAWITEMSTRUCT* record, MenuDrawStyle* style);
void MeasureMenuHead(GItem* item, MEASUREITEMSTRUCT* record, MenuDrawStyle* style);
void PaintDividerEntry(GItem* item, DRAWITEMSTRUCT* record, MenuDrawStyle* style, ItemListModel* model);
void MeasureDividerEntry(GItem* item, MEASUREITEMSTRUCT* record, MenuDrawStyle* style, ItemListModel* model);
// Whether the head entry's menu shows a pin box (its effective bNoPin is 0).
int HeadShowsPinBox(GItem* head);
