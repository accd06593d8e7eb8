// The chain of the Browser's pane models.
#include "shell/BrowserColumns.h"

BrowserPaneModel::BrowserPaneModel(GItem* root, MenuDrawStyle** styleCell, void* owner)
    : HierListModel(root, styleCell, owner) {
  Kind = ModelKindBrowserPane;
}

BrowserPaneModel::~BrowserPaneModel() {
  ReleaseNext();
  ReleasePrevious();
}

BrowserPaneModel* AsBrowserPane(ItemListModel* model) {
  return model && model->Kind == ModelKindBrowserPane ? static_cast<BrowserPaneModel*>(model) : nullptr;
}

BrowserPaneModel* BrowserPaneModel::LastPane() {
  BrowserPaneModel* pane = this;
  while (pane->Next) pane = pane->Next;
  return pane;
}

BrowserPaneModel* BrowserPaneModel::NthPane(int n) {
  BrowserPaneModel* pane = this;
  for (int i = 1; i < n && pane; ++i) pane = pane->Next;
  return pane;
}

BrowserPaneModel* BrowserPaneModel::FindPaneById(int paneId) {
  for (BrowserPaneModel* pane = this; pane; pane = pane->Next)
    if (pane->Id == paneId) return pane;
  return nullptr;
}

void BrowserPaneModel::SetNext(BrowserPaneModel* next) {
  if (next) next->AddRef();
  ReleaseNext();
  Next = next;
}

void BrowserPaneModel::SetPrevious(BrowserPaneModel* previous) {
  if (previous) previous->AddRef();
  ReleasePrevious();
  Previous = previous;
}

void BrowserPaneModel::ReleaseNext() {
  BrowserPaneModel* next = Next;
  Next = nullptr;
  if (next) next->Release();
}

void BrowserPaneModel::ReleasePrevious() {
  BrowserPaneModel* previous = Previous;
  Previous = nullptr;
  if (previous) previous->Release();
}
