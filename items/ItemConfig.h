// The settings of the configuration record that the item model reads, in
// one place: icon size, icons on/off, cache size, the desktop grid and the
// configuration directory.
#pragma once

int ConfiguredIconSize();
int ConfiguredWithIcons();
int ConfiguredCacheSize();
// Rows x Cols of the virtual-desktop grid.
int ConfiguredDesktopCells();
// The configuration directory, "" when none is known.
const char* ConfiguredDirectory();
