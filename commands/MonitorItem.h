// The monitor item of the live items, drawn with a shared clock font.
#pragma once

// Deletes the monitor item's shared clock font.
void ReleaseMonitorFont();
