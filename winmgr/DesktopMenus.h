// What the internal commands ask of the virtual desktops and the deskbar:
// the desktop list submenu, the desktop items with their mini-map, the
// deskbar's alignment command and its three system submenus.
#pragma once
#include <windows.h>

class GItem;

// A desktop entry's parameters "column;row[;window]": (1, 1) and no window
// unless the text says otherwise; a window only when it exists.
struct DesktopParams {
  int column = 1, row = 1;
  HWND window = nullptr;
};
DesktopParams ParseDesktopParams(const char* params);
// Fills an MNU_VDS submenu with one MNU_VD item per desktop: row by row
// with a "-" after each row, or, for an icons-only menu, column by column
// with a "|" before each further column. 1 when entries were added.
int BuildDesktopListMenu(GItem* submenu);
// Runs an MNU_VD item (switches to its desktop, or moves the dropped
// items' windows there); the command's result.
int ExecuteDesktopItem(GItem* item, GItem* droppedItems);
// The image of an MNU_VD item: its size, and the desktop's mini-map
// painted into a bitmap the caller owns.
int DesktopItemImageSize(GItem* item, SIZE* size);
int PaintDesktopItemImage(GItem* item, HBITMAP* bitmap, int width, int height, UINT flags);

// Runs MNU_MTASKS_ALIGN: the deskbar's alignment and auto-hide.
int ExecuteDeskBarAlign(GItem* item, GItem* droppedItems);
// Fill the deskbar's submenus MNU_QLTASKSSYSMENU,
// MNU_QLTASKSSYSMENUDOWITHALL and MNU_QLTASKPROPSUB.
void BuildTaskBarSystemMenu(GItem* submenu);
void BuildAllTasksMenu(GItem* submenu);
void BuildTaskBarPropertiesMenu(GItem* submenu);
