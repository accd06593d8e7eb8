// The Browsers saved in the registry store: each with the item of its first
// column, its window placement and the cells of its system shelf.
#pragma once

class BrowserWindow;
class GItem;

// The key of the saved Browsers below the store's root: "Browsers", or
// "Cfg\<user>\Browsers" with a user name.
const char* SavedBrowsersKey(char* buffer, int size);
// Deletes the saved Browsers and saves every open one, bottom-most first.
// 0 when there is no window list.
int SaveBrowsers();
// Writes Browser n; a Browser the registry refused is left out whole.
// 1 when it was written.
int SaveBrowser(BrowserWindow* browser, int n);
// Reopens the saved Browsers 1, 2, 3 ... until one cannot be read; the
// number reopened.
int RestoreBrowsers();
// Reopens Browser n: 1 when a Browser was made, 0 without a usable record.
int RestoreBrowser(int n);
// The item of Browser n's first column as its record holds it (no window
// made); null without a readable record.
GItem* ReadSavedBrowserRoot(int n);
// Cell s of a shelf section: an item, or the chain of a collection's
// children; null when there is nothing. owner's Label is the section.
GItem* ReadShelfEntry(GItem* owner, int s, int withOrigin);
