// The mouse and hook manager's queue of changed items: a menu whose records
// changed is queued (a detached clone, once), and the queue propagates to
// every view of it, dropping the menu file's cached copy first.
#include <windows.h>
#include "app/Application.h"
#include "app/MouseHookManager.h"
#include "commands/CommandItems.h"
#include "items/GItem.h"
#include "items/ItemTree.h"
#include "items/MenuFileCache.h"

int MouseHookManager::IsItemQueued(GItem* item) {
  return (item && changedItems && FindEquivalentItem(changedItems, item, nullptr)) ? 1 : 0;
}

void MouseHookManager::QueueChangedItem(GItem* item) {
  if (!item || IsItemQueued(item)) return;
  GItem* clone = item->Clone();
  if (!clone) return;
  clone->DropLinks();
  // The queue's reference to the old head moves into the clone's Next link.
  clone->Next = changedItems;
  changedItems = clone;
}

void MouseHookManager::QueueMenuFileSubmenus(const char* fileName) {
  GItem* list = CreateInternalSubItem("MNU_LISTSUBMENUS", fileName, nullptr);
  if (!list) return;
  list->Expand();
  for (GItem* child = list->FirstChild; child; child = child->Next) QueueChangedItem(child);
  if (list->FirstChild) {
    ReleaseItemChain(list->FirstChild);
    list->SetFirstChild(nullptr);
  }
  list->Release();
}

void MouseHookManager::FlushChangedItems() {
  PumpMessages(&App, 500);
  PropagateChangedItems();
}

void MouseHookManager::PropagateChangedItems() {
  // Taken off first: a view's refresh may queue new changes, which then
  // wait for the next propagation.
  GItem* queue = changedItems;
  changedItems = nullptr;
  for (GItem* item = queue; item; item = item->Next) {
    if (item->IsMenuFileSubmenu) DropCachedMenu(item);
    RefreshViewsOfItem(item);
  }
  if (queue) {
    ReleaseItemChain(queue);
    queue->Release();
  }
}

void MouseHookManager::ReleaseChangedItems() {
  GItem* queue = changedItems;
  changedItems = nullptr;
  if (queue) {
    ReleaseItemChain(queue);
    queue->Release();
  }
}

void ScheduleChangePropagation() {
  if (App.hMessageWindow) SetTimer(App.hMessageWindow, 5, 1000, nullptr);
}
