// Items on the system clipboard: what menus show of it and what dropping
// items on the clipboard entry puts there.
#pragma once

class GItem;

// The item chain on the clipboard, or null. owned is set to 1 when the
// chain was made for this call (the caller releases it), to 0 when it
// stays the clipboard's.
GItem* GetItemFromClipboard(int* owned);
// Puts the items on the clipboard (a copy first when copyFirst is set);
// without items only empties it. 1 on success.
int PutItemOnClipboard(GItem* items, int copyFirst);
// Appends the items to what the clipboard holds.
int AppendItemsToClipboard(GItem* items, int copyFirst);
