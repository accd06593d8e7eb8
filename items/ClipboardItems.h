// The item clipboard: menu items on the OLE clipboard as an item data
// object, which other programs paste as files and text, and items read back
// from the clipboard or from any data object (the program's own items, or
// one directory item per file that another program offers).
#pragma once
#include <windows.h>
#include <objidl.h>

class GItem;

// Replaces the clipboard's content by the items (a detached copy when
// copyFirst is 1, else the chain, whose reference passes on); null empties
// the clipboard (answer 1). 1 done, 0 failed.
int PutItemOnClipboard(GItem* items, int copyFirst);
// The items on the clipboard followed by the new ones become its content.
int AppendItemsToClipboard(GItem* items, int copyFirst);
// The items on the clipboard, or null. *owned 1: the caller releases the
// chain; 0: it is lent by the clipboard's object, which the program keeps
// alive until the next call (another program may replace the clipboard
// meanwhile).
GItem* GetItemFromClipboard(int* owned);
// The same for any data object. The program's own items count only from a
// live item object of this process, found by identity; every other object
// is read through its dropped-files list.
GItem* ItemsFromDataObject(IDataObject* object, int* owned);
// When the object's dropped-files list holds a path too long for the
// program (which gives the object no items), tells the user so, naming it,
// and answers 1; else 0.
int ReportUnfitDroppedFiles(IDataObject* object);
// A format of a data object in global memory, asked as the item clipboard
// asks (QueryGetData and GetData must agree, the handle must be set); the
// caller releases the medium.
bool GetGlobalData(IDataObject* object, UINT format, STGMEDIUM* medium);
// The object the program put on the clipboard while it is still there, or
// null (not counted).
IDataObject* OwnClipboardItems();
