// Dropped file lists as items.
#include "menuview/FileDrop.h"
#include <shellapi.h>
#include "app/base/FileBasics.h"
#include "items/GItem.h"
#include "shell/DirItems.h"

GItem* ItemsFromDropList(HDROP drop) {
  if (!drop) return nullptr;
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  GItem* head = nullptr;
  GItem* last = nullptr;
  for (UINT i = 0; i < count; ++i) {
    char path[MAX_PATH] = "";
    if (!DragQueryFileA(drop, i, path, MAX_PATH) || !path[0]) continue;
    GItem* item = DirectoryExists(path) ? NewSubDirItem(path) : NewDirItem(path);
    if (!item) continue;
    if (last) {
      // Linked with the Container and Origin of the item before (none).
      last->SetNext(item);
      item->SetContainer(last->Container);
      item->SetOrigin(last->Origin);
      item->Release();
    } else {
      head = item;
    }
    last = item;
  }
  return head;
}

GItem* ItemsFromDrop(HDROP drop, POINT* point) {
  if (!drop) return nullptr;
  GItem* items = ItemsFromDropList(drop);
  if (point) DragQueryPoint(drop, point);
  DragFinish(drop);
  return items;
}
