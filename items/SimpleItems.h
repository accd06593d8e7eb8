// The small item kinds that menu builders add besides stored entries: the
// placeholder of an empty menu, self-drawing entries, the divider and the
// title entry of a popup.
#pragma once
#include <windows.h>
#include "items/GItem.h"

class ItemListModel;
class MenuDrawStyle;

class EmptyItem : public virtual GItem {
public:
  EmptyItem();
  ~EmptyItem() override;
  GItem* Clone() override;
  int Execute(GItem* droppedItems) override;
  int Write(int N, const char* file, GItem* owner) override;
  int Read(int N, const char* file, GItem* owner) override;
  int GetIconLocation(char* buffer, int* index, int selected) override;
  // The placeholder of an empty menu takes nothing.
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
};

class SelfDrawingItem : public virtual GItem {
public:
  SelfDrawingItem();
  ~SelfDrawingItem() override;
  GItem* Clone() override;
  // The two operations the list models call for entries with SelfDrawing.
  virtual void Paint(DRAWITEMSTRUCT* record, MenuDrawStyle* style, ItemListModel* model);
  virtual void Measure(MEASUREITEMSTRUCT* record, MenuDrawStyle* style, ItemListModel* model);
};

class HDivItem : public SelfDrawingItem {
public:
  HDivItem();
  ~HDivItem() override;
  GItem* Clone() override;
  int GetIconLocation(char* buffer, int* index, int selected) override;
  GItem* EditProperties(HWND parent, int* cancelled) override;
  UINT GetMenuState() override;
  int32_t ColumnBreakHeight = -1;  // -1: the height of the first entry of its menu
};

class MenuHeadItem : public SelfDrawingItem {
public:
  MenuHeadItem();
  ~MenuHeadItem() override;
  GItem* Clone() override;
  int Write(int N, const char* file, GItem* owner) override;
};
