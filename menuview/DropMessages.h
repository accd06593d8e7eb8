// The system's file-drag messages over a list window (the window library's
// drop slots).
#pragma once
#include <windows.h>

class ItemListModel;

// The drop query: 1 when the model's list would take a file drop here.
LRESULT ListDropQuery(ItemListModel* model);
// WM_DROPFILES on the model's list: the files become items and are dropped
// when the query came first; nonzero when the message goes on to the
// window's default handling.
int ListDropFiles(ItemListModel* model, HDROP drop, bool inClient);
// The drag in progress ended without a drop on a list.
void EndListDrag();
