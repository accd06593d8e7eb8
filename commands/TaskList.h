// The task list (MNU_TASKS): one entry per running top-level window, which
// activates, restores, hides or closes its window when chosen.
#pragma once
#include <windows.h>
#include "items/GItem.h"

class TaskItem : public virtual GItem {
public:
  explicit TaskItem(HWND window = nullptr);
  ~TaskItem() override;
  GItem* Clone() override;
  int IsEqual(GItem* other, int ignorePlacement) override;
  int GetIconLocation(char* buffer, int* index, int selected) override;
  const char* GetLabel(char* buffer) override;
  DWORD QueryDropEffect(GItem* dragged, DWORD effect, DWORD keyState) override;
  int Execute(GItem* droppedItems) override;
  int GetColumns(ColumnList* list) override;
  int GetColumnText(int column, char* buffer) override;
  HWND TaskWindow() override;

  HWND Window = nullptr;
};

// The filter of the task list being filled: bit 0 hidden windows too, bit 1
// no visible windows, exactly 4 a first submenu of the hidden windows.
extern int TaskListFilter;

// The enumeration callback of FillTaskList: appends a TaskItem for a window
// that passes the filters to the submenu in lParam; always TRUE.
BOOL CALLBACK EnumTasksProc(HWND window, LPARAM submenu);
