// The monitor item of the live items, drawn with a shared clock font.
#pragma once

class GItem;

// Deletes the monitor item's shared clock font.
void ReleaseMonitorFont();
// A new monitor item (MNU_MONITOR) with the mode (-1 none: its record sets
// it), the drive letter and the parameter, holding one reference for the
// caller, or null.
GItem* CreateMonitorItem(int mode, char drive, int parameter);
