// The column browser: a window that shows a submenu's entries in columns.
#pragma once

class GItem;

// Opens the column browser on a clone of the item; the window object or null.
void* OpenBrowser(GItem* item);
