// The Edit Item dialog of the configuration dialogs: a new entry made and
// filled by the user.
#pragma once
#include <windows.h>

class GItem;
class ZDialog;

// Runs the dialog over the owner dialog and its window. 1 when it produced
// an item, which *item then holds with one reference for the caller (null
// otherwise). shortList: only the short list of internal commands.
int RunEditItemDialog(ZDialog* owner, HWND parent, GItem** item, int shortList);
