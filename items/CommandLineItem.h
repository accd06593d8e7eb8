// The temporary item of a command line handed over by a second start, or
// of a hotkey: built from an item definition text, run, released.
#pragma once

class GItem;

// The item of a definition text (one reference for the caller), or null
// when the text has no Type.
GItem* CreateCommandLineItem(const char* text);
// Builds the item, runs it and releases it. Returns 0.
int RunCommandLineItem(const char* text);
