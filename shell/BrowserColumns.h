// The columns of the column browser: each lists one submenu in an
// owner-drawn list box. Its content is a BrowserPaneModel, a hierarchical
// list model whose submenus open in the next column to the right instead of
// inline; the pane models of one Browser form a doubly linked chain from
// the first column to the last, each link holding a reference.
#pragma once
#include <windows.h>
#include <cstdint>
#include "menuview/ListModels.h"

class BrowserPaneModel : public HierListModel {
public:
  BrowserPaneModel(GItem* root, MenuDrawStyle** styleCell, void* owner);
  // Releases the links that are left.
  ~BrowserPaneModel() override;

  // Places and sizes the column, then the columns to its right.
  void FitWindow() override;
  // -1: fills the column with the item's entries; an entry's index: opens
  // the item in the next column.
  void Expand(int index, GItem* item) override;

  // Shows another submenu in this column.
  void ShowRoot(GItem* item);
  // After every change of the list box's selection: opens, keeps or closes
  // the columns to the right and updates the directory shelf.
  void OnSelectionChanged();
  // A single selected plain entry runs.
  void OnDoubleClick();
  // Destroys the next column's window (which closes every column further
  // right); nothing without one.
  void CloseNextColumn();

  // The last pane model of the chain from this one on.
  BrowserPaneModel* LastPane();
  // The n-th pane model counted from this one as 1 (n of 1 or less: this
  // one); null past the end.
  BrowserPaneModel* NthPane(int n);
  // The first pane model from this one on with the id, or null.
  BrowserPaneModel* FindPaneById(int paneId);

  // Links the next pane model (counted); the old link is released.
  void SetNext(BrowserPaneModel* next);
  void SetPrevious(BrowserPaneModel* previous);
  // Each release clears its field first, so that paths that release the
  // same link one after the other release it once.
  void ReleaseNext();
  void ReleasePrevious();

  // ---- fields, in order ----
  BrowserPaneModel* Next = nullptr;
  BrowserPaneModel* Previous = nullptr;
  int32_t Id = 0;
};

// The pane model of a model of the Browser's kind, or null.
BrowserPaneModel* AsBrowserPane(ItemListModel* model);
